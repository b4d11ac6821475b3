/*
 * Runs the scripts of placed objects: a definition's function is a list of tokens, and an object
 * works through it command by command over many frames. FrameMove first advances the motions that
 * earlier commands asked for, then lets the script go on unless a wait, a fall or a waited-for
 * motion holds it, and then advances glow, effects and fades. RunFunction finds a handler through
 * the keyword table; the handler reads its values in token order and returns TRUE to go on in the
 * same frame or FALSE to yield. CallFunction switches functions by resetting the saved script
 * position.
 */
#include "world/CObjPartsFunctional.h"

#include "core/DataLine.h"
#include "core/DebugUtil.h"
#include "core/MathUtil.h"
#include "core/TKeywordList.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "entity/CEntity.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CItemManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CStringArray.h"
#include "render/CCamera.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CObjPartsDefine.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

namespace {

// Tolerance below which the times, speeds, rates and remaining lengths in this code count as zero.
// Fade code also compares 1 - t with it, so a fade ends on its exact target instead of a rounding
// error short of it.
constexpr double kEpsilon = 0.000125;
// Degrees to radians, as a 32-bit float factor.
// Entity masks of the scripts' entity tests.
constexpr DWORD kAreaEntityMask = 0x96;

// The smallest record a visual effect takes in an archive (two empty strings, 12 floats,
// 6 doubles and a 32-bit value), to bound the effect count of a load.
constexpr uint32_t kMinVisualEffectBytes = 2 + 12 * 4 + 6 * 8 + 4;

} // namespace

CObjPartsFunctional::CObjPartsFunctional() = default;

CObjPartsFunctional::~CObjPartsFunctional() = default;

// Copies the scripted state on top of the base fields, so the copy goes on in the middle of the
// same function, with the same wait, motions and fades. If the other object is no functional one,
// the base fields alone are taken.
void CObjPartsFunctional::CopyFrom(const CObjParts& other)
{
    CObjParts::CopyFrom(other);
    // The self test matters: the effect list is cleared before it is refilled, so copying an
    // object onto itself would empty it.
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

// One sequence of calls serves both directions, so reading and writing cannot drift apart. The
// order is the record format: moving, adding or dropping a call makes existing records unreadable.
// FALSE means that the base part, the effect list or the archive failed, and the object may then
// be partly loaded.
BOOL CObjPartsFunctional::Serialize(CArchive& ar)
{
    if (!CObjParts::Serialize(ar))
        return FALSE;

    const bool storing = ar.IsStoring() != 0;
    // Picks the direction once for the plain values; the same field reference is the source when
    // storing and the destination when loading.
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
        // The bound per effect is 2 + 48 + 48 + 4 = 102 bytes. It must stay at or below what the
        // smallest effect really writes, or valid records would be refused.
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

// Puts the object back to the start of its time-passed function, with motions, waits, effects,
// loop sound and fades ended. The phase and the colour preset are not touched here.
void CObjPartsFunctional::Reset()
{
    CObjParts::Reset();

    m_bRunning = TRUE;
    m_strFunction = kTimePassedFunction;
    m_nScriptPosition = 0;
    m_strCaller.Empty();

    // The stored angles are the ones last set by a [VisibleRotateX], Y or Z command or by the
    // object's placement data, so turns made by spins and rates are undone.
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
    // A negative time marks an idle fade. Zero would not do: StepFades takes a time near 0 as a
    // request to apply the target at once.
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

    // An object whose definition has neither a function nor an area type stays inactive, and
    // FrameMove then leaves at its first test. Without a definition it is inactive too, and its
    // collision switch keeps its value.
    m_bActive = FALSE;
    if (const CObjPartsDefine* define = GetDefine()) {
        if (define->GetFunctions().GetSize() > 0 || define->GetAreaType() != 0)
            m_bActive = TRUE;
        if (const CCollision* volume = define->GetCollision())
            m_bCollision = volume->GetSwitch(CCollision::kSwitchCollision) != 0 ? TRUE : FALSE;
    }
}

// One frame of the object. The order decides when a command shows: moves and spins are stepped
// before the script runs, so a request made now takes its first step in the next frame, while
// glow, effects and fades come after it and react in the same frame. An inactive object skips
// everything, so its waits and fades stand still as well.
void CObjPartsFunctional::FrameMove(float dt)
{
    if (!m_bActive)
        return;

    // Cleared by whatever the script has to wait for. The motions and the wait time below are
    // still advanced when it is already FALSE, so they run side by side and not one after another.
    BOOL mayRun = TRUE;
    BOOL changed = FALSE;

    if (m_move.bActive) {
        const BOOL done = StepMove(dt);
        m_move.bActive = !done;
        changed = TRUE;
        // The frame in which the move ends does not hold the script, so the command after the move
        // runs in that same frame.
        if (m_move.bWait && !done)
            mayRun = FALSE;
    }

    if (m_bThrown) {
        const BOOL landed = StepFall(dt);
        m_bThrown = !landed;
        // A fall holds the script without regard to a wait flag, unlike moves and spins.
        if (!landed)
            mayRun = FALSE;
        // Gravity changes the speed after the step, so it is felt from the next frame's step on.
        m_vecThrowVelocity.y += static_cast<double>(dt) * GetGravity();
    }

    float* const angles[3] = {&m_fVisibleRotateX, &m_fVisibleRotateY, &m_fVisibleRotateZ};
    for (int axis = 0; axis < 3; ++axis) {
        TSpinReuest& spin = m_spin[axis];
        if (!spin.bActive)
            continue;
        const BOOL done = StepSpin(*angles[axis], spin, dt);
        spin.bActive = !done;
        changed = TRUE;
        if (spin.bWait && !done)
            mayRun = FALSE;
    }

    // Rates are degrees per second and are added without wrapping. They go on after the function
    // has ended, until a rotate command sets another rate or Reset clears them. A rate and a spin
    // on the same axis add up.
    const float rates[3] = {m_fSpinRateX, m_fSpinRateY, m_fSpinRateZ};
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(rates[axis]) >= kEpsilon) {
            *angles[axis] += dt * rates[axis];
            changed = TRUE;
        }
    }

    // Done once after the three axes and the move, so the matrix is rebuilt with their combined
    // result.
    if (changed)
        UpdateTransform();

    // The script goes on in the frame in which the time runs out. With a wait of 0.5 and frames of
    // 0.25 s, the first frame leaves 0.25 and holds the script; the second reaches 0 and lets it
    // run.
    if (m_fWaitTime > 0.0f) {
        m_fWaitTime -= dt;
        if (m_fWaitTime < kEpsilon)
            m_fWaitTime = 0.0f;
        else
            mayRun = FALSE;
    }

    // The loop is kept alive by queueing the sound again in each frame at the object's present
    // place, so it follows a moving object. Emptying the name is enough to end it.
    if (!m_strLoopSound.IsEmpty() && !CCheat::GetInstance()->IsEnabled(CheatId::MUTEOBJECTSOUND))
        CSoundEffect::GetInstance()->QueuePlay3D(m_strLoopSound, GetCollisionCenter().GetD3DXVector(),
                                                 m_fLoopSoundVolume);

    if (mayRun && m_bRunning && m_bActive) {
        if (const CObjPartsDefine* define = GetDefine()) {
            // The script is looked up by name in each frame and no token pointer is kept between
            // frames, so a changed definition is picked up. A name that no longer exists stops the
            // function.
            const CStringArray* tokens = define->GetFunctionScript(m_strFunction);
            if (tokens == nullptr)
                m_bRunning = FALSE;
            else
                RunFunction(m_nScriptPosition, *tokens, m_strCaller);
        }
    }

    // A time above 0 means that a glow fade is running. The values are computed from the saved
    // start and not from the present glow, so the result depends on the elapsed time alone. A fade
    // of 2 s from 0 to 8 stands at t = 0.25 and value 2 after 0.5 s.
    if (m_fBacklightFadeTime > 0.0f) {
        m_fBacklightFadeElapsed += dt;
        double t = SafeDivide(m_fBacklightFadeElapsed, m_fBacklightFadeTime);
        // A long frame may pass the end; without the limit the glow would overshoot its target.
        if (t > 1.0)
            t = 1.0;
        for (int i = 0; i < 5; ++i)
            m_backlight.SetValue(i, static_cast<float>(Lerp(m_backlightFrom.GetValue(i), m_backlightTo.GetValue(i), t)));
        if (1.0 - t < kEpsilon)
            m_fBacklightFadeTime = 0.0f;
    }

    m_fBacklightSpinAngle += dt * m_fBacklightSpinSpeed;
    RenderBacklight();

    // The turn and the box are computed once here because they are the same for the object's whole
    // effect list.
    if (!m_effects.empty()) {
        D3DXMATRIX turn;
        D3DXMatrixRotationY(&turn, GetPostureY() * kDegreeToRadian);
        const CDoubleVector centre = GetCollisionCenter();
        const CDoubleVector boundsMin = GetBoundsMin();
        const CDoubleVector boundsSize = GetBoundsMax() - boundsMin;
        for (CVisualEffect& effect : m_effects)
            effect.SpawnAt(dt, centre, turn, boundsMin, boundsSize);
    }

    StepFades(dt);

    // Objects that move on their own are neither pushed nor pulled meanwhile.
    m_bMotion = IsMoving();
}

