/*
 * Asks Direct3D what each adapter can do and keeps only what meets the App limits. Enumerate
 * collects an adapter's display modes and the formats they use, then hands those formats to
 * EnumerateDevices, which passes each device type on to EnumerateDeviceCombos. There every pairing
 * of formats and window mode is tested, and the Build methods fill in its options. Entries left
 * without usable content are dropped on the way back up. The Direct3D object, the limits and
 * ConfirmDevice are read during the run, so they must be set before Enumerate is called.
 */
#include "app/CD3DEnumeration.h"

#include <algorithm>

namespace {

constexpr D3DFORMAT kAdapterFormats[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10};
constexpr D3DDEVTYPE kDeviceTypes[] = {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF};
constexpr D3DFORMAT kBackBufferFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                            D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
constexpr D3DFORMAT kDepthStencilFormats[] = {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8,
                                              D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32};
constexpr D3DMULTISAMPLE_TYPE kMultiSampleTypes[] = {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_NONMASKABLE,
                                                     D3DMULTISAMPLE_2_SAMPLES, D3DMULTISAMPLE_4_SAMPLES};

// Orders modes by width, height, format value and refresh rate, the first difference deciding. So
// 640x480 at 75 Hz comes before 800x600 at 60 Hz. Equal modes give false both ways, as std::sort
// requires.
bool ModeLess(const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b)
{
    if (a.Width != b.Width)
        return a.Width < b.Width;
    if (a.Height != b.Height)
        return a.Height < b.Height;
    if (a.Format != b.Format)
        return a.Format < b.Format;
    return a.RefreshRate < b.RefreshRate;
}

} // namespace

CD3DEnumeration::CD3DEnumeration() = default;

UINT CD3DEnumeration::ColorChannelBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        return 8;
    // R5G6B5 counts as 5, its narrowest channel, although green has 6 bits. It therefore passes a
    // minimum of 5 but not one of 6.
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        return 5;
    case D3DFMT_A4R4G4B4:
        return 4;
    case D3DFMT_A2R10G10B10:
        return 10;
    // An unlisted format counts as 0 bits, so any minimum above zero rejects it.
    default:
        return 0;
    }
}

UINT CD3DEnumeration::AlphaChannelBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
        return 8;
    case D3DFMT_A1R5G5B5:
        return 1;
    case D3DFMT_A4R4G4B4:
        return 4;
    case D3DFMT_A2R10G10B10:
        return 2;
    // Formats whose spare bits are marked X land here, since those bits hold no alpha. With a
    // minimum of 1, X8R8G8B8, R5G6B5 and X1R5G5B5 drop out of the back buffer candidates.
    default:
        return 0;
    }
}

UINT CD3DEnumeration::DepthBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D16:
        return 16;
    // The default minimum of 15 lets this format through; raising the limit to 16 would exclude
    // it.
    case D3DFMT_D15S1:
        return 15;
    case D3DFMT_D24X8:
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4:
        return 24;
    case D3DFMT_D32:
        return 32;
    default:
        return 0;
    }
}

UINT CD3DEnumeration::StencilBits(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_D15S1:
        return 1;
    case D3DFMT_D24S8:
        return 8;
    case D3DFMT_D24X4S4:
        return 4;
    // Depth formats without stencil give 0, which passes only while AppMinStencilBits is 0. With a
    // minimum of 4, D24S8 and D24X4S4 are the candidates that remain.
    default:
        return 0;
    }
}

// Searches by ordinal rather than indexing, because Enumerate leaves out adapters without usable
// devices: if adapter 0 is dropped, adapter 1 sits at index 0. Returns null for an ordinal not in
// the list. The pointer is valid only until the next Enumerate.
const CD3DEnumeration::AdapterInfo* CD3DEnumeration::FindAdapter(UINT ordinal) const
{
    for (const AdapterInfo& adapter : m_adapters) {
        if (adapter.AdapterOrdinal == ordinal) {
            return &adapter;
        }
    }
    return nullptr;
}

