/*
 * Answers the questions a Direct3D 9 program asks before it has a device, then makes the device on
 * an SDL window. There is one adapter, number 0, and its single display format is X8R8G8B8. Mode
 * queries ask CSdlWindow afresh on each call, while the renderer name and the caps come from GL if
 * a context is current and from fixed values otherwise. The object stores no answers, so queries
 * need no particular order. CreateDevice finds the window, makes sure of its GL context and hands
 * over to CGlDevice9::Create.
 */
#include "platform/d3d/CGlDirect3D9.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/d3d/CGlDevice9.h"
#include "platform/d3d/D3D9DefaultCaps.h"
#include "platform/d3d/D3D9Unsupported.h"
#include "platform/d3d/D3DFormatInfo.h"
#include "platform/window/CSdlWindow.h"

namespace {

// port: every desktop mode is offered as X8R8G8B8; GL converts whatever the display uses.
constexpr D3DFORMAT kAdapterFormat = D3DFMT_X8R8G8B8;

std::vector<D3DDISPLAYMODE> AdapterModes()
{
    std::vector<D3DDISPLAYMODE> modes;
    for (const AppDisplayMode& m : CSdlWindow::GetDisplayModes()) {
        // A size that is not positive must go before the casts below: -1 as a UINT would be
        // offered as a mode 4294967295 pixels wide.
        if (m.width > 0 && m.height > 0) {
            modes.push_back(D3DDISPLAYMODE{static_cast<UINT>(m.width), static_cast<UINT>(m.height),
                                           static_cast<UINT>(m.refreshRate), kAdapterFormat});
        }
    }
    return modes;
}

bool IsDepthFormat(D3DFORMAT format)
{
    return format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D16;
}

// A8R8G8B8 is accepted for back buffers and render targets although the adapter format must be
// X8R8G8B8, so the two tests are not interchangeable.
bool IsBackBufferFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8;
}

} // namespace

IDirect3D9* Direct3DCreate9(UINT /*sdkVersion*/)
{
    return new CGlDirect3D9();
}

UINT CGlDirect3D9::GetAdapterCount()
{
    return 1;
}

HRESULT CGlDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* pIdentifier)
{
    if (adapter != 0 || !pIdentifier) {
        return D3DERR_INVALIDCALL;
    }
    // Zeroed first, so the fields not filled below (IDs, version, GUID) read as zero rather than
    // as the caller's old memory.
    std::memset(pIdentifier, 0, sizeof *pIdentifier);
    std::snprintf(pIdentifier->Driver, sizeof pIdentifier->Driver, "OpenGL");
    const char* renderer = nullptr;
    // glGetString needs a current context. Without one, or if GL returns null, the description
    // falls back to "OpenGL".
    if (SDL_GL_GetCurrentContext()) {
        renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    }
    std::snprintf(pIdentifier->Description, sizeof pIdentifier->Description, "%s", renderer ? renderer : "OpenGL");
    std::snprintf(pIdentifier->DeviceName, sizeof pIdentifier->DeviceName, "DISPLAY1");
    return D3D_OK;
}

UINT CGlDirect3D9::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    if (adapter != 0 || format != kAdapterFormat) {
        return 0;
    }
    return static_cast<UINT>(AdapterModes().size());
}

HRESULT CGlDirect3D9::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* pMode)
{
    if (adapter != 0 || format != kAdapterFormat || !pMode) {
        return D3DERR_INVALIDCALL;
    }
    // The list is built again for every index, so enumerating n modes queries the window layer n
    // times after the count. If the displays change in between, an index below the earlier count
    // can be out of range, which the check below turns into a failure. With three modes, 0 to 2
    // succeed and 3 fails.
    const std::vector<D3DDISPLAYMODE> modes = AdapterModes();
    if (mode >= modes.size()) {
        return D3DERR_INVALIDCALL;
    }
    *pMode = modes[mode];
    return D3D_OK;
}

HRESULT CGlDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* pMode)
{
    if (adapter != 0 || !pMode) {
        return D3DERR_INVALIDCALL;
    }
    const AppDisplayMode desktop = CSdlWindow::GetDesktopMode();
    if (desktop.width <= 0 || desktop.height <= 0) {
        return D3DERR_NOTAVAILABLE;
    }
    *pMode = D3DDISPLAYMODE{static_cast<UINT>(desktop.width), static_cast<UINT>(desktop.height),
                            static_cast<UINT>(desktop.refreshRate), kAdapterFormat};
    return D3D_OK;
}

