// The program's entry point: builds the one application object and runs it.
//
// Tools and tests watch a run through environment variables of ours:
//   TARVIN_SPLASH_CAPTURE=<file>      the frame start-up presents with the splash picture is
//                                     written to <file> as a binary PPM (top row first);
//   TARVIN_SCREENSHOT=<frame>:<file>  the frame presented last when <frame> (2 or more) frames have run
//                                     is written to <file> the same way (to look at the game
//                                     without a screen); several requests separated by commas
//                                     ("30:a.ppm,120:b.ppm") keep a sequence from one run;
//   TARVIN_CLOSE_AFTER_FRAMES=<n>     a window close event is sent after n frames;
//   TARVIN_CLOSE_DURING_LOAD=1        the first stage load sends a window close from the loader
//                                     thread and holds the load until the main thread has
//                                     refused it (5 s at most);
//   TARVIN_DIALOG_INPUT=<steps>       keys and clicks pushed into the event queue, one step at a
//                                     time, while a dialog or message box is open: "up",
//                                     "down", "return", "escape", "click:<x>:<y>" separated by
//                                     spaces (platform/dialog/CDialogInputScript.h);
//   TARVIN_DIALOG_CAPTURE=<file>      the first dialog's picture in the window, once drawn, is
//                                     written to <file> as a binary PPM (top row first);
//   TARVIN_GAME_INPUT=<script>        keys pushed into the event queue between game frames, so
//                                     they travel the event pump, the input layer and the
//                                     console as the player's do: "<frame>:<step>,..." groups
//                                     separated by spaces, a step "+<key>" (down), "-<key>" (up)
//                                     or "<key>" (down for one frame), keys by SDL scancode name
//                                     with "_" for a space ("Left_Ctrl"); and a game pad plugged
//                                     in after the first frame: "+Pad.b", "-Pad.b", "Pad.a",
//                                     "Pad.leftx=-32768" (platform/window/CGameInputScript.h);
//   TARVIN_SOUND_RECORDING=<file>     the sound layer's calls, recorded from start-up on
//                                     (platform/sound/CSoundRecording.h), written to <file>
//                                     one a line when the program ends;
//   TARVIN_STOP_BETWEEN_SAVE_RENAMES=<file>
//                                     a game save, once its slot file is renamed into place
//                                     and before its companion is, writes the process id to
//                                     <file> and waits there until the process is killed (a
//                                     test kills it to show the previous save survives);
//   TARVIN_FAIL_DIRECT3D=1            the Direct3D object cannot be created: start-up fails
//                                     with its error box;
//   TARVIN_EXIT_REPORT=<file>         written to <file> when the program ends:
//                                       frames=<n> width=<w> height=<h>     (of the last frame)
//                                       main_thread=<id> stage_loader_thread=<id or none>
//                                       refused_closes=<n>                  (closes refused
//                                                                           during loads)
//                                       loader_presents=<n>                 (presents the
//                                                                           loading screen
//                                                                           made on the stage
//                                                                           loader thread)
//                                       state "<key>" "<value>"             (the mission state
//                                                                           store, key order)
//                                       switch <name> <enabled 0/1> <value> (every developer
//                                                                           switch, table order)
//                                       dialog <class> "<caption>" game_frames=<n> presented=<0/1>
//                                                                           (every dialog and box
//                                                                           opened, in order:
//                                                                           frames run before it,
//                                                                           whether the device
//                                                                           had shown a frame)
//                                       mod="<folder>" title="<title>"      (the MOD and the
//                                                                           scenario title at the
//                                                                           first frame; none
//                                                                           when no frame ran)
//                                       message <text>                      (every message line
//                                                                           of the run, in order)
//                                       overlay <frame> "<line>"            (the text lines the
//                                                                           framed message shows,
//                                                                           its name line first,
//                                                                           each time they change:
//                                                                           frames run by then)
//   TARVIN_ENTITY_TRACE=<file>        every frame, one line per registered entity:
//                                       <frame> "<name>" <x> <y> <z> <facing x> <facing z> "<action>"
//                                     (world position, facing, the runner's current action),
//                                     then the camera's line:
//                                       <frame> camera <eye x> <eye y> <eye z> <look-at x> <look-at y> <look-at z>
//                                     each named placed object, its place and its glow:
//                                       <frame> object "<name>" <x> <y> <z> <glow size> <red> <green> <blue>
//                                     every billboard of the last layer (the effects'):
//                                       <frame> billboard "<texture>" <x> <y> <z>
//                                     and the rumble every game pad was given last (0..65535):
//                                       <frame> pad <low motor> <high motor>
#include "engine/CApp.h"
#include "engine/CAppForm.h"
#include "engine/CAppFrameWnd.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CD3DApplication.h"
#include "engine/CStageManager.h"
#include "entity/CAction.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CStateManager.h"
#include "platform/d3d/DeviceExtras.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CDialogInputScript.h"
#include "platform/dialog/CImGuiDialogHost.h"
#include "platform/input/InputBackend.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/window/CGameInputScript.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "world/CCompositeField.h"
#include "world/CFieldLoader.h"
#include "world/CObjParts.h"

