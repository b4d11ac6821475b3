/*
 * Holds two parallel sets of choices and answers questions about whichever one IsWindowed selects.
 * The accessors test that flag on every call, so flipping it switches all answers at once and
 * leaves both sets intact. Adapter, device and combination are borrowed pointers, while the other
 * choices are stored by value.
 */
#pragma once
// The device settings of the Direct3D application: one set for windowed and one for
// fullscreen, and which of the two is in use. The pointers point into the enumeration.

#include "app/CD3DEnumeration.h"

class CD3DSettings {
public:
    bool IsWindowed = true;

    // Not owned. Enumerate clears the list these point into, so they must be chosen again after
    // each new enumeration.
    const CD3DEnumeration::AdapterInfo* pWindowed_AdapterInfo = nullptr;
    const CD3DEnumeration::DeviceInfo* pWindowed_DeviceInfo = nullptr;
    const CD3DEnumeration::DeviceCombo* pWindowed_DeviceCombo = nullptr;
    D3DDISPLAYMODE Windowed_DisplayMode{};   // the desktop's mode
    D3DFORMAT Windowed_DepthStencilBufferFormat = D3DFMT_UNKNOWN;
    D3DMULTISAMPLE_TYPE Windowed_MultisampleType = D3DMULTISAMPLE_NONE;
    // Must be below the level count that the combination lists for the chosen multisample type.
    DWORD Windowed_MultisampleQuality = 0;
    VertexProcessingType Windowed_VertexProcessingType = SOFTWARE_VP;
    UINT Windowed_PresentInterval = D3DPRESENT_INTERVAL_DEFAULT;
    // Only the windowed set has a size apart from its display mode, as a window can be smaller
    // than the desktop.
    int Windowed_Width = 0;
    int Windowed_Height = 0;

    const CD3DEnumeration::AdapterInfo* pFullscreen_AdapterInfo = nullptr;
    const CD3DEnumeration::DeviceInfo* pFullscreen_DeviceInfo = nullptr;
    const CD3DEnumeration::DeviceCombo* pFullscreen_DeviceCombo = nullptr;
    D3DDISPLAYMODE Fullscreen_DisplayMode{};
    D3DFORMAT Fullscreen_DepthStencilBufferFormat = D3DFMT_UNKNOWN;
    D3DMULTISAMPLE_TYPE Fullscreen_MultisampleType = D3DMULTISAMPLE_NONE;
    DWORD Fullscreen_MultisampleQuality = 0;
    VertexProcessingType Fullscreen_VertexProcessingType = SOFTWARE_VP;
    UINT Fullscreen_PresentInterval = D3DPRESENT_INTERVAL_DEFAULT;

    // The values of the set in use.
    const CD3DEnumeration::AdapterInfo* PAdapterInfo() const
    {
        return IsWindowed ? pWindowed_AdapterInfo : pFullscreen_AdapterInfo;
    }
    const CD3DEnumeration::DeviceInfo* PDeviceInfo() const
    {
        return IsWindowed ? pWindowed_DeviceInfo : pFullscreen_DeviceInfo;
    }
    const CD3DEnumeration::DeviceCombo* PDeviceCombo() const
    {
        return IsWindowed ? pWindowed_DeviceCombo : pFullscreen_DeviceCombo;
    }
    // Gives 0 while no combination is chosen. As 0 is also the first adapter's ordinal, test
    // PDeviceCombo to tell the two apart.
    UINT AdapterOrdinal() const { return PDeviceCombo() ? PDeviceCombo()->AdapterOrdinal : 0; }
    // Falls back to the HAL device type while no device is chosen.
    D3DDEVTYPE DevType() const { return PDeviceInfo() ? PDeviceInfo()->DevType : D3DDEVTYPE_HAL; }
    D3DFORMAT BackBufferFormat() const
    {
        // D3DFMT_UNKNOWN means that the set in use has no combination yet.
        return PDeviceCombo() ? PDeviceCombo()->BackBufferFormat : D3DFMT_UNKNOWN;
    }
    // Returns a copy, so changing the result does not alter the settings; SetDisplayMode does
    // that.
    D3DDISPLAYMODE DisplayMode() const { return IsWindowed ? Windowed_DisplayMode : Fullscreen_DisplayMode; }
    // Writes only to the set in use, so IsWindowed must already have its intended value.
    void SetDisplayMode(const D3DDISPLAYMODE& mode)
    {
        (IsWindowed ? Windowed_DisplayMode : Fullscreen_DisplayMode) = mode;
    }
    D3DFORMAT DepthStencilBufferFormat() const
    {
        return IsWindowed ? Windowed_DepthStencilBufferFormat : Fullscreen_DepthStencilBufferFormat;
    }
    D3DMULTISAMPLE_TYPE MultisampleType() const
    {
        return IsWindowed ? Windowed_MultisampleType : Fullscreen_MultisampleType;
    }
    DWORD MultisampleQuality() const
    {
        return IsWindowed ? Windowed_MultisampleQuality : Fullscreen_MultisampleQuality;
    }
    VertexProcessingType GetVertexProcessingType() const
    {
        return IsWindowed ? Windowed_VertexProcessingType : Fullscreen_VertexProcessingType;
    }
    UINT PresentInterval() const { return IsWindowed ? Windowed_PresentInterval : Fullscreen_PresentInterval; }
};
