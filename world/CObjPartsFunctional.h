#pragma once
// A placed object that runs the function scripts of its definition: which function is
// current, where in it the script stands, who started it, a pending wait, a move request,
// three spin requests, a thrown-object motion, a looping 3D sound, visual effects and two
// timed fades (opacity and light colour).
//
// A function is a flat token list: a keyword and its values, then the next keyword. The
// interpreter walks it from the script position until a command yields (waits, moves,
// jumps) or the list ends; a frame runs at most CMission::MaxEventSteps commands of one
// object. Every value is read through the mission state store unless the command reads it
// literally, so a value (and the keyword itself) may name a state variable.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"
#include "render/CVisualEffect.h"
#include "world/CObjParts.h"
#include "world/TMoveReuest.h"
#include "world/TSpinReuest.h"

#include <span>
#include <vector>

class CEntity;
class CStringArray;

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
    // Nothing while inactive. Otherwise: the move request, the throw, the spin requests and
    // spin rates advance; the wait runs down; the loop sound is queued; the script runs
    // unless something holds it; the glow fades, turns and is drawn; the effects emit; the
    // opacity and colour fades advance. Ends by storing IsMoving in the motion flag.
    void FrameMove(float dt) override;
    // StartFunction of "name_phase", else of the name itself.
    void CallFunction(const char* name, const char* caller) override;
    // The definition has a function of that name.
    BOOL HasFunction(const char* name) const override;
    // Running and active.
    BOOL IsFunctionRunning() const override;
    // The current function's name while running, else empty.
    CString GetCurrentFunctionName() const override;
    // Move request active, or thrown: objects that move on their own cannot be pushed.
    BOOL IsMoving() const override;

    // When the definition has the function: the wait and every waiting request are
    // cancelled, the function becomes current from its first token with the caller.
    // Answers whether the function exists.
    BOOL StartFunction(const char* name, const char* caller);

    // --- The interpreter.

    // Runs commands from `position` until one yields or the list ends (position := 0,
    // running := FALSE). An empty list changes nothing. Stops early, where it stands, at
    // the step budget (one message line per object) or when a command restarted this
    // object's function (the new function starts in the next frame).
    void RunFunction(int& position, const CStringArray& tokens, CString caller);
    // The command at `position`: advances past it and answers TRUE to go on in this frame,
    // FALSE to yield. An unknown keyword, or one with too few values behind it, costs two
    // tokens and yields.
    BOOL ExecuteCommand(int& position, const CStringArray& tokens, CString caller);
    // Exact, case-sensitive.
    static BOOL IsKeyword(const char* text, const char* keyword);
    // How many values the keyword takes; -1 for a word that is no command.
    static int GetCommandValueCount(const char* keyword);
    // The command keywords, in the order of the command table.
    static std::span<const char* const> Keywords();

    // --- Movement steps of the requests.

    // The frame's step of the move request: towards stored position + the vector turned by
    // posture y, at the request's speed, never past the target.
    CDoubleVector GetMoveStep(float dt) const;
    // One frame of the move request; TRUE when it is done (arrived, or a "TouchStop" move
    // touched something).
    BOOL StepMove(float dt);
    // One frame of a throw; TRUE at the first contact or when the step is nearly zero.
    BOOL StepFall(float dt);
    // Turns the angle towards the request's target at the magnitude of its speed, never past
    // it; a speed near zero snaps to the target. TRUE when reached.
    BOOL StepSpin(float& angle, const TSpinReuest& request, float dt);

    // Starts "[AreaHitFunction]" on the objects whose function area the collision box
    // touches, but not on this object nor on those already running it (any phase).
    void ReflectAreaHit();
    // A living push of a wind zone or trap: scaled by where the entity stands in the
    // function area (unless absolute), turned by posture, clipped by the entity's inertia.
    void ApplyForce(CEntity* entity, const CDoubleVector& force, BOOL absolute);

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

    float GetSpinRate(int axis) const;
    float GetAlphaTarget() const { return m_fAlphaTarget; }
    float GetAlphaFadeTime() const { return m_fAlphaFadeTime; }
    float GetColourFadeTime() const { return m_fColourFadeTime; }
    float GetLoopSoundVolume() const { return m_fLoopSoundVolume; }
    const BOOL* GetPresetFlags() const { return m_bPreset; }
    const float* GetPresetColour() const { return m_fPresetColour; }