#include <unistd.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

bool WritePpm(const char* path, const std::vector<uint8_t>& rgb, int width, int height)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot be written\n", path);
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    return std::fclose(file) == 0 && written;
}

// Writes the frame the device presented last as a binary PPM; false when there is none or
// the file cannot be written.
bool WriteKeptFrame(const char* path)
{
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
    if (!ReadKeptFrame(CGeneral::GetInstance()->GetDevice(), rgb, width, height)) {
        std::fprintf(stderr, "%s: no presented frame to write\n", path);
        return false;
    }
    return WritePpm(path, rgb, width, height);
}

void WriteLines(const char* path, const std::vector<std::string>& lines)
{
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot be written\n", path);
        return;
    }
    for (const std::string& line : lines) {
        std::fprintf(file, "%s\n", line.c_str());
    }
    std::fclose(file);
}

IDirect3D9* NoDirect3D(UINT /*sdkVersion*/)
{
    return nullptr;
}

// "<frame>:<file>" with a frame count of at least 1 and a file name; false otherwise.
bool ParseScreenshotRequest(const char* text, int& frame, std::string& path)
{
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr || colon[1] == '\0') {
        return false;
    }
    const auto [end, error] = std::from_chars(text, colon, frame);
    if (error != std::errc() || end != colon || frame < 1) {
        return false;
    }
    path = colon + 1;
    return true;
}

std::string ThreadIdText(std::thread::id id)
{
    if (id == std::thread::id()) {
        return "none";
    }
    std::ostringstream text;
    text << id;
    return text.str();
}

// Posts a window close from the stage loader thread and waits until the main thread, which
// keeps pumping events during the load, has refused it.
void CloseDuringLoad()
{
    static bool done = false;
    CAppFrameWnd* frame = CApp::GetInstance() != nullptr ? CApp::GetInstance()->GetMainWnd() : nullptr;
    if (done || frame == nullptr) {
        return;
    }
    done = true;
    const int refused = frame->GetRefusedCloseCount();
    frame->GetWindow().PostClose();
    for (int waited = 0; waited < 5000 && frame->GetRefusedCloseCount() == refused; ++waited) {
        Sleep(1);
    }
}

// What the exit report tells of dialogs and of the MOD the game ran with.
struct DialogReport {
    std::vector<std::string> dialogs;
    bool sawFrame = false;
    std::string mod;
    std::string title;
};

// The text lines the framed message shows now: its name line, then the body's lines; none
// while its text is hidden.
std::vector<std::string> OverlayLines()
{
    std::vector<std::string> lines;
    const CFramedMessage* overlay = CFramedMessage::GetInstance();
    if (!overlay->IsTextVisible())
        return lines;
    if (!overlay->GetNameLine().IsEmpty())
        lines.emplace_back(overlay->GetNameLine().GetString());
    std::istringstream body(overlay->GetBody().GetString());
    for (std::string line; std::getline(body, line);)
        lines.push_back(line);
    return lines;
}

