#pragma once
// The action runner of an entity: the current action (its motion, posture category and two
// clocks) switched through an action table, a demo script that runs while the action is
// "ActionDemo", a timed move of the owner, demo effects emitted at model parts, attack
// spheres carried at model parts, and a short log of action changes.
//
// A living's runner derives from it and sets the owner; the owner calls FrameMove once a
// frame and EmitDemoEffects while it is drawn.
//
// Run safety: one RunScript takes at most CMission::MaxEventSteps lines (a jump loop or a
// script that loads itself stops for the frame with a message line naming its file and
// goes on next frame). The runner is never re-entered: a FrameMove or RunScript started
// from inside one on the same runner does nothing, and a script loaded while the lines run
// restarts the running loop at its first line. Scripts started inside other runners' lines
// nest at most CMission::MaxNesting deep.

#include "core/CDoubleVector.h"
#include "entity/TActionAnimation.h"
#include "entity/TActionAnimationDefine.h"
#include "entity/TDemoAttack.h"
#include "entity/TDemoEffect.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"
#include "render/TPartsNode.h"

#include <list>
#include <vector>

class CArchive;
class CEntity;
class CEvent;

class CAction {
public:
    // Comparisons of clocks and times with their ends.
    static constexpr float kEpsilon = 0.000125f;
    // The profile log keeps this many of the latest lines.
    static constexpr int kMaxProfileLines = 20;
    // Longer scripts are refused: the program counter is 16-bit.
    static constexpr int kMaxScriptLines = 65535;

    CAction() = default;
    CAction(const CAction&) = delete;
    CAction& operator=(const CAction&) = delete;

    // ================= Virtual operations, in their slot order.

    // Clears (demo entity, effects, attacks, log) first.
    virtual ~CAction();
    // Makes this runner equal to `other`: every member, owner included; the script lines,
    // table rows, effects, attacks and log are replaced by copies of the other's.
    virtual void CopyFrom(const CAction& other);
    // The saved-game record; loading clears first and finds the owner again by name. A
    // short or bad load answers FALSE.
    virtual BOOL Serialize(CArchive& ar);
    virtual void Reset() {}
    virtual void OnDead() {}
    // The current action is exactly "ActionDemo".
    virtual BOOL IsDemo() const;
    // Moves the current motion on after the clocks moved: a motion that ended passes to
    // its next action, loops, or ("ActionDemo") holds its last pose and ends a motion wait.
    virtual void UpdateAnimation();
    // One frame: clocks, timed move, attack spheres, effect lifetimes (dt > 0 only),
    // animation, then the demo script or its time wait.
    virtual void FrameMove(float dt);
    // Switches to the named action of the table (a running demo stops first); the same
    // action again changes nothing, an unknown one nothing after the stop.
    virtual void SetAction(const char* name);
    // Emits the demo effects due at the owner's posed parts, and draws the attack spheres
    // while VISIBLEATTACKAREA is on.
    virtual void EmitDemoEffects();
    // The rotation about the vertical axis by the turn angle.
    virtual D3DXMATRIX* GetRotationMatrix(D3DXMATRIX* out) const;
    // Ends the demo script: counter past the last line, both waits off; the lines stay.
    virtual void Stop();
    // Runs one script line: 1 goes on with the next line, 0 waits for the next frame.
    virtual BOOL ExecuteCommand(const char* line);
    // Runs lines until one waits (TRUE) or the script ends, which switches to
    // "ActionIdle" (FALSE). FALSE at once while a wait holds.
    virtual BOOL RunScript();
    // Never set; kept for the record's shape.
    virtual CEntity* GetDemoEntity() const { return m_pDemoEntity; }

    // ================= Table, records, log.

    // The first table row named exactly `name`; -1 when none.
    int FindActionAnimation(const char* name) const;
    // Rebuilds the table from the definitions, motions looked up by name. Answers 1.
    BOOL BuildActionTable(const TActionAnimationDefine* defines, int count);
    void AddDemoEffect(const TDemoEffect& effect);
    // Removes every demo effect of that name; an empty name removes them all.
    void RemoveDemoEffect(const char* name);
    void AddDemoAttack(const TDemoAttack& attack);
    void RemoveAllDemoAttacks();
    // Hands every attack sphere's attack to the entities it reaches.
    void RunDemoAttacks();
    // Logs the line when the owner is the profiled entity and VISIBLEPROFILE is on.
    void AddProfileLog(const char* line);
    // Releases the demo entity; empties effects, attacks and the log.
    void Clear();

    // ================= Demo scripts.

