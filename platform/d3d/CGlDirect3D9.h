/*
 * Declares an object without data members: each answer is worked out during the call from the
 * window layer, the current GL context or fixed rules. Direct3DCreate9 makes it, the capability
 * queries may then be called in any order, and CreateDevice passes the object on to the new device
 * as its owner.
 */
#pragma once
// The Direct3D object of the GL device: one adapter (the GL driver of the SDL window), the
// desktop's display modes, and devices created on the program's window.

#include "platform/d3d/IDirect3D9.h"
#include "platform/d3d/TComObject.h"

class CGlDirect3D9 : public TComObject<IDirect3D9> {
public:
    CGlDirect3D9() = default;

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* pIdentifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* pMode) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* pMode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multiSampleType, DWORD* pQualityLevels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* pCaps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND hFocusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override;

protected:
    // Protected, so code outside the class can neither delete the object directly nor place it on
    // the stack. It has to be made with new, as Direct3DCreate9 does, and given up through its COM
    // reference count.
    ~CGlDirect3D9() override = default;
};
