// The start-up's model load, as the program runs it: the first frame makes the scene manager,
// whose model loader reads the fixture's modelz.txt on its own thread and draws the loading
// screen there with the GL context handed over; the main thread waits on the flag alone,
// takes the context back, and the debug report shows the counts recorded by the loader and
// what was added since.

#include "app/CAppForm.h"

#include "app/CAppFrameWnd.h"
#include "core/DebugUtil.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/ClockForTests.h"
#include "platform/window/WinWindow.h"
#include "render/CBoneManager.h"
#include "render/CFieldLoader.h"
#include "render/CMotionManager.h"
#include "render/CPartsManager.h"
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

// Six lines reach the loader (the comment does not, the blank line does): a rink, a mirror,
// a two-bone model with one motion, a model whose file is missing, a line too short to be an
// entry.
const char* const kModelList =
    "// fixture models\r\n"
    "1, \"!rink_1_1_1.0_0.0_1.0\", \"!rink_1_1_1.0_0.0_1.0\"\r\n"
    "\r\n"
    "1, \"!mirror_1_1_1.0_0.0_1.0\", \"!mirror_1_1_1.0_0.0_1.0\"\r\n"
    "1, \"arm\", \"two_bones.x\"\r\n"
    "1, \"ghost\", \"ghost.x\"\r\n"
    "1, \"short\"\r\n";
constexpr int kModelListLines = 6;

class ModelLoaderThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string folder = ProgramFolderEnvironment::Folder();
        std::filesystem::copy(std::string(TARVIN_FIXTURES) + "/scenemgr/scen", folder + "/scen",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        WriteBytes(folder + "/scen/modelz.txt", kModelList);
        std::filesystem::create_directories(folder + "/scen/model");
        std::filesystem::copy_file(std::string(TARVIN_FIXTURES) + "/render/two_bones.x",
                                   folder + "/scen/model/two_bones.x",
                                   std::filesystem::copy_options::overwrite_existing);
        WriteBytes(folder + "/tarvin.ini", "[Scenario]\r\nDefault=scen\r\n");
        SetClockForTests([] { return g_now; });
        CGeneral* general = CGeneral::GetInstance();
        general->SetStageLoaderRunning(FALSE);
        general->SetModelLoaderRunning(FALSE);
        general->SetScreenWidth(640);
        general->SetScreenHeight(480);

        ASSERT_NO_FATAL_FAILURE(OpenFormWindow(m_frame, m_form));
        // The device on the frame's window and the splash, as start-up makes them.
        PinGlDriver();
        ASSERT_TRUE(m_form->OnInitialUpdate());
        ASSERT_NE(general->GetDevice(), nullptr);
    }

    void TearDown() override
    {
        m_frame.reset();
        SetClockForTests({});
    }

    std::unique_ptr<CAppFrameWnd> m_frame;
    CAppForm* m_form = nullptr;
};

TEST_F(ModelLoaderThread, StartUpLoadsTheListBehindTheLoadingScreenAndReportsTheCounts)
{
    CGeneral* general = CGeneral::GetInstance();
    CBoneManager* bones = CBoneManager::GetInstance();
    CPartsManager* parts = CPartsManager::GetInstance();
    CMotionManager* motions = CMotionManager::GetInstance();

    // The first frame makes the scene manager, which starts the model loader.
    g_now += 100;
    m_form->FrameMove();
    CSceneManager* scenes = CSceneManager::GetInstance();
    const std::thread::id loaderThread = scenes->GetModelLoaderThreadId();
    ASSERT_NE(loaderThread, std::thread::id());
    ASSERT_NE(loaderThread, std::this_thread::get_id());

    // The main thread waits on the flag alone, then takes the context back.
    while (general->IsModelLoaderRunning())
        Sleep(1);
    ASSERT_TRUE(CSceneManager::ReclaimContext());
    EXPECT_TRUE(CAppWindow::GetInstance()->IsContextOwner());

    // The loader drew the loading screen itself: once before the list, once for the first
    // line, and twice after the last.
    EXPECT_GE(CFieldLoader::GetInstance()->GetPresentCount(loaderThread), 4);
    // One step per line: the ratio ends at 1, and one step more tells the total.
    CFieldLoader* screen = CFieldLoader::GetInstance();
    EXPECT_FLOAT_EQ(screen->GetRatio(), 1.0f);
    screen->Step(1);
    EXPECT_FLOAT_EQ(screen->GetRatio(), 1.0f + 1.0f / kModelListLines);

    // What the loader filled, and recorded as loaded.
    EXPECT_EQ(bones->GetModelFiles().size(), 4u);
    EXPECT_EQ(parts->GetCount(), 4);
    EXPECT_NE(parts->FindParts("!rink_1_1_1.0_0.0_1.0:"), nullptr);
    EXPECT_NE(parts->FindParts("!mirror_1_1_1.0_0.0_1.0:"), nullptr);
    EXPECT_NE(parts->FindParts("arm:upperbox"), nullptr);
    EXPECT_NE(parts->FindParts("arm:lowerbox"), nullptr);
    ASSERT_EQ(bones->GetCount(), 1);
    EXPECT_EQ(bones->FindModel("arm:Skeleton"), 0);
    EXPECT_EQ(motions->FindMotion("arm:Wave"), 0);
    EXPECT_EQ(bones->GetLoadedPartsCount(), 4);
    EXPECT_EQ(bones->GetLoadedCount(), 1);
    EXPECT_EQ(motions->GetLoadedCount(), 1);

    m_form->ShowDebugReport();
    EXPECT_EQ(GetDebugTextLine(6), "Bonez=001+000, Partz=004+000, Motionz=001+000");

    // Entries made after the load show beyond the marks.
    bones->AddRootNode();
    motions->AddMotion("late:motion");
    motions->AddMotion("late:motion2");
    parts->AddMeshParts("late:", {}, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    m_form->ShowDebugReport();
    EXPECT_EQ(GetDebugTextLine(6), "Bonez=001+001, Partz=004+001, Motionz=001+002");

    // The game carries on: the next frames start the scenario.
    for (int i = 0; i < 50 && (scenes->GetSceneKind() == 0 || general->IsLoaderRunning()); ++i) {
        g_now += 100;
        m_form->FrameMove();
        scenes->WaitForLoaders();
        CSceneManager::ReclaimContext();
    }
    EXPECT_NE(scenes->GetSceneKind(), 0);
    EXPECT_EQ(bones->GetLoadedPartsCount(), 4);
}

}  // namespace
