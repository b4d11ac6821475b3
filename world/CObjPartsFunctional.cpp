#include "world/CObjPartsFunctional.h"

#include "platform/mfc/CArchive.h"
#include "world/CCollision.h"
#include "world/CObjPartsDefine.h"

namespace {

// The smallest record a visual effect takes in an archive (two empty strings, 12 floats,
// 6 doubles and a 32-bit value), to bound the effect count of a load.
constexpr uint32_t kMinVisualEffectBytes = 2 + 12 * 4 + 6 * 8 + 4;

} // namespace

CObjPartsFunctional::CObjPartsFunctional() = default;

CObjPartsFunctional::~CObjPartsFunctional() = default;

void CObjPartsFunctional::CopyFrom(const CObjParts& other)
{
    CObjParts::CopyFrom(other);
    const auto* source = dynamic_cast<const CObjPartsFunctional*>(&other);
    if (!source || source == this)
        return;
    m_bRunning = source->m_bRunning;
    m_strFunction = source->m_strFunction;
    m_nScriptPosition = source->m_nScriptPosition;
    m_strCaller = source->m_strCaller;
    m_fSpinRateX = source->m_fSpinRateX;
    m_fSpinRateY = source->m_fSpinRateY;
    m_fSpinRateZ = source->m_fSpinRateZ;
    m_fWaitTime = source->m_fWaitTime;
    m_move = source->m_move;
    for (int i = 0; i < 3; ++i)
        m_spin[i] = source->m_spin[i];
    m_strLoopSound = source->m_strLoopSound;
    m_fLoopSoundVolume = source->m_fLoopSoundVolume;
    m_vecThrowVelocity = source->m_vecThrowVelocity;
    m_bThrown = source->m_bThrown;
    for (int i = 0; i < 6; ++i)
        m_bPreset[i] = source->m_bPreset[i];
    for (int i = 0; i < 4; ++i)
        m_fPresetColour[i] = source->m_fPresetColour[i];
    m_bMotion = source->m_bMotion;
    m_effects.clear();
    for (const CVisualEffect& effect : source->m_effects)
        m_effects.push_back(effect);
    m_fAlphaTarget = source->m_fAlphaTarget;
    m_fAlphaFadeTime = source->m_fAlphaFadeTime;
    m_fAlphaFadeElapsed = source->m_fAlphaFadeElapsed;
    m_fAlphaStart = source->m_fAlphaStart;
    for (int i = 0; i < 4; ++i) {
        m_fColourTarget[i] = source->m_fColourTarget[i];
        m_fColourStart[i] = source->m_fColourStart[i];
    }
    m_fColourFadeTime = source->m_fColourFadeTime;
    m_fColourFadeElapsed = source->m_fColourFadeElapsed;
}

BOOL CObjPartsFunctional::Serialize(CArchive& ar)
{
    if (!CObjParts::Serialize(ar))
        return FALSE;

    const bool storing = ar.IsStoring() != 0;
    const auto io = [&ar, storing](auto& value) {
        if (storing)
            ar << value;
        else
            ar >> value;
    };

    io(m_bRunning);
    io(m_strFunction);
    io(m_nScriptPosition);
    io(m_strCaller);
    io(m_fSpinRateX);
    io(m_fSpinRateY);
    io(m_fSpinRateZ);
    io(m_fWaitTime);
    m_move.Serialize(ar);
    for (TSpinReuest& spin : m_spin)
        spin.Serialize(ar);
    io(m_strLoopSound);
    io(m_fLoopSoundVolume);
    io(m_vecThrowVelocity.x);
    io(m_vecThrowVelocity.y);
    io(m_vecThrowVelocity.z);
    io(m_bThrown);
    for (BOOL& preset : m_bPreset)
        io(preset);
    for (float& component : m_fPresetColour)
        io(component);
    io(m_bMotion);

    if (storing) {
        ar << static_cast<uint32_t>(m_effects.size());
        for (CVisualEffect& effect : m_effects)
            effect.Serialize(ar);
    } else {
        // port: the count is checked against the bytes left, so a corrupt record cannot
        // ask for a huge array.
        uint32_t count = 0;
        if (!ar.ReadCount(count, kMinVisualEffectBytes))
            return FALSE;
        m_effects.clear();
        m_effects.resize(count);
        for (CVisualEffect& effect : m_effects) {
            if (!effect.Serialize(ar))
                return FALSE;
        }
    }

    io(m_fAlphaTarget);
    io(m_fAlphaFadeTime);
    io(m_fAlphaFadeElapsed);
    io(m_fAlphaStart);
    for (float& component : m_fColourTarget)
        io(component);
    io(m_fColourFadeTime);
    io(m_fColourFadeElapsed);
    for (float& component : m_fColourStart)
        io(component);
    return ar.IsFailed() ? FALSE : TRUE;
}

