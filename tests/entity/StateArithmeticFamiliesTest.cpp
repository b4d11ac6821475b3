// The state arithmetic lines ("[SetState*]", "[Add/Sub/Mul/DevStateFloat]",
// "[SetStateRandom*]") give the same value whichever family runs them: a mission's "<State>"
// line on the mission state store, a living's "<MissionState>" line on the same store and a
// living's "<LivingState>" line on its own state.

#include "core/MathUtil.h"
#include "engine/CEvent.h"
#include "engine/CStateManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CEventLivingLivingState.h"
#include "entity/CEventLivingMissionState.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/win32/WinRandom.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

class StateArithmeticFamilies : public ::testing::Test {
protected:
    void TearDown() override { ResetGameSingletons(); }

    // Each store starts with n = 2.5, t = TRUE and s = "hello".
    void Prepare()
    {
        CStateManager* store = CStateManager::GetInstance();
        store->RemoveAll();
        living.GetActionLiving().SetDefaultParams();
        for (const auto& [key, value] : {std::pair{"n", "2.5000"}, {"t", "TRUE"}, {"s", "hello"}}) {
            store->SetState(key, value);
            living.GetActionLiving().SetStateString(key, value);
        }
    }

    std::string Mission(const char* line)
    {
        Prepare();
        SeedRandom(7);
        std::unique_ptr<CEvent> event(CreateEvent("<State>"));
        event->SetText(line);
        event->Execute(0.0f);
        return CStateManager::GetInstance()->GetState("y").GetString();
    }

    template <class Event>
    void RunLiving(const char* line)
    {
        Prepare();
        SeedRandom(7);
        Event event;
        event.SetOwnerLiving(&living);
        event.SetText(line);
        EXPECT_EQ(event.ExecuteLiving(0.0f, nullptr), 1);
    }

    // Brings the shared generator to a known state (its first use seeds it with 0 once).
    static void SeedRandom(unsigned seed)
    {
        GetRandom();
        WinSRand(seed);
    }

    CEntityLiving living;
};

TEST_F(StateArithmeticFamilies, EveryFamilyWritesTheSameValue)
{
    struct Case {
        const char* line;
        const char* expected;  // "y" afterwards; the key itself where nothing was written
    };
    const Case cases[] = {
        {"[SetStateString], y, s", "hello"},
        {"[SetStateFloat], y, n", "2.5000"},
        {"[SetStateBool], y, t", "TRUE"},
        {"[AddStateFloat], y, n, 1", "3.5000"},
        {"[SubStateFloat], y, n, 0.25", "2.2500"},
        {"[MulStateFloat], y, n, -2", "-5.0000"},
        {"[DevStateFloat], y, n, 2", "1.2500"},
        {"[DevStateFloat], y, n, 0", "2147483648.0000"},
        {"[DevStateFloat], y, n, 2147483647", "0.0000"},
        {"[SetStateRandomInt], y, 1, 1", "1.0000"},
        {"[SetStateRandomFloat], y, 2, 2", "2.0000"},
        // Too few fields write nothing.
        {"[AddStateFloat], y, n", "y"},
        {"[SetStateString], y", "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Mission(c.line), c.expected);
        RunLiving<CEventLivingMissionState>(c.line);
        EXPECT_STREQ(CStateManager::GetInstance()->GetState("y").GetString(), c.expected);
        RunLiving<CEventLivingLivingState>(c.line);
        EXPECT_STREQ(living.GetActionLiving().GetStateString("y").GetString(), c.expected);
    }
}

TEST_F(StateArithmeticFamilies, RandomLinesDrawTheSameNumbers)
{
    // The same seed, the same draw: the three families share one sequence of calls.
    const char* line = "[SetStateRandomFloat], y, 0, 100";
    const std::string mission = Mission(line);
    RunLiving<CEventLivingMissionState>(line);
    EXPECT_EQ(CStateManager::GetInstance()->GetState("y").GetString(), mission);
    RunLiving<CEventLivingLivingState>(line);
    EXPECT_EQ(living.GetActionLiving().GetStateString("y").GetString(), mission);
    EXPECT_NE(mission, "y");
}

}  // namespace
