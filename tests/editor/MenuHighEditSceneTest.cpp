// The map-edit menu opened and closed through the real game scene in a rendered run: the form
// with its own GL device (under xvfb with Mesa's software rasteriser), SDL events pushed into
// the window's real pump. Opening makes the editor active, switches the camera to manual
// control on the caret and stops every mission; its widgets are drawn over the stage (hidden
// while Action is held); a click on Quit deletes the menu and the editor stops editing.

#include "editor/CMapEditor.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "render/CCamera.h"
#include "tests/support/WidgetScene.h"
#include "ui/CHighEdit.h"
#include "ui/CHighEditManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The button frame, a colour the scene does not show.
constexpr uint32_t kNormal = 0xC8B428;

using Colour = PixelColour;

bool Near(const Colour& a, uint32_t rgb)
{
    const int r = static_cast<int>((rgb >> 16) & 0xFF);
    const int g = static_cast<int>((rgb >> 8) & 0xFF);
    const int b = static_cast<int>(rgb & 0xFF);
    return std::abs(a.r - r) <= 8 && std::abs(a.g - g) <= 8 && std::abs(a.b - b) <= 8;
}

class MenuHighEditSceneTest : public WidgetScene {
protected:
    MenuHighEditSceneTest()
    {
        m_options.device = WidgetSceneDevice::Presented;
        m_options.textures = WidgetTextures(kNormal, kNormal, kNormal);
    }

    void SetUp() override
    {
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::DEBUGREPORT, FALSE);
        cheat->SetEnabled(CheatId::MANUALCAMERA, FALSE);
        cheat->SetEnabled(CheatId::TESTPILOT, FALSE);
        ASSERT_NO_FATAL_FAILURE(WidgetScene::SetUp());
        ASSERT_NE(m_scene, nullptr);
    }

    void TearDown() override
    {
        WidgetScene::TearDown();
        CCheat::GetInstance()->SetEnabled(CheatId::MANUALCAMERA, FALSE);
    }

    static CMission* AddMission(CMissionManager* manager, const char* name, BOOL enabled)
    {
        auto* mission = new CMission;
        mission->SetName(name);
        manager->AddMission(mission);
        manager->SetEnabled(name, enabled);
        return mission;
    }
};

TEST_F(MenuHighEditSceneTest, OpeningEditsOnTheCaretAndQuitClosesAndGivesTheMissionsBack)
{
    CMissionManager* stage = CMissionManager::GetStageInstance();
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    CMission* stageBusy = AddMission(stage, "busy", TRUE);
    CMission* scenarioBusy = AddMission(scenario, "busy", TRUE);
    CMission* stageClose = AddMission(stage, "__menu_close", FALSE);
    CMission* scenarioClose = AddMission(scenario, "__menu_close", FALSE);
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->caretPosition = CDoubleVector(3.0, 1.0, -2.0);
    CCamera* camera = CCamera::GetInstance();
    camera->SetLookAt(CDoubleVector(50.0, 50.0, 50.0));
    ASSERT_EQ(editor->IsEditing(), 0);

    m_scene->OpenMenu(CSceneGame::kMenuMapEdit);
    auto* menu = dynamic_cast<CMenuHighEditMapEdit*>(m_scene->GetMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(m_scene->GetSubState(), CSceneGame::kMapEditMenu);
    EXPECT_EQ(editor->editing, 1);
    EXPECT_EQ(editor->IsEditing(), 1);
    EXPECT_TRUE(CCheat::GetInstance()->IsEnabled(CheatId::MANUALCAMERA));
    const CDoubleVector lookAt = camera->GetLookAt();
    EXPECT_DOUBLE_EQ(lookAt.x, 3.0);
    EXPECT_DOUBLE_EQ(lookAt.y, 1.0);
    EXPECT_DOUBLE_EQ(lookAt.z, -2.0);
    // Every mission of both managers is stopped, whatever it was doing.
    for (const CMissionManager* manager : {stage, scenario}) {
        for (int i = 0; i < manager->GetCount(); ++i)
            EXPECT_FALSE(manager->GetMission(i)->IsEnabled()) << manager->GetMission(i)->GetName().GetString();
    }
    EXPECT_EQ(menu->GetWidgets()->GetCount(), 90);
    EXPECT_EQ(menu->GetTitle(), "");

    // Frames go by with the menu open, its widgets drawn over the stage.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    ASSERT_EQ(m_scene->GetMenu(), menu);
    EXPECT_EQ(editor->IsEditing(), 1);
    const CHighEdit* quit = menu->GetWidgets()->FindByName("QUIT_BTN");
    const CHighEdit* info = menu->GetWidgets()->FindByName("INFO_BTN");
    ASSERT_NE(quit, nullptr);
    ASSERT_NE(info, nullptr);
    const Colour drawn = FrameOf(quit);
    EXPECT_TRUE(Near(drawn, kNormal)) << drawn.r << "," << drawn.g << "," << drawn.b;
    EXPECT_TRUE(Near(FrameOf(info), kNormal));

    // Held Action (left Alt) shows the stage without the widgets; let go, they come back.
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, true);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    const Colour hidden = FrameOf(quit);
    EXPECT_FALSE(Near(hidden, kNormal)) << hidden.r << "," << hidden.g << "," << hidden.b;
    EXPECT_FALSE(Near(FrameOf(info), kNormal));
    PushKey(SDLK_LALT, SDL_SCANCODE_LALT, false);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_TRUE(Near(FrameOf(quit), kNormal));
    ASSERT_EQ(m_scene->GetMenu(), menu);

    // A click elsewhere starts nothing and leaves the menu open.
    ASSERT_NO_FATAL_FAILURE(ClickOn(info));
    ASSERT_EQ(m_scene->GetMenu(), menu);

    // The Quit button.
    ASSERT_NO_FATAL_FAILURE(ClickOn(quit));
    EXPECT_EQ(m_scene->GetMenu(), nullptr);
    EXPECT_EQ(m_scene->GetSubState(), CSceneGame::kPlaying);
    EXPECT_EQ(editor->editing, 0);
    EXPECT_EQ(editor->IsEditing(), 0);
    EXPECT_TRUE(stageClose->IsEnabled());
    EXPECT_TRUE(scenarioClose->IsEnabled());
    EXPECT_FALSE(stageBusy->IsEnabled());
    EXPECT_FALSE(scenarioBusy->IsEnabled());
    // The stage is drawn again without the widgets.
    EXPECT_FALSE(Near(At(0.19f, 0.97f), kNormal));
}

}  // namespace
