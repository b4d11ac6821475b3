#pragma once
// The textures and the 2D screen rectangles. Completed by the texture subsystem; until
// then no texture binds.

#include "platform/win32/WinTypes.h"

class CTextureManager {
public:
    static CTextureManager* GetInstance()
    {
        static CTextureManager instance;
        return &instance;
    }

    virtual ~CTextureManager() = default;
    CTextureManager(const CTextureManager&) = delete;
    CTextureManager& operator=(const CTextureManager&) = delete;

    // Binds the texture of that file name; 1 when bound.
    BOOL SetTexture(const char* /*name*/) { return FALSE; }
    // Draws the bound texture on a pixel rectangle (left, top, right, bottom) with the four
    // texture coordinates (u, v pairs: top-left, top-right, bottom-left, bottom-right),
    // alpha 0..1 and a colour with red in the lowest byte.
    BOOL DrawScreenRect(LONG /*left*/, LONG /*top*/, LONG /*right*/, LONG /*bottom*/,
                        float /*u0*/, float /*v0*/, float /*u1*/, float /*v1*/,
                        float /*u2*/, float /*v2*/, float /*u3*/, float /*v3*/,
                        float /*alpha*/, DWORD /*color*/)
    {
        return TRUE;
    }
    void RemoveAll() {}
    void LoadMultiTextures() {}

private:
    CTextureManager() = default;
};
