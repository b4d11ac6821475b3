/*
 * Turns environment variables into callbacks on the application and the engine, and collects what
 * those callbacks see until the run ends. The constructor parses the variables once and installs
 * the hooks. From then on the application drives everything through OnFrame, and an open dialog
 * drives it through the hook set on its host. Both fill the same members, such as the frame count,
 * the last window size and the report lines. Finish must come after the last frame, because it
 * closes the trace, takes the message hook away and writes the collected lines out.
 */
#include "app/RunHooks.h"

#include "app/CApp.h"
#include "app/CAppForm.h"
#include "app/CAppFrameWnd.h"
#include "app/CD3DApplication.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "entity/CAction.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "platform/d3d/DeviceExtras.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CDialogItem.h"
#include "platform/dialog/CImGuiDialogHost.h"
#include "platform/dialog/CMessageBoxDialog.h"
#include "platform/input/InputBackend.h"
#include "platform/sound/CSoundRecording.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "render/CFieldLoader.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace {

// The pixels go out as they stand after the text header, so rgb has to hold width * height * 3
// bytes. A picture of 2 by 1 is the header followed by 6 bytes.
bool WritePpm(const char* path, const std::vector<uint8_t>& rgb, int width, int height)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot be written\n", path);
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    // fclose stands first so that the file is closed even after a short write. It also flushes the
    // buffer, so a disk that fills up at this point still gives false.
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

// Each line gets its own line break, and an empty list leaves an empty file. A file that cannot be
// opened is reported on stderr and the run goes on.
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

// Stands in for the function that creates the Direct3D object. Its null result is what start-up
// sees when creation fails, whatever the machine supports.
IDirect3D9* NoDirect3D(UINT /*sdkVersion*/)
{
    return nullptr;
}

// "<frame>:<file>" with a frame count of at least 1 and a file name; false otherwise.
bool ParseScreenshotRequest(const char* text, int& frame, std::string& path)
{
    // The first colon divides the request, so the file name may hold further colons. "30:a.ppm"
    // gives frame 30 and path "a.ppm".
    const char* colon = std::strchr(text, ':');
    if (colon == nullptr || colon[1] == '\0') {
        return false;
    }
    // from_chars stops at the first character that is no digit, so end must have reached the
    // colon: "30x:a.ppm" stops at the x and is refused. An empty number, as in ":a.ppm", comes
    // back as an error.
    const auto [end, error] = std::from_chars(text, colon, frame);
    if (error != std::errc() || end != colon || frame < 1) {
        return false;
    }
    path = colon + 1;
    return true;
}

// A frame count of at least 1, the whole text; false otherwise.
bool ParseFrameNumber(const std::string& text, int& frame)
{
    const char* end = text.data() + text.size();
    // from_chars skips no leading blanks and takes no plus sign, so " 600" and "+600" are refused.
    // In a comma-separated list this means no space after the comma.
    const auto [last, error] = std::from_chars(text.data(), end, frame);
    return error == std::errc() && last == end && frame >= 1;
}

// A count of 0 or more, the whole text; false otherwise.
bool ParseCount(const std::string& text, int& count)
{
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, count);
    return !text.empty() && error == std::errc() && last == end && count >= 0;
}

// The play state as the exit report and its checkpoints show it: the scene manager's stage
// key, the mission state store in key order and every developer switch in table order.
std::vector<std::string> PlayStateLines()
{
    // Both the exit report and KeepCheckpoints use these lines, the latter with a prefix, so a
    // change of format here changes both.
    std::vector<std::string> lines;
    lines.push_back(std::string("stage_key \"") + CSceneManager::GetInstance()->GetStageName().GetString() + "\"");
    for (const auto& [key, value] : CStateManager::GetInstance()->GetAll())
        lines.push_back("state \"" + key + "\" \"" + value + "\"");
    const CCheat* cheat = CCheat::GetInstance();
    for (WORD i = 0; i < cheat->GetCount(); ++i) {
        const TCheat* entry = cheat->GetAt(i);
        // A switch that is on with value 5 ends in " 1 5", one that is off with the same value in
        // " 0 5".
        lines.push_back("switch " + std::string(entry->m_strName.GetString()) + (entry->m_bEnabled ? " 1 " : " 0 ") +
                        std::to_string(entry->m_nValue));
    }
    return lines;
}

