/*
 * Forwards each extra call to the GL device behind an interface pointer. Every entry point first
 * narrows the pointer with AsGlDevice, and a null result turns the call into a no-op or a failure
 * answer.
 */
#include "platform/d3d/DeviceExtras.h"

#include "platform/d3d/CGlDevice9.h"

namespace {

CGlDevice9* AsGlDevice(IDirect3DDevice9* device)
{
    return device != nullptr ? dynamic_cast<CGlDevice9*>(device) : nullptr;
}

} // namespace

HRESULT PresentKeptFrame(IDirect3DDevice9* device)
{
    CGlDevice9* gl = AsGlDevice(device);
    return gl != nullptr ? gl->PresentKeptFrame() : D3DERR_INVALIDCALL;
}

void SetKeptFrameInterval(IDirect3DDevice9* device, DWORD milliseconds)
{
    if (CGlDevice9* gl = AsGlDevice(device)) {
        gl->SetKeepInterval(milliseconds);
    }
}

void RequestKeptFrame(IDirect3DDevice9* device)
{
    if (CGlDevice9* gl = AsGlDevice(device)) {
        gl->RequestKeepFrame();
    }
}

void PaceDrawing(IDirect3DDevice9* device, unsigned spansAhead)
{
    if (CGlDevice9* gl = AsGlDevice(device)) {
        gl->PaceDrawing(spansAhead);
    }
}

void InvalidateDeviceStateCache(IDirect3DDevice9* device)
{
    if (CGlDevice9* gl = AsGlDevice(device)) {
        gl->InvalidateGlState();
    }
}

BOOL ReadKeptFrame(IDirect3DDevice9* device, std::vector<uint8_t>& rgb, int& width, int& height)
{
    // The outputs are reset before the device is looked at, so a caller that reuses its buffer
    // gets no stale picture when the pointer is not a GL device.
    rgb.clear();
    width = 0;
    height = 0;
    CGlDevice9* gl = AsGlDevice(device);
    return gl != nullptr && gl->ReadKeptFrame(rgb, width, height) ? TRUE : FALSE;
}
