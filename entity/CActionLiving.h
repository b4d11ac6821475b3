#pragma once
// The action runner of a living character. Beside the plain runner it holds its own copy
// of the living's type, whose actions make the action table and whose controls run every
// frame; the LivingState, named text values the living's conditions, events and scripts
// read and write; the physics step that moves the living by its inertia; and the living's
// reactions to damage and death.

#include "core/CDoubleVector.h"
#include "entity/CAction.h"
#include "entity/CLivingDefine.h"
#include "entity/TActionAnimationDefine.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <map>
#include <vector>

class CArchive;
class CEntityLiving;

class CActionLiving : public CAction {
public:
    // Orders keys as CString's operator< does, and finds them by plain text too, so that a
    // read by name builds no key.
    struct StateKeyLess {
        using is_transparent = void;
        bool operator()(const CString& a, const CString& b) const { return a < b; }
        bool operator()(const CString& a, const char* b) const { return a < b; }
        bool operator()(const char* a, const CString& b) const { return a < b; }
    };
    // A LivingState keyed by text, iterated (and archived) in the keys' byte order.
    using StateMap = std::map<CString, CString, StateKeyLess>;

    // The LivingState flags the game reads itself many times a frame.
    enum class StateFlag { Ghost, Invisible, Immortal, GhostFlight, Count };

    CActionLiving();
    ~CActionLiving() override;
    CActionLiving(const CActionLiving&) = delete;
    CActionLiving& operator=(const CActionLiving&) = delete;

    // --- Replaced operations of the runner.

    // Defaults, then the base copy, the type copy, the LivingState, the labels and the
    // action definitions. The living sets the owner afterwards.
    void CopyFrom(const CAction& other) override;
    // The base record, the type copy, the LivingState, the three labels and the action
    // definitions. A short or malformed load answers FALSE.
    BOOL Serialize(CArchive& ar) override;
    // Defaults, the table rebuilt from the type copy, every control armed, "ActionNone".
    void Reset() override;
    // "ActionDead" at once; the frame it runs does not start again while it runs. A death
    // inside the living's own controls leaves the dead action's controls to the next frame.
    void OnDead() override;
    // Base frame, physics step, controls (and the exit controls of an action left), the
    // hit-any-key jump, the position mirrors and the targeting angle. A frame started from
    // inside the controls runs no controls.
    void FrameMove(float dt) override;
    // Only to an action the type has; re-arms its controls.
    void SetAction(const char* name) override;
    // The script stops and the attack spheres go.
    void Stop() override;
    // The living's own verbs first; any other line goes to the runner's commands.
    BOOL ExecuteCommand(const char* line) override;
    // From "ActionIdle" or "ActionDamage" into "ActionDamage" while the living has HP.
    virtual void OnDamage(float amount);

    // --- The physics step: the owner's inertia moved against the world for dt seconds.
    void MoveStep(float dt);

    // --- LivingState.
    void SetStateString(const char* key, const char* value);
    void SetStateFloat(const char* key, float value);
    void SetStateBool(const char* key, BOOL value);
    // The value, or the key itself when it was never set.
    CString GetStateString(const char* key) const;
    float GetStateFloat(const char* key) const;
    BOOL GetStateBool(const char* key) const;
    // The same as GetStateBool of the flag's key ("_bGhost", "_bInvisible", "_bImmotal",
    // "IsGhostFlight"), with the key's entry found once and kept while the state's keys stay.
    BOOL GetStateFlag(StateFlag flag) const;
    // "()" alone is the owner's name; otherwise every "()" becomes "(" + name + ")".
    CString ExpandOwnerName(const char* text) const;
    CString GetOwnerStateString(const char* key) const;
    // Frees the definitions, empties the LivingState, sets its defaults, empties the log.
    void SetDefaultParams();
    const StateMap& GetStates() const { return m_states; }

    // The living this runner moves; also the owner of the type copy.
    void SetOwner(CEntityLiving* owner);
    CEntityLiving* GetOwnerLiving() const { return m_pOwnerLiving; }

    // The runner's own copy of the living's type; the living fills it before Reset.
    CLivingDefine& GetLivingDefine() { return m_define; }
    const CLivingDefine& GetLivingDefine() const { return m_define; }

    const CString& GetTouchedLabel() const { return m_strTouchedLabel; }
    const CString& GetGroundLabel() const { return m_strGroundLabel; }
    const CString& GetHitAnyKeyLabel() const { return m_strHitAnyKeyLabel; }
    const std::vector<TActionAnimationDefine>& GetActionDefines() const { return m_actionDefines; }

    // TRUE while OnDead's frame runs.
    BOOL IsDying() const { return m_bInOnDead; }

private:
    // The value of a key, or null when it was never set.
    const CString* FindState(const char* key) const;
    // The type's action the runner is in (the first of that name), or null; looked for again
    // only when the action or the type's action list changed.
    CLivingAction* FindCurrentAction();

    CLivingDefine m_define;
    StateMap m_states;
    // Changes whenever a key is added or the state is emptied or replaced: an entry found
    // before is still the key's while this has not changed (values change in place).
    uint32_t m_nStateKeysRevision = 0;
    struct FlagEntry {
        const CString* value = nullptr;
        uint32_t revision = 0;
        bool resolved = false;
    };
    mutable FlagEntry m_flagEntries[static_cast<int>(StateFlag::Count)];
    // The current action as last found: its name, the list revision and the index (-1: none).
    CString m_strFoundAction;
    uint32_t m_nFoundActionRevision = 0;
    int m_nFoundAction = -1;
    bool m_bFoundAction = false;
    CString m_strTouchedLabel;
    CString m_strGroundLabel;
    CString m_strHitAnyKeyLabel;
    std::vector<TActionAnimationDefine> m_actionDefines;
    CEntityLiving* m_pOwnerLiving = nullptr;
    BOOL m_bInOnDead = FALSE;
    // The controls of the frame are running: a frame started inside them runs none.
    BOOL m_bInControls = FALSE;
    // A floor snap is moving the living: the slip test's own moves start no second one.
    BOOL m_bSnapping = FALSE;
};
