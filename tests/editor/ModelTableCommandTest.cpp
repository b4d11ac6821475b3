// The map editor's model table command in the running game: a real window, device and game
// scene, the map-edit menu open over a placed object whose definition draws a model of
// modelz.txt. The dialog's Load starts the real model loader, which takes the GL context for
// its loading screen; modelz.txt is a pipe that the test feeds only once it has seen the
// command pump events while the loader waits for it, so the wait is certain to happen. The
// command returns once the loader has ended, with the context back, the input of the wait
// gone nowhere, and the placed object drawing the reloaded model.

#include "editor/CMenuHighEditMapEdit.h"

#include "app/CSceneGame.h"
#include "editor/CModelzEditDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "render/CBoneManager.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "tests/support/WidgetScene.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CObjParts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>

using script_test::Define;
using script_test::Place;
using script_test::ScriptStage;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr const char* kCrateDefine =
    "[Model], \"crate:\", 0, 0, 0, 1, 1, 1, [CollisionType], \"Box\", [CollisionSize], 0, 0, 0, 1, 1, 1, ";

// The largest x of a part's vertices: the model's scale is baked into them.
float LargestX(const char* part)
{
    const CParts* parts = CPartsManager::GetInstance()->FindParts(part);
    if (parts == nullptr || parts->GetVertices().empty())
        return -1.0f;
    float largest = parts->GetVertices()[0].x;
    for (const auto& v : parts->GetVertices())
        largest = std::max(largest, v.x);
    return largest;
}

// Feeds `text` to every reader that opens the pipe at `path`, one reader after the other, once
// `gate` is set (or after a long while, so that a test that fails does not hang), until
// stopped; counts the readers.
class PipeFeeder {
public:
    PipeFeeder(std::string path, std::string text, const std::atomic<bool>& gate)
        : m_path(std::move(path)), m_text(std::move(text)), m_gate(gate), m_thread([this] { Run(); })
    {
    }
    ~PipeFeeder() { Stop(); }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int Served() const { return m_served; }

private:
    // Whether a file descriptor of this process other than `own` (the feeder's) refers to the
    // pipe: the reader's.
    bool ReaderHoldsPipe(int own = -1) const
    {
        struct stat pipe {};
        if (::stat(m_path.c_str(), &pipe) != 0)
            return false;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            if (entry.path().filename() == std::to_string(own))
                continue;
            struct stat held {};
            if (::stat(entry.path().c_str(), &held) == 0 && held.st_ino == pipe.st_ino && held.st_dev == pipe.st_dev)
                return true;
        }
        return false;
    }

    void Run()
    {
        // About 30 s in steps of 1 ms (the test's clock stands still).
        for (int step = 0; step < 30000 && !m_gate && !m_stop; ++step)
            ::usleep(1000);
        while (!m_stop) {
            // Opening for writing without blocking succeeds only while a reader waits.
            const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {
                ::usleep(1000);
                continue;
            }
            // A reader is in its open; wait until that open has returned, so that once it
            // lets go again the next reader is a new one and never this one a second time.
            while (!m_stop && !ReaderHoldsPipe(fd))
                ::usleep(1000);
            ::fcntl(fd, F_SETFL, 0);
            const ssize_t written = ::write(fd, m_text.data(), m_text.size());
            (void)written;
            ::close(fd);
            ++m_served;
            // The next open is another reader's only once this one has let go.
            while (!m_stop && ReaderHoldsPipe())
                ::usleep(1000);
        }
    }

    std::string m_path;
    std::string m_text;
    const std::atomic<bool>& m_gate;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_served{0};
    std::thread m_thread;
};

class ModelTableCommandTest : public WidgetScene {
protected:
    ModelTableCommandTest() { m_options.device = WidgetSceneDevice::AfterLoad; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(WidgetScene::SetUp());
        const std::string scenario = ProgramFolderEnvironment::Folder() + "/scen";
        std::filesystem::create_directories(scenario + "/model");
        std::filesystem::copy_file(std::string(TARVIN_DATA) + "/__common/model/_a_box.x", scenario + "/model/crate.x",
                                   std::filesystem::copy_options::overwrite_existing);
        m_modelz = scenario + "/modelz.txt";
        std::filesystem::remove(m_modelz);
        WriteBytes(m_modelz, "1, \"crate\", \"crate.x\"\r\n");
        // The models the stage starts with, loaded as start-up loads them.
        CSceneManager* scenes = CSceneManager::GetInstance();
        scenes->StartModelLoader();
        scenes->WaitForLoaders();
        ASSERT_TRUE(CAppWindow::GetInstance()->IsContextOwner());

        m_stage = std::make_unique<ScriptStage>();
        m_stage->Load({Define("crate_def", "", kCrateDefine)}, {Place("c1", "crate_def", 0, 0, 0)});
        ASSERT_NE(m_scene, nullptr);
        m_scene->OpenMenu(CSceneGame::kMenuMapEdit);
        m_menu = dynamic_cast<CMenuHighEditMapEdit*>(m_scene->GetMenu());
        ASSERT_NE(m_menu, nullptr);
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    }

    void TearDown() override
    {
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        // The menu goes with the test: the editor it tells is gone by the time the scene is.
        if (m_scene != nullptr && m_scene->GetMenu() == m_menu && m_menu != nullptr) {
            m_menu->Close();
            RunFrame();
            EXPECT_EQ(m_scene->GetMenu(), nullptr);
        }
        m_stage.reset();
        std::filesystem::remove(m_modelz);
        WidgetScene::TearDown();
        CBoneManager::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
    }

