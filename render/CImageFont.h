#pragma once
// Text drawn with glyphs cut from one texture. Completed by the image-font subsystem;
// until then it has no glyphs.

#include "platform/win32/WinTypes.h"

class CImageFont {
public:
    static CImageFont* GetInstance()
    {
        static CImageFont instance;
        return &instance;
    }

    virtual ~CImageFont() = default;
    CImageFont(const CImageFont&) = delete;
    CImageFont& operator=(const CImageFont&) = delete;

    // Reads an image-font definition file; answers 1 whether or not it exists.
    BOOL Load(const char* /*fileName*/) { return TRUE; }

private:
    CImageFont() = default;
};
