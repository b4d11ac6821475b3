// The program's entry point: builds the one application object and runs it.
//
// Tools and tests watch a run through environment variables of ours:
//   TARVIN_SPLASH_CAPTURE=<file>      the frame start-up presents with the splash picture is
//                                     written to <file> as a binary PPM (top row first);
//   TARVIN_SCREENSHOT=<frame>:<file>  the frame presented last when <frame> (2 or more) frames have run
//                                     is written to <file> the same way (to look at the game
//                                     without a screen);
//   TARVIN_CLOSE_AFTER_FRAMES=<n>     a window close event is sent after n frames;
//   TARVIN_EXIT_REPORT=<file>         "frames=<n> width=<w> height=<h>" of the last frame is
//                                     written to <file> when the program ends.
#include "engine/CApp.h"
#include "engine/CAppForm.h"
#include "engine/CAppFrameWnd.h"
#include "engine/CGeneral.h"
#include "platform/d3d/DeviceExtras.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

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
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "%s: cannot be written\n", path);
        return false;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    return std::fclose(file) == 0 && written;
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

}  // namespace

int main(int argc, char** argv)
{
    CApp app(argc, argv);

    const char* capture = std::getenv("TARVIN_SPLASH_CAPTURE");
    if (capture != nullptr && capture[0] != '\0') {
        const std::string path = capture;
        CAppForm::SetSplashHook([path] { WriteKeptFrame(path.c_str()); });
    }
    int screenshotFrame = 0;
    std::string screenshotPath;
    const char* screenshot = std::getenv("TARVIN_SCREENSHOT");
    if (screenshot != nullptr && screenshot[0] != '\0' &&
        !ParseScreenshotRequest(screenshot, screenshotFrame, screenshotPath)) {
        std::fprintf(stderr, "TARVIN_SCREENSHOT: expected <frame>:<file>, got \"%s\"\n", screenshot);
    }
    const char* closeAfter = std::getenv("TARVIN_CLOSE_AFTER_FRAMES");
    const int closeFrames = closeAfter != nullptr ? std::atoi(closeAfter) : 0;
    int framesRun = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    app.SetFrameHook([&](int frames) {
        framesRun = frames;
        CAppWindow* window = CAppWindow::GetInstance();
        if (window != nullptr) {
            window->GetClientSize(lastWidth, lastHeight);
        }
        if (screenshotFrame > 0 && frames + 1 == screenshotFrame) {
            // Frames are kept only now and then; the one asked for must be kept.
            RequestKeptFrame(CGeneral::GetInstance()->GetDevice());
        }
        if (screenshotFrame > 0 && frames == screenshotFrame) {
            WriteKeptFrame(screenshotPath.c_str());
        }
        if (closeFrames > 0 && frames == closeFrames && window != nullptr) {
            window->PostClose();
        }
    });

    const int code = app.Run();

    const char* report = std::getenv("TARVIN_EXIT_REPORT");
    if (report != nullptr && report[0] != '\0') {
        if (FILE* file = std::fopen(report, "w")) {
            std::fprintf(file, "frames=%d width=%d height=%d\n", framesRun, lastWidth, lastHeight);
            std::fclose(file);
        }
    }
    return code;
}
