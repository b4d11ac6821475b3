#pragma once
// The "Direct3D Settings" dialog: adapter, windowed or fullscreen, the fullscreen display
// mode (at least 640 x 480 with at least 5 bits per colour channel), the depth-stencil
// format (at least 16 depth and 4 stencil bits) and vertical sync. It starts from the
// current settings and answers the chosen ones.

#include <string>
#include <vector>

#include "platform/dialog/CDialog.h"
#include "platform/dialog/D3DSettings.h"

class CD3DSettingsDlg : public CDialog {
public:
    // modes: the display's modes (CAppWindow::GetDisplayModes()); adapters: their names.
    CD3DSettingsDlg(const D3DSettings& current, std::vector<AppDisplayMode> modes,
                    std::vector<std::string> adapters = {"Default display adapter"});

    const D3DSettings& GetSettings() const { return m_settings; }

    // The modes offered for fullscreen, without duplicates, smallest first.
    static std::vector<AppDisplayMode> UsableModes(const std::vector<AppDisplayMode>& modes);
    static std::vector<D3DFORMAT> UsableDepthStencilFormats();
    static const char* FormatName(D3DFORMAT format);

    static constexpr int IDC_ADAPTER = 3001;
    static constexpr int IDC_WINDOWMODE = 3002;   // 0 windowed, 1 fullscreen
    static constexpr int IDC_DISPLAYMODE = 3003;
    static constexpr int IDC_DEPTHSTENCIL = 3004;
    static constexpr int IDC_VSYNC = 3005;

protected:
    const CDialogTemplate* GetTemplate() const override { return &m_template; }
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void OnWindowModeChange();

    CDialogTemplate m_template;
    D3DSettings m_settings;
    std::vector<AppDisplayMode> m_modes;
    std::vector<D3DFORMAT> m_formats;
    std::vector<std::string> m_adapters;
    int m_adapterIndex = 0;
    int m_windowMode = 0;
    int m_modeIndex = 0;
    int m_formatIndex = 0;
    int m_vsync = TRUE;
};
