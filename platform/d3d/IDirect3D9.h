/*
 * Declares the entry point of the Direct3D layer, through which a program asks what an adapter can
 * do and then obtains a device. The usual path runs from Direct3DCreate9 through the adapter, mode
 * and format queries to CreateDevice, which hands the device back through its last parameter. Most
 * calls report success as an HRESULT and deliver data through pointers, while the counts are
 * returned directly.
 */
#pragma once
// The Direct3D 9 object: adapters, their modes and capabilities, and device creation.

#include "platform/d3d/IDirect3DDevice9.h"

class IDirect3D9 {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* pIdentifier) = 0;
    virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
    // As in Direct3D, `mode` counts from 0 up to one less than GetAdapterModeCount gives for the
    // same format.
    virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                    D3DFORMAT backBufferFormat, BOOL windowed) = 0;
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT surfaceFormat,
                                               BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType,
                                               DWORD* pQualityLevels) = 0;
    virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* pCaps) = 0;
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND hFocusWindow, DWORD behaviorFlags,
                                 D3DPRESENT_PARAMETERS* pPresentationParameters,
                                 IDirect3DDevice9** ppReturnedDeviceInterface) = 0;

protected:
    // Protected, so code holding an interface pointer cannot delete the object and has to give up
    // its reference through Release.
    virtual ~IDirect3D9() = default;
};

using LPDIRECT3D9 = IDirect3D9*;

// The Direct3D object of the OpenGL device; its devices draw into the program's SDL window.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);