std::string ThreadIdText(std::thread::id id)
{
    // A default-constructed id belongs to no thread, which here means that no stage loader was
    // recorded.
    if (id == std::thread::id()) {
        return "none";
    }
    std::ostringstream text;
    text << id;
    return text.str();
}

// Posts a window close from the stage loader thread and waits until the main thread, which
// keeps pumping events during the load, has refused it. Answers the closes refused by then.
int CloseDuringLoad()
{
    // Kept across calls, so only one load is held up. A call that finds no main window yet leaves
    // it false, and a later load can still do the work.
    static bool done = false;
    CAppFrameWnd* frame = CApp::GetInstance() != nullptr ? CApp::GetInstance()->GetMainWnd() : nullptr;
    if (done || frame == nullptr) {
        return 0;
    }
    done = true;
    // The count is read before the close is posted. Read afterwards, it could already include the
    // refusal, and the loop would wait its full length for another one.
    const int refused = frame->GetRefusedCloseCount();
    frame->GetWindow().PostClose();
    // Gives up after 5000 sleeps of 1 ms, so that a close nobody refuses cannot hold the load for
    // good.
    for (int waited = 0; waited < 5000 && frame->GetRefusedCloseCount() == refused; ++waited) {
        Sleep(1);
    }
    return frame->GetRefusedCloseCount();
}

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
    // getline drops the line break at the end but keeps empty lines in between: "a\n\nb\n" gives
    // "a", "" and "b". An empty body adds no line.
    std::istringstream body(overlay->GetBody().GetString());
    for (std::string line; std::getline(body, line);)
        lines.push_back(line);
    return lines;
}

// A variable set to an empty text counts as not set.
bool IsSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

// Only the exact text "1" switches a hook on; "true" or "01" leaves it off.
bool IsOne(const char* value)
{
    return value != nullptr && std::strcmp(value, "1") == 0;
}

}  // namespace

