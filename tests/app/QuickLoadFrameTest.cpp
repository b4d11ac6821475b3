// The frame loop's pending quick load: a quick load without a saved game names the missing
// companion and leaves the game as it was, and a saved frame counter at the largest int
// loads and counts on without overflowing (UBSan fails the test on an overflow). A slot load
// that restores nothing turns the scene the load menu turned off back on and opens the game
// menu again; no slot load writes the quick save, and after one loaded whole the quick load
// brings that game back until the next quick save.

#include "app/CAppForm.h"

#include "app/CAppFrameWnd.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/ClockForTests.h"
#include "render/CTextureManager.h"
#include "tests/support/FormWindow.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/SavedGameSupport.h"
#include "tests/support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

DWORD g_now = 1000;

constexpr const char* kQuickSlot = "__SaveSlot99.sav";

std::string QuickSlotPath()
{
    return ProgramFolderEnvironment::Folder() + "/scen/" + kQuickSlot;
}

class QuickLoadFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scene manager's fixture scenario, started by the first frames as the program does.
        const std::string folder = ProgramFolderEnvironment::Folder();
        std::filesystem::copy(std::string(TARVIN_FIXTURES) + "/scenemgr/scen", folder + "/scen",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        WriteBytes(folder + "/tarvin.ini", "[Scenario]\r\nDefault=scen\r\n");
        std::remove(QuickSlotPath().c_str());
        std::remove((QuickSlotPath() + "bin").c_str());
        g_now = 1000;
        SetClockForTests([] { return g_now; });
        CGeneral* general = CGeneral::GetInstance();
        general->SetStageLoaderRunning(FALSE);
        general->SetModelLoaderRunning(FALSE);
        general->SetScreenWidth(640);
        general->SetScreenHeight(480);
        CGeneral::SetMenuApplyDelay(FALSE);
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::FILELOAD, FALSE);
        cheat->SetEnabled(CheatId::FILESAVE, FALSE);
        cheat->SetEnabled(CheatId::COMAOKURI, FALSE);
        cheat->SetConsoleOpen(FALSE);

        ASSERT_NO_FATAL_FAILURE(OpenFormWindow(m_frame, m_form));
        CTextureManager::GetInstance()->GetTextureId("splash.bmp");
        CSceneManager* scenes = CSceneManager::GetInstance();
        for (int i = 0; i < 50 && (scenes->GetSceneKind() == 0 || general->IsLoaderRunning()); ++i) {
            g_now += 100;
            m_form->FrameMove();
            scenes->WaitForLoaders();
            CSceneManager::ReclaimContext();
        }
        ASSERT_NE(scenes->GetScene(), nullptr);
        ASSERT_FALSE(general->IsLoaderRunning());
        // The fixture's start stage has no player, so it would be its title, which is not
        // saved: here it is played as a stage.
        CStageManager::GetInstance()->SetStartStageKey("second");
        scenes->ForgetQuickLoadGame();
        m_form->SetLastFrameStart(g_now);
        m_frame->OnSetFocus();
        general->RemoveAllMessages();
    }

    void TearDown() override
    {
        m_frame.reset();
        SetClockForTests({});
    }

    // One whole frame, as F9 or F12 leave it to the loop when `load` or `save` is set.
    void Frame(bool load = false, bool save = false)
    {
        CCheat* cheat = CCheat::GetInstance();
        if (load) {
            cheat->SetEnabled(CheatId::FILELOAD, TRUE);
            cheat->SetValue(CheatId::FILELOAD, 99);
        }
        if (save) {
            cheat->SetEnabled(CheatId::FILESAVE, TRUE);
            cheat->SetValue(CheatId::FILESAVE, 99);
        }
        g_now = m_form->GetLastFrameStart() + 100;
        const int before = m_form->GetFramesRun();
        m_form->FrameMove();
        ASSERT_NE(m_form->GetFramesRun(), before);
    }

    static CScene* Scene() { return CSceneManager::GetInstance()->GetScene(); }

    std::unique_ptr<CAppFrameWnd> m_frame;
    CAppForm* m_form = nullptr;
};

TEST_F(QuickLoadFrameTest, AQuickLoadWithoutASavedGameNamesItAndTheGameGoesOn)
{
    CStateManager* store = CStateManager::GetInstance();
    store->SetState("quick_probe", "playing");
    const int counter = Scene()->GetFrameCounter();

    ASSERT_NO_FATAL_FAILURE(Frame(true));
    EXPECT_EQ(SaveLines(), std::vector<std::string>{"LoadGame : no saved game __SaveSlot99.savbin"});
    EXPECT_EQ(std::string(store->GetState("quick_probe").GetString()), "playing");
    EXPECT_EQ(Scene()->GetFrameCounter(), counter + 1);
    EXPECT_FALSE(std::filesystem::exists(QuickSlotPath() + "bin")) << "a refused load saves nothing";

    // Once there is a quick save, saving and loading it say nothing.
    CGeneral::GetInstance()->RemoveAllMessages();
    ASSERT_NO_FATAL_FAILURE(Frame(false, true));
    store->SetState("quick_probe", "changed");
    ASSERT_NO_FATAL_FAILURE(Frame(true));
    EXPECT_EQ(std::string(store->GetState("quick_probe").GetString()), "playing");
    EXPECT_EQ(SaveLines(), std::vector<std::string>{});
}

