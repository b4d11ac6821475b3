/*
 * Lays out the settings form in the constructor, fills its lists when the dialog opens and turns
 * the choices back into one settings record on OK. The combo boxes are tied to the data by
 * position: entry i of the adapter, mode and format lists stands for element i of m_adapters,
 * m_modes and m_formats, so DoDataExchange moves plain indices. The lists must therefore keep the
 * order of those vectors. After construction m_settings changes only in OnOK, so a cancelled
 * dialog still answers the settings it was given.
 */
#include "platform/dialog/CD3DSettingsDlg.h"

#include <algorithm>
#include <tuple>

#include "platform/dialog/CComboBox.h"
#include "platform/dialog/DDX.h"

namespace {

struct FormatBits {
    D3DFORMAT format;
    int depth;
    int stencil;
    const char* name;
};

// One table serves both the filter and FormatName, so a format added here gets its name and is
// offered once its bits pass.
constexpr FormatBits kDepthFormats[] = {
    {D3DFMT_D16, 16, 0, "D16"},
    {D3DFMT_D15S1, 15, 1, "D15S1"},
    {D3DFMT_D24X8, 24, 0, "D24X8"},
    {D3DFMT_D24S8, 24, 8, "D24S8"},
    {D3DFMT_D24X4S4, 24, 4, "D24X4S4"},
    {D3DFMT_D32, 32, 0, "D32"},
};

// The sort and the duplicate test share this key, so equal modes end up side by side, as
// std::unique needs.
auto ModeKey(const AppDisplayMode& m)
{
    return std::make_tuple(m.width, m.height, m.bitsPerPixel, m.refreshRate);
}

CString ModeText(const AppDisplayMode& m)
{
    CString text;
    text.Format("%d x %d, %d bit", m.width, m.height, m.bitsPerPixel);
    // A rate of 0 is left out: "1024 x 768, 32 bit" against "1024 x 768, 32 bit, 60 Hz".
    if (m.refreshRate > 0)
        text.AppendFormat(", %d Hz", m.refreshRate);
    return text;
}

}  // namespace

std::vector<AppDisplayMode> CD3DSettingsDlg::UsableModes(const std::vector<AppDisplayMode>& modes)
{
    std::vector<AppDisplayMode> out;
    for (const AppDisplayMode& m : modes) {
        // 15 and 16 bits are 5 bits a channel; 8 bits is a palette.
        if (m.width >= 640 && m.height >= 480 && m.bitsPerPixel >= 15)
            out.push_back(m);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return ModeKey(a) < ModeKey(b); });
    out.erase(std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return ModeKey(a) == ModeKey(b); }),
              out.end());
    return out;
}

std::vector<D3DFORMAT> CD3DSettingsDlg::UsableDepthStencilFormats()
{
    std::vector<D3DFORMAT> out;
    for (const FormatBits& f : kDepthFormats) {
        // D15S1 fails on both counts and D16, D24X8 and D32 on stencil, which leaves D24S8 and
        // D24X4S4, in table order.
        if (f.depth >= 16 && f.stencil >= 4)
            out.push_back(f.format);
    }
    return out;
}

const char* CD3DSettingsDlg::FormatName(D3DFORMAT format)
{
    for (const FormatBits& f : kDepthFormats) {
        if (f.format == format)
            return f.name;
    }
    return "?";
}

