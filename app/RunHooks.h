#pragma once
// The run hooks: environment variables through which tools and tests watch and drive a run
// of the real program. Unset, each one changes nothing.
//
//   TARVIN_SPLASH_CAPTURE=<file>      the frame start-up presents with the splash picture is
//                                     written to <file> as a binary PPM (top row first);
//   TARVIN_SCREENSHOT=<frame>:<file>  the frame presented last when <frame> (2 or more) frames have run
//                                     is written to <file> the same way (to look at the game
//                                     without a screen); several requests separated by commas
//                                     ("30:a.ppm,120:b.ppm") keep a sequence from one run;
//   TARVIN_CLOSE_AFTER_FRAMES=<n>     a window close event is sent after n frames;
//   TARVIN_CLOSE_DURING_LOAD=1        the first stage load, before it reads the stage's files,
//                                     sends a window close from the loader thread and holds
//                                     the load until the main thread has refused it (5 s at
//                                     most); the load then goes on, and the close is carried
//                                     out when it ends;
//   TARVIN_DIALOG_INPUT=<steps>       keys and clicks pushed into the event queue, one step at a
//                                     time, while a dialog or message box is open: "up",
//                                     "down", "return", "escape", "click:<x>:<y>",
//                                     "double:<x>:<y>" (a double click), "text:<characters>"
//                                     (typed, "%XX" for a byte), "close" (the window's close
//                                     box) separated by spaces
//                                     (platform/dialog/CDialogInputScript.h);
//   TARVIN_DIALOG_CAPTURE=<file>      the first dialog's picture in the window, once drawn, is
//                                     written to <file> as a binary PPM (top row first);
//                                     "<n>:<file>" the picture of the n-th dialog shown
//                                     (counted from 1, message boxes among them),
//                                     "<n>@<frame>:<file>" at that frame of it (from 0;
//                                     3 unless given);
//   TARVIN_GAME_INPUT=<script>        keys and mouse steps pushed into the event queue between
//                                     game frames, so they travel the event pump, the input
//                                     layer and the console as the player's do: "<frame>:<step>,..." groups
//                                     separated by spaces, a step "+<key>" (down), "-<key>" (up)
//                                     or "<key>" (down for one frame), keys by SDL scancode name
//                                     with "_" for a space ("Left_Ctrl"); and a game pad plugged
//                                     in after the first frame: "+Pad.b", "-Pad.b", "Pad.a",
//                                     "Pad.leftx=-32768"; and the mouse at pixels of the
//                                     window: "Mouse.to=<x>/<y>" (the pointer moves there),
//                                     "+Mouse.left", "-Mouse.left", "Mouse.left" (a click held
//                                     for one frame), the same with "right", and
//                                     "Mouse.left.double", "Mouse.right.double" (a double
//                                     click) (platform/window/CGameInputScript.h);
//   TARVIN_SOUND_RECORDING=<file>     the sound layer's calls, recorded from start-up on
//                                     (platform/sound/CSoundRecording.h), written to <file>
//                                     one a line when the program ends;
//   TARVIN_STOP_BETWEEN_SAVE_RENAMES=<file>
//                                     a game save, once its slot file is renamed into place
//                                     and before its companion is, writes the process id to
//                                     <file> and waits there until the process is killed (a
//                                     test kills it to show the next start finishes the
//                                     save);
//   TARVIN_FAIL_DIRECT3D=1            the Direct3D object cannot be created: start-up fails
//                                     with its error box;
//   TARVIN_CHECKPOINTS=<frame>,...    with TARVIN_EXIT_REPORT: after each frame named (1 or
//                                     more) the stage key, the state store and the switches
//                                     are kept for the exit report ("120,600,1500"). The
//                                     frame that starts a stage load leaves the state to the
//                                     loader thread: a checkpoint named there is read after
//                                     the next frame, the loaded stage's first;
//   TARVIN_EXIT_REPORT=<file>         written to <file> when the program ends:
//                                       frames=<n> width=<w> height=<h>     (of the last frame)
//                                       main_thread=<id> stage_loader_thread=<id or none>
//                                       refused_closes=<n>                  (closes refused
//                                                                           during loads)
//                                       loader_presents=<n>                 (presents the
//                                                                           loading screen
//                                                                           made on the stage
//                                                                           loader thread)
//                                       dialog_fonts=<0/1>                  (whether the dialogs'
//                                                                           fonts were made or
//                                                                           begun: a console,
//                                                                           an editor menu or a
//                                                                           dialog was reached)
//                                       stage_key "<key>"                   (the scene
//                                                                           manager's stage
//                                                                           key at exit)
//                                       state "<key>" "<value>"             (the mission state
//                                                                           store, key order)
//                                       switch <name> <enabled 0/1> <value> (every developer
//                                                                           switch, table order)
//                                       profile_target "<name>"             (the entity whose
//                                                                           profile the console
//                                                                           shows; "" for none)
//                                       dialog <class> "<caption>" game_frames=<n> presented=<0/1>
//                                                                           (every dialog and box
//                                                                           opened, in order:
//                                                                           frames run before it,
//                                                                           whether the device
//                                                                           had shown a frame)
//                                       box "<text>"                        (after a message
//                                                                           box's line: its
//                                                                           text, a line break
//                                                                           written "\n")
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
//                                       checkpoint <n> read_at=<frame>      (each checkpoint
//                                                                           asked for, in frame
//                                                                           order, and the frame
//                                                                           it was read after;
//                                                                           then its own lines:)
//                                       checkpoint <n> stage_key "<key>"
//                                       checkpoint <n> state "<key>" "<value>"
//                                       checkpoint <n> switch <name> <enabled 0/1> <value>
//                                                                           (none for a frame
//                                                                           the run never
//                                                                           reached)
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
//
// New hooks go here too, so that main() stays the program's start-up.

