// The "Direct3D Settings" dialog driven through the scripted host.

#include "platform/dialog/CD3DSettingsDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

AppDisplayMode Mode(int w, int h, int bpp, int hz)
{
    AppDisplayMode m;
    m.width = w;
    m.height = h;
    m.bitsPerPixel = bpp;
    m.refreshRate = hz;
    return m;
}

// The list is out of order on purpose for the checks below: it repeats 1024 x 768 at 60 Hz and
// puts 800 x 600 at 75 Hz ahead of 60 Hz.
const std::vector<AppDisplayMode> kModes = {
    Mode(1024, 768, 32, 60), Mode(320, 240, 32, 60), Mode(640, 480, 8, 60), Mode(640, 480, 16, 60),
    Mode(800, 600, 32, 75),  Mode(800, 600, 32, 60), Mode(1024, 768, 32, 60), Mode(640, 400, 32, 60),
};

TEST(DialogD3DSettings, OffersOnlyModesAndFormatsGoodEnough)
{
    // Tuples compare by value, so one EXPECT_EQ covers content, order and length.
    std::vector<std::tuple<int, int, int, int>> offered;
    for (const AppDisplayMode& m : CD3DSettingsDlg::UsableModes(kModes))
        offered.emplace_back(m.width, m.height, m.bitsPerPixel, m.refreshRate);
    // Eight modes go in and four come out: 320 x 240 and 640 x 400 are too small, 640 x 480 at 8
    // bit is too shallow, and the second 1024 x 768 is merged. The rest ascend by size, then by
    // refresh rate.
    const std::vector<std::tuple<int, int, int, int>> expected = {
        {640, 480, 16, 60}, {800, 600, 32, 60}, {800, 600, 32, 75}, {1024, 768, 32, 60}};
    EXPECT_EQ(offered, expected);
    EXPECT_EQ(CD3DSettingsDlg::UsableDepthStencilFormats(), (std::vector<D3DFORMAT>{D3DFMT_D24S8, D3DFMT_D24X4S4}));
}

TEST(DialogD3DSettings, AnswersTheChosenSettings)
{
    CScriptedDialogHost host;
    // Each starting value differs from what the script picks, so a choice that fails to reach the
    // result shows up in the checks.
    D3DSettings current;
    current.windowed = TRUE;
    current.fullscreenMode = Mode(800, 600, 32, 75);
    current.depthStencilFormat = D3DFMT_D24S8;
    current.vsync = TRUE;

    // The script is registered before DoModal, which returns only once the dialog has ended.
    host.ExpectCaption("Direct3D Settings", [](CDialog& dlg) {
        // Windowed: the display mode is the desktop's, not to be chosen; the current one shows.
        EXPECT_FALSE(dlg.GetDlgItem(CD3DSettingsDlg::IDC_DISPLAYMODE)->IsWindowEnabled());
        CString shown;
        dlg.GetDlgItemText(CD3DSettingsDlg::IDC_DISPLAYMODE, shown);
        EXPECT_STREQ(shown, "800 x 600, 32 bit, 75 Hz");
        dlg.ChooseComboEntry(CD3DSettingsDlg::IDC_WINDOWMODE, 1);
        EXPECT_TRUE(dlg.GetDlgItem(CD3DSettingsDlg::IDC_DISPLAYMODE)->IsWindowEnabled());
        // Entries count within the usable lists, not kModes: 0 is 640 x 480 at 16 bit, while
        // kModes starts with 1024 x 768. Depth-stencil entry 1 is D3DFMT_D24X4S4.
        dlg.ChooseComboEntry(CD3DSettingsDlg::IDC_DISPLAYMODE, 0);
        dlg.ChooseComboEntry(CD3DSettingsDlg::IDC_DEPTHSTENCIL, 1);
        // Vsync starts on, so one click turns it off.
        dlg.ClickButton(CD3DSettingsDlg::IDC_VSYNC);
        dlg.ClickButton(IDOK);
    });
    CD3DSettingsDlg dlg(current, kModes);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // This refers into dlg, which must outlive it.
    const D3DSettings& chosen = dlg.GetSettings();
    EXPECT_FALSE(chosen.windowed);
    EXPECT_EQ(chosen.fullscreenMode.width, 640);
    EXPECT_EQ(chosen.fullscreenMode.height, 480);
    EXPECT_EQ(chosen.fullscreenMode.bitsPerPixel, 16);
    EXPECT_EQ(chosen.depthStencilFormat, D3DFMT_D24X4S4);
    EXPECT_FALSE(chosen.vsync);

    // Cancelled, the settings stay as they came; with no usable mode, fullscreen is refused.
    host.ExpectCaption("Direct3D Settings", [](CDialog& dlg) {
        dlg.ChooseComboEntry(CD3DSettingsDlg::IDC_VSYNC, 0);
        dlg.PressKey(VK_ESCAPE);
    });
    CD3DSettingsDlg cancelled(current, kModes);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_TRUE(cancelled.GetSettings().vsync);

    host.ExpectCaption("Direct3D Settings", [](CDialog& dlg) {
        dlg.ChooseComboEntry(CD3DSettingsDlg::IDC_WINDOWMODE, 1);
        dlg.ClickButton(IDOK);
    });
    // The only mode is too small and only 8 bit, so choosing fullscreen and pressing OK still
    // returns IDOK, but the settings stay windowed.
    CD3DSettingsDlg noModes(current, {Mode(320, 200, 8, 70)});
    ASSERT_EQ(noModes.DoModal(), IDOK);
    EXPECT_TRUE(noModes.GetSettings().windowed);
}

}  // namespace