// Advances the opacity and colour fades, which share one scheme: a negative time is idle, a time
// near 0 applies the target now, and a positive time runs from start to target. An opacity fade
// from 1 to 0 over 2 s gives t = 0.25 and opacity 0.75 after 0.5 s. A finished fade goes back to
// -1, so other code may then set the value without being overwritten.
void CObjPartsFunctional::StepFades(float dt)
{
    if (std::fabs(m_fAlphaFadeTime) < kEpsilon) {
        m_fAlpha = m_fAlphaTarget;
        m_fAlphaFadeTime = -1.0f;
        m_fAlphaFadeElapsed = 0.0f;
    } else if (m_fAlphaFadeTime > 0.0f) {
        m_fAlphaFadeElapsed += dt;
        const double t = SafeDivide(m_fAlphaFadeElapsed, m_fAlphaFadeTime);
        if (1.0 - t < kEpsilon) {
            m_fAlpha = m_fAlphaTarget;
            m_fAlphaFadeTime = -1.0f;
            m_fAlphaFadeElapsed = 0.0f;
        } else {
            m_fAlpha = static_cast<float>(m_fAlphaStart + (m_fAlphaTarget - m_fAlphaStart) * t);
        }
    }

    // Writes the colour fields of both lights, so the ambient and the reflected light have the
    // same colour during a fade.
    const auto applyColour = [this](const float* colour) {
        const D3DXCOLOR c(colour[0], colour[1], colour[2], colour[3]);
        m_ambientLight.colColour = c;
        m_reflectLight.colColour = c;
    };
    if (std::fabs(m_fColourFadeTime) < kEpsilon) {
        applyColour(m_fColourTarget);
        m_fColourFadeTime = -1.0f;
        m_fColourFadeElapsed = 0.0f;
    } else if (m_fColourFadeTime > 0.0f) {
        m_fColourFadeElapsed += dt;
        const double t = SafeDivide(m_fColourFadeElapsed, m_fColourFadeTime);
        if (1.0 - t < kEpsilon) {
            applyColour(m_fColourTarget);
            m_fColourFadeTime = -1.0f;
            m_fColourFadeElapsed = 0.0f;
        } else {
            float colour[4];
            for (int i = 0; i < 4; ++i)
                colour[i] = static_cast<float>(m_fColourStart[i] + (m_fColourTarget[i] - m_fColourStart[i]) * t);
            applyColour(colour);
        }
    }
}

// Prefers the variant of the function for the present phase. In phase "2" a call of "Open" tries
// "Open_2" first and falls back to "Open". If neither exists, nothing changes and the function now
// running goes on.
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

// Makes a function the current one, to be run from its first token. The existence test comes
// first, so a failed start leaves the running function, its wait and its motions as they were.
BOOL CObjPartsFunctional::StartFunction(const char* name, const char* caller)
{
    if (!HasFunction(name))
        return FALSE;
    // Waits belong to the function that asked for them. The wait time and the moves and spins with
    // a wait flag are dropped, or the new function would be held up by them; motions started
    // without waiting go on, and so does a fall.
    m_fWaitTime = 0.0f;
    if (m_move.bWait)
        m_move.bActive = FALSE;
    for (TSpinReuest& spin : m_spin) {
        if (spin.bWait)
            spin.bActive = FALSE;
    }
    m_bRunning = TRUE;
    m_strFunction = name;
    // RunFunction works on this field by reference. Setting it to 0 is therefore also what makes a
    // handler such as CmdExecute continue at the start of the new function.
    m_nScriptPosition = 0;
    m_strCaller = caller;
    // Lets RunFunction notice a restart that happened inside a command, even when the same
    // function was started again and the name did not change.
    ++m_nStartCount;
    return TRUE;
}

// Tests the name exactly as given; trying the phase variant is up to CallFunction.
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

// Gives an empty name once the function has run to its end. Unlike IsFunctionRunning it does not
// look at the active switch, so a switched-off object still reports the function it stands in.
CString CObjPartsFunctional::GetCurrentFunctionName() const
{
    return m_bRunning ? m_strFunction : CString();
}

BOOL CObjPartsFunctional::IsMoving() const
{
    return m_move.bActive || m_bThrown ? TRUE : FALSE;
}

float CObjPartsFunctional::GetSpinRate(int axis) const
{
    return axis <= 0 ? m_fSpinRateX : (axis == 1 ? m_fSpinRateY : m_fSpinRateZ);
}


// --- The interpreter.

std::span<const CObjPartsFunctional::TCommandEntry> CObjPartsFunctional::Commands()
{
    using F = CObjPartsFunctional;
    // Keyword, number of value tokens and handler. The number must cover the reads of the handler:
    // ExecuteCommand checks it once against the tokens left, and the Read methods do not test the
    // bounds again. [MoveEx], for example, reads 3 numbers, a label, 2 numbers, a mode and 2
    // switches, which makes 9.
    static const TCommandEntry kCommands[] = {
        // Movement and posture.
        {"[AreaDisposeArrange]", 1, &F::CmdAreaDisposeArrange},
        {"[Move]", 7, &F::CmdMove},
        {"[MoveEx]", 9, &F::CmdMoveEx},
        {"[ReflectAreaHit]", 0, &F::CmdReflectAreaHit},
        {"[RotateX]", 1, &F::CmdRotateX},
        {"[RotateY]", 1, &F::CmdRotateY},
        {"[RotateZ]", 1, &F::CmdRotateZ},
        {"[RotateXEx]", 4, &F::CmdRotateXEx},
        {"[RotateYEx]", 4, &F::CmdRotateYEx},
        {"[RotateZEx]", 4, &F::CmdRotateZEx},
        {"[VisibleRotateX]", 4, &F::CmdVisibleRotateX},
        {"[VisibleRotateY]", 4, &F::CmdVisibleRotateY},
        {"[VisibleRotateZ]", 4, &F::CmdVisibleRotateZ},
        {"[Position]", 3, &F::CmdPosition},
        {"[SpinX]", 7, &F::CmdSpinX},
        {"[SpinY]", 7, &F::CmdSpinY},
        {"[SpinZ]", 7, &F::CmdSpinZ},
        {"[SpinComfirm]", 0, &F::CmdSpinComfirm},
        // Control.
        {"[Wait]", 1, &F::CmdWait},
        {"[RandomWait]", 1, &F::CmdRandomWait},
        {"[Active]", 1, &F::CmdActive},
        {"[Collision]", 1, &F::CmdCollision},
        {"[AreaHitCollision]", 1, &F::CmdAreaHitCollision},
        {"[Continue]", 0, &F::CmdContinue},
        {"[Execute]", 1, &F::CmdExecute},
        {"[ExecuteIfString]", 4, &F::CmdExecuteIfString},
        {"[ExecuteIfFloat]", 4, &F::CmdExecuteIfFloat},
        {"[ExecuteIfBool]", 3, &F::CmdExecuteIfBool},
        {"[ExecuteIfArea]", 3, &F::CmdExecuteIfArea},
        {"[ExecuteIfGround]", 2, &F::CmdExecuteIfGround},
        {"[ExecuteIfSpace]", 8, &F::CmdExecuteIfSpace},
        {"[ExecuteGroup]", 2, &F::CmdExecuteGroup},
        {"[SetPhase]", 1, &F::CmdSetPhase},
        // Livings, missions, camera and sound.
        {"[Attack]", 1, &F::CmdAttack},
        {"[Force]", 3, &F::CmdForce},
        {"[ForceEx]", 4, &F::CmdForceEx},
        {"[DemoEffect]", 1, &F::CmdDemoEffect},
        {"[Mission]", 2, &F::CmdMission},
        {"[MissionState]", 2, &F::CmdMissionState},
        {"[LoadMission]", 2, &F::CmdLoadMission},
        {"[Command]", 1, &F::CmdCommand},
        {"[StoreTmpPosition]", 0, &F::CmdStoreTmpPosition},
        {"[AddStateFloat]", 3, &F::CmdAddStateFloat},
        {"[ItemGet]", 2, &F::CmdItemGet},
        {"[SystemSave]", 0, &F::CmdSystemSave},
        {"[FixedCamera]", 4, &F::CmdFixedCamera},
        {"[Play3DSound]", 2, &F::CmdPlay3DSound},
        {"[Play3DSoundLoop]", 2, &F::CmdPlay3DSoundLoop},
        {"[Stop3DSoundLoop]", 0, &F::CmdStop3DSoundLoop},
        // Appearance, light and effects.
        {"[Visible]", 1, &F::CmdVisible},
        {"[Backlight]", 4, &F::CmdBacklight},
        {"[BacklightBlink]", 3, &F::CmdBacklightBlink},
        {"[BacklightFade]", 6, &F::CmdBacklightFade},
        {"[BacklightTexture]", 1, &F::CmdBacklightTexture},
        {"[Effect]", 7, &F::CmdEffect},
        {"[EffectEx]", 8, &F::CmdEffectEx},
        {"[EffectEx2]", 9, &F::CmdEffectEx2},
        {"[Particle]", 16, &F::CmdParticle},
        {"[RemoveAllEffect]", 0, &F::CmdRemoveAllEffect},
        {"[Alpha]", 2, &F::CmdAlpha},
        {"[Ambient]", 5, &F::CmdAmbient},
        {"[AmbientEx]", 4, &F::CmdAmbientEx},
        {"[PickupAmbient]", 0, &F::CmdPickupAmbient},
        {"[PresetItemAmbient]", 9, &F::CmdPresetItemAmbient},
        {"[ItemAmbient]", 0, &F::CmdItemAmbient},
        {"[Texture]", 1, &F::CmdTexture},
    };
    // Whoever adds or removes an entry has to change this number as well, so a lost line does not
    // go unnoticed.
    static_assert(sizeof kCommands / sizeof kCommands[0] == 66);
    return kCommands;
}