// m_report and m_soundRecording keep the pointers getenv returned, not copies, so the environment
// must not be changed before Finish has used them. The hooks that capture this also need the
// object to stay at its address, which fits its deleted copy operations.
RunHooks::RunHooks(CApp& app)
    : m_app(app)
{
    const char* capture = std::getenv("TARVIN_SPLASH_CAPTURE");
    if (IsSet(capture)) {
        const std::string path = capture;
        // The path is captured by value because the local string is gone by the time the hook
        // runs.
        CAppForm::SetSplashHook([path] { WriteKeptFrame(path.c_str()); });
    }
    const char* screenshot = std::getenv("TARVIN_SCREENSHOT");
    if (IsSet(screenshot)) {
        std::istringstream requests(screenshot);
        // Commas separate the requests, so a file name cannot contain one. A malformed request is
        // reported and skipped, and the others still count.
        for (std::string request; std::getline(requests, request, ',');) {
            int frame = 0;
            std::string path;
            if (ParseScreenshotRequest(request.c_str(), frame, path)) {
                m_screenshots.emplace_back(frame, path);
            } else {
                std::fprintf(stderr, "TARVIN_SCREENSHOT: expected <frame>:<file>, got \"%s\"\n", request.c_str());
            }
        }
    }
    if (IsOne(std::getenv("TARVIN_CLOSE_DURING_LOAD"))) {
        // The close is carried out when the load ends, before any frame could count it.
        CSceneManager::SetStageLoadStartHook([this] {
            const int refused = CloseDuringLoad();
            // CloseDuringLoad answers 0 for every load after the one it held, so a smaller number
            // must not replace the count already kept.
            if (refused > m_refusedCloses)
                m_refusedCloses = refused;
        });
    }
    const char* stopBetweenRenames = std::getenv("TARVIN_STOP_BETWEEN_SAVE_RENAMES");
    if (IsSet(stopBetweenRenames)) {
        const std::string path = stopBetweenRenames;
        CSceneManager::SetSaveRenameHook([path] {
            // The file is closed before the wait starts, which flushes the process id to where
            // another process can read it.
            if (FILE* file = std::fopen(path.c_str(), "w")) {
                std::fprintf(file, "%ld\n", static_cast<long>(::getpid()));
                std::fclose(file);
            }
            // pause returns after a handled signal, so the loop is what keeps the save from going
            // on.
            for (;;)
                ::pause();
        });
    }
    if (IsOne(std::getenv("TARVIN_FAIL_DIRECT3D"))) {
        CD3DApplication::SetDirect3DFactory(NoDirect3D);
    }
    const char* dialogSteps = std::getenv("TARVIN_DIALOG_INPUT");
    if (dialogSteps != nullptr) {
        std::string error;
        if (!m_dialogInput.Parse(dialogSteps, error)) {
            std::fprintf(stderr, "TARVIN_DIALOG_INPUT: %s\n", error.c_str());
        }
    }
    const char* gameSteps = std::getenv("TARVIN_GAME_INPUT");
    if (gameSteps != nullptr) {
        std::string error;
        if (!m_gameInput.Parse(gameSteps, error)) {
            std::fprintf(stderr, "TARVIN_GAME_INPUT: %s\n", error.c_str());
        }
    }
    m_soundRecording = std::getenv("TARVIN_SOUND_RECORDING");
    m_recordSound = IsSet(m_soundRecording);
    // Called with false as well, so the recorder's state follows the variable in every run.
    CSoundRecording::Enable(m_recordSound);
    const char* dialogCapture = std::getenv("TARVIN_DIALOG_CAPTURE");
    m_dialogCapture = dialogCapture != nullptr ? dialogCapture : "";
    // "<n>:<file>" or "<n>@<frame>:<file>": another dialog than the first, or another frame.
    const size_t colon = m_dialogCapture.find(':');
    // "2@5:box.ppm" splits into which = "2@5" and, once the first 4 characters are erased, the
    // path "box.ppm". A colon in first place leaves the whole text as the file name.
    if (colon != std::string::npos && colon > 0) {
        const std::string which = m_dialogCapture.substr(0, colon);
        const size_t at = which.find('@');
        int index = 0;
        int frame = m_dialogCaptureFrame;
        // The members change only when all the numbers parse. "2@x:box.ppm" therefore keeps dialog
        // 1 and frame 3, and its whole text is taken as the file name. Without an "@" the frame
        // stays at its default.
        if (ParseCount(which.substr(0, at), index) && index > 0 &&
            (at == std::string::npos || ParseCount(which.substr(at + 1), frame))) {
            m_dialogCaptureIndex = static_cast<size_t>(index);
            m_dialogCaptureFrame = frame;
            m_dialogCapture.erase(0, colon + 1);
        }
    }
    m_report = std::getenv("TARVIN_EXIT_REPORT");
    if (IsSet(m_report)) {
        CGeneral::SetMessageHook([this](const char* text) {
            const std::lock_guard<std::mutex> lock(m_messagesMutex);
            m_messages.emplace_back(text);
        });
    }
    const char* checkpoints = std::getenv("TARVIN_CHECKPOINTS");
    // Checkpoint lines leave the program only through WriteExitReport, so without a report the
    // request is announced as useless and no frames are stored.
    if (IsSet(checkpoints) && !IsSet(m_report)) {
        std::fprintf(stderr, "TARVIN_CHECKPOINTS: written only to the exit report, and TARVIN_EXIT_REPORT is not set\n");
    } else if (IsSet(checkpoints)) {
        std::istringstream requests(checkpoints);
        for (std::string request; std::getline(requests, request, ',');) {
            int frame = 0;
            if (ParseFrameNumber(request, frame)) {
                m_checkpointFrames.push_back(frame);
            } else {
                std::fprintf(stderr, "TARVIN_CHECKPOINTS: expected a frame number of 1 or more, got \"%s\"\n",
                             request.c_str());
            }
        }
        // KeepCheckpoints walks the list with a single index and needs it ascending. The sort must
        // come before unique, which removes only equal neighbours: "600,120,600" becomes 120, 600.
        std::sort(m_checkpointFrames.begin(), m_checkpointFrames.end());
        m_checkpointFrames.erase(std::unique(m_checkpointFrames.begin(), m_checkpointFrames.end()),
                                 m_checkpointFrames.end());
    }
    const char* closeAfter = std::getenv("TARVIN_CLOSE_AFTER_FRAMES");
    // atoi gives 0 for text that is no number, and OnFrame reads 0 or less as no close at all.
    m_closeFrames = closeAfter != nullptr ? std::atoi(closeAfter) : 0;
    const char* trace = std::getenv("TARVIN_ENTITY_TRACE");
    m_entityTrace = IsSet(trace) ? std::fopen(trace, "w") : nullptr;

    // Both hooks are installed in every run, whatever variables are set. The code behind them
    // tests each setting itself.
    InstallDialogHostHook();
    InstallFrameHook();
}

