#pragma once
// The back buffer's device context: IDirect3DSurface9::GetDC / ReleaseDC of the back buffer
// lead here. Text and fills on it are drawn through the device at once.

#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/gdi/GdiTypes.h"

// A device context drawing onto the device's back buffer of this size.
HRESULT CreateSurfaceDC(IDirect3DDevice9* device, UINT width, UINT height, HDC* out);
HRESULT ReleaseSurfaceDC(HDC dc);
// The device is going away: drops the glyph textures kept for it. (An open device context
// holds a reference to its device, so none is left open then.)
void ReleaseSurfaceDCResources(IDirect3DDevice9* device);
