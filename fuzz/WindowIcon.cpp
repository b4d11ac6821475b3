// The window icon is the file the scenario table's "__scenario" line names, in a content
// folder anyone can write: whatever the file holds, start-up must take it as the window's
// icon (or leave the icon as it was) as it does when the scenario opens, and destroy it
// again.
#include "engine/CGeneral.h"
#include "platform/fs/HostPath.h"
#include "platform/window/CIconImage.h"
#include "platform/window/WinWindow.h"

#include <SDL.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string g_folder;
SDL_Window* g_window = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/tarvin-fuzz-icon-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr)
        std::abort();
    g_folder = made;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(g_folder, ignored);
    });
    // A window of SDL's offscreen driver takes the icon as a desktop's window would.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) == 0)
        g_window = SDL_CreateWindow("fuzz", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = g_folder + "/sample.ico";
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    CGeneral* general = CGeneral::GetInstance();
    general->DestroyWindowIcon();
    HICON icon = ExtractIconA(nullptr, path.c_str(), 0);
    if (icon != nullptr) {
        CIconImage* image = CIconImage::FromHandle(icon);
        SDL_Surface* surface = image != nullptr ? image->GetSurface() : nullptr;
        if (surface != nullptr && g_window != nullptr)
            SDL_SetWindowIcon(g_window, surface);
        general->SetWindowIcon(icon);
    }
    general->DestroyWindowIcon();
    return 0;
}