protected:
    // One command being run: where it reads its values and who started the function.
    struct TCommand {
        int& position;
        const CStringArray& tokens;
        const CString& caller;
        CEntity* callerEntity;      // null without a caller, or under INACTIVELIVING
    };
    using CommandFunction = BOOL (CObjPartsFunctional::*)(TCommand&);
    struct TCommandEntry {
        const char* keyword;
        int values;
        CommandFunction run;
    };
    // The command table, and its entry for a word (null for a word that is no command).
    static std::span<const TCommandEntry> Commands();
    static const TCommandEntry* FindCommand(const char* keyword);

    // The value readers: each takes the next token.
    CString ReadText(TCommand& command) const;          // own name, then the state store
    float ReadNumber(TCommand& command) const;
    BOOL ReadBoolean(TCommand& command) const;
    CString ReadName(TCommand& command) const;          // own name only
    CString ReadLiteralText(TCommand& command) const;   // the token itself
    float ReadLiteralNumber(TCommand& command) const;
    BOOL ReadLiteralBoolean(TCommand& command) const;
    float ReadStateNumber(TCommand& command) const;     // the raw token through the store

    // The tests of the conditional jumps.
    BOOL IsTargetInArea(const char* target) const;
    BOOL IsOnGround();
    BOOL IsSpaceAround(const CDoubleVector& offset, const CDoubleVector& size) const;
    // The entities met by the object's bounds box (mask 0x96, ghosts left out).
    void CollectEntitiesInBounds(std::vector<CEntity*>& out) const;
    // The spin requests' common command: "[SpinX]", "[SpinY]", "[SpinZ]".
    BOOL SpinCommand(TCommand& command, int axis);
    BOOL RotateCommand(TCommand& command, int axis, BOOL withPivot);
    BOOL VisibleRotateCommand(TCommand& command, int axis);
    // The opacity and colour fades of the frame.
    void StepFades(float dt);

    // Control.
    BOOL CmdWait(TCommand& command);
    BOOL CmdRandomWait(TCommand& command);
    BOOL CmdActive(TCommand& command);
    BOOL CmdCollision(TCommand& command);
    BOOL CmdAreaHitCollision(TCommand& command);
    BOOL CmdContinue(TCommand& command);
    BOOL CmdExecute(TCommand& command);
    BOOL CmdExecuteIfString(TCommand& command);
    BOOL CmdExecuteIfFloat(TCommand& command);
    BOOL CmdExecuteIfBool(TCommand& command);
    BOOL CmdExecuteIfArea(TCommand& command);
    BOOL CmdExecuteIfGround(TCommand& command);
    BOOL CmdExecuteIfSpace(TCommand& command);
    BOOL CmdExecuteGroup(TCommand& command);
    BOOL CmdSetPhase(TCommand& command);

    // Movement and posture.
    BOOL CmdAreaDisposeArrange(TCommand& command);
    BOOL CmdMove(TCommand& command);
    BOOL CmdMoveEx(TCommand& command);
    BOOL CmdReflectAreaHit(TCommand& command);
    BOOL CmdRotateX(TCommand& command);
    BOOL CmdRotateY(TCommand& command);
    BOOL CmdRotateZ(TCommand& command);
    BOOL CmdRotateXEx(TCommand& command);
    BOOL CmdRotateYEx(TCommand& command);
    BOOL CmdRotateZEx(TCommand& command);
    BOOL CmdVisibleRotateX(TCommand& command);
    BOOL CmdVisibleRotateY(TCommand& command);
    BOOL CmdVisibleRotateZ(TCommand& command);
    BOOL CmdPosition(TCommand& command);
    BOOL CmdSpinX(TCommand& command);
    BOOL CmdSpinY(TCommand& command);
    BOOL CmdSpinZ(TCommand& command);
    BOOL CmdSpinComfirm(TCommand& command);

    // Livings, missions, camera and sound.
    BOOL CmdAttack(TCommand& command);
    BOOL CmdForce(TCommand& command);
    BOOL CmdForceEx(TCommand& command);
    BOOL CmdDemoEffect(TCommand& command);
    BOOL CmdMission(TCommand& command);
    BOOL CmdMissionState(TCommand& command);
    BOOL CmdLoadMission(TCommand& command);
    BOOL CmdCommand(TCommand& command);
    BOOL CmdStoreTmpPosition(TCommand& command);
    BOOL CmdAddStateFloat(TCommand& command);
    BOOL CmdItemGet(TCommand& command);
    BOOL CmdSystemSave(TCommand& command);
    BOOL CmdFixedCamera(TCommand& command);
    BOOL CmdPlay3DSound(TCommand& command);
    BOOL CmdPlay3DSoundLoop(TCommand& command);
    BOOL CmdStop3DSoundLoop(TCommand& command);

    // Appearance, light and effects. A 0-second "[BacklightFade]" applies its target (the
    // frame's glow fade runs only while its time is above 0).
    BOOL CmdVisible(TCommand& command);
    BOOL CmdBacklight(TCommand& command);
    BOOL CmdBacklightBlink(TCommand& command);
    BOOL CmdBacklightFade(TCommand& command);
    BOOL CmdBacklightTexture(TCommand& command);
    BOOL CmdEffect(TCommand& command);
    BOOL CmdEffectEx(TCommand& command);
    BOOL CmdEffectEx2(TCommand& command);
    BOOL CmdParticle(TCommand& command);
    BOOL CmdRemoveAllEffect(TCommand& command);
    BOOL CmdAlpha(TCommand& command);
    BOOL CmdAmbient(TCommand& command);
    BOOL CmdAmbientEx(TCommand& command);
    BOOL CmdPickupAmbient(TCommand& command);
    BOOL CmdPresetItemAmbient(TCommand& command);
    BOOL CmdItemAmbient(TCommand& command);
    BOOL CmdTexture(TCommand& command);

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

    // Not saved: counts StartFunction, so a run notices a restart made by one of its own
    // commands; the step budget's message is shown once per object.
    unsigned m_nStartCount = 0;
    BOOL m_bBudgetReported = FALSE;
};
