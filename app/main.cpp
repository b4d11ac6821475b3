// The program's entry point: builds the one application object and runs it.
//
// Tools and tests watch a run through three environment variables of ours:
//   TARVIN_SPLASH_CAPTURE=<file>  the frame start-up presents with the splash picture is
//                                 written to <file> as a binary PPM (top row first);
//   TARVIN_CLOSE_AFTER_FRAMES=<n> a window close event is sent after n frames;
//   TARVIN_EXIT_REPORT=<file>     "frames=<n> width=<w> height=<h>" of the last frame is
//                                 written to <file> when the program ends.
#include "engine/CApp.h"
#include "engine/CAppForm.h"
#include "engine/CAppFrameWnd.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// port: a test hook; the GL back buffer still holds the frame just presented on the
// drivers we test with.
void WriteBackBuffer(const char* path)
{
    CAppWindow* window = CAppWindow::GetInstance();
    if (window == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    window->GetClientSize(width, height);
    if (width <= 0 || height <= 0) {
        return;
    }
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return;
    }
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int row = height - 1; row >= 0; --row) {
        std::fwrite(pixels.data() + static_cast<size_t>(row) * width * 3, 1, static_cast<size_t>(width) * 3, file);
    }
    std::fclose(file);
}

void PushCloseEvent()
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&event);
}

}  // namespace

int main(int argc, char** argv)
{
    CApp app(argc, argv);

    const char* capture = std::getenv("TARVIN_SPLASH_CAPTURE");
    if (capture != nullptr && capture[0] != '\0') {
        const std::string path = capture;
        CAppForm::SetSplashHook([path] { WriteBackBuffer(path.c_str()); });
    }
    const char* closeAfter = std::getenv("TARVIN_CLOSE_AFTER_FRAMES");
    const int closeFrames = closeAfter != nullptr ? std::atoi(closeAfter) : 0;
    int framesRun = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    app.SetFrameHook([&](int frames) {
        framesRun = frames;
        if (CAppWindow* window = CAppWindow::GetInstance()) {
            window->GetClientSize(lastWidth, lastHeight);
        }
        if (closeFrames > 0 && frames == closeFrames) {
            PushCloseEvent();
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
