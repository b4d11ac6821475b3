// The processor time a frame takes at the default cap of 60 frames a second with a menu open
// whose wallpaper hides the whole screen, against standing in play: the sample's first stage
// standing (without its opening scene, the player where it is born), the same stage with its
// game menu open, and the title with the menu that opens on it by itself.
//
//   taskset -c 4-7 xvfb-run -a env LIBGL_ALWAYS_SOFTWARE=1 build-rel/bench/tarvin_bench_MenuFrameBench
//
// Each run is the whole application in a process of its own, started as the program starts;
// the measured span of three seconds begins after five seconds (the stage has loaded, the
// camera has come to rest, the menu has opened and turned in). The menus are measured as
// they are drawn now (the world under them left out) and as they were drawn (the world drawn
// all the same), in alternating runs of one program run: standing, game menu, game menu as
// before, title, title as before, three times over; each figure is the median of its runs.

#include "app/CApp.h"
#include "app/CAppFrameWnd.h"
#include "app/CSceneGame.h"
#include "bench/AppProcess.h"
#include "bench/BenchCommon.h"
#include "engine/CCheat.h"
#include "engine/CSceneManager.h"
#include "platform/fs/HostPath.h"
#include "ui/CMenuBaseMenu.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

// Frames before the measured span: the stage has loaded and the camera has come to rest; the
// title's menu opens by itself three seconds in.
constexpr int WarmUpFrames = 300;
// The frame at which the game menu is opened over the first stage: it has turned in well
// before the measured span.
constexpr int GameMenuFrame = 200;
constexpr int MeasuredFrames = 180;

enum class Scene { Standing, GameMenu, Title };

std::string g_root;

// One program folder for the process (the path layer keeps the first one it is given).
bool PrepareProgramFolder()
{
    static const bool ready = [] {
        // Headless defaults; a caller's own settings win.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        g_root = CopySampleToTempRoot("/tmp/tarvin-menubench-XXXXXX");
        if (g_root.empty()) {
            return false;
        }
        HostPath::SetExeFolderForTests(g_root);
        LeaveOutOpening(g_root);
        return true;
    }();
    return ready;
}

// The scene is the one asked for: its stage, and a menu open (one that hides the whole
// screen) or none.
bool IsInScene(Scene scene)
{
    CSceneManager* scenes = CSceneManager::GetInstance();
    const auto* game = dynamic_cast<const CSceneGame*>(scenes->GetScene());
    if (game == nullptr || scenes->GetStageName() != (scene == Scene::Title ? "title" : "stage1")) {
        return false;
    }
    const CMenuBaseMenu* menu = game->GetMenu();
    if (scene == Scene::Standing) {
        return menu == nullptr;
    }
    return menu != nullptr && menu->CoversScreen();
}

// The processor time of one frame, in milliseconds, of a run of `scene` in a process of its
// own; `asBefore` draws the world under the menu all the same. FALSE when the application
// ended early or was not in the scene asked for.
bool RunScene(Scene scene, bool asBefore, double& cpuMsPerFrame)
{
    std::vector<double> figures(1, 0.0);
    const bool ran = RunInChild(
        [&](std::vector<double>& out) {
            if (!SetScenarioStartKey(g_root + "/sample", scene == Scene::Title ? "title" : "stage1")) {
                return false;
            }
            CSceneGame::SetHiddenWorldDrawn(asBefore ? TRUE : FALSE);
            const char* arguments[] = {"tarvin"};
            CApp app(1, arguments);
            bool inScene = false;
            bool measured = false;
            double cpuStart = 0.0;
            app.SetFrameHook([&](int done) {
                if (done == 1) {
                    CCheat::GetInstance()->SetValue(CheatId::FPS, 60);
                }
                if (scene == Scene::GameMenu && done == GameMenuFrame) {
                    CCheat::GetInstance()->SetEnabled(CheatId::OPENMENU, TRUE);
                }
                if (done == WarmUpFrames) {
                    inScene = IsInScene(scene);
                    cpuStart = CpuSeconds();
                }
                if (done == WarmUpFrames + MeasuredFrames) {
                    out[0] = 1000.0 * (CpuSeconds() - cpuStart) / MeasuredFrames;
                    measured = inScene && IsInScene(scene);
                    if (CAppFrameWnd* frame = app.GetMainWnd()) {
                        frame->PostClose();
                    }
                }
            });
            return app.Run() == 0 && measured;
        },
        figures);
    cpuMsPerFrame = figures[0];
    return ran && cpuMsPerFrame > 0.0;
}

void BM_MenuFrameAt60(benchmark::State& state)
{
    if (!PrepareProgramFolder()) {
        state.SkipWithError("no program folder");
        return;
    }
    struct Side {
        Scene scene;
        bool asBefore;
        const char* name;
        std::vector<double> cpu;
    };
    std::vector<Side> sides = {
        {Scene::Standing, false, "standing", {}},
        {Scene::GameMenu, false, "game_menu", {}},
        {Scene::GameMenu, true, "game_menu_before", {}},
        {Scene::Title, false, "title", {}},
        {Scene::Title, true, "title_before", {}},
    };
    for (auto _ : state) {
        const double start = WallSeconds();
        int runs = 0;
        for (int round = 0; round < 3; ++round) {
            for (Side& side : sides) {
                double cpu = 0.0;
                if (!RunScene(side.scene, side.asBefore, cpu)) {
                    state.SkipWithError("the application ended early or was not in the scene asked for");
                    return;
                }
                side.cpu.push_back(cpu);
                ++runs;
            }
        }
        state.SetIterationTime((WallSeconds() - start) / runs);
    }
    const double standing = Median(sides[0].cpu);
    for (const Side& side : sides) {
        state.counters[std::string(side.name) + "_cpu_ms_per_frame"] = Median(side.cpu);
        if (side.scene != Scene::Standing && standing > 0.0) {
            state.counters[std::string(side.name) + "_per_standing"] = Median(side.cpu) / standing;
        }
    }
}
BENCHMARK(BM_MenuFrameAt60)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
