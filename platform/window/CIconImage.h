#pragma once
// An icon for the window title bar: the picture behind an HICON. Read from a .bmp or from
// an .ico whose images are BMP (DIB) entries; PNG entries are not read.

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "platform/window/WinWindow.h"

class CIconImage {
public:
    // The icon at index of the file (an .ico or .bmp holds one: index 0), or nullptr.
    static CIconImage* LoadFromFile(const char* path, UINT index);
    // Decodes .ico or .bmp bytes; nullptr when they hold no readable icon.
    static CIconImage* LoadFromMemory(std::string_view bytes, UINT index);
    // nullptr for a handle that is not a live icon.
    static CIconImage* FromHandle(HICON icon);

    ~CIconImage();
    CIconImage(const CIconImage&) = delete;
    CIconImage& operator=(const CIconImage&) = delete;

    HICON GetHandle() { return reinterpret_cast<HICON>(this); }
    // ARGB8888 pixels.
    SDL_Surface* GetSurface() const { return m_surface; }

private:
    explicit CIconImage(SDL_Surface* surface);
    static SDL_Surface* DecodeIco(std::string_view bytes);
    static SDL_Surface* DecodeDib(std::string_view dib);

    SDL_Surface* m_surface;
};
