// Loaded into the real program with LD_PRELOAD by DialogOpenBench, so that any build of it
// (an older one too) is timed the same way, unchanged: it notes when a mouse press is pushed
// into SDL's queue (the run hooks push the clicks of TARVIN_GAME_INPUT there, as the window
// system would), when a dialog starts taking text input (the dialog host does as it shows its
// first dialog) and when the next frame has been swapped onto the screen, and appends
//   <press to frame ms> <show to frame ms>
// to the file TARVIN_BENCH_DIALOG_TIMES names, one line a dialog shown. With
// TARVIN_BENCH_FRAME_LOG naming a file, every frame swapped onto the screen appends
//   <seconds> <resident kB>
// to it (a monotonic clock, the process's resident memory right after the swap).

#include <SDL.h>
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

double Now()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The process's resident memory in kB; -1 when it could not be read.
long ResidentKb()
{
    long pages = -1;
    long resident = -1;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = -1;
        std::fclose(statm);
    }
    return resident < 0 ? -1 : resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void LogFrame()
{
    static const char* path = std::getenv("TARVIN_BENCH_FRAME_LOG");
    if (path == nullptr || path[0] == '\0')
        return;
    static FILE* file = std::fopen(path, "w");
    if (file == nullptr)
        return;
    std::fprintf(file, "%.6f %ld\n", Now(), ResidentKb());
    std::fflush(file);
}

double g_press = -1.0;
double g_shown = -1.0;

}  // namespace

extern "C" {

int SDL_PushEvent(SDL_Event* event)
{
    static const auto next = Next<int (*)(SDL_Event*)>("SDL_PushEvent");
    if (event != nullptr && event->type == SDL_MOUSEBUTTONDOWN)
        g_press = Now();
    return next(event);
}

void SDL_StartTextInput(void)
{
    static const auto next = Next<void (*)(void)>("SDL_StartTextInput");
    if (g_shown < 0.0)
        g_shown = Now();
    next();
}

void SDL_GL_SwapWindow(SDL_Window* window)
{
    static const auto next = Next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
    next(window);
    LogFrame();
    if (g_shown < 0.0)
        return;
    const double frame = Now();
    const char* path = std::getenv("TARVIN_BENCH_DIALOG_TIMES");
    if (path != nullptr && g_press >= 0.0) {
        if (FILE* file = std::fopen(path, "a")) {
            std::fprintf(file, "%.3f %.3f\n", (frame - g_press) * 1000.0, (frame - g_shown) * 1000.0);
            std::fclose(file);
        }
    }
    g_shown = -1.0;
}

}  // extern "C"