RunHooks::~RunHooks()
{
    // Finish sets the pointer to null after closing, so this closes the trace only when the run
    // ended without Finish.
    if (m_entityTrace != nullptr)
        std::fclose(m_entityTrace);
}

// Works in two stages: the application hands over its dialog host, and the hook set on that host
// then runs for each frame of a dialog. Frame 0 marks a newly shown dialog and adds its line to
// the report.
void RunHooks::InstallDialogHostHook()
{
    m_app.SetDialogHostHook([this](CImGuiDialogHost& host) {
        m_dialogHost = &host;
        host.SetFrameHook([this, &host](CDialog& dialog, int frame) {
            m_dialogFontsBegun = m_dialogFontsBegun || host.AreFontsBegun();
            if (frame == 0) {
                CString caption;
                dialog.GetWindowText(caption);
                std::vector<uint8_t> rgb;
                int width = 0;
                int height = 0;
                // Only the answer matters here, whether a presented frame could be read; the
                // pixels are thrown away.
                const bool presented = ReadKeptFrame(CGeneral::GetInstance()->GetDevice(), rgb, width, height) != FALSE;
                std::ostringstream line;
                line << "dialog " << dialog.GetClassName() << " \"" << caption.GetString()
                     << "\" game_frames=" << m_framesRun << " presented=" << (presented ? 1 : 0);
                m_dialogReport.dialogs.push_back(line.str());
                // Counted on frame 0, before the capture test below, so the first dialog already
                // has number 1 when its frames are compared with m_dialogCaptureIndex.
                ++m_dialogsShown;
                // A message box's text follows it, its line breaks written "\n".
                const CDialogItem* text = dialog.FindItem(CMessageBoxDialog::kTextId);
                if (text != nullptr && dialog.GetClassName() == "CMessageBoxDialog") {
                    std::string shown;
                    // A real line break would split the report line, so it is written as a
                    // backslash and an n.
                    for (const char c : std::string(text->text.GetString()))
                        shown += c == '\n' ? std::string("\\n") : std::string(1, c);
                    m_dialogReport.dialogs.push_back("box \"" + shown + "\"");
                }
            }
            // A few frames in, the dialog has its final place and size.
            if (!m_dialogCapture.empty() && frame == m_dialogCaptureFrame &&
                m_dialogsShown == m_dialogCaptureIndex) {
                std::vector<uint8_t> rgb;
                int width = 0;
                int height = 0;
                if (host.ReadDrawnFrame(rgb, width, height)) {
                    WritePpm(m_dialogCapture.c_str(), rgb, width, height);
                }
                // Emptying the path ends the capture after one attempt, even when no drawn frame
                // could be read.
                m_dialogCapture.clear();
            }
            // Comes last, so the report line and the picture are taken before this frame's
            // scripted step is handed out.
            m_dialogInput.OnDialogFrame(frame);
        });
    });
}

void RunHooks::InstallFrameHook()
{
    m_app.SetFrameHook([this](int frames) { OnFrame(frames); });
}