std::span<const char* const> CObjPartsFunctional::Keywords()
{
    // Static because the returned span refers to this vector; it is built on the first call.
    static const std::vector<const char*> words =
        KeywordTexts(Commands(), [](const TCommandEntry& entry) { return entry.keyword; });
    return words;
}

const CObjPartsFunctional::TCommandEntry* CObjPartsFunctional::FindCommand(const char* keyword)
{
    // Looked up once per command of every scripted object in every frame.
    static const std::unordered_map<std::string, const TCommandEntry*> byKeyword = [] {
        // The map holds pointers into the static command table, which stay valid for the whole
        // run. If a keyword stood in the table twice, the first entry would count.
        std::unordered_map<std::string, const TCommandEntry*> map;
        for (const TCommandEntry& entry : Commands())
            map.emplace(entry.keyword, &entry);
        return map;
    }();
    const auto found = byKeyword.find(keyword != nullptr ? keyword : "");
    return found == byKeyword.end() ? nullptr : found->second;
}

// Returns -1 for an unknown keyword, because 0 is a valid answer for commands without values, such
// as [Continue].
int CObjPartsFunctional::GetCommandValueCount(const char* keyword)
{
    const TCommandEntry* entry = FindCommand(keyword);
    return entry != nullptr ? entry->values : -1;
}

// Compares with exact case and treats NULL like an empty text.
BOOL CObjPartsFunctional::IsKeyword(const char* text, const char* keyword)
{
    return std::strcmp(text != nullptr ? text : "", keyword != nullptr ? keyword : "") == 0 ? TRUE : FALSE;
}

// Runs commands until one yields, the tokens end or the step limit is reached. The position is
// kept by the caller between frames. The caller's name is taken by value because FrameMove passes
// m_strCaller, which StartFunction overwrites when a command starts another function.
void CObjPartsFunctional::RunFunction(int& position, const CStringArray& tokens, CString caller)
{
    if (tokens.GetSize() == 0)
        return;
    int steps = 0;
    while (position < tokens.GetSize()) {
        // Checked before the command is run, so the position still stands on the command that did
        // not get its turn and nothing is skipped.
        if (steps >= CMission::MaxEventSteps) {
            // A function that never yields stops here for the frame and goes on in the next.
            if (!m_bBudgetReported) {
                m_bBudgetReported = TRUE;
                CString message;
                message.Format("Object %s : function %s took more than %d steps in one frame, stopped",
                               m_strName.GetString(), m_strFunction.GetString(), CMission::MaxEventSteps);
                CGeneral::GetInstance()->AddMessage(message);
            }
            return;
        }
        ++steps;
        // Remembered before the command so that a change can be told apart afterwards. Going on
        // after a restart would read the old tokens from position 0 and could then mark the new
        // function as finished.
        const unsigned starts = m_nStartCount;
        if (!ExecuteCommand(position, tokens, caller))
            return;
        // A command restarted this object's function (a "[Command]" line naming it): the
        // tokens in hand are the old function's, so the new one starts in the next frame.
        if (m_nStartCount != starts)
            return;
    }
    // Reached when the position is at or behind the end. After a closing [Wait] that happens in a
    // later frame, so the function counts as running until the wait is over.
    position = 0;
    m_bRunning = FALSE;
}

// Carries out one command and returns whether the run may go on in this frame.
BOOL CObjPartsFunctional::ExecuteCommand(int& position, const CStringArray& tokens, CString caller)
{
    // The caller is kept as a name and looked up again for each command, so no entity pointer has
    // to survive from one frame to the next. While the INACTIVELIVING cheat is on, commands see no
    // caller.
    CEntity* callerEntity = nullptr;
    if (!CCheat::GetInstance()->IsEnabled(CheatId::INACTIVELIVING))
        callerEntity = CEntityManager::GetInstance()->FindEntity(caller);
    if (position >= tokens.GetSize())
        return FALSE;

    const CString keyword = ReadString(tokens[position]);
    ++position;
    const TCommandEntry* entry = FindCommand(keyword);
    // An unknown keyword, or one with too few tokens behind it, uses up two tokens and yields. The
    // position may then lie behind the end, which the loop test in RunFunction also takes as the
    // end of the script.
    if (entry == nullptr || tokens.GetSize() - position < entry->values) {
        ++position;
        return FALSE;
    }
    TCommand command{position, tokens, caller, callerEntity};
    return (this->*(entry->run))(command);
}

// Like the other Read methods, takes the token at the position and moves on by one. Handlers have
// to call them in separate statements in token order: as arguments of one call, C++ would not fix
// which is read first.
CString CObjPartsFunctional::ReadText(TCommand& command) const
{
    return ReadString(command.tokens[command.position++]);
}

float CObjPartsFunctional::ReadNumber(TCommand& command) const
{
    return ReadFloat(command.tokens[command.position++]);
}

BOOL CObjPartsFunctional::ReadBoolean(TCommand& command) const
{
    return ReadBool(command.tokens[command.position++]);
}

CString CObjPartsFunctional::ReadName(TCommand& command) const
{
    return ExpandOwnName(command.tokens[command.position++]);
}

// The literal forms take the token as it stands, without going through ReadString, ReadFloat or
// ReadBool.
CString CObjPartsFunctional::ReadLiteralText(TCommand& command) const
{
    return command.tokens[command.position++];
}

float CObjPartsFunctional::ReadLiteralNumber(TCommand& command) const
{
    return ParseFloat(command.tokens[command.position++]);
}

BOOL CObjPartsFunctional::ReadLiteralBoolean(TCommand& command) const
{
    return ParseBool(command.tokens[command.position++]);
}