TEST_F(QuickLoadFrameTest, ASavedCounterLoadsAndTheLoopCountsOnAsUnsignedArithmeticDoes)
{
    struct Row {
        int saved;
        int afterLoad;   // the load's own frame counts once
        int afterNext;
    };
    const Row rows[] = {
        {41, 42, 43},
        {INT_MAX - 1, INT_MAX, INT_MIN},
        {INT_MAX, INT_MIN, INT_MIN + 1},
        {-1, 0, 1},
    };
    CSceneManager* scenes = CSceneManager::GetInstance();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.saved);
        Scene()->SetFrameCounter(row.saved);
        ASSERT_TRUE(scenes->SaveGame(kQuickSlot, FALSE));
        Scene()->SetFrameCounter(7);

        ASSERT_NO_FATAL_FAILURE(Frame(true));
        EXPECT_EQ(Scene()->GetFrameCounter(), row.afterLoad);
        ASSERT_NO_FATAL_FAILURE(Frame());
        EXPECT_EQ(Scene()->GetFrameCounter(), row.afterNext);
    }
    EXPECT_EQ(SaveLines(), std::vector<std::string>{});
}

TEST_F(QuickLoadFrameTest, ASlotLoadThatRestoresNothingTurnsTheSceneBackOnAndCopiesNothing)
{
    // The load menu turns the scene off for the loading picture; only a restored game brings
    // back the switches it was saved with.
    const std::string slot = ProgramFolderEnvironment::Folder() + "/scen/__SaveSlot03.sav";
    // The player's quick save, which only a loaded slot replaces.
    const std::string quickSave = "<Scene>, \"earlier\"\r\n";
    const std::string quickCompanion = "the player's own quick save";
    CSceneManager* scenes = CSceneManager::GetInstance();
    CStateManager* store = CStateManager::GetInstance();
    CCheat* cheat = CCheat::GetInstance();
    struct Row {
        const char* name;
        std::vector<std::string> lines;
        const char* probe;   // the store's probe after the load
        bool sceneRender;
    };
    const Row rows[] = {
        {"no saved game", {"LoadGame : no saved game __SaveSlot03.savbin"}, "current", true},
        {"a slot file without companion", {"LoadGame : damaged saved game __SaveSlot03.savbin (not loaded)"},
         "current", true},
        {"a damaged companion", {"LoadGame : damaged saved game __SaveSlot03.savbin (not loaded)"}, "current", true},
        // Saved while the scene was off, so the restored switches keep it off.
        {"a whole saved game", {}, "saved", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::remove(slot.c_str());
        std::remove((slot + "bin").c_str());
        const std::string name = row.name;
        if (name != "no saved game") {
            store->SetState("slot_probe", "saved");
            cheat->SetEnabled(CheatId::SCENERENDER, name == "a whole saved game" ? FALSE : TRUE);
            ASSERT_TRUE(scenes->SaveGame("__SaveSlot03.sav", FALSE));
            cheat->SetEnabled(CheatId::SCENERENDER, TRUE);
            const std::string companion = ReadBytes(slot + "bin");
            if (name == "a slot file without companion")
                std::remove((slot + "bin").c_str());
            if (name == "a damaged companion")
                WriteBytes(slot + "bin", companion.substr(0, companion.size() / 2));
        }
        store->SetState("slot_probe", "current");
        CGeneral::GetInstance()->RemoveAllMessages();
        WriteBytes(QuickSlotPath(), quickSave);
        WriteBytes(QuickSlotPath() + "bin", quickCompanion);
        const std::string slotBefore = ReadBytes(slot);

        cheat->SetEnabled(CheatId::SCENERENDER, FALSE);
        cheat->SetEnabled(CheatId::FILELOAD, TRUE);
        cheat->SetValue(CheatId::FILELOAD, 3);
        ASSERT_NO_FATAL_FAILURE(Frame());
        EXPECT_EQ(SaveLines(), row.lines);
        EXPECT_EQ(std::string(store->GetState("slot_probe").GetString()), row.probe);
        EXPECT_EQ(cheat->IsEnabled(CheatId::SCENERENDER) != FALSE, row.sceneRender);
        EXPECT_FALSE(cheat->IsEnabled(CheatId::FILELOAD));
        EXPECT_EQ(ReadBytes(slot), slotBefore);
        // The player's quick save is left as it is, whether the slot loads or not.
        EXPECT_EQ(ReadBytes(QuickSlotPath()), quickSave);
        EXPECT_EQ(ReadBytes(QuickSlotPath() + "bin"), quickCompanion);
        const bool refused = !row.lines.empty();
        // The player who chose the slot in the menu has it back when the load was refused.
        EXPECT_EQ(Scene()->IsMenuOpen() != FALSE, refused);
        // The menu goes again for the next row; the scene is back at play a frame later.
        Scene()->Release();
        ASSERT_NO_FATAL_FAILURE(Frame());
        if (!refused) {
            // The quick load brings back the game the slot loaded, kept in memory, not the
            // quick save on disk; until a quick save, which replaces both.
            cheat->SetEnabled(CheatId::SCENERENDER, TRUE);
            store->SetState("slot_probe", "after the load");
            ASSERT_NO_FATAL_FAILURE(Frame(true));
            EXPECT_EQ(SaveLines(), std::vector<std::string>{});
            EXPECT_EQ(std::string(store->GetState("slot_probe").GetString()), "saved");
            cheat->SetEnabled(CheatId::SCENERENDER, TRUE);
            store->SetState("slot_probe", "quick saved");
            ASSERT_NO_FATAL_FAILURE(Frame(false, true));
            EXPECT_NE(ReadBytes(QuickSlotPath() + "bin"), quickCompanion);
            store->SetState("slot_probe", "after the save");
            ASSERT_NO_FATAL_FAILURE(Frame(true));
            EXPECT_EQ(std::string(store->GetState("slot_probe").GetString()), "quick saved");
        }
    }
    cheat->SetEnabled(CheatId::SCENERENDER, TRUE);
}

}  // namespace