#include "platform/dialog/CDialogInputScript.h"
#include "platform/window/CGameInputScript.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CApp;
class CImGuiDialogHost;

class RunHooks {
public:
    // Reads the environment and installs the hooks it asks for on `app` and the game's
    // classes. Lives as long as the run: the hooks call back into it.
    explicit RunHooks(CApp& app);
    ~RunHooks();
    RunHooks(const RunHooks&) = delete;
    RunHooks& operator=(const RunHooks&) = delete;

    // After the run: writes what the hooks kept (the entity trace is closed, then the exit
    // report and the sound recording are written).
    void Finish();

private:
    // What the exit report tells of dialogs and of the MOD the game ran with.
    struct DialogReport {
        std::vector<std::string> dialogs;
        bool sawFrame = false;
        std::string mod;
        std::string title;
    };

    void InstallDialogHostHook();
    void InstallFrameHook();
    void OnFrame(int frames);
    void TraceEntities(int frames);
    void KeepCheckpoints(int frames);
    void WriteExitReport() const;

    CApp& m_app;
    std::vector<std::pair<int, std::string>> m_screenshots;
    CDialogInputScript m_dialogInput;
    CGameInputScript m_gameInput;
    const char* m_soundRecording = nullptr;
    bool m_recordSound = false;
    std::string m_dialogCapture;
    // Which dialog's picture is captured, counted from 1 in the order they were shown, and
    // at which of its frames: a few frames in, a dialog has its final place and size.
    size_t m_dialogCaptureIndex = 1;
    int m_dialogCaptureFrame = 3;
    // The dialogs shown so far (the report's lines also hold the message boxes' texts).
    size_t m_dialogsShown = 0;
    // Message lines come from the loader threads too.
    std::mutex m_messagesMutex;
    std::vector<std::string> m_messages;
    const char* m_report = nullptr;
    int m_closeFrames = 0;
    int m_framesRun = 0;
    std::FILE* m_entityTrace = nullptr;
    int m_lastWidth = 0;
    int m_lastHeight = 0;
    std::vector<std::string> m_overlayShown;   // "overlay <frame> "<line>"" report lines
    std::vector<std::string> m_overlayLines;   // what the overlay showed after the last frame
    std::vector<int> m_checkpointFrames;       // asked for, ascending, each once
    size_t m_nextCheckpoint = 0;               // the first of them not read yet
    std::vector<std::string> m_checkpointLines;  // "checkpoint <n> ..." report lines
    std::thread::id m_stageLoader;
    // Set by frames, and by the loader thread when it had a close refused.
    std::atomic<int> m_refusedCloses{0};
    DialogReport m_dialogReport;
    // The window's dialog host, while the run's frames run (none when a caller put its own).
    CImGuiDialogHost* m_dialogHost = nullptr;
    // Seen by a game frame or a dialog's frame: the host had begun its fonts.
    bool m_dialogFontsBegun = false;
};
