#pragma once
// The device settings the "Direct3D Settings" dialog answers.

#include "platform/d3d/D3D9Enums.h"
#include "platform/window/AppDisplayMode.h"
#include "platform/win32/WinTypes.h"

struct D3DSettings {
    UINT adapter = 0;
    BOOL windowed = TRUE;
    AppDisplayMode fullscreenMode;   // used when not windowed
    D3DFORMAT depthStencilFormat = D3DFMT_D24S8;
    BOOL vsync = TRUE;
};
