/*
 * Hands the scaled burst values, with life, count and horizontal as stored, to the dust generator.
 */
#include "world/CMaterialEffectDustCloud.h"

#include "render/CVisualEffect.h"

void CMaterialEffectDustCloud::Spawn(float x, float y, float z, float size, float speed, float spread) const
{
    SpawnDustCloudEffect(x, y, z, m_strTexture, size, speed, m_fLife, m_wCount, spread, m_fHorizontal, m_bAdditive);
}