void WriteExitReport(const char* path, int frames, int width, int height, std::thread::id loader,
                     int refusedCloses, const DialogReport& dialogs,
                     const std::vector<std::string>& messages, const std::vector<std::string>& overlay)
{
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "frames=%d width=%d height=%d\n", frames, width, height);
    std::fprintf(file, "main_thread=%s stage_loader_thread=%s\n",
                 ThreadIdText(std::this_thread::get_id()).c_str(), ThreadIdText(loader).c_str());
    std::fprintf(file, "refused_closes=%d\n", refusedCloses);
    const int loaderPresents =
        loader == std::thread::id() ? 0 : CFieldLoader::GetInstance()->GetPresentCount(loader);
    std::fprintf(file, "loader_presents=%d\n", loaderPresents);
    for (const auto& [key, value] : CStateManager::GetInstance()->GetAll()) {
        std::fprintf(file, "state \"%s\" \"%s\"\n", key.c_str(), value.c_str());
    }
    const CCheat* cheat = CCheat::GetInstance();
    for (WORD i = 0; i < cheat->GetCount(); ++i) {
        const TCheat* entry = cheat->GetAt(i);
        std::fprintf(file, "switch %s %d %d\n", entry->m_strName.GetString(), entry->m_bEnabled ? 1 : 0,
                     entry->m_nValue);
    }
    for (const std::string& line : dialogs.dialogs) {
        std::fprintf(file, "%s\n", line.c_str());
    }
    if (dialogs.sawFrame) {
        std::fprintf(file, "mod=\"%s\" title=\"%s\"\n", dialogs.mod.c_str(), dialogs.title.c_str());
    }
    for (const std::string& message : messages) {
        std::fprintf(file, "message %s\n", message.c_str());
    }
    for (const std::string& line : overlay) {
        std::fprintf(file, "%s\n", line.c_str());
    }
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv)
{
    // The window title reaches X11's legacy WM_NAME in the desktop's character set only with
    // the character type of the environment. Numbers stay in the C locale: only LC_CTYPE.
    std::setlocale(LC_CTYPE, "");

    CApp app(argc, argv);

    const char* capture = std::getenv("TARVIN_SPLASH_CAPTURE");
    if (capture != nullptr && capture[0] != '\0') {
        const std::string path = capture;
        CAppForm::SetSplashHook([path] { WriteKeptFrame(path.c_str()); });
    }
    std::vector<std::pair<int, std::string>> screenshots;
    const char* screenshot = std::getenv("TARVIN_SCREENSHOT");
    if (screenshot != nullptr && screenshot[0] != '\0') {
        std::istringstream requests(screenshot);
        for (std::string request; std::getline(requests, request, ',');) {
            int frame = 0;
            std::string path;
            if (ParseScreenshotRequest(request.c_str(), frame, path)) {
                screenshots.emplace_back(frame, path);
            } else {
                std::fprintf(stderr, "TARVIN_SCREENSHOT: expected <frame>:<file>, got \"%s\"\n", request.c_str());
            }
        }
    }
    const char* closeDuringLoad = std::getenv("TARVIN_CLOSE_DURING_LOAD");
    if (closeDuringLoad != nullptr && std::strcmp(closeDuringLoad, "1") == 0) {
        CSceneManager::SetStageLoadedHook(CloseDuringLoad);
    }
    const char* stopBetweenRenames = std::getenv("TARVIN_STOP_BETWEEN_SAVE_RENAMES");
    if (stopBetweenRenames != nullptr && stopBetweenRenames[0] != '\0') {
        const std::string path = stopBetweenRenames;
        CSceneManager::SetSaveRenameHook([path] {
            if (FILE* file = std::fopen(path.c_str(), "w")) {
                std::fprintf(file, "%ld\n", static_cast<long>(::getpid()));
                std::fclose(file);
            }
            for (;;)
                ::pause();
        });
    }
    const char* failDirect3D = std::getenv("TARVIN_FAIL_DIRECT3D");
    if (failDirect3D != nullptr && std::strcmp(failDirect3D, "1") == 0) {
        CD3DApplication::SetDirect3DFactory(NoDirect3D);
    }
    CDialogInputScript dialogInput;
    const char* dialogSteps = std::getenv("TARVIN_DIALOG_INPUT");
    if (dialogSteps != nullptr) {
        std::string error;
        if (!dialogInput.Parse(dialogSteps, error)) {
            std::fprintf(stderr, "TARVIN_DIALOG_INPUT: %s\n", error.c_str());
        }
    }
    CGameInputScript gameInput;
    const char* gameSteps = std::getenv("TARVIN_GAME_INPUT");
    if (gameSteps != nullptr) {
        std::string error;
        if (!gameInput.Parse(gameSteps, error)) {
            std::fprintf(stderr, "TARVIN_GAME_INPUT: %s\n", error.c_str());
        }
    }
    const char* soundRecording = std::getenv("TARVIN_SOUND_RECORDING");
    const bool recordSound = soundRecording != nullptr && soundRecording[0] != '\0';
    CSoundRecording::Enable(recordSound);
    const char* dialogCaptureEnv = std::getenv("TARVIN_DIALOG_CAPTURE");
    std::string dialogCapture = dialogCaptureEnv != nullptr ? dialogCaptureEnv : "";
    // Message lines come from the loader threads too.
    std::mutex messagesMutex;
    std::vector<std::string> messages;
    const char* report = std::getenv("TARVIN_EXIT_REPORT");
    if (report != nullptr && report[0] != '\0') {
        CGeneral::SetMessageHook([&](const char* text) {
            const std::lock_guard<std::mutex> lock(messagesMutex);
            messages.emplace_back(text);
        });
    }
    const char* closeAfter = std::getenv("TARVIN_CLOSE_AFTER_FRAMES");
    const int closeFrames = closeAfter != nullptr ? std::atoi(closeAfter) : 0;
    int framesRun = 0;
    const char* traceEnv = std::getenv("TARVIN_ENTITY_TRACE");
    std::FILE* entityTrace = traceEnv != nullptr && traceEnv[0] != '\0' ? std::fopen(traceEnv, "w") : nullptr;
    int lastWidth = 0;
    int lastHeight = 0;
    std::vector<std::string> overlayShown;     // "overlay <frame> "<line>"" report lines
    std::vector<std::string> overlayLines;     // what the overlay showed after the last frame
    std::thread::id stageLoader;
    int refusedCloses = 0;
    DialogReport dialogReport;
    app.SetDialogHostHook([&](CImGuiDialogHost& host) {
        host.SetFrameHook([&](CDialog& dialog, int frame) {
            if (frame == 0) {
                CString caption;
                dialog.GetWindowText(caption);
                std::vector<uint8_t> rgb;
                int width = 0;
                int height = 0;
                const bool presented = ReadKeptFrame(CGeneral::GetInstance()->GetDevice(), rgb, width, height) != FALSE;
                std::ostringstream line;
                line << "dialog " << dialog.GetClassName() << " \"" << caption.GetString()
                     << "\" game_frames=" << framesRun << " presented=" << (presented ? 1 : 0);
                dialogReport.dialogs.push_back(line.str());
            }
            // A few frames in, the dialog has its final place and size.
            if (!dialogCapture.empty() && frame == 3) {
                std::vector<uint8_t> rgb;
                int width = 0;
                int height = 0;
                if (host.ReadDrawnFrame(rgb, width, height)) {
                    WritePpm(dialogCapture.c_str(), rgb, width, height);
                }
                dialogCapture.clear();
            }
            dialogInput.OnDialogFrame(frame);
        });
    });
    app.SetFrameHook([&](int frames) {
        framesRun = frames;
        if (!dialogReport.sawFrame) {
            dialogReport.sawFrame = true;
            dialogReport.mod = CGeneral::GetInstance()->GetModFolder().GetString();
            dialogReport.title = CStageManager::GetInstance()->GetTitle().GetString();
        }
        // Frames run only once a scene exists, so the scene manager is there to ask; the frame
        // that took a start request has a loader running, which sets the id.
        if (!CGeneral::GetInstance()->IsLoaderRunning()) {
            stageLoader = CSceneManager::GetInstance()->GetStageLoaderThreadId();
        }
        if (const CAppFrameWnd* frame = app.GetMainWnd()) {
            refusedCloses = frame->GetRefusedCloseCount();
        }
        CAppWindow* window = CAppWindow::GetInstance();
        if (window != nullptr) {
            window->GetClientSize(lastWidth, lastHeight);
        }
        for (const auto& [shotFrame, shotPath] : screenshots) {
            if (frames + 1 == shotFrame) {
                // Frames are kept only now and then; the one asked for must be kept.
                RequestKeptFrame(CGeneral::GetInstance()->GetDevice());
            }
            if (frames == shotFrame) {
                WriteKeptFrame(shotPath.c_str());
            }
        }
        if (closeFrames > 0 && frames == closeFrames && window != nullptr) {
            window->PostClose();
        }
        gameInput.OnFrame(frames);
        if (report != nullptr && report[0] != '\0') {
            std::vector<std::string> lines = OverlayLines();
            if (lines != overlayLines) {
                for (const std::string& line : lines) {
                    overlayShown.push_back("overlay " + std::to_string(frames) + " \"" + line + "\"");
                }
                overlayLines = std::move(lines);
            }
        }
        if (entityTrace != nullptr && !CGeneral::GetInstance()->IsLoaderRunning()) {
            for (const CEntity* entity : CEntityManager::GetInstance()->GetEntities()) {
                const CDoubleVector p = entity->GetPosition();
                const CDoubleVector f = entity->GetDirection();
                const CAction* action = entity->GetAction();
                std::fprintf(entityTrace, "%d \"%s\" %.4f %.4f %.4f %.4f %.4f \"%s\"\n", frames,
                             entity->GetName().GetString(), p.x, p.y, p.z, f.x, f.z,
                             action != nullptr ? action->GetActionName().GetString() : "");
            }
            const CCamera* camera = CCamera::GetInstance();
            const CDoubleVector eye = camera->GetEye();
            const CDoubleVector lookAt = camera->GetLookAt();
            std::fprintf(entityTrace, "%d camera %.4f %.4f %.4f %.4f %.4f %.4f\n", frames, eye.x, eye.y, eye.z,
                         lookAt.x, lookAt.y, lookAt.z);
            std::vector<CObjParts*> objects;
            CCompositeField::GetInstance()->CollectAllObjects(objects);
            for (const CObjParts* object : objects) {
                if (object->GetName().IsEmpty())
                    continue;
                const CDoubleVector p = object->GetPosition();
                const CBacklightParameter& glow = object->GetBacklight();
                std::fprintf(entityTrace, "%d object \"%s\" %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", frames,
                             object->GetName().GetString(), p.x, p.y, p.z, glow.fSize, glow.fRed, glow.fGreen,
                             glow.fBlue);
            }
            for (TBillboardDesc& group : CBillboardManager::GetInstance()->GetLastLayer()) {
                for (const auto& billboard : group.billboards) {
                    const CDoubleVector at(billboard->vecPosition);
                    std::fprintf(entityTrace, "%d billboard \"%s\" %.4f %.4f %.4f\n", frames,
                                 group.strTexture.GetString(), at.x, at.y, at.z);
                }
            }
            for (const auto& [low, high] : GetInputPadRumbles())
                std::fprintf(entityTrace, "%d pad %d %d\n", frames, static_cast<int>(low), static_cast<int>(high));
        }
    });

    const int code = app.Run();
    if (entityTrace != nullptr)
        std::fclose(entityTrace);

    if (report != nullptr && report[0] != '\0') {
        CGeneral::SetMessageHook(nullptr);
        WriteExitReport(report, framesRun, lastWidth, lastHeight, stageLoader, refusedCloses, dialogReport,
                        messages, overlayShown);
    }
    if (recordSound) {
        WriteLines(soundRecording, CSoundRecording::Lines());
    }
    return code;
}