// Here frames is the number of frames run so far. Values the exit report needs are refreshed on
// each call, because the window and the loader may be gone by the time it is written.
void RunHooks::OnFrame(int frames)
{
    m_framesRun = frames;
    // The host lives as long as the frames run.
    if (m_dialogHost != nullptr)
        m_dialogFontsBegun = m_dialogFontsBegun || m_dialogHost->AreFontsBegun();
    if (!m_dialogReport.sawFrame) {
        m_dialogReport.sawFrame = true;
        m_dialogReport.mod = CGeneral::GetInstance()->GetModFolder().GetString();
        m_dialogReport.title = CStageManager::GetInstance()->GetTitle().GetString();
    }
    // Frames run only once a scene exists, so the scene manager is there to ask; the frame
    // that took a start request has a loader running, which sets the id.
    if (!CGeneral::GetInstance()->IsLoaderRunning()) {
        m_stageLoader = CSceneManager::GetInstance()->GetStageLoaderThreadId();
    }
    if (const CAppFrameWnd* frame = m_app.GetMainWnd()) {
        m_refusedCloses = frame->GetRefusedCloseCount();
    }
    CAppWindow* window = CAppWindow::GetInstance();
    if (window != nullptr) {
        // Without a window the last known size stays, and that is what the report prints.
        window->GetClientSize(m_lastWidth, m_lastHeight);
    }
    for (const auto& [shotFrame, shotPath] : m_screenshots) {
        // The request has to go out one frame early. For "30:a.ppm" it is made when frames is 29,
        // and the picture is written when frames is 30.
        if (frames + 1 == shotFrame) {
            // Frames are kept only now and then; the one asked for must be kept.
            RequestKeptFrame(CGeneral::GetInstance()->GetDevice());
        }
        if (frames == shotFrame) {
            WriteKeptFrame(shotPath.c_str());
        }
    }
    // The test for equality posts the close once, not again on each later frame.
    if (m_closeFrames > 0 && frames == m_closeFrames && window != nullptr) {
        window->PostClose();
    }
    m_gameInput.OnFrame(frames);
    if (IsSet(m_report)) {
        std::vector<std::string> lines = OverlayLines();
        // Hidden text gives an empty list, which differs from the last one and is stored without
        // adding a line. The same text shown again later is therefore reported again.
        if (lines != m_overlayLines) {
            for (const std::string& line : lines) {
                m_overlayShown.push_back("overlay " + std::to_string(frames) + " \"" + line + "\"");
            }
            m_overlayLines = std::move(lines);
        }
    }
    KeepCheckpoints(frames);
    if (m_entityTrace != nullptr && !CGeneral::GetInstance()->IsLoaderRunning()) {
        TraceEntities(frames);
    }
}

// Does nothing until the next checkpoint is due and no loader runs. The test against the list's
// size comes first, so the index never reads past the end.
void RunHooks::KeepCheckpoints(int frames)
{
    // A stage loader empties the state store and sets the switches on its own thread.
    if (m_nextCheckpoint == m_checkpointFrames.size() || m_checkpointFrames[m_nextCheckpoint] > frames ||
        CGeneral::GetInstance()->IsLoaderRunning())
        return;
    // Read once for all checkpoints that are due. If 120 and 121 both fell into a load, frame 122
    // writes the same state under both numbers, each with read_at=122.
    const std::vector<std::string> state = PlayStateLines();
    for (; m_nextCheckpoint < m_checkpointFrames.size() && m_checkpointFrames[m_nextCheckpoint] <= frames;
         ++m_nextCheckpoint) {
        const std::string prefix = "checkpoint " + std::to_string(m_checkpointFrames[m_nextCheckpoint]) + " ";
        m_checkpointLines.push_back(prefix + "read_at=" + std::to_string(frames));
        for (const std::string& line : state)
            m_checkpointLines.push_back(prefix + line);
    }
}