    // Loads the "animation" file and enters "ActionDemo" (category, motion and clocks
    // untouched). A missing file, or one of more than kMaxScriptLines lines (refused with a
    // message line), answers FALSE and leaves no lines and the action as it was. A script
    // that is empty, in UTF-16, mostly lines that do nothing (bytes that are no text, unknown
    // commands, tags or keywords), or not Shift-JIS is loaded as it is and named in one
    // message line, once a stage. Otherwise its lines that do nothing are named with their
    // numbers (CDataFileReport's lines), and its AddCustomTexture lines whose texture is not
    // there, which run and count for the script, in one line with their numbers.
    BOOL LoadScript(const char* fileName);
    // The counter stands on the line ":label:" (trimmed); none found: past the end. The
    // current motion is ended.
    void JumpToLabel(const char* label);
    // "ActionDemo" plays the motion from its start.
    void PlayDemoMotion(const char* motion);
    // The event a category tag of a script line makes (owned by the caller), with the
    // owner as its living when the owner is one; null for any other text ("<DemoEffect>"
    // runs a line of a demo effect script instead).
    static CEvent* CreateTagEvent(const char* tag, CEntity* owner);

    // ================= State.

    CEntity* GetOwner() const { return m_pOwner; }
    const CString& GetCategory() const { return m_strCategory; }
    const CString& GetActionName() const { return m_strAction; }
    WORD GetMotionId() const { return m_wMotionId; }
    float GetAnimationClock() const { return m_fAnimationClock; }
    void SetAnimationClock(float seconds) { m_fAnimationClock = seconds; }
    float GetActionClock() const { return m_fActionClock; }
    void SetActionClock(float seconds) { m_fActionClock = seconds; }
    float GetTurnAngle() const { return m_fTurnAngle; }
    const std::vector<TActionAnimation>& GetActionTable() const { return m_actionTable; }
    const std::vector<TDemoEffect>& GetDemoEffects() const { return m_demoEffects; }
    const std::vector<TDemoAttack>& GetDemoAttacks() const { return m_demoAttacks; }
    const std::list<CString>& GetProfileLog() const { return m_profileLog; }
    const CStringArray& GetScriptLines() const { return m_scriptLines; }
    // The file of the last script loaded (not saved).
    const CString& GetScriptName() const { return m_strScriptName; }
    WORD GetProgramCounter() const { return m_wProgramCounter; }
    BOOL IsTimeWaiting() const { return m_bTimeWait; }
    float GetTimeWaitLeft() const { return m_fTimeWaitLeft; }
    BOOL IsMotionWaiting() const { return m_bMotionWait; }
    float GetMoveTimeLeft() const { return m_fMoveTimeLeft; }
    const CDoubleVector& GetMoveVelocity() const { return m_vecMoveVelocity; }

protected:
    // The owner's posed parts this frame; none for an owner that is no living.
    const TPartsNodeList* GetOwnerParts() const;
    // A state text or number argument: the owner's named value when it has one, else the
    // text itself.
    CString GetStateText(const CString& text) const;
    float GetStateNumber(const CString& text) const;
    // Where RunDemoAttacks centres a sphere: the offset carried by the last (or, for the
    // debug view, the first) node of its part, else the owner's position.
    CDoubleVector GetAttackCentre(const TDemoAttack& attack, const TPartsNodeList* parts, BOOL firstNode) const;

    std::vector<TDemoEffect> m_demoEffects;
    std::vector<TDemoAttack> m_demoAttacks;
    CStringArray m_scriptLines;
    WORD m_wProgramCounter = 0;
    CString m_strUnused;                 // saved, never set
    float m_fMoveTimeLeft = 0.0f;
    CDoubleVector m_vecMoveVelocity;     // owner's frame, 1/4096 units per second
    BOOL m_bTimeWait = FALSE;
    float m_fTimeWaitLeft = 0.0f;
    BOOL m_bMotionWait = FALSE;
    std::list<CString> m_profileLog;
    std::vector<TActionAnimation> m_actionTable;
    WORD m_wMotionId = 0xFFFF;
    CString m_strAction;
    CString m_strCategory;
    float m_fAnimationClock = 0.0f;
    float m_fActionClock = 0.0f;
    float m_fTurnAngle = 0.0f;
    CEntity* m_pOwner = nullptr;         // not owned; set by the subclass
    CEntity* m_pDemoEntity = nullptr;    // never set

private:
    // The category tags: builds the event of the tag, runs it once with a step of 0 and
    // deletes it. FALSE when the line's first field is no tag.
    BOOL ExecuteTag(const CStringArray& fields, const CString& line);

    CString m_strScriptName;
    BOOL m_bInFrameMove = FALSE;
    BOOL m_bInRunScript = FALSE;
    // A script was loaded while the lines ran: the loop goes on at line 0.
    BOOL m_bRestart = FALSE;
    BOOL m_bBudgetReported = FALSE;
};
