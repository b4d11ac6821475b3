// A frame that starts a loader, on the real form and GL device: the loader takes the GL
// context and may end before the frame does (a short model list, a quick stage, a busy
// machine). Such a frame still draws and presents nothing, since the context the loader let
// go is not this thread's until the next frame takes it back; that next frame draws.
// The form here waits for its loaders at the end of each frame move, which makes the quick
// loader certain instead of a matter of scheduling.

#include "app/CAppForm.h"

#include "app/CAppFrameWnd.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/ClockForTests.h"
#include "platform/window/WinWindow.h"
#include "tests/support/FormWindow.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

DWORD g_now = 1000;

// The game's form, whose loaders always end before its frame move returns.
class CQuickLoaderForm : public CAppForm {
public:
    using CAppForm::CAppForm;

    HRESULT FrameMove() override
    {
        const HRESULT hr = CAppForm::FrameMove();
        m_startedLoader = CGeneral::GetInstance()->IsLoaderRunning() != FALSE;
        while (CGeneral::GetInstance()->IsLoaderRunning())
            Sleep(1);
        return hr;
    }
    HRESULT Render() override
    {
        ++m_renders;
        return CAppForm::Render();
    }

    bool m_startedLoader = false;
    int m_renders = 0;
};

class LoaderHandBack : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string folder = ProgramFolderEnvironment::Folder();
        std::filesystem::copy(std::string(TARVIN_FIXTURES) + "/scenemgr/scen", folder + "/scen",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        WriteBytes(folder + "/tarvin.ini", "[Scenario]\r\nDefault=scen\r\n");
        SetClockForTests([] { return g_now; });
        CGeneral* general = CGeneral::GetInstance();
        general->SetStageLoaderRunning(FALSE);
        general->SetModelLoaderRunning(FALSE);
        general->SetScreenWidth(640);
        general->SetScreenHeight(480);

        ASSERT_NO_FATAL_FAILURE(OpenFormWindow(m_frame, m_form));
        PinGlDriver();
        ASSERT_TRUE(m_form->OnInitialUpdate());
        ASSERT_NE(general->GetDevice(), nullptr);
    }

    void TearDown() override
    {
        m_frame.reset();
        SetClockForTests({});
    }

    // One pass of the frame loop, the clock a frame further on.
    void RunFrame()
    {
        g_now += 100;
        m_form->m_startedLoader = false;
        m_form->m_renders = 0;
        ASSERT_EQ(m_form->Render3DEnvironment(), S_OK);
    }

    std::unique_ptr<CAppFrameWnd> m_frame;
    CQuickLoaderForm* m_form = nullptr;
};

TEST_F(LoaderHandBack, AFrameWhoseLoaderHasEndedDrawsNothingAndTheNextTakesTheContextBack)
{
    CAppWindow* window = CAppWindow::GetInstance();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsContextOwner());
    CSceneManager* scenes = nullptr;

    // The first frame makes the scene manager, whose model loader gets the context (there is
    // no model list, so it ends at once); the second starts the scenario's stage loader.
    for (const char* loader : {"model loader", "stage loader"}) {
        ASSERT_NO_FATAL_FAILURE(RunFrame()) << loader;
        scenes = CSceneManager::GetInstance();
        ASSERT_TRUE(m_form->m_startedLoader) << loader;
        EXPECT_EQ(m_form->m_renders, 0) << loader;
        EXPECT_FALSE(window->IsContextOwner()) << loader;
        EXPECT_TRUE(CSceneManager::IsContextHandedOver()) << loader;
    }
    EXPECT_NE(scenes->GetStageLoaderThreadId(), std::thread::id());
    EXPECT_EQ(scenes->GetSceneKind(), CSceneManager::SceneGame);

    // The next frame takes the context back first, then moves and draws the stage.
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_FALSE(m_form->m_startedLoader);
    EXPECT_EQ(m_form->m_renders, 1);
    EXPECT_TRUE(window->IsContextOwner());
    EXPECT_FALSE(CSceneManager::IsContextHandedOver());
}

}  // namespace