CD3DSettingsDlg::CD3DSettingsDlg(const D3DSettings& current, std::vector<AppDisplayMode> modes,
                                 std::vector<std::string> adapters)
    : CDialog(0),
      m_settings(current),
      m_modes(UsableModes(modes)),
      m_formats(UsableDepthStencilFormats()),
      m_adapters(std::move(adapters))
{
    // Keeps the list from being empty, so that m_adapters.size() - 1 below cannot wrap around.
    if (m_adapters.empty())
        m_adapters.push_back("Default display adapter");
    m_template = CDialogTemplate("Direct3D Settings", 380, 200);
    m_template.Add(DialogControlKind::Static, -1, "Adapter:", 0, 3, 120, 18)
        .Add(DialogControlKind::ComboBox, IDC_ADAPTER, "", 125, 0, 250, 22, CBS_DROPDOWNLIST)
        .Add(DialogControlKind::Static, -1, "Window:", 0, 33, 120, 18)
        .Add(DialogControlKind::ComboBox, IDC_WINDOWMODE, "", 125, 30, 250, 22, CBS_DROPDOWNLIST)
        .WithEntries({"Windowed", "Fullscreen"})
        .Add(DialogControlKind::Static, -1, "Display mode:", 0, 63, 120, 18)
        .Add(DialogControlKind::ComboBox, IDC_DISPLAYMODE, "", 125, 60, 250, 22, CBS_DROPDOWNLIST)
        .Add(DialogControlKind::Static, -1, "Depth/stencil:", 0, 93, 120, 18)
        .Add(DialogControlKind::ComboBox, IDC_DEPTHSTENCIL, "", 125, 90, 250, 22, CBS_DROPDOWNLIST)
        .Add(DialogControlKind::CheckBox, IDC_VSYNC, "Vertical sync", 125, 120, 250, 22)
        .Add(DialogControlKind::PushButton, IDOK, "OK", 185, 165, 90, 26, BS_DEFPUSHBUTTON)
        .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 285, 165, 90, 26);
    MapCommand(IDC_WINDOWMODE, CBN_SELCHANGE, &CD3DSettingsDlg::OnWindowModeChange);

    // An adapter number past the list falls back to the last entry: 3 with two names gives 1.
    m_adapterIndex = static_cast<int>(std::min<size_t>(current.adapter, m_adapters.size() - 1));
    // Follows the order of the template's entries; OnWindowModeChange and OnOK test for the same
    // 1.
    m_windowMode = current.windowed ? 0 : 1;
    m_vsync = current.vsync ? TRUE : FALSE;
    // The current mode, else the largest one offered.
    m_modeIndex = m_modes.empty() ? -1 : static_cast<int>(m_modes.size()) - 1;
    // The first match wins. A current refresh rate of 0 accepts any rate, which after the sort
    // means the lowest: with 60 and 75 Hz on offer, 60 Hz is selected.
    for (size_t i = 0; i < m_modes.size(); ++i) {
        const AppDisplayMode& m = m_modes[i];
        if (m.width == current.fullscreenMode.width && m.height == current.fullscreenMode.height &&
            m.bitsPerPixel == current.fullscreenMode.bitsPerPixel &&
            (current.fullscreenMode.refreshRate == 0 || m.refreshRate == current.fullscreenMode.refreshRate)) {
            m_modeIndex = static_cast<int>(i);
            break;
        }
    }
    // A format that is not offered, such as D16, selects entry 0, D24S8.
    auto f = std::find(m_formats.begin(), m_formats.end(), current.depthStencilFormat);
    m_formatIndex = f == m_formats.end() ? 0 : static_cast<int>(f - m_formats.begin());
}

BOOL CD3DSettingsDlg::OnInitDialog()
{
    auto* adapter = static_cast<CComboBox*>(GetDlgItem(IDC_ADAPTER));
    for (const std::string& name : m_adapters)
        adapter->AddString(name.c_str());
    auto* mode = static_cast<CComboBox*>(GetDlgItem(IDC_DISPLAYMODE));
    for (const AppDisplayMode& m : m_modes)
        mode->AddString(ModeText(m));
    auto* format = static_cast<CComboBox*>(GetDlgItem(IDC_DEPTHSTENCIL));
    for (D3DFORMAT f : m_formats)
        format->AddString(FormatName(f));
    // The base call selects entries by index through UpdateData(FALSE), so the lists have to be
    // filled first.
    CDialog::OnInitDialog();
    // Notifications are held back during OnInitDialog, so the handler is called directly, after
    // the base call has set the selection it reads.
    OnWindowModeChange();
    return TRUE;
}

void CD3DSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBIndex(pDX, IDC_ADAPTER, m_adapterIndex);
    DDX_CBIndex(pDX, IDC_WINDOWMODE, m_windowMode);
    DDX_CBIndex(pDX, IDC_DISPLAYMODE, m_modeIndex);
    DDX_CBIndex(pDX, IDC_DEPTHSTENCIL, m_formatIndex);
    DDX_Check(pDX, IDC_VSYNC, m_vsync);
}

void CD3DSettingsDlg::OnWindowModeChange()
{
    const auto* window = static_cast<CComboBox*>(GetDlgItem(IDC_WINDOWMODE));
    // The windowed device takes the desktop's mode; only fullscreen picks one. Without a
    // usable mode, fullscreen cannot be chosen.
    const bool fullscreen = window->GetCurSel() == 1;
    GetDlgItem(IDC_DISPLAYMODE)->EnableWindow(fullscreen && !m_modes.empty());
    // Without modes the combo stays enabled only while it shows Fullscreen, so the user can still
    // go back to Windowed.
    GetDlgItem(IDC_WINDOWMODE)->EnableWindow(!m_modes.empty() || fullscreen);
}

void CD3DSettingsDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Working on a copy keeps the values of settings that have no control here; an index outside
    // its list likewise leaves the old mode or format.
    D3DSettings s = m_settings;
    s.adapter = static_cast<UINT>(std::max(0, m_adapterIndex));
    s.windowed = (m_windowMode != 1 || m_modes.empty()) ? TRUE : FALSE;
    if (m_modeIndex >= 0 && m_modeIndex < static_cast<int>(m_modes.size()))
        s.fullscreenMode = m_modes[m_modeIndex];
    if (m_formatIndex >= 0 && m_formatIndex < static_cast<int>(m_formats.size()))
        s.depthStencilFormat = m_formats[m_formatIndex];
    s.vsync = m_vsync ? TRUE : FALSE;
    m_settings = s;
    EndDialog(IDOK);
}
