// The sample scenario's gem: defined in its item_define.txt, one given by the scenario's
// start, its count shown in the overlay's text once the opening is over, one more picked up
// from the first stage's pickup object by a living walking into it (the overlay shows the
// new count), and used by the player, whose action runner plays the item's short wave.

#include "core/CDoubleVector.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "entity/CAction.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CItem.h"
#include "mission/CItemManager.h"
#include "mission/CMissionManager.h"
#include "mission/CStateManager.h"
#include "mission/ScriptCommandFactory.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kFrame = 1.0f / 60.0f;

std::string Str(const CString& text)
{
    return text.GetString();
}

void RunMissions(int frames)
{
    for (int i = 0; i < frames; ++i) {
        for (CMissionManager* missions : {CMissionManager::GetStageInstance(), CMissionManager::GetScenarioInstance()}) {
            missions->CheckAllConditions(kFrame);
            missions->RunAllEvents(kFrame);
        }
        CFramedMessage::GetInstance()->FrameMove(kFrame);
    }
}

class SampleItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::filesystem::path folder = ProgramFolderEnvironment::Folder();
        for (const char* name : {"sample", "__common"}) {
            if (!std::filesystem::exists(folder / name))
                std::filesystem::create_directory_symlink(std::filesystem::path(TARVIN_DATA) / name, folder / name);
        }
        CGeneral::GetInstance()->SetScenarioFolder("sample");
        CGeneral::GetInstance()->SetMapFolder("stage1");
        field_test::ResetWorld();
        Clear();
    }
    void TearDown() override
    {
        CSceneManager::GetInstance()->WaitForLoaders();
        Clear();
    }

    static void Clear()
    {
        CMissionManager::GetStageInstance()->Clear();
        CMissionManager::GetScenarioInstance()->Clear();
        CEntityManager::GetInstance()->RemoveAll();
        CCompositeField::GetInstance()->RemoveAll();
        CStateManager::GetInstance()->RemoveAll();
        CFramedMessage::GetInstance()->Reset();
    }
};

TEST_F(SampleItemTest, TheGemIsGivenShownPickedUpAndUsed)
{
    CItemManager* items = CItemManager::GetInstance();
    items->Load();
    const CItem* gem = items->FindItem("gem");
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(Str(gem->GetGroup()), "ring");
    EXPECT_EQ(Str(gem->GetLabel()), "宝石");

    // The scenario's start gives one; the count is shown whole once the opening is done.
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    ASSERT_TRUE(scenario->Load((std::string(TARVIN_DATA) + "/sample/scenario.mapmission").c_str()));
    ExecuteEventLine("<Mission>, \"[Enable]\", \"__startup\", TRUE");
    RunMissions(2);
    EXPECT_EQ(Str(CStateManager::GetInstance()->GetState("gem")), "1.0000");
    EXPECT_EQ(items->GetCount("gem"), 1);
    EXPECT_EQ(Str(CFramedMessage::GetInstance()->GetText()).find(" x "), std::string::npos);
    CStateManager::GetInstance()->SetBool("opening_done", TRUE);
    RunMissions(3);
    EXPECT_TRUE(CFramedMessage::GetInstance()->IsFrameVisible());
    EXPECT_EQ(Str(CFramedMessage::GetInstance()->GetText()), "宝石 x 1");

    // The first stage's pickup: a living walking into it gets one, once; the pickup hides.
    const std::string stage = std::string(TARVIN_DATA) + "/sample/stage1/";
    CObjPartsManager::GetInstance()->LoadStageDefine((stage + "obj_define.txt").c_str());
    CCompositeField::GetInstance()->LoadObjectFile((stage + "stage.map").c_str());
    CObjParts* pickup = CCompositeField::GetInstance()->FindObject("gem_pickup");
    ASSERT_NE(pickup, nullptr);
    ASSERT_TRUE(pickup->IsVisible());

    auto* player = new CEntityLiving;
    player->SetName("Player");
    player->SetBox(CDoubleVector(-0.25, 0.0, -0.25), CDoubleVector(0.5, 1.6, 0.5));
    player->SetFixedPosition(CDoubleVector(2.9, -1.0, 0.9) * 4096.0);
    CEntityManager::GetInstance()->Add(player);
    for (int i = 0; i < 3; ++i) {
        player->CallAreaHitFunctions(kFrame);
        CCompositeField::GetInstance()->FrameMoveObjects(CDoubleVector(0, 0, 0), 4096.0f, kFrame);
    }
    EXPECT_EQ(items->GetCount("gem"), 2);
    EXPECT_FALSE(pickup->IsVisible());
    // The pickup shows the count again.
    RunMissions(2);
    EXPECT_EQ(Str(CFramedMessage::GetInstance()->GetText()), "宝石 x 2");

    // Used by the player: its runner plays the short wave with its light on the right arm.
    items->UseItem("gem", "Player");
    EXPECT_EQ(items->GetCount("gem"), 2) << "using it keeps the count";
    const CAction* runner = player->GetAction();
    EXPECT_EQ(Str(runner->GetActionName()), "ActionDemo");
    ASSERT_EQ(runner->GetDemoEffects().size(), 1u);
    EXPECT_EQ(Str(runner->GetDemoEffects()[0].strName), "gem");
    EXPECT_EQ(Str(runner->GetDemoEffects()[0].strPartName), "ArmR");
}

}  // namespace