// The token is a key here, and the number comes from the value kept under it by the state manager.
float CObjPartsFunctional::ReadStateNumber(TCommand& command) const
{
    return CStateManager::GetInstance()->GetFloat(command.tokens[command.position++]);
}

// --- Control commands.

BOOL CObjPartsFunctional::CmdWait(TCommand& command)
{
    // FrameMove counts the time down from the next frame on. Yielding here means that even a wait
    // of 0 puts off the next command by one frame.
    m_fWaitTime = ReadNumber(command);
    return FALSE;
}

BOOL CObjPartsFunctional::CmdRandomWait(TCommand& command)
{
    const float seconds = ReadNumber(command);
    m_fWaitTime = static_cast<float>(seconds * GetRandomFraction());
    return FALSE;
}

// Switching the object off yields as well. The position already stands behind the command, so the
// script goes on there once the object is made active again; the rest of the present frame is
// still carried out.
BOOL CObjPartsFunctional::CmdActive(TCommand& command)
{
    m_bActive = ReadBoolean(command);
    return m_bActive ? TRUE : FALSE;
}

BOOL CObjPartsFunctional::CmdCollision(TCommand& command)
{
    m_bCollision = ReadBoolean(command);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdAreaHitCollision(TCommand& command)
{
    m_bAreaHitCollision = ReadBoolean(command);
    return TRUE;
}

// Starts the function over in the next frame. Yielding is what makes a looping function run once
// per frame instead of spinning until the step limit.
BOOL CObjPartsFunctional::CmdContinue(TCommand& command)
{
    command.position = 0;
    return FALSE;
}

// Hands the present caller on to the new function. It yields in either case: after a start the
// position is 0 and the new function begins in the next frame; if no such function exists, the
// script goes on behind this command.
BOOL CObjPartsFunctional::CmdExecute(TCommand& command)
{
    const CString function = ReadText(command);
    CallFunction(function, command.caller);
    return FALSE;
}

// The values are read in full before the test, here and in the other conditional commands. When
// the condition fails the position therefore stands on the next command, which runs in the same
// frame.
BOOL CObjPartsFunctional::CmdExecuteIfString(TCommand& command)
{
    const CString function = ReadText(command);
    const CString a = ReadText(command);
    const CString b = ReadText(command);
    const CString op = ReadText(command);
    if (!CompareTextByOperator(a, b, op))
        return TRUE;
    CallFunction(function, command.caller);
    return FALSE;
}

BOOL CObjPartsFunctional::CmdExecuteIfFloat(TCommand& command)
{
    const CString function = ReadText(command);
    const float a = ReadNumber(command);
    const float b = ReadNumber(command);
    const CString op = ReadText(command);
    if (!CompareByOperator(a, b, op))
        return TRUE;
    CallFunction(function, command.caller);
    return FALSE;
}

BOOL CObjPartsFunctional::CmdExecuteIfBool(TCommand& command)
{
    const CString function = ReadText(command);
    const BOOL a = ReadBoolean(command);
    const BOOL b = ReadBoolean(command);
    // Compares truth values, so two different non-zero numbers count as equal.
    if ((a != 0) != (b != 0))
        return TRUE;
    CallFunction(function, command.caller);
    return FALSE;
}

// The target becomes the caller of the new function. Its commands that act on the caller, such as
// [Force], then apply to the entity found and not to the one that called the present function.
BOOL CObjPartsFunctional::CmdExecuteIfArea(TCommand& command)
{
    const CString function = ReadText(command);
    const CString target = ReadName(command);
    const BOOL expected = ReadBoolean(command);
    if ((IsTargetInArea(target) != 0) != (expected != 0))
        return TRUE;
    CallFunction(function, target);
    return FALSE;
}

BOOL CObjPartsFunctional::CmdExecuteIfGround(TCommand& command)
{
    const CString function = ReadText(command);
    const BOOL expected = ReadBoolean(command);
    if ((IsOnGround() != 0) != (expected != 0))
        return TRUE;
    // The new function gets an empty caller name, so the one of the present function is not
    // carried over.
    CallFunction(function, "");
    return FALSE;
}

// Function name, expected answer, then offset and size. Except for the function name these values
// are taken literally.
BOOL CObjPartsFunctional::CmdExecuteIfSpace(TCommand& command)
{
    const CString function = ReadText(command);
    const BOOL expected = ReadLiteralBoolean(command);
    CDoubleVector offset;
    offset.x = ReadLiteralNumber(command);
    offset.y = ReadLiteralNumber(command);
    offset.z = ReadLiteralNumber(command);
    CDoubleVector size;
    size.x = ReadLiteralNumber(command);
    size.y = ReadLiteralNumber(command);
    size.z = ReadLiteralNumber(command);
    if ((IsSpaceAround(offset, size) != 0) != (expected != 0))
        return TRUE;
    CallFunction(function, "");
    return FALSE;
}

// Starts the function in the objects of that name that have it. This object may be among them; the
// yield then keeps RunFunction from going on with the old tokens.
BOOL CObjPartsFunctional::CmdExecuteGroup(TCommand& command)
{
    const CString name = ReadText(command);
    const CString function = ReadText(command);
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectObjectsByName(name, objects);
    for (CObjParts* object : objects)
        object->CallFunction(function, "");
    return FALSE;
}

// Affects the names CallFunction tries from now on. The function now running goes on even if it
// belongs to another phase.
BOOL CObjPartsFunctional::CmdSetPhase(TCommand& command)
{
    m_strPhase = ReadText(command);
    return TRUE;
}

// Looks for the name among the objects first and then among the entities. The two queries use
// different units: the object query takes plain coordinates, the entity query takes them
// multiplied by 4096, so 1.5 is passed as 6144.
BOOL CObjPartsFunctional::IsTargetInArea(const char* target) const
{
    const CDoubleVector boundsMin = GetBoundsMin();
    std::vector<CObjParts*> objects;
    const int noForce = 0;
    CCompositeField::GetInstance()->CollectObjectsInBox(boundsMin, GetBoundsMax(), &noForce, &objects, 0, nullptr);
    for (const CObjParts* object : objects) {
        const CString& name = object->GetName();
        // Objects whose names begin with two underscores are not matched, even if the script names
        // one of them exactly.
        if (name.GetLength() >= 2 && name[0] == '_' && name[1] == '_')
            continue;
        if (IsKeyword(name, target))
            return TRUE;
    }
    // Bounds minimum with the function area's size: content is made for this box.
    std::vector<CEntity*> entities;
    CEntityManager::GetInstance()->HitTestSegment(boundsMin * 4096.0, GetFunctionAreaSize() * 4096.0,
                                                  CDoubleVector(), kAreaEntityMask, nullptr, nullptr, m_strName,
                                                  &entities, nullptr, TRUE);
    for (const CEntity* entity : entities) {
        if (IsKeyword(entity->GetName(), target))
            return TRUE;
    }
    return FALSE;
}

// Probes 0.0125 downwards and reports ground if something was hit and practically none of that way
// is left open. The object's own collision is off during the probe and must be put back before the
// return, which is why the method is not const.
BOOL CObjPartsFunctional::IsOnGround()
{
    const BOOL collision = m_bCollision;
    m_bCollision = FALSE;
    CDoubleVector allowed;
    const BYTE hit = CCompositeField::GetInstance()->CollideObjects(
        GetCollisionMin() * 4096.0, GetCollisionSize() * 4096.0, CDoubleVector(0.0, -0.0125, 0.0) * 4096.0, &allowed,
        nullptr, nullptr, m_strName, nullptr, FALSE, 0, 0.0);
    m_bCollision = collision;
    return hit != 0 && DoubleVectorLength(allowed) < kEpsilon ? TRUE : FALSE;
}

BOOL CObjPartsFunctional::IsSpaceAround(const CDoubleVector& offset, const CDoubleVector& size) const
{
    CDoubleVector base = GetCollisionCenter();
    // The offset counts from the middle of the footprint at the lowest height of the volume, not
    // from the centre of the volume.
    base.y = GetCollisionMin().y;
    return CCompositeField::GetInstance()->IsSpaceFree(base * 4096.0, offset * 4096.0, size * 4096.0, m_strName);
}

// Gathers the entities within the full bounds, unlike IsTargetInArea, which uses the size of the
// function area for its entity test.
void CObjPartsFunctional::CollectEntitiesInBounds(std::vector<CEntity*>& out) const
{
    const CDoubleVector boundsMin = GetBoundsMin();
    CEntityManager::GetInstance()->HitTestSegment(boundsMin * 4096.0, (GetBoundsMax() - boundsMin) * 4096.0,
                                                  CDoubleVector(), kAreaEntityMask, nullptr, nullptr, "", &out,
                                                  nullptr, FALSE);
}

// --- Movement and posture commands.

BOOL CObjPartsFunctional::CmdAreaDisposeArrange(TCommand& command)
{
    m_bArrangeByArea = ReadBoolean(command);
    return TRUE;
}

// The target is an offset from the stored position in the object's own frame; GetMoveStep turns it
// by the posture. A new move replaces one that is still under way, and this form waits for the
// end.
BOOL CObjPartsFunctional::CmdMove(TCommand& command)
{
    m_move.bActive = TRUE;
    m_move.vecTarget.x = ReadNumber(command);
    m_move.vecTarget.y = ReadNumber(command);
    m_move.vecTarget.z = ReadNumber(command);
    m_move.strLabel = ReadText(command);
    m_move.fSpeed = ReadNumber(command);
    m_move.fExtra = ReadNumber(command);
    m_move.strCollisionMode = ReadText(command);
    m_move.bWait = TRUE;
    return FALSE;
}

BOOL CObjPartsFunctional::CmdMoveEx(TCommand& command)
{
    m_move.bActive = TRUE;
    m_move.vecTarget.x = ReadNumber(command);
    m_move.vecTarget.y = ReadNumber(command);
    m_move.vecTarget.z = ReadNumber(command);
    m_move.strLabel = ReadText(command);
    m_move.fSpeed = ReadNumber(command);
    m_move.fExtra = ReadNumber(command);
    m_move.strCollisionMode = ReadText(command);
    m_move.bWait = ReadBoolean(command);
    const BOOL relative = ReadBoolean(command);
    // Turns the way already covered back into the object's frame and adds it. Stored at x = 10,
    // now at x = 13 and with posture 0, a relative target of 2 becomes 5, so the object ends at x
    // = 15.
    if (relative) {
        CDoubleVector already;
        RotateAroundY(&already, GetPosition() - m_vecStoredPosition, -GetPostureY());
        m_move.vecTarget += already;
    }
    if (std::fabs(m_move.fSpeed) < kEpsilon) {
        // At once; the next frame's step finds the target reached, re-files and ends.
        CDoubleVector turned;
        RotateAroundY(&turned, m_move.vecTarget, GetPostureY());
        SetCurrentPosition(m_vecStoredPosition + turned);
    }
    return m_move.bWait ? FALSE : TRUE;
}

BOOL CObjPartsFunctional::CmdReflectAreaHit(TCommand& /*command*/)
{
    ReflectAreaHit();
    return TRUE;
}

// Shared by the six rotate commands. It sets a steady rate, which FrameMove applies from the next
// frame on, and a rate of 0 ends the turning. The form without a pivot does not keep an earlier
// one but replaces it with the default vector.
BOOL CObjPartsFunctional::RotateCommand(TCommand& command, int axis, BOOL withPivot)
{
    const float rate = ReadNumber(command);
    CDoubleVector pivot;
    if (withPivot) {
        pivot.x = ReadNumber(command);
        pivot.y = ReadNumber(command);
        pivot.z = ReadNumber(command);
    }
    if (axis == 0) {
        m_fSpinRateX = rate;
        m_vecPivotX = pivot;
    } else if (axis == 1) {
        m_fSpinRateY = rate;
        m_vecPivotY = pivot;
    } else {
        m_fSpinRateZ = rate;
        m_vecPivotZ = pivot;
    }
    return TRUE;
}

BOOL CObjPartsFunctional::CmdRotateX(TCommand& command) { return RotateCommand(command, 0, FALSE); }
BOOL CObjPartsFunctional::CmdRotateY(TCommand& command) { return RotateCommand(command, 1, FALSE); }
BOOL CObjPartsFunctional::CmdRotateZ(TCommand& command) { return RotateCommand(command, 2, FALSE); }
BOOL CObjPartsFunctional::CmdRotateXEx(TCommand& command) { return RotateCommand(command, 0, TRUE); }
BOOL CObjPartsFunctional::CmdRotateYEx(TCommand& command) { return RotateCommand(command, 1, TRUE); }
BOOL CObjPartsFunctional::CmdRotateZEx(TCommand& command) { return RotateCommand(command, 2, TRUE); }

// Sets an angle at once. The stored angle is changed along with the present one, so Reset and
// [SpinComfirm] return to this angle and not to the earlier one.
BOOL CObjPartsFunctional::VisibleRotateCommand(TCommand& command, int axis)
{
    const float angle = ReadNumber(command);
    CDoubleVector pivot;
    pivot.x = ReadNumber(command);
    pivot.y = ReadNumber(command);
    pivot.z = ReadNumber(command);
    // Not wrapped: a script may turn past a full circle.
    if (axis == 0) {
        m_fVisibleRotateX = m_fStoredVisibleRotateX = angle;
        m_vecPivotX = pivot;
    } else if (axis == 1) {
        m_fVisibleRotateY = m_fStoredVisibleRotateY = angle;
        m_vecPivotY = pivot;
    } else {
        m_fVisibleRotateZ = m_fStoredVisibleRotateZ = angle;
        m_vecPivotZ = pivot;
    }
    UpdateTransform();
    return TRUE;
}

BOOL CObjPartsFunctional::CmdVisibleRotateX(TCommand& command) { return VisibleRotateCommand(command, 0); }
BOOL CObjPartsFunctional::CmdVisibleRotateY(TCommand& command) { return VisibleRotateCommand(command, 1); }
BOOL CObjPartsFunctional::CmdVisibleRotateZ(TCommand& command) { return VisibleRotateCommand(command, 2); }

BOOL CObjPartsFunctional::CmdPosition(TCommand& command)
{
    CDoubleVector position;
    position.x = ReadNumber(command);
    position.y = ReadNumber(command);
    position.z = ReadNumber(command);
    // The position has to be set before RelocateObject is called, so the field files the object by
    // its new place.
    SetCurrentPosition(position);
    CCompositeField::GetInstance()->RelocateObject(this);
    UpdateTransform();
    return TRUE;
}

// Requests a turn to a target angle, which StepSpin carries out from the next frame on. The pivot
// of the axis is replaced at once. A relative target counts from the present angle: at 30 degrees,
// a relative 90 gives 120.
BOOL CObjPartsFunctional::SpinCommand(TCommand& command, int axis)
{
    CDoubleVector pivot;
    pivot.x = ReadNumber(command);
    pivot.y = ReadNumber(command);
    pivot.z = ReadNumber(command);
    TSpinReuest& spin = m_spin[axis];
    spin.bActive = TRUE;
    spin.fTarget = ReadNumber(command);
    spin.fSpeed = ReadNumber(command);
    spin.bWait = ReadBoolean(command);
    const BOOL relative = ReadBoolean(command);
    const float current = axis == 0 ? m_fVisibleRotateX : (axis == 1 ? m_fVisibleRotateY : m_fVisibleRotateZ);
    (axis == 0 ? m_vecPivotX : (axis == 1 ? m_vecPivotY : m_vecPivotZ)) = pivot;
    if (relative)
        spin.fTarget += current;
    return spin.bWait ? FALSE : TRUE;
}

BOOL CObjPartsFunctional::CmdSpinX(TCommand& command) { return SpinCommand(command, 0); }
BOOL CObjPartsFunctional::CmdSpinY(TCommand& command) { return SpinCommand(command, 1); }
BOOL CObjPartsFunctional::CmdSpinZ(TCommand& command) { return SpinCommand(command, 2); }

// Builds the present visible turn into the base matrix, so that later spins start from the
// attitude reached. The angles then go back to their stored values, since the turn is now part of
// the matrix.
BOOL CObjPartsFunctional::CmdSpinComfirm(TCommand& /*command*/)
{
    // A scale of 0 would make the inverse infinite and put NaN into the base matrix.
    const auto usable = [](float value) { return std::fabs(value) < kEpsilon ? 1.0f : value; };
    const D3DXVECTOR3 scale = GetScale();
    const float sx = usable(scale.x);
    const float sy = usable(scale.y);
    const float sz = usable(scale.z);
    D3DXMATRIX s;
    D3DXMatrixScaling(&s, sx, sy, sz);
    D3DXMATRIX inverse;
    D3DXMatrixScaling(&inverse, 1.0f / sx, 1.0f / sy, 1.0f / sz);

    const auto pivotRotation = [](const CDoubleVector& pivot, int axis, float degrees) {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        AppendPivotRotation(m, pivot, axis, degrees);
        return m;
    };
    const D3DXMATRIX rx = pivotRotation(m_vecPivotX, 0, m_fVisibleRotateX);
    const D3DXMATRIX ry = pivotRotation(m_vecPivotY, 1, m_fVisibleRotateY);
    const D3DXMATRIX rz = pivotRotation(m_vecPivotZ, 2, m_fVisibleRotateZ);
    D3DXMATRIX m;
    // With D3DX row vectors the left factor acts first, so the turns are applied in the order Z,
    // Y, X.
    D3DXMatrixMultiply(&m, &rz, &ry);
    D3DXMatrixMultiply(&m, &m, &rx);

    D3DXMATRIX base = m_matBase;
    // The result is base * S * R * S^-1. When the scale is applied after it, S^-1 and S cancel and
    // base * S * R remains, so the turn acts on the scaled shape and does not skew it under an
    // uneven scale.
    D3DXMatrixMultiply(&base, &base, &s);
    D3DXMatrixMultiply(&base, &base, &m);
    D3DXMatrixMultiply(&base, &base, &inverse);
    m_matBase = base;

    m_fVisibleRotateX = m_fStoredVisibleRotateX;
    m_fVisibleRotateY = m_fStoredVisibleRotateY;
    m_fVisibleRotateZ = m_fStoredVisibleRotateZ;
    return TRUE;
}

// Calls the area-hit function of the objects whose areas this object's collision box meets, with
// this object's name as the caller.
void CObjPartsFunctional::ReflectAreaHit()
{
    const CDoubleVector minCorner = GetCollisionMin();
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAreaHits(minCorner, minCorner + GetCollisionSize(), &objects);
    // Comparing the prefix alone also recognises the phase variants, whose names go on with "_"
    // and the phase. An object still busy with its area-hit function is passed over; otherwise
    // each frame of contact would restart it from the beginning.
    const size_t prefixLength = std::strlen(kAreaHitFunction);
    for (CObjParts* object : objects) {
        if (object == this)
            continue;
        const CString current = object->GetCurrentFunctionName();
        if (std::strncmp(current.GetString(), kAreaHitFunction, prefixLength) == 0)
            continue;
        object->CallFunction(kAreaHitFunction, m_strName);
    }
}

// --- Movement steps of the requests.

CDoubleVector CObjPartsFunctional::GetMoveStep(float dt) const
{
    CDoubleVector turned;
    RotateAroundY(&turned, m_move.vecTarget, GetPostureY());
    const CDoubleVector remaining = m_vecStoredPosition + turned - GetPosition();
    CDoubleVector step = remaining;
    step.Normalize();
    step *= static_cast<double>(m_move.fSpeed) * dt;
    // Limits the step to the distance left. With speed 2 and a frame of 0.5 s the step is 1; if
    // only 0.4 is left, the step is 0.4 and the object does not pass its target.
    if (DoubleVectorLength(step) > DoubleVectorLength(remaining))
        step = remaining;
    return step;
}

// Moves the object and returns whether the request is finished. In the frame of arrival the step
// is as long as the distance left, so it is normally the following frame, with a step near 0, that
// reports the end.
BOOL CObjPartsFunctional::StepMove(float dt)
{
    const CDoubleVector step = GetMoveStep(dt);
    const BOOL hit = MoveBy(step, m_move.strCollisionMode);
    BOOL done = FALSE;
    // Below 0.000225 the object is put exactly on the target, which removes the rounding error of
    // the many steps. A speed of 0 also ends here, so such a [Move] is a jump.
    if (DoubleVectorLength(step) < 0.0001 + kEpsilon) {
        CDoubleVector turned;
        RotateAroundY(&turned, m_move.vecTarget, GetPostureY());
        SetCurrentPosition(m_vecStoredPosition + turned);
        done = TRUE;
    }
    // In the other collision modes a hit does not end the move; the object goes on trying in the
    // next frames.
    if (IsKeyword(m_move.strCollisionMode, "TouchStop") && hit)
        done = TRUE;
    return done;
}

// A fall ends at the first thing it hits, or when the step is too short to count.
BOOL CObjPartsFunctional::StepFall(float dt)
{
    const CDoubleVector step = m_vecThrowVelocity * static_cast<double>(dt);
    const BOOL hit = MoveBy(step, "TouchStop");
    return DoubleVectorLength(step) < 0.0001 + kEpsilon || hit ? TRUE : FALSE;
}

// Turns the angle towards the target and returns whether it has got there. Angles are plain
// numbers without wrapping: from 350 to 10 it turns back through 340 degrees, not on through 20.
BOOL CObjPartsFunctional::StepSpin(float& angle, const TSpinReuest& request, float dt)
{
    const float target = request.fTarget;
    // The speed is a magnitude: the comparison with the target gives the direction, and a
    // speed near zero (or an angle already at the target) snaps to the target, so every
    // spin ends.
    const float speed = std::fabs(request.fSpeed);
    if (speed < kEpsilon || angle == target) {
        angle = target;
        return TRUE;
    }
    if (target > angle) {
        angle += dt * speed;
        // The difference is negative after an overshoot, so this test catches both arriving and
        // passing the target.
        if (target - angle < kEpsilon) {
            angle = target;
            return TRUE;
        }
    }
    if (target < angle) {
        angle -= dt * speed;
        if (angle - target < kEpsilon) {
            angle = target;
            return TRUE;
        }
    }
    return FALSE;
}

// --- Livings, missions, camera and sound commands.

namespace {

// The living behind an entity pointer, when it is one.
CEntityLiving* AsLiving(CEntity* entity)
{
    return dynamic_cast<CEntityLiving*>(entity);
}

} // namespace

// Pushes a living with a force given in the object's frame. Unless the force is absolute, it
// weakens across the function area. Entities that are not livings are left alone.
void CObjPartsFunctional::ApplyForce(CEntity* entity, const CDoubleVector& force, BOOL absolute)
{
    CEntityLiving* living = AsLiving(entity);
    if (living == nullptr)
        return;
    double factor = 1.0;
    if (!absolute) {
        // Full at the low side of the function area along the push, nothing at its high side
        // (the other way round for a pull); outside the area, nothing at all.
        CDoubleVector size;
        CDoubleVector corner;
        if (const CCollision* volume = GetCollision()) {
            size = volume->GetFunctionAreaSize(0.0f);
            corner = volume->GetBoundsMin(CDoubleVector(), 0.0f);
        }
        CDoubleVector relative;
        // Measures the entity's place from the low corner of the area and turns it by the negative
        // posture, so it can be compared axis by axis with the force and the size.
        RotateAroundY(&relative, entity->GetPosition() - (GetPosition() + corner), -GetPostureY());
        const double f[3] = {force.x, force.y, force.z};
        const double r[3] = {relative.x, relative.y, relative.z};
        const double s[3] = {size.x, size.y, size.z};
        bool outside = false;
        for (int i = 0; i < 3; ++i) {
            double k = 1.0;
            // An axis without force keeps k at 1 and so neither weakens the push nor counts for
            // the outside test. With a force of 2 along x, an area 4 wide and the entity at 1, k
            // is 1 - 0.25 = 0.75 and the push is 1.5.
            if (std::fabs(f[i]) >= kEpsilon)
                k = f[i] > 0.0 ? 1.0 - SafeDivide(r[i], s[i]) : SafeDivide(r[i], s[i]);
            if (k < 0.0 || k > 1.0)
                outside = true;
            // The factors are multiplied and the product scales the whole vector, so 0.5 on two
            // axes leaves a quarter of the force.
            factor *= k;
        }
        if (outside)
            factor = 0.0;
    }
    CDoubleVector push;
    RotateAroundY(&push, force * factor, GetPostureY());
    // Nothing is added along an axis on which the living already moves faster that way.
    const CDoubleVector inertia = entity->GetInertia();
    double* p[3] = {&push.x, &push.y, &push.z};
    const double in[3] = {inertia.x, inertia.y, inertia.z};
    for (int i = 0; i < 3; ++i) {
        if ((*p[i] > 0.0 && in[i] > *p[i]) || (*p[i] < 0.0 && in[i] < *p[i]))
            *p[i] = 0.0;
    }
    living->AddInertia(push);
}

// With a caller at hand the damage goes to that entity alone; otherwise the entities within the
// bounds take it.
BOOL CObjPartsFunctional::CmdAttack(TCommand& command)
{
    const float damage = ReadNumber(command);
    if (command.callerEntity != nullptr) {
        command.callerEntity->TakeDamage(damage);
        return TRUE;
    }
    std::vector<CEntity*> met;
    CollectEntitiesInBounds(met);
    for (CEntity* entity : met)
        entity->TakeDamage(damage);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdForce(TCommand& command)
{
    CDoubleVector force;
    force.x = ReadNumber(command);
    force.y = ReadNumber(command);
    force.z = ReadNumber(command);
    // There is no fallback to the entities in the bounds as in CmdAttack: without a caller the
    // values are read and nothing is pushed.
    if (command.callerEntity != nullptr)
        ApplyForce(command.callerEntity, force, FALSE);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdForceEx(TCommand& command)
{
    CDoubleVector force;
    force.x = ReadNumber(command);
    force.y = ReadNumber(command);
    force.z = ReadNumber(command);
    const BOOL absolute = ReadBoolean(command);
    if (command.callerEntity != nullptr)
        ApplyForce(command.callerEntity, force, absolute);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdDemoEffect(TCommand& command)
{
    const CString file = ReadName(command);
    // Once a caller entity is found the command ends with it, even if it is no living and gets no
    // effect. The bounds are searched when there is no caller.
    if (command.callerEntity != nullptr) {
        if (CEntityLiving* living = AsLiving(command.callerEntity))
            living->GetDemoEffects().Add(file);
        return TRUE;
    }
    std::vector<CEntity*> met;
    CollectEntitiesInBounds(met);
    for (CEntity* entity : met) {
        if (CEntityLiving* living = AsLiving(entity))
            living->GetDemoEffects().Add(file);
    }
    return TRUE;
}

BOOL CObjPartsFunctional::CmdMission(TCommand& command)
{
    const CString mission = ReadText(command);
    const BOOL enabled = ReadBoolean(command);
    // The command does not say which manager holds the mission, so the switch is passed to both.
    CMissionManager::GetStageInstance()->SetEnabled(mission, enabled);
    CMissionManager::GetScenarioInstance()->SetEnabled(mission, enabled);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdMissionState(TCommand& command)
{
    const CString key = ReadName(command);
    const CString value = ReadText(command);
    CStateManager::GetInstance()->SetState(key, value);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdLoadMission(TCommand& command)
{
    const CString mission = ReadText(command);
    const CString file = ReadText(command);
    CMissionManager::GetScenarioInstance()->AddFileMission(mission, file);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdCommand(TCommand& command)
{
    // A line that loads a map or removes objects is carried out by the tree at the end of
    // its walk; one that restarts this object's function ends the run (RunFunction).
    const CString line = ReadText(command);
    ExecuteEventLine(line);
    return TRUE;
}

// Publishes the present position as three numbers whose keys contain the object's name. An object
// named "door" writes "@posX(door)", "@posY(door)" and "@posZ(door)", and using the command again
// replaces them.
BOOL CObjPartsFunctional::CmdStoreTmpPosition(TCommand& /*command*/)
{
    CStateManager* store = CStateManager::GetInstance();
    const char* name = m_strName.GetString();
    CString key;
    key.Format("@posX(%s)", name);
    store->SetFloat(key, static_cast<float>(GetPosition().x));
    key.Format("@posY(%s)", name);
    store->SetFloat(key, static_cast<float>(GetPosition().y));
    key.Format("@posZ(%s)", name);
    store->SetFloat(key, static_cast<float>(GetPosition().z));
    return TRUE;
}

// Adds the values kept under the second and third key and stores the sum under the first: 2 and 3
// give 5. Both are read before the write, so the first key may also be one of the summands, as for
// a counter.
BOOL CObjPartsFunctional::CmdAddStateFloat(TCommand& command)
{
    const CString key = ReadLiteralText(command);
    const float a = ReadStateNumber(command);
    const float b = ReadStateNumber(command);
    CStateManager::GetInstance()->SetFloat(key, a + b);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdItemGet(TCommand& command)
{
    const CString item = ReadLiteralText(command);
    const float count = ReadNumber(command);
    // The fraction is cut off, so 2.9 counts as 2.
    CItemManager::GetInstance()->AddCount(item, TruncateToInt(count));
    return TRUE;
}

BOOL CObjPartsFunctional::CmdSystemSave(TCommand& /*command*/)
{
    // The script position already stands behind this command, so a record written from here on
    // resumes with the next command and does not save again.
    CSceneManager::GetInstance()->SaveGame("__SystemSaveSlot.sav", TRUE);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdFixedCamera(TCommand& command)
{
    const BOOL on = ReadBoolean(command);
    CDoubleVector offset;
    offset.x = ReadNumber(command);
    offset.y = ReadNumber(command);
    offset.z = ReadNumber(command);
    CDoubleVector turned;
    // The offset is given in the object's frame and is turned with its posture before it is added
    // to the position. The camera gets a fixed point; it is not updated when the object moves
    // later.
    RotateAroundY(&turned, offset, GetPostureY());
    CCamera::GetInstance()->SetFixedCamera(on, GetPosition() + turned);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdPlay3DSound(TCommand& command)
{
    // The values are read before the mute test, so the script position moves on in the same way
    // whether the sound is heard or not.
    const CString sound = ReadText(command);
    const float volume = ReadNumber(command);
    if (!CCheat::GetInstance()->IsEnabled(CheatId::MUTEOBJECTSOUND))
        CSoundEffect::GetInstance()->Play3D(sound, GetCollisionCenter().GetD3DXVector(), volume, 0, nullptr, nullptr);
    return TRUE;
}

// Only notes the sound; FrameMove plays it from the next frame on and tests the mute cheat there,
// so the cheat also works on a loop already started.
BOOL CObjPartsFunctional::CmdPlay3DSoundLoop(TCommand& command)
{
    m_strLoopSound = ReadText(command);
    m_fLoopSoundVolume = ReadNumber(command);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdStop3DSoundLoop(TCommand& /*command*/)
{
    m_strLoopSound.Empty();
    m_fLoopSoundVolume = 0.0f;
    return TRUE;
}

// --- Appearance, light and effect commands.

namespace {

// An effect of the "[Effect]" family: offset in the object's frame, due in the frame it is
// added unless a random part lengthens its interval.
CVisualEffect MakeEffect(const CString& type, const CString& texture, float scale, const CDoubleVector& offset,
                         float interval, float spread)
{
    CVisualEffect effect;
    effect.strType = type;
    effect.strTexture = texture;
    effect.scale = scale;
    effect.fSpread = spread;
    effect.vecOffset = offset;
    effect.fInterval = interval;
    effect.fElapsed = interval;
    return effect;
}

} // namespace

BOOL CObjPartsFunctional::CmdVisible(TCommand& command)
{
    m_bVisible = ReadBoolean(command);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdBacklight(TCommand& command)
{
    const float size = ReadNumber(command);
    const float c1 = ReadNumber(command);
    const float c2 = ReadNumber(command);
    const float c3 = ReadNumber(command);
    m_backlight = CBacklightParameter(size, c1, c2, c3, 1.0f);
    // Ends a running glow fade; otherwise FrameMove would overwrite the new glow with the fade's
    // next value.
    m_fBacklightFadeTime = 0.0f;
    m_fBacklightFadeElapsed = 0.0f;
    m_backlightFrom.Clear();
    m_backlightTo.Clear();
    return TRUE;
}

BOOL CObjPartsFunctional::CmdBacklightBlink(TCommand& command)
{
    m_fBacklightPulseAmplitude = ReadNumber(command);
    m_fBacklightPulsePeriod = ReadNumber(command);
    m_fBacklightSpinSpeed = ReadNumber(command);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdBacklightFade(TCommand& command)
{
    float to[5];
    for (float& value : to)
        value = ReadNumber(command);
    const float seconds = ReadNumber(command);
    // Starts from the glow as it is now, so a fade that interrupts another one goes on without a
    // jump.
    m_backlightFrom = m_backlight;
    m_backlightTo = CBacklightParameter(to[0], to[1], to[2], to[3], to[4]);
    m_fBacklightFadeTime = seconds;
    m_fBacklightFadeElapsed = 0.0f;
    // The frame's glow fade runs only while its time is above 0, so a fade of no time
    // applies its target here, as the opacity and colour fades do in their frame.
    if (std::fabs(seconds) < kEpsilon) {
        m_backlight = m_backlightTo;
        m_fBacklightFadeTime = 0.0f;
    }
    return TRUE;
}

BOOL CObjPartsFunctional::CmdBacklightTexture(TCommand& command)
{
    m_strBacklightTexture = ReadText(command);
    return TRUE;
}

// Adds to the list and replaces nothing, so a function that repeats this command piles up effects
// until [RemoveAllEffect] or Reset.
BOOL CObjPartsFunctional::CmdEffect(TCommand& command)
{
    const CString type = ReadText(command);
    const CString texture = ReadText(command);
    const float scale = ReadNumber(command);
    CDoubleVector offset;
    offset.x = ReadNumber(command);
    offset.y = ReadNumber(command);
    offset.z = ReadNumber(command);
    const float interval = ReadNumber(command);
    m_effects.push_back(MakeEffect(type, texture, scale, offset, interval, 1.0f));
    return TRUE;
}

BOOL CObjPartsFunctional::CmdEffectEx(TCommand& command)
{
    const CString type = ReadText(command);
    const CString texture = ReadText(command);
    const float scale = ReadNumber(command);
    CDoubleVector offset;
    offset.x = ReadNumber(command);
    offset.y = ReadNumber(command);
    offset.z = ReadNumber(command);
    const float interval = ReadNumber(command);
    const float spread = ReadNumber(command);
    m_effects.push_back(MakeEffect(type, texture, scale, offset, interval, spread));
    return TRUE;
}

BOOL CObjPartsFunctional::CmdEffectEx2(TCommand& command)
{
    const CString type = ReadText(command);
    const CString texture = ReadText(command);
    const float scale = ReadNumber(command);
    CDoubleVector offset;
    offset.x = ReadNumber(command);
    offset.y = ReadNumber(command);
    offset.z = ReadNumber(command);
    const float interval = ReadNumber(command);
    const float random = ReadNumber(command);
    const float spread = ReadNumber(command);
    // The random part is drawn once; the elapsed time starts at the plain interval, so the
    // first emission waits for the random part.
    CVisualEffect effect = MakeEffect(type, texture, scale, offset, interval, spread);
    // With interval 2, random part 1 and a drawn fraction of 0.5 the interval becomes 2.5 while
    // the elapsed time stays at 2, which leaves 0.5 s to the first emission. The same 2.5 s then
    // holds for the later ones.
    effect.fInterval = static_cast<float>(interval + random * GetRandomFraction());
    m_effects.push_back(effect);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdParticle(TCommand& command)
{
    CVisualEffect effect;
    effect.strType = "Particle";
    effect.strTexture = ReadText(command);
    CDoubleVector direction;
    direction.x = ReadNumber(command);
    direction.y = ReadNumber(command);
    direction.z = ReadNumber(command);
    const float interval = ReadNumber(command);
    const float random = ReadNumber(command);
    effect.scale = ReadNumber(command);
    effect.fSpread = ReadNumber(command);
    effect.fDirectionJitter = ReadNumber(command);
    effect.fInScale = ReadNumber(command);
    effect.fLiveScale = ReadNumber(command);
    effect.fOutScale = ReadNumber(command);
    effect.fInTimeSpan = ReadNumber(command);
    effect.fLiveTimeSpan = ReadNumber(command);
    effect.fOutTimeSpan = ReadNumber(command);
    effect.nAdditive = ReadBoolean(command);
    // The direction is turned by the posture the object has when the command runs.
    RotateAroundY(&effect.vecDirection, direction, GetPostureY());
    effect.fInterval = static_cast<float>(interval + random * GetRandomFraction());
    // Set from the interval with its random part included, so the first emission is due at once,
    // unlike in CmdEffectEx2.
    effect.fElapsed = effect.fInterval;
    m_effects.push_back(effect);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdRemoveAllEffect(TCommand& /*command*/)
{
    m_effects.clear();
    return TRUE;
}

BOOL CObjPartsFunctional::CmdAlpha(TCommand& command)
{
    m_fAlphaTarget = ReadNumber(command);
    m_fAlphaFadeTime = ReadNumber(command);
    m_fAlphaFadeElapsed = 0.0f;
    // The present opacity is the start, so a new fade takes over smoothly from an unfinished one.
    // StepFades runs later in the same frame and makes the first step, or applies the target at
    // once if the time is 0.
    m_fAlphaStart = m_fAlpha;
    return TRUE;
}

BOOL CObjPartsFunctional::CmdAmbient(TCommand& command)
{
    const BOOL additive = ReadBoolean(command);
    const BOOL ownColour = ReadBoolean(command);
    const float r = ReadNumber(command);
    const float g = ReadNumber(command);
    const float b = ReadNumber(command);
    m_bAdditive = additive;
    // The switch is turned round: a colour of its own means that the stage lighting is off for
    // this object.
    m_ambientLight.SetStageLighting(ownColour ? 0 : 1);
    m_ambientLight.SetColor(r, g, b, 1.0f);
    m_reflectLight.SetColor(r, g, b, 1.0f);
    return TRUE;
}

BOOL CObjPartsFunctional::CmdAmbientEx(TCommand& command)
{
    // The target keeps its fourth component.
    m_fColourTarget[0] = ReadNumber(command);
    m_fColourTarget[1] = ReadNumber(command);
    m_fColourTarget[2] = ReadNumber(command);
    m_fColourFadeTime = ReadNumber(command);
    m_fColourFadeElapsed = 0.0f;
    // The start is taken from the ambient light alone. StepFades writes one colour to both lights,
    // so a reflected light of another colour joins it at the first step.
    const D3DXCOLOR start = m_ambientLight.GetColor();
    m_fColourStart[0] = start.r;
    m_fColourStart[1] = start.g;
    m_fColourStart[2] = start.b;
    m_fColourStart[3] = start.a;
    return TRUE;
}

BOOL CObjPartsFunctional::CmdPickupAmbient(TCommand& /*command*/)
{
    // Only the ambient light is handed over to be filled; the reflected light is not touched here.
    CCompositeField::GetInstance()->PickupShade(GetCollisionCenter(), &m_ambientLight);
    return TRUE;
}

// Stores six switches and a colour without showing them; [ItemAmbient] applies them later. The
// preset is copied and saved with the object, so the two commands may stand in different
// functions. The fourth colour component is fixed at 1.
BOOL CObjPartsFunctional::CmdPresetItemAmbient(TCommand& command)
{
    for (BOOL& flag : m_bPreset)
        flag = ReadBoolean(command);
    m_fPresetColour[0] = ReadNumber(command);
    m_fPresetColour[1] = ReadNumber(command);
    m_fPresetColour[2] = ReadNumber(command);
    m_fPresetColour[3] = 1.0f;
    return TRUE;
}

// Applies the stored preset at once and reads no values of its own, so it can be used again
// whenever the look has to be restored.
BOOL CObjPartsFunctional::CmdItemAmbient(TCommand& /*command*/)
{
    // In this order: the sixth flag decides the stage lighting, the fourth has no lasting
    // effect.
    m_bTranslucent = m_bPreset[0];
    m_bArrangeByArea = m_bPreset[1];
    m_bReflect = m_bPreset[2];
    m_ambientLight.SetStageLighting(m_bPreset[3]);
    m_bAdditive = m_bPreset[4];
    m_ambientLight.SetStageLighting(m_bPreset[5] ? 0 : 1);
    const float* c = m_fPresetColour;
    m_ambientLight.SetColor(c[0], c[1], c[2], c[3]);
    m_reflectLight.SetColor(c[0], c[1], c[2], c[3]);
    return TRUE;
}

// Replaces the texture name kept by the object and lets the script go on in the same frame.
BOOL CObjPartsFunctional::CmdTexture(TCommand& command)
{
    m_strTexture = ReadText(command);
    return TRUE;
}