void RunHooks::TraceEntities(int frames)
{
    for (const CEntity* entity : CEntityManager::GetInstance()->GetEntities()) {
        const CDoubleVector p = entity->GetPosition();
        const CDoubleVector f = entity->GetDirection();
        // An entity may have no action. Its name is then written as "", so the line keeps its last
        // column.
        const CAction* action = entity->GetAction();
        std::fprintf(m_entityTrace, "%d \"%s\" %.4f %.4f %.4f %.4f %.4f \"%s\"\n", frames,
                     entity->GetName().GetString(), p.x, p.y, p.z, f.x, f.z,
                     action != nullptr ? action->GetActionName().GetString() : "");
    }
    const CCamera* camera = CCamera::GetInstance();
    const CDoubleVector eye = camera->GetEye();
    const CDoubleVector lookAt = camera->GetLookAt();
    std::fprintf(m_entityTrace, "%d camera %.4f %.4f %.4f %.4f %.4f %.4f\n", frames, eye.x, eye.y, eye.z,
                 lookAt.x, lookAt.y, lookAt.z);
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    for (const CObjParts* object : objects) {
        // The name is all that identifies an object in the trace, so nameless ones are left out.
        if (object->GetName().IsEmpty())
            continue;
        const CDoubleVector p = object->GetPosition();
        const CBacklightParameter& glow = object->GetBacklight();
        std::fprintf(m_entityTrace, "%d object \"%s\" %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", frames,
                     object->GetName().GetString(), p.x, p.y, p.z, glow.fSize, glow.fRed, glow.fGreen,
                     glow.fBlue);
    }
    for (TBillboardDesc& group : CBillboardManager::GetInstance()->GetLastLayer()) {
        for (const auto& billboard : group.billboards) {
            const CDoubleVector at(billboard->vecPosition);
            std::fprintf(m_entityTrace, "%d billboard \"%s\" %.4f %.4f %.4f\n", frames,
                         group.strTexture.GetString(), at.x, at.y, at.z);
        }
    }
    for (const auto& [low, high] : GetInputPadRumbles())
        std::fprintf(m_entityTrace, "%d pad %d %d\n", frames, static_cast<int>(low), static_cast<int>(high));
}

// Has to run while the game's singletons still exist, since the report asks the scene manager, the
// state store and the switches for their values.
void RunHooks::Finish()
{
    if (m_entityTrace != nullptr) {
        std::fclose(m_entityTrace);
        m_entityTrace = nullptr;
    }
    if (IsSet(m_report)) {
        // Removed before the report is written, because WriteExitReport goes through m_messages
        // without taking the mutex.
        CGeneral::SetMessageHook(nullptr);
        WriteExitReport();
    }
    if (m_recordSound) {
        WriteLines(m_soundRecording, CSoundRecording::Lines());
    }
}

// Must be called on the main thread, as the calling thread's id is what it prints as main_thread.
void RunHooks::WriteExitReport() const
{
    FILE* file = std::fopen(m_report, "w");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "frames=%d width=%d height=%d\n", m_framesRun, m_lastWidth, m_lastHeight);
    std::fprintf(file, "main_thread=%s stage_loader_thread=%s\n",
                 ThreadIdText(std::this_thread::get_id()).c_str(), ThreadIdText(m_stageLoader).c_str());
    // The atomic cannot be passed to a variadic function as it is, so its value is loaded first.
    std::fprintf(file, "refused_closes=%d\n", m_refusedCloses.load());
    const int loaderPresents =
        m_stageLoader == std::thread::id() ? 0 : CFieldLoader::GetInstance()->GetPresentCount(m_stageLoader);
    std::fprintf(file, "loader_presents=%d\n", loaderPresents);
    std::fprintf(file, "dialog_fonts=%d\n", m_dialogFontsBegun ? 1 : 0);
    for (const std::string& line : PlayStateLines()) {
        std::fprintf(file, "%s\n", line.c_str());
    }
    std::fprintf(file, "profile_target \"%s\"\n", CCheat::GetInstance()->GetProfileTarget().GetString());
    for (const std::string& line : m_dialogReport.dialogs) {
        std::fprintf(file, "%s\n", line.c_str());
    }
    // With no frame run, the line is left out instead of showing an empty folder and title.
    if (m_dialogReport.sawFrame) {
        std::fprintf(file, "mod=\"%s\" title=\"%s\"\n", m_dialogReport.mod.c_str(), m_dialogReport.title.c_str());
    }
    for (const std::string& message : m_messages) {
        std::fprintf(file, "message %s\n", message.c_str());
    }
    for (const std::string& line : m_overlayShown) {
        std::fprintf(file, "%s\n", line.c_str());
    }
    for (const std::string& line : m_checkpointLines) {
        std::fprintf(file, "%s\n", line.c_str());
    }
    std::fclose(file);
}
