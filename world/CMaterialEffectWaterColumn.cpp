/*
 * Hands the scaled burst values, with the stored life, count and horizontal, to the water
 * generator.
 */
#include "world/CMaterialEffectWaterColumn.h"

#include "render/CVisualEffect.h"

void CMaterialEffectWaterColumn::Spawn(float x, float y, float z, float size, float speed, float spread) const
{
    SpawnWaterColumnEffect(x, y, z, m_strTexture, size, speed, m_fLife, m_wCount, spread, m_fHorizontal, m_bAdditive);
}
