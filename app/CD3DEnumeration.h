#pragma once
// The device enumeration of the Direct3D application: the adapters of the Direct3D object,
// their display modes, and for each device type the combinations of adapter format, back
// buffer format and windowed/fullscreen that work, with their depth-stencil formats,
// multisample types, vertex processing types and present intervals.

#include "platform/d3d/D3D9.h"

#include <functional>
#include <vector>

enum VertexProcessingType {
    SOFTWARE_VP,
    MIXED_VP,
    HARDWARE_VP,
    PURE_HARDWARE_VP,
};

class CD3DEnumeration {
public:
    struct DeviceCombo {
        UINT AdapterOrdinal = 0;
        D3DDEVTYPE DevType = D3DDEVTYPE_HAL;
        D3DFORMAT AdapterFormat = D3DFMT_UNKNOWN;
        D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
        bool IsWindowed = false;
        std::vector<D3DFORMAT> DepthStencilFormats;
        std::vector<D3DMULTISAMPLE_TYPE> MultiSampleTypes;
        std::vector<DWORD> MultiSampleQualities;   // quality levels of each type
        std::vector<VertexProcessingType> VertexProcessingTypes;
        std::vector<UINT> PresentIntervals;
    };
    struct DeviceInfo {
        UINT AdapterOrdinal = 0;
        D3DDEVTYPE DevType = D3DDEVTYPE_HAL;
        D3DCAPS9 Caps{};
        std::vector<DeviceCombo> DeviceCombos;
    };
    struct AdapterInfo {
        UINT AdapterOrdinal = 0;
        D3DADAPTER_IDENTIFIER9 AdapterIdentifier{};
        std::vector<D3DDISPLAYMODE> DisplayModes;
        std::vector<DeviceInfo> DeviceInfos;
    };

    // Asked for every vertex processing type of every combination; false drops it.
    using ConfirmDeviceCallback =
        std::function<bool(D3DCAPS9* caps, VertexProcessingType type, D3DFORMAT adapterFormat,
                           D3DFORMAT backBufferFormat)>;

    CD3DEnumeration();

    void SetD3D(IDirect3D9* d3d) { m_pD3D = d3d; }
    // Fills the adapter list; fails with an out-of-memory code only.
    HRESULT Enumerate();
    const std::vector<AdapterInfo>& GetAdapterInfos() const { return m_adapters; }
    const AdapterInfo* FindAdapter(UINT ordinal) const;

    ConfirmDeviceCallback ConfirmDevice;
    // Limits of what is offered.
    UINT AppMinFullscreenWidth = 640;
    UINT AppMinFullscreenHeight = 480;
    UINT AppMinColorChannelBits = 5;
    UINT AppMinAlphaChannelBits = 0;
    UINT AppMinDepthBits = 15;
    UINT AppMinStencilBits = 0;
    bool AppUsesDepthBuffer = false;
    bool AppUsesMixedVP = false;
    bool AppRequiresWindowed = false;
    bool AppRequiresFullscreen = false;

    // Bits per colour channel / alpha / depth / stencil of a format.
    static UINT ColorChannelBits(D3DFORMAT format);
    static UINT AlphaChannelBits(D3DFORMAT format);
    static UINT DepthBits(D3DFORMAT format);
    static UINT StencilBits(D3DFORMAT format);

private:
    void EnumerateDevices(AdapterInfo& adapter, const std::vector<D3DFORMAT>& adapterFormats);
    void EnumerateDeviceCombos(DeviceInfo& device, const std::vector<D3DFORMAT>& adapterFormats);
    void BuildDepthStencilFormats(DeviceCombo& combo);
    void BuildMultiSampleTypes(DeviceCombo& combo);
    void BuildVertexProcessingTypes(const DeviceInfo& device, DeviceCombo& combo);
    void BuildPresentIntervals(const DeviceInfo& device, DeviceCombo& combo);

    IDirect3D9* m_pD3D = nullptr;
    std::vector<AdapterInfo> m_adapters;
};
