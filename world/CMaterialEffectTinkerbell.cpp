/*
 * Hands the scaled burst values to the glitter generator.
 */
#include "world/CMaterialEffectTinkerbell.h"

#include "render/CVisualEffect.h"

void CMaterialEffectTinkerbell::Spawn(float x, float y, float z, float size, float speed, float spread) const
{
    // A float holds each WORD value exactly.
    SpawnTinkerbellEffect(x, y, z, m_strTexture, size, speed, m_fLife, static_cast<float>(m_wCount), spread,
                          m_fHorizontal, m_bAdditive);
}
