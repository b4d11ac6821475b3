#pragma once

// Shared by the action runner tests: an entity of the tests that runs a plain action runner
// in its frame, as a living runs its own, with motions of known lengths, an action table,
// demo scripts written to the program folder's "animation" folder, and frames driven
// through the registry's update.

#include "core/CDoubleVector.h"
#include "engine/CGeneral.h"
#include "entity/CAction.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"
#include "entity/TActionAnimationDefine.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CCamera.h"
#include "render/CMotion.h"
#include "render/CMotionManager.h"
#include "render/CMotionParts.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <functional>
#include <string>
#include <vector>

namespace action_test {

// The runner as a subclass sets it up: with an owner. A hook may see each line first, as a
// living's runner does.
class TestRunner : public CAction {
public:
    void SetOwner(CEntity* owner) { m_pOwner = owner; }
    BOOL ExecuteCommand(const char* line) override
    {
        if (onCommand && onCommand(line))
            return TRUE;
        return CAction::ExecuteCommand(line);
    }
    // Answers TRUE when it took the line.
    std::function<bool(const char*)> onCommand;
};

// An entity whose frame runs its runner; it records the steps it was given, the damage it
// took and the attacks it received.
class RunnerEntity : public CEntity {
public:
    explicit RunnerEntity(const char* name, const CDoubleVector& world = CDoubleVector(10, 10, 10))
    {
        SetName(name);
        SetFixedPosition(world * 4096.0);
        SetAction(&runner);
        runner.SetOwner(this);
    }
    void FrameMove(float dt) override
    {
        steps.push_back(dt);
        runner.FrameMove(dt);
    }
    void TakeDamage(float amount) override { damages.push_back(amount); }
    // Taken when the cube around the centre touches the box, as the base entity decides.
    void ApplyAttack(const char* kind, float power, const CDoubleVector& centre, double radius) override
    {
        const CDoubleVector lo = GetPosition() + GetBoxOffset();
        const CDoubleVector hi = lo + GetBoxSize();
        if (centre.x + radius < lo.x || centre.x - radius > hi.x || centre.y + radius < lo.y ||
            centre.y - radius > hi.y || centre.z + radius < lo.z || centre.z - radius > hi.z)
            return;
        attacks.push_back(std::string(kind) + ":" + std::to_string(static_cast<int>(power)));
    }
    CDoubleVector World() const { return GetPosition(); }

    TestRunner runner;
    std::vector<float> steps;
    std::vector<float> damages;
    std::vector<std::string> attacks;
};

// A motion of `frames` sixtieths of a second (one track, two keys); answers its index.
inline WORD AddMotion(const char* name, int frames)
{
    CMotionManager* motions = CMotionManager::GetInstance();
    const WORD id = motions->AddMotion(name);
    CMotion* motion = motions->GetItemByIndex(id);
    CMotionParts* track = motion->GetParts(motion->AddParts());
    track->AddFrame(TMotionFrame{});
    TMotionFrame last;
    last.wTime = static_cast<WORD>(frames);
    track->AddFrame(last);
    return id;
}

inline TActionAnimationDefine Define(const char* name, const char* category, const char* motion, const char* next)
{
    TActionAnimationDefine define;
    define.Name = name;
    define.Category = category;
    define.Motion = motion;
    define.NextAction = next;
    return define;
}

// The motions "idle" 1 s, "walk" 0.5 s, "hurt" 0.25 s, "jump" 0.75 s; and the table:
// idle and jump loop, damage passes to idle, the demo row plays idle.
inline void BuildTable(CAction& runner)
{
    const std::vector<TActionAnimationDefine> defines = {
        Define("ActionIdle", "Stand", "idle", "ActionIdle"),
        Define("ActionDamage", "Stand", "hurt", "ActionIdle"),
        Define("ActionJump", "Jump", "jump", "ActionJump"),
        Define("ActionDemo", "Stand", "idle", "ActionIdle"),
        Define("ActionSwim", "Swim", "nothing", "ActionSwim"),
    };
    runner.BuildActionTable(defines.data(), static_cast<int>(defines.size()));
}

inline void ResetMotions()
{
    CMotionManager::GetInstance()->RemoveAll();
    AddMotion("idle", 60);
    AddMotion("walk", 30);
    AddMotion("hurt", 15);
    AddMotion("jump", 45);
}

// A demo script in the program folder's animation folder.
inline void WriteScript(const std::string& name, const std::string& text)
{
    Touch(ProgramFolderEnvironment::Folder() + "/__common/animation/" + name, text);
}

inline std::vector<BYTE> Store(CAction& runner)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        runner.Serialize(ar);
    }
    return file.Data();
}

inline BOOL Load(CAction& runner, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return runner.Serialize(ar);
}

// The message lines that mention `text`.
inline int CountMessages(const char* text)
{
    const CStringArray& lines = CGeneral::GetInstance()->GetMessages();
    int count = 0;
    for (int i = 0; i < lines.GetSize(); ++i)
        count += lines[i].Find(text) >= 0 ? 1 : 0;
    return count;
}

}  // namespace action_test
