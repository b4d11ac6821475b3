/*
 * Keeps a full description of one billboard, read from a line and written back in the same order,
 * and passes it unscaled to the particle generator.
 */
#include "world/CMaterialEffectParticle.h"

#include "core/DataLine.h"
#include "render/CVisualEffect.h"

namespace {
const char kKeyword[] = "[Particle]";
// Three leading fields and fourteen values: texture, twelve floats and the flag, which ends at
// index 16.
const int kMinimumFields = 17;
}

void CMaterialEffectParticle::Parse(const CStringArray& fields)
{
    if (fields.GetSize() < kMinimumFields)
        return;
    m_strTexture = fields[3];
    m_vecVelocity.x = ParseFloat(fields[4]);
    m_vecVelocity.y = ParseFloat(fields[5]);
    m_vecVelocity.z = ParseFloat(fields[6]);
    m_fStartScale = ParseFloat(fields[7]);
    m_fStartJitter = ParseFloat(fields[8]);
    m_fDirectionJitter = ParseFloat(fields[9]);
    m_fInScale = ParseFloat(fields[10]);
    m_fLiveScale = ParseFloat(fields[11]);
    m_fOutScale = ParseFloat(fields[12]);
    m_fInTimeSpan = ParseFloat(fields[13]);
    m_fLiveTimeSpan = ParseFloat(fields[14]);
    m_fOutTimeSpan = ParseFloat(fields[15]);
    m_bAdditive = ParseBool(fields[16]);
}

CString CMaterialEffectParticle::ToString() const
{
    CString text = kKeyword;
    text += ", " + QuoteString(m_strTexture);
    // The order must be that of fields 4 to 15 in Parse. A swapped pair would still compile and
    // would exchange two values on each copy through text.
    const float values[] = {m_vecVelocity.x, m_vecVelocity.y, m_vecVelocity.z, m_fStartScale, m_fStartJitter,
                            m_fDirectionJitter, m_fInScale, m_fLiveScale, m_fOutScale, m_fInTimeSpan,
                            m_fLiveTimeSpan, m_fOutTimeSpan};
    for (float value : values)
        text += ", " + FormatFloat(value);
    text += ", " + FormatBool(m_bAdditive);
    return text;
}

void CMaterialEffectParticle::Execute(float x, float y, float z, float /*parameter*/, CEntity* /*entity*/) const
{
    // The generator's order is not that of the line: the flag and start jitter come before the
    // velocity, and each time span before its scale.
    SpawnParticleEffect(x, y, z, m_strTexture, m_bAdditive, m_fStartJitter, m_vecVelocity, m_fDirectionJitter,
                        m_fStartScale, m_fInTimeSpan, m_fInScale, m_fLiveTimeSpan, m_fLiveScale, m_fOutTimeSpan,
                        m_fOutScale);
}