    CScriptedDialogHost m_host;
    std::unique_ptr<ScriptStage> m_stage;
    CMenuHighEditMapEdit* m_menu = nullptr;
    std::string m_modelz;
};

TEST_F(ModelTableCommandTest, AfterLoadTheCommandWaitsForTheLoaderPumpingEventsAndTheObjectsTakeTheNewModels)
{
    CGeneral* general = CGeneral::GetInstance();
    CPartsManager* parts = CPartsManager::GetInstance();
    CObjParts* crate = ScriptStage::Object("c1");
    ASSERT_NE(crate, nullptr);
    ASSERT_EQ(crate->GetPartsId(), 0);
    ASSERT_STREQ(parts->GetPartsName(0), "crate:");
    EXPECT_FLOAT_EQ(LargestX("crate:"), 1.0f);

    // The new table puts another model first and doubles the crate.
    std::filesystem::remove(m_modelz);
    ASSERT_EQ(::mkfifo(m_modelz.c_str(), 0600), 0);
    std::atomic<bool> pumpedWhileLoading{false};
    bool contextWithTheLoader = false;
    const Uint32 probe = SDL_RegisterEvents(1);
    const int watcher = CSdlWindow::GetInstance()->AddEventWatcher([&](const SDL_Event& event) {
        if (event.type != probe || !general->IsModelLoaderRunning())
            return;
        contextWithTheLoader = CSceneManager::IsContextHandedOver() && !CAppWindow::GetInstance()->IsContextOwner();
        pumpedWhileLoading = true;
    });
    PipeFeeder feeder(m_modelz, "1, \"other\", \"crate.x\"\r\n2, \"crate\", \"crate.x\"\r\n", pumpedWhileLoading);

    ASSERT_EQ(CHighEditManager::GetInstance()->IsLButtonDownPending(), 0);
    m_host.Expect<CModelzEditDlg>([&](CDialog& dialog) {
        // Input that comes while the models load: a key hit and a click.
        PushKey(SDLK_a, SDL_SCANCODE_A, true);
        PushKey(SDLK_a, SDL_SCANCODE_A, false);
        PushMouseButton(SDL_BUTTON_LEFT, true, 10, 10);
        SDL_Event event{};
        event.type = probe;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        dialog.ClickButton(CModelzEditDlg::IDC_LOAD);
    });
    m_menu->EditModelTable();
    CSdlWindow::GetInstance()->RemoveEventWatcher(watcher);

    // The command returned only after the loader had ended, and took the context back.
    EXPECT_TRUE(pumpedWhileLoading);
    EXPECT_TRUE(contextWithTheLoader);
    EXPECT_FALSE(general->IsModelLoaderRunning());
    EXPECT_FALSE(CSceneManager::IsContextHandedOver());
    EXPECT_TRUE(CAppWindow::GetInstance()->IsContextOwner());
    // One load: modelz.txt is opened five times (its check reads its encoding, its lines and
    // whether its last line ends, then the loader counts and reads).
    feeder.Stop();
    EXPECT_EQ(feeder.Served(), 5);
    ASSERT_EQ(m_host.Dialogs().size(), 1u);
    EXPECT_EQ(m_host.Dialogs()[0].result, IDOK);

    // The input of the wait reached nobody.
    EXPECT_EQ(GetAsyncKeyState('A') & 0x8001, 0);
    EXPECT_EQ(CHighEditManager::GetInstance()->IsLButtonDownPending(), 0);

    // The placed object draws the reloaded, doubled crate.
    EXPECT_STREQ(parts->GetPartsName(0), "other:");
    EXPECT_FLOAT_EQ(LargestX("crate:"), 2.0f);
    EXPECT_EQ(crate->GetPartsId(), parts->GetPartsId("crate:"));
    EXPECT_NE(crate->GetPartsId(), 0);
    EXPECT_EQ(ScriptStage::Object("c1"), crate);

    // The editor's frames go on.
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_EQ(m_scene->GetMenu(), m_menu);
}

TEST_F(ModelTableCommandTest, CancelAndOkLeaveTheModelsLoaded)
{
    CPartsManager* parts = CPartsManager::GetInstance();
    CObjParts* crate = ScriptStage::Object("c1");
    ASSERT_NE(crate, nullptr);
    const int count = parts->GetCount();
    for (const int button : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(button);
        m_host.Expect<CModelzEditDlg>([&](CDialog& dialog) {
            dialog.ClickListRow(CModelzEditDlg::IDC_MODEL_LIST, 0);
            dialog.TypeText(CModelzEditDlg::IDC_SCALE, "5");
            dialog.ClickButton(CModelzEditDlg::IDC_APPLY);
            dialog.ClickButton(button);
        });
        m_menu->EditModelTable();
        EXPECT_FALSE(CGeneral::GetInstance()->IsModelLoaderRunning());
        EXPECT_EQ(parts->GetCount(), count);
        EXPECT_FLOAT_EQ(LargestX("crate:"), 1.0f);
        EXPECT_EQ(crate->GetPartsId(), parts->GetPartsId("crate:"));
        ASSERT_EQ(CBoneManager::GetInstance()->GetModelFiles().size(), 1u);
        EXPECT_FLOAT_EQ(CBoneManager::GetInstance()->GetModelFiles()[0].fScale, 1.0f);
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    }
}

}  // namespace