HRESULT CGlDirect3D9::CheckDeviceType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                      D3DFORMAT backBufferFormat, BOOL)
{
    // port: one hardware device; no reference rasterizer to fall back to.
    if (adapter != 0 || deviceType != D3DDEVTYPE_HAL || adapterFormat != kAdapterFormat ||
        !IsBackBufferFormat(backBufferFormat)) {
        // A format or device type that is not offered gives NOTAVAILABLE, not INVALIDCALL, so a
        // caller can tell "try another combination" from a wrong argument.
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

HRESULT CGlDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                        D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter != 0 || deviceType != D3DDEVTYPE_HAL || adapterFormat != kAdapterFormat) {
        return D3DERR_NOTAVAILABLE;
    }
    // Depth usage is decided first and is granted to surfaces alone. After it, a texture passes
    // only without render-target usage and a surface only with it. So a render-target texture, or
    // a plain surface with usage 0, drops through to NOTAVAILABLE at the end.
    if (usage & D3DUSAGE_DEPTHSTENCIL) {
        return resourceType == D3DRTYPE_SURFACE && IsDepthFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    if (resourceType == D3DRTYPE_TEXTURE && (usage & D3DUSAGE_RENDERTARGET) == 0) {
        return D3DIsTextureFormatSupported(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    if (resourceType == D3DRTYPE_SURFACE && (usage & D3DUSAGE_RENDERTARGET)) {
        return IsBackBufferFormat(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    return D3DERR_NOTAVAILABLE;
}

HRESULT CGlDirect3D9::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT, BOOL,
                                                 D3DMULTISAMPLE_TYPE multiSampleType, DWORD* pQualityLevels)
{
    // Agrees with CreateDevice, which refuses the same sample types. On success one quality level
    // is reported, so 0 is the only valid quality; on failure the caller's count is left
    // untouched.
    if (adapter != 0 || deviceType != D3DDEVTYPE_HAL || multiSampleType != D3DMULTISAMPLE_NONE) {
        return D3DERR_NOTAVAILABLE;
    }
    if (pQualityLevels) {
        *pQualityLevels = 1;
    }
    return D3D_OK;
}

HRESULT CGlDirect3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                             D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat)
{
    if (adapter != 0 || deviceType != D3DDEVTYPE_HAL || adapterFormat != kAdapterFormat ||
        !IsBackBufferFormat(renderTargetFormat) || !IsDepthFormat(depthStencilFormat)) {
        return D3DERR_NOTAVAILABLE;
    }
    return D3D_OK;
}

HRESULT CGlDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* pCaps)
{
    if (adapter != 0 || !pCaps) {
        return D3DERR_INVALIDCALL;
    }
    if (deviceType != D3DDEVTYPE_HAL) {
        return D3DERR_NOTAVAILABLE;
    }
    // Before a device exists the driver may not be current yet: answer what GL 2.1 always has.
    bool rangeFog = false;
    // These defaults stand when no context is current: 2048 texels and no range fog. The same
    // query can therefore give other caps once a window's context is current on this thread.
    GLint maxSize = 2048;
    if (SDL_GL_GetCurrentContext()) {
        rangeFog = epoxy_has_gl_extension("GL_NV_fog_distance");
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    }
    *pCaps = D3DMakeCaps(true, rangeFog, static_cast<DWORD>(maxSize));
    return D3D_OK;
}

HRESULT CGlDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND hFocusWindow, DWORD,
                                   D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** ppDevice)
{
    if (!ppDevice) {
        return D3DERR_INVALIDCALL;
    }
    *ppDevice = nullptr;
    if (adapter != 0 || !pp) {
        return D3DERR_INVALIDCALL;
    }
    if (deviceType != D3DDEVTYPE_HAL) {
        return D3DERR_NOTAVAILABLE;
    }
    if (pp->MultiSampleType != D3DMULTISAMPLE_NONE) {
        D3DLogUnsupportedOnce("CreateDevice with multisampling");
        return D3DERR_NOTAVAILABLE;
    }
    // The device window wins over the focus window, which is used only when hDeviceWindow is null.
    CSdlWindow* window = CSdlWindow::FromHwnd(pp->hDeviceWindow ? pp->hDeviceWindow : hFocusWindow);
    if (!window || !window->IsCreated()) {
        return D3DERR_INVALIDCALL;
    }
    // CGlDevice9::Create requires the context to be current on the calling thread, so it is
    // acquired here if this window does not own it yet. The output pointer is already null by now,
    // so a failure leaves the caller no stale device.
    if (!window->IsContextOwner() && !window->AcquireContext()) {
        return D3DERR_NOTAVAILABLE;
    }
    return CGlDevice9::Create(window->GetWindow(), window->GetContext(), this, pp, ppDevice);
}