void CObjPartsFunctional::Reset()
{
    CObjParts::Reset();

    m_bRunning = TRUE;
    m_strFunction = kTimePassedFunction;
    m_nScriptPosition = 0;
    m_strCaller.Empty();

    m_fVisibleRotateX = m_fStoredVisibleRotateX;
    m_fVisibleRotateY = m_fStoredVisibleRotateY;
    m_fVisibleRotateZ = m_fStoredVisibleRotateZ;

    m_fSpinRateX = 0.0f;
    m_fSpinRateY = 0.0f;
    m_fSpinRateZ = 0.0f;
    m_fWaitTime = 0.0f;

    m_move.bActive = FALSE;
    for (TSpinReuest& spin : m_spin)
        spin.bActive = FALSE;

    m_effects.clear();
    m_strLoopSound.Empty();
    m_fLoopSoundVolume = 0.0f;

    m_fAlphaTarget = 1.0f;
    m_fAlphaStart = 1.0f;
    m_fAlphaFadeTime = -1.0f;
    m_fAlphaFadeElapsed = 0.0f;
    for (int i = 0; i < 4; ++i) {
        m_fColourTarget[i] = 1.0f;
        m_fColourStart[i] = 1.0f;
    }
    m_fColourFadeTime = -1.0f;
    m_fColourFadeElapsed = 0.0f;

    m_bThrown = FALSE;
    m_bMotion = FALSE;

    m_bActive = FALSE;
    if (const CObjPartsDefine* define = GetDefine()) {
        if (define->GetFunctions().GetSize() > 0 || define->GetAreaType() != 0)
            m_bActive = TRUE;
        if (const CCollision* volume = define->GetCollision())
            m_bCollision = volume->GetSwitch(CCollision::kSwitchCollision) != 0 ? TRUE : FALSE;
    }
}

void CObjPartsFunctional::FrameMove(float dt)
{
    if (!m_bActive)
        return;
    // Requests, waits, sounds, scripts, effects and fades are advanced by the function-script
    // interpreter; the glow turns and is drawn.
    m_fBacklightSpinAngle += dt * m_fBacklightSpinSpeed;
    RenderBacklight();
}

void CObjPartsFunctional::CallFunction(const char* name, const char* caller)
{
    const CString function(name);
    if (!function.IsEmpty()) {
        CString phased;
        phased.Format("%s_%s", function.GetString(), m_strPhase.GetString());
        if (StartFunction(phased, caller))
            return;
    }
    StartFunction(function, caller);
}

BOOL CObjPartsFunctional::StartFunction(const char* name, const char* caller)
{
    if (!HasFunction(name))
        return FALSE;
    m_fWaitTime = 0.0f;
    if (m_move.bWait)
        m_move.bActive = FALSE;
    for (TSpinReuest& spin : m_spin) {
        if (spin.bWait)
            spin.bActive = FALSE;
    }
    m_bRunning = TRUE;
    m_strFunction = name;
    m_nScriptPosition = 0;
    m_strCaller = caller;
    return TRUE;
}

BOOL CObjPartsFunctional::HasFunction(const char* name) const
{
    const CObjPartsDefine* define = GetDefine();
    if (!define)
        return FALSE;
    return define->GetFunctionScript(name) != nullptr ? TRUE : FALSE;
}

BOOL CObjPartsFunctional::IsFunctionRunning() const
{
    return m_bRunning && m_bActive ? TRUE : FALSE;
}

CString CObjPartsFunctional::GetCurrentFunctionName() const
{
    return m_bRunning ? m_strFunction : CString();
}

BOOL CObjPartsFunctional::IsMoving() const
{
    return m_move.bActive && m_bMotion ? TRUE : FALSE;
}
