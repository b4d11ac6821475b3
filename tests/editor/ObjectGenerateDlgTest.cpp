// The map-piece name generator, run through the scripted dialog host: names built from the
// typed kind, sizes and posture (sizes cut to whole numbers, sizes out of 0 to 65535 refused
// with a message box and the dialog left open), and names taken apart into the controls.

#include "editor/CObjectGenerateDlg.h"

#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/KeywordFormTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using keyword_form::ItemText;

TEST(ObjectGenerateDlgTest, OkBuildsTheNameFromKindSizesAndPostureAndRefusesSizesOutOfRange)
{
    struct Row {
        const char* type;
        const char* x;
        const char* y;
        const char* z;
        const char* posture;
        const char* name;   // nullptr: refused, the dialog stays open
    };
    const Row rows[] = {
        {"wall/", "4", "3", "9", "lt", "wall/4x3_lt"},
        {"wall_delta/", "4", "3", "9", "rb", "wall_delta/4x3_rb"},
        {"floor_delta/", "1", "2", "3", "", "floor_delta/1x2_"},
        {"slope/", "4", "3", "9", "lt", "slope/4x3x9_lt"},
        {"roof_corner_top/", "2", "1", "3", "rt", "roof_corner_top/2x1x3_rt"},
        // Only the four flat kinds, spelled exactly, leave the Z size out.
        {"Wall/", "4", "3", "9", "lt", "Wall/4x3x9_lt"},
        {"my_kind/", "5", "6", "7", "xy", "my_kind/5x6x7_xy"},
        {"", "1", "1", "1", "", "1x1x1_"},
        {"floor/", "2", "2", "2", "", "floor/2x2_"},
        {"floor/", "2.9", "0.99", "0", "lb", "floor/2x0_lb"},
        {"slope/", "0", "65535", "65535.0", "", "slope/0x65535x65535_"},
        // A flat kind does not use Z: whatever it holds cannot spoil the name.
        {"wall/", "1", "1", "-5", "", "wall/1x1_"},
        {"wall/", "-1", "3", "1", "lt", nullptr},
        {"floor/", "1", "-0.5", "1", "", nullptr},
        {"slope/", "1", "1", "-1", "", nullptr},
        {"slope/", "65536", "1", "1", "", nullptr},
        {"roof/", "1", "65535.5", "1", "", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " " + row.x + "," + row.y + "," + row.z + " " + row.posture);
        CScriptedDialogHost host;
        bool stayedOpen = false;
        host.Expect<CObjectGenerateDlg>([&](CDialog& d) {
            d.TypeText(CObjectGenerateDlg::IDC_TYPE, row.type);
            d.TypeText(CObjectGenerateDlg::IDC_SIZE_X, row.x);
            d.TypeText(CObjectGenerateDlg::IDC_SIZE_Y, row.y);
            d.TypeText(CObjectGenerateDlg::IDC_SIZE_Z, row.z);
            d.TypeText(CObjectGenerateDlg::IDC_POSTURE, row.posture);
            d.ClickButton(IDOK);
            stayedOpen = !d.IsEnded();
            if (stayedOpen)
                d.ClickButton(IDCANCEL);
        });
        CObjectGenerateDlg dialog;
        dialog.m_strName = "old/1x1_";
        const INT_PTR result = dialog.DoModal();
        if (row.name != nullptr) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(std::string(dialog.m_strName.GetString()), row.name);
            EXPECT_TRUE(host.MessageTexts().empty());
        } else {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(std::string(dialog.m_strName.GetString()), "old/1x1_");
            EXPECT_EQ(host.MessageTexts(), std::vector<std::string>{"Size must be 0 to 65535."});
        }
    }
}

TEST(ObjectGenerateDlgTest, OpeningTakesTheNameApartAndOkGivesItBack)
{
    struct Row {
        const char* name;
        const char* type;
        const char* x;
        const char* y;
        const char* z;
        const char* posture;
        const char* built;   // the name OK builds without an edit
    };
    const Row rows[] = {
        {"roof_slope/4x2x6_rb", "roof_slope/", "4", "2", "6", "rb", "roof_slope/4x2x6_rb"},
        {"floor/3x5_", "floor/", "3", "5", "3", "", "floor/3x5_"},
        {"wall/7_lt", "wall/", "7", "0", "7", "lt", "wall/7x0_lt"},
        {"", "", "1", "1", "1", "", "1x1x1_"},
        // No "/": no type, the whole name is size and posture.
        {"2x3x4_lb", "", "2", "3", "4", "lb", "2x3x4_lb"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CScriptedDialogHost host;
        std::vector<std::string> shown;
        host.Expect<CObjectGenerateDlg>([&](CDialog& d) {
            for (int id : {CObjectGenerateDlg::IDC_TYPE, CObjectGenerateDlg::IDC_SIZE_X, CObjectGenerateDlg::IDC_SIZE_Y,
                           CObjectGenerateDlg::IDC_SIZE_Z, CObjectGenerateDlg::IDC_POSTURE})
                shown.push_back(ItemText(d, id));
            d.ClickButton(IDOK);
        });
        CObjectGenerateDlg dialog;
        dialog.m_strName = row.name;
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(shown, (std::vector<std::string>{row.type, row.x, row.y, row.z, row.posture}));
        EXPECT_EQ(std::string(dialog.m_strName.GetString()), row.built);
    }
}

TEST(ObjectGenerateDlgTest, TheKindAndPostureListsOfferThePieceKinds)
{
    CScriptedDialogHost host;
    host.Expect<CObjectGenerateDlg>([](CDialog& d) {
        // Picking the twelfth kind and the last posture, sizes as opened.
        d.ChooseComboEntry(CObjectGenerateDlg::IDC_TYPE, 11);
        d.ChooseComboEntry(CObjectGenerateDlg::IDC_POSTURE, 4);
        d.ClickButton(IDOK);
    });
    CObjectGenerateDlg dialog;
    dialog.m_strName = "wall/2x3_";
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(dialog.m_strName.GetString()), "roof_slope/2x3x2_rb");
}

}  // namespace
