#pragma once
// A placed object that runs the function scripts of its definition: which function is
// current, where in it the script stands, who started it, a pending wait, a move request,
// three spin requests, a thrown-object motion, a looping 3D sound, visual effects and two
// timed fades (opacity and light colour).
//
// The per-frame advance of requests and scripts comes with the function-script interpreter;
// until then FrameMove only turns and draws the glow of an active object.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"
#include "render/CVisualEffect.h"
#include "world/CObjParts.h"
#include "world/TMoveReuest.h"
#include "world/TSpinReuest.h"

#include <vector>

class CObjPartsFunctional : public CObjParts {
public:
    // The function made current by every Reset.
    static constexpr const char* kTimePassedFunction = "[TimePassedFunction]";
    static constexpr const char* kAreaHitFunction = "[AreaHitFunction]";
    static constexpr const char* kSwitchedFunction = "[SwitchedFunction]";

    CObjPartsFunctional();
    ~CObjPartsFunctional() override;

    // --- Virtual operations (the CObjParts slots).

    // CObjParts::CopyFrom, then every field of a functional object (the effects copied one
    // by one); the base part only when the other is a plain CObjParts.
    void CopyFrom(const CObjParts& other) override;
    // The CObjParts record, then the script state, requests, sound, throw, presets, effects
    // and fades. A load that runs short answers FALSE.
    BOOL Serialize(CArchive& ar) override;
    // CObjParts::Reset, then "[TimePassedFunction]" running from its start, requests
    // stopped, effects and sound removed, fades off; active only with functions or an area
    // type, and the collision switch from the definition's volume.
    void Reset() override;
    // Nothing while inactive. Otherwise turns the glow and draws it (requests, fades and
    // scripts are advanced by the function-script interpreter, which is not built yet).
    void FrameMove(float dt) override;
    // StartFunction of "name_phase", else of the name itself.
    void CallFunction(const char* name, const char* caller) override;
    // The definition has a function of that name.
    BOOL HasFunction(const char* name) const override;
    // Running and active.
    BOOL IsFunctionRunning() const override;
    // The current function's name while running, else empty.
    CString GetCurrentFunctionName() const override;
    // Move request active and motion flag.
    BOOL IsMoving() const override;

    // When the definition has the function: the wait and every waiting request are
    // cancelled, the function becomes current from its first token with the caller.
    // Answers whether the function exists.
    BOOL StartFunction(const char* name, const char* caller);

    // --- State read and written by the object mission event and the interpreter.

    BOOL IsRunning() const { return m_bRunning; }
    const CString& GetFunctionName() const { return m_strFunction; }
    int GetScriptPosition() const { return m_nScriptPosition; }
    const CString& GetCaller() const { return m_strCaller; }
    float GetWaitTime() const { return m_fWaitTime; }
    TMoveReuest& GetMoveRequest() { return m_move; }
    TSpinReuest& GetSpinRequest(int axis) { return m_spin[axis < 0 ? 0 : (axis > 2 ? 2 : axis)]; }
    const CDoubleVector& GetThrowVelocity() const { return m_vecThrowVelocity; }
    void SetThrowVelocity(const CDoubleVector& velocity) { m_vecThrowVelocity = velocity; }
    BOOL IsThrown() const { return m_bThrown; }
    void SetThrown(BOOL thrown) { m_bThrown = thrown; }
    BOOL GetMotionFlag() const { return m_bMotion; }
    void SetMotionFlag(BOOL motion) { m_bMotion = motion; }
    const CString& GetLoopSound() const { return m_strLoopSound; }
    std::vector<CVisualEffect>& GetVisualEffects() { return m_effects; }
    const std::vector<CVisualEffect>& GetVisualEffects() const { return m_effects; }

protected:
    BOOL m_bRunning = FALSE;
    CString m_strFunction = kTimePassedFunction;
    int32_t m_nScriptPosition = 0;
    CString m_strCaller;
    float m_fSpinRateX = 0.0f;          // degrees per second
    float m_fSpinRateY = 0.0f;
    float m_fSpinRateZ = 0.0f;
    float m_fWaitTime = 0.0f;           // seconds
    TMoveReuest m_move;
    TSpinReuest m_spin[3];              // x, y, z
    CString m_strLoopSound;
    float m_fLoopSoundVolume = 0.0f;
    CDoubleVector m_vecThrowVelocity;
    BOOL m_bThrown = FALSE;
    BOOL m_bPreset[6] = {FALSE, TRUE, FALSE, FALSE, FALSE, TRUE};
    float m_fPresetColour[4] = {3.5f, 3.5f, 3.5f, 1.0f};
    BOOL m_bMotion = FALSE;
    std::vector<CVisualEffect> m_effects;
    float m_fAlphaTarget = 0.0f;
    float m_fAlphaFadeTime = -1.0f;     // below 0: no fade
    float m_fAlphaFadeElapsed = 0.0f;
    float m_fAlphaStart = 0.0f;
    float m_fColourTarget[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fColourFadeTime = -1.0f;    // below 0: no fade
    float m_fColourFadeElapsed = 0.0f;
    float m_fColourStart[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