HRESULT CD3DEnumeration::Enumerate()
{
    // The old list goes first, even if the call then fails, so pointers into an earlier
    // enumeration are invalid from here on. Without a Direct3D object the list stays empty.
    m_adapters.clear();
    if (!m_pD3D) {
        return E_FAIL;
    }
    const UINT adapterCount = m_pD3D->GetAdapterCount();
    for (UINT ordinal = 0; ordinal < adapterCount; ++ordinal) {
        AdapterInfo adapter;
        adapter.AdapterOrdinal = ordinal;
        m_pD3D->GetAdapterIdentifier(ordinal, 0, &adapter.AdapterIdentifier);

        // The display modes that meet the limits, and the adapter formats they use.
        std::vector<D3DFORMAT> adapterFormats;
        for (D3DFORMAT format : kAdapterFormats) {
            const UINT modeCount = m_pD3D->GetAdapterModeCount(ordinal, format);
            for (UINT i = 0; i < modeCount; ++i) {
                D3DDISPLAYMODE mode{};
                if (FAILED(m_pD3D->EnumAdapterModes(ordinal, format, i, &mode))) {
                    continue;
                }
                // With the default limits a 640x480 mode in X1R5G5B5 just passes, while 640x400
                // fails on its height.
                if (mode.Width < AppMinFullscreenWidth || mode.Height < AppMinFullscreenHeight ||
                    ColorChannelBits(mode.Format) < AppMinColorChannelBits) {
                    continue;
                }
                adapter.DisplayModes.push_back(mode);
                // Each format is recorded once, however many modes share it; a repeat would make
                // EnumerateDeviceCombos produce the same combinations again.
                if (std::find(adapterFormats.begin(), adapterFormats.end(), mode.Format) == adapterFormats.end()) {
                    adapterFormats.push_back(mode.Format);
                }
            }
        }
        D3DDISPLAYMODE desktop{};
        if (SUCCEEDED(m_pD3D->GetAdapterDisplayMode(ordinal, &desktop)) &&
            ColorChannelBits(desktop.Format) >= AppMinColorChannelBits) {
            // port: a display that lists no modes (a virtual one) still has its desktop's;
            // fullscreen runs at the desktop's resolution anyway.
            if (adapter.DisplayModes.empty() && desktop.Width >= AppMinFullscreenWidth &&
                desktop.Height >= AppMinFullscreenHeight) {
                adapter.DisplayModes.push_back(desktop);
            }
            // The desktop's format is offered for windowed use even when no mode of it met
            // the fullscreen limits.
            if (std::find(adapterFormats.begin(), adapterFormats.end(), desktop.Format) == adapterFormats.end()) {
                adapterFormats.push_back(desktop.Format);
            }
        }
        // Modes were gathered format by format, so sorting is what brings equal resolutions
        // together across formats.
        std::sort(adapter.DisplayModes.begin(), adapter.DisplayModes.end(), ModeLess);

        EnumerateDevices(adapter, adapterFormats);
        // Moving the adapter into the list is fine because a fresh one is built for the next
        // ordinal.
        if (!adapter.DeviceInfos.empty()) {
            m_adapters.push_back(std::move(adapter));
        }
    }
    return S_OK;
}

void CD3DEnumeration::EnumerateDevices(AdapterInfo& adapter, const std::vector<D3DFORMAT>& adapterFormats)
{
    for (D3DDEVTYPE type : kDeviceTypes) {
        DeviceInfo device;
        device.AdapterOrdinal = adapter.AdapterOrdinal;
        device.DevType = type;
        // A failure means this device type is not available on the adapter, so the remaining types
        // are still tried.
        if (FAILED(m_pD3D->GetDeviceCaps(adapter.AdapterOrdinal, type, &device.Caps))) {
            continue;
        }
        EnumerateDeviceCombos(device, adapterFormats);
        if (!device.DeviceCombos.empty()) {
            adapter.DeviceInfos.push_back(std::move(device));
        }
    }
}

// Tries each adapter format with each back buffer format, fullscreen before windowed, so one
// adapter format yields at most 6 x 2 = 12 combinations. The order of the loops is the order of
// the stored combinations.
void CD3DEnumeration::EnumerateDeviceCombos(DeviceInfo& device, const std::vector<D3DFORMAT>& adapterFormats)
{
    for (D3DFORMAT adapterFormat : adapterFormats) {
        for (D3DFORMAT backBufferFormat : kBackBufferFormats) {
            if (AlphaChannelBits(backBufferFormat) < AppMinAlphaChannelBits) {
                continue;
            }
            for (bool windowed : {false, true}) {
                // Each flag removes the opposite window mode. Setting both removes every
                // combination, and with them every device and adapter.
                if ((!windowed && AppRequiresWindowed) || (windowed && AppRequiresFullscreen)) {
                    continue;
                }
                if (FAILED(m_pD3D->CheckDeviceType(device.AdapterOrdinal, device.DevType, adapterFormat,
                                                   backBufferFormat, windowed))) {
                    continue;
                }
                DeviceCombo combo;
                combo.AdapterOrdinal = device.AdapterOrdinal;
                combo.DevType = device.DevType;
                combo.AdapterFormat = adapterFormat;
                combo.BackBufferFormat = backBufferFormat;
                combo.IsWindowed = windowed;
                // When no depth buffer is wanted, the format list stays empty and the combination
                // is kept. When one is wanted, an empty list rules the combination out.
                if (AppUsesDepthBuffer) {
                    BuildDepthStencilFormats(combo);
                    if (combo.DepthStencilFormats.empty()) {
                        continue;
                    }
                }
                BuildMultiSampleTypes(combo);
                if (combo.MultiSampleTypes.empty()) {
                    continue;
                }
                BuildVertexProcessingTypes(device, combo);
                // This happens only when ConfirmDevice refuses every type it is asked about, since
                // without a callback software processing is always added.
                if (combo.VertexProcessingTypes.empty()) {
                    continue;
                }
                BuildPresentIntervals(device, combo);
                device.DeviceCombos.push_back(std::move(combo));
            }
        }
    }
}

