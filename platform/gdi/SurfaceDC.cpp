/*
 * Creates and deletes the device contexts of a device's back buffer, and drops the device's glyph
 * atlas when asked. Each function does its work under the font engine's lock.
 */
#include "platform/gdi/SurfaceDC.h"

#include <mutex>

#include "platform/gdi/CGdiDC.h"
#include "platform/gdi/CGdiHandles.h"
#include "platform/gdi/CTextRenderer.h"

HRESULT CreateSurfaceDC(IDirect3DDevice9* device, UINT width, UINT height, HDC* out)
{
    if (!out) {
        return D3DERR_INVALIDCALL;
    }
    *out = nullptr;
    // The output is already null here, so a rejected call leaves no stale handle behind.
    if (!device || width == 0 || height == 0) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard<std::recursive_mutex> lock(CFontEngine::Instance().Mutex());
    *out = (new CGdiDC(device, width, height))->Handle();
    return D3D_OK;
}

HRESULT ReleaseSurfaceDC(HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(CFontEngine::Instance().Mutex());
    CGdiDC* context = CGdiHandles::Instance().DC(dc);
    // An unknown handle is refused before anything is deleted.
    if (!context) {
        return D3DERR_INVALIDCALL;
    }
    delete context;
    return D3D_OK;
}

void ReleaseSurfaceDCResources(IDirect3DDevice9* device)
{
    std::lock_guard<std::recursive_mutex> lock(CFontEngine::Instance().Mutex());
    CTextRenderer::ForgetDevice(device);
}