void CD3DEnumeration::BuildDepthStencilFormats(DeviceCombo& combo)
{
    for (D3DFORMAT format : kDepthStencilFormats) {
        if (DepthBits(format) < AppMinDepthBits || StencilBits(format) < AppMinStencilBits) {
            continue;
        }
        // Both checks are needed: the first asks whether the format can serve as a depth-stencil
        // surface under this adapter format, the second whether it can be used together with this
        // back buffer format.
        if (SUCCEEDED(m_pD3D->CheckDeviceFormat(combo.AdapterOrdinal, combo.DevType, combo.AdapterFormat,
                                                D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format)) &&
            SUCCEEDED(m_pD3D->CheckDepthStencilMatch(combo.AdapterOrdinal, combo.DevType, combo.AdapterFormat,
                                                     combo.BackBufferFormat, format))) {
            combo.DepthStencilFormats.push_back(format);
        }
    }
}

void CD3DEnumeration::BuildMultiSampleTypes(DeviceCombo& combo)
{
    for (D3DMULTISAMPLE_TYPE type : kMultiSampleTypes) {
        DWORD quality = 0;
        if (SUCCEEDED(m_pD3D->CheckDeviceMultiSampleType(combo.AdapterOrdinal, combo.DevType,
                                                         combo.BackBufferFormat, combo.IsWindowed, type,
                                                         &quality))) {
            // The two lists grow in step, so index i in one belongs to index i in the other.
            // Direct3D reports a number of levels: a stored 4 means that qualities 0 to 3 may be
            // requested.
            combo.MultiSampleTypes.push_back(type);
            combo.MultiSampleQualities.push_back(quality);
        }
    }
}

void CD3DEnumeration::BuildVertexProcessingTypes(const DeviceInfo& device, DeviceCombo& combo)
{
    // The callback takes a non-const pointer, so it gets a copy and the device's stored caps stay
    // unchanged. The copy is shared by all the confirm calls for this combination, so an edit made
    // in one is seen by the next.
    D3DCAPS9 caps = device.Caps;
    auto confirm = [&](VertexProcessingType type) {
        // With no callback set, every type is accepted.
        return !ConfirmDevice || ConfirmDevice(&caps, type, combo.AdapterFormat, combo.BackBufferFormat);
    };
    // The types are added from pure hardware down to software. Pure, hardware and mixed processing
    // all depend on hardware transform and lighting; pure also needs its own capability bit, and
    // mixed needs AppUsesMixedVP.
    if (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        if ((caps.DevCaps & D3DDEVCAPS_PUREDEVICE) && confirm(PURE_HARDWARE_VP)) {
            combo.VertexProcessingTypes.push_back(PURE_HARDWARE_VP);
        }
        if (confirm(HARDWARE_VP)) {
            combo.VertexProcessingTypes.push_back(HARDWARE_VP);
        }
        if (AppUsesMixedVP && confirm(MIXED_VP)) {
            combo.VertexProcessingTypes.push_back(MIXED_VP);
        }
    }
    // Software processing needs no capability bit, so it is offered even on devices without
    // hardware transform and lighting.
    if (confirm(SOFTWARE_VP)) {
        combo.VertexProcessingTypes.push_back(SOFTWARE_VP);
    }
}

void CD3DEnumeration::BuildPresentIntervals(const DeviceInfo& device, DeviceCombo& combo)
{
    constexpr UINT intervals[] = {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                  D3DPRESENT_INTERVAL_ONE};
    for (UINT interval : intervals) {
        // D3DPRESENT_INTERVAL_DEFAULT is 0, so a bit test on it could never succeed; it is
        // exempted and always offered. The other two need their bit in the device caps.
        if (interval != D3DPRESENT_INTERVAL_DEFAULT && (device.Caps.PresentationIntervals & interval) == 0) {
            continue;
        }
        combo.PresentIntervals.push_back(interval);
    }
}
