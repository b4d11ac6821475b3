// The living control event form on the scripted host: lines no table lays out come back as
// they went in, a new event, short lines read by their groups (and kept as they are unless
// edited), fields read by position after another keyword is chosen, and the pickers of the
// action, state and sound slots.

#include "editor/CLivingActionListDlg.h"
#include "editor/CLivingControlEventPropertyDlg.h"
#include "editor/CLivingStateListDlg.h"
#include "editor/CMissionStateListDlg.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingDefine.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/KeywordFormTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CCommonPropertyDlg;
using keyword_form::ComboEntries;
using keyword_form::ItemText;
using Strings = std::vector<std::string>;

struct Result {
    std::string target;
    std::string line;
};

class LivingEventDialogTest : public ::testing::Test {
protected:
    Result Run(const char* category, const char* line, std::function<void(CLivingControlEventPropertyDlg&)> user,
               CLivingDefine* living = nullptr)
    {
        m_host.Expect<CLivingControlEventPropertyDlg>(
            [user](CDialog& d) { user(static_cast<CLivingControlEventPropertyDlg&>(d)); });
        CLivingControlEventPropertyDlg dlg;
        dlg.m_categoryIn = category;
        dlg.m_lineIn = line;
        dlg.m_pLivingDefine = living;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        return {dlg.m_target.GetString(), dlg.m_resultLine.GetString()};
    }
    Result RunOk(const char* category, const char* line)
    {
        return Run(category, line, [](CLivingControlEventPropertyDlg& d) { d.ClickButton(IDOK); });
    }
    Strings Opened() const
    {
        Strings opened;
        for (const auto& shown : m_host.Dialogs())
            opened.push_back(shown.className);
        return opened;
    }
    template <class T>
    static std::string Name()
    {
        return CScriptedDialogHost::ClassNameOf(typeid(T));
    }

    CScriptedDialogHost m_host;
};

TEST_F(LivingEventDialogTest, LinesNoTableLaysOutComeBackAsTheyWentIn)
{
    const struct {
        const char* tag;
        const char* line;
    } rows[] = {
        {"<MissionState>", "[StorePosture], \"pose\""},   // the game knows it, the lists do not
        {"<Owner>", "[NoSuchKeyword], 1, two"},
        {"<Input>", "[Press], Jump"},                      // a condition tag typed as an event's
        {"<Effect>", "[FixedCamera], TRUE, \"cam\""},      // offered, but without slots
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const Result r = RunOk(row.tag, row.line);
        EXPECT_EQ(r.target, row.tag);
        EXPECT_EQ(r.line, row.line);
    }
}

TEST_F(LivingEventDialogTest, ANewEventStartsUnknownAndEmpty)
{
    const Result r = Run("", "", [](CLivingControlEventPropertyDlg& d) {
        EXPECT_EQ(ItemText(d, Dlg::IDC_TARGET), "");
        EXPECT_EQ(ItemText(d, Dlg::IDC_TYPE), "(unknown)");
        EXPECT_TRUE(ComboEntries(d, Dlg::IDC_REQUEST).empty());
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r.line, "");

    // A target typed that is no living event tag offers nothing.
    Run("", "", [](CLivingControlEventPropertyDlg& d) {
        d.ChooseComboEntry(Dlg::IDC_TARGET, 5);
        EXPECT_EQ(ItemText(d, Dlg::IDC_TARGET), "<Cheat>");
        EXPECT_EQ(ComboEntries(d, Dlg::IDC_REQUEST), Strings{"[SetParam]"});
        d.TypeText(Dlg::IDC_TARGET, "<Input>");
        d.ClickButton(IDOK);
    });

    // A keyword without slots of its own is written alone.
    const Result fixed = Run("", "", [](CLivingControlEventPropertyDlg& d) {
        d.ChooseComboEntry(Dlg::IDC_TARGET, 6);
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 12);
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[FixedCamera]");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(fixed.target, "<Effect>");
    EXPECT_EQ(fixed.line, "[FixedCamera]");
}

// What a short line's groups read shows in the line an edit of another slot writes (no edit:
// the line fills its keyword and is written as the form writes it). Confirmed as they are,
// the short lines stay as they were.
TEST_F(LivingEventDialogTest, ShortLinesReadOnlyTheGroupsTheyHoldWhole)
{
    const struct {
        const char* tag;
        const char* line;
        int id;   // 0: no edit
        const char* typed;
        const char* expected;
    } rows[] = {
        // The coordinates are skipped and the flag is read where they would have begun.
        {"<Move>", "[Inertia], true, 0", Dlg::kStringIds[1], "y", "[Inertia], \"\", \"y\", \"\", TRUE"},
        {"<Move>", "[Inertia], 1, 0", Dlg::kStringIds[1], "y", "[Inertia], \"\", \"y\", \"\", FALSE"},
        {"<Effect>", "[AddSubParts], \"a\", \"b\", \"c\", 1, 2", Dlg::kFloatIds[2], "3",
         "[AddSubParts], \"a\", \"b\", \"c\", 1.0000, 2.0000, 3.0000"},
        {"<Effect>", "[ShadowEx], TRUE", 0, nullptr, nullptr},
        {"<Owner>", "[SetCollision], 1, 2, 3, 4, 5", Dlg::kFloatIds[5], "6",
         "[SetCollision], 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 6.0000"},
        // Single arguments stop at the first one missing.
        {"<Owner>", "[Fire], \"Cannon\", 3", Dlg::kFloatIds[2], "4",
         "[Fire], \"Cannon\", 3.0000, 0.0000, 4.0000, 0.0000"},
        {"<Owner>", "[PlayerInput], \" true \"", 0, nullptr, "[PlayerInput], TRUE"},
        {"<Owner>", "[PlayerInput], 1", 0, nullptr, "[PlayerInput], FALSE"},
        {"<MissionState>", "[SetStateRandomFloat], \"k\", 1", Dlg::kFloatIds[1], "6",
         "[SetStateRandomFloat], \"\", 0.0000, 6.0000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        if (!row.id) {
            EXPECT_EQ(RunOk(row.tag, row.line).line, row.expected ? row.expected : row.line);
            continue;
        }
        const Result edited = Run(row.tag, row.line, [&](CLivingControlEventPropertyDlg& d) {
            d.TypeText(row.id, row.typed);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(edited.line, row.expected);
        EXPECT_EQ(RunOk(row.tag, row.line).line, row.line);
    }
}

TEST_F(LivingEventDialogTest, AnotherKeywordReadsTheLinePassedInAndSkippedSlotsKeepTheirValues)
{
    const Result wait = Run("<Owner>", "[Wait], 2.5", [](CLivingControlEventPropertyDlg& d) {
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 10);
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[ModelScale]");
        EXPECT_EQ(ItemText(d, Dlg::kFloatLabelIds[0]), "Scale");
        EXPECT_EQ(ItemText(d, Dlg::kFloatIds[0]), "2.5");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(wait.line, "[ModelScale], 2.5000");

    // Five numbers are too few for the collision box: its floats keep what "[Fire]" read.
    const Result box = Run("<Owner>", "[SetCollision], 1, 2, 3, 4, 5", [](CLivingControlEventPropertyDlg& d) {
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 5);
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[Fire]");
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 8);
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[SetCollision]");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(box.line, "[SetCollision], 2.0000, 3.0000, 4.0000, 5.0000, 0.0000, 0.0000");
}

TEST_F(LivingEventDialogTest, TheActionPickerListsTheLivingTypesActions)
{
    CLivingDefine living;
    auto* walk = new CLivingAction;
    walk->SetName("ActionWalk");
    living.AddAction(walk);
    Strings rows;
    std::string caption;
    m_host.Expect<CLivingActionListDlg>([&](CDialog& d) {
        CString text;
        d.GetWindowText(text);
        caption = text.GetString();
        auto& list = *static_cast<CListCtrl*>(d.GetDlgItem(CStringListDlg::IDC_LIST));
        for (int row = 0; row < list.GetItemCount(); ++row)
            rows.push_back(list.GetItemText(row, 0).GetString());
        d.DoubleClickListRow(CStringListDlg::IDC_LIST, 5);
    });
    m_host.Expect<CLivingActionListDlg>([](CDialog& d) { d.ClickButton(IDCANCEL); });
    const Result r = Run(
        "<Owner>", "[ChangeAction], \"Jump\"",
        [](CLivingControlEventPropertyDlg& d) {
            EXPECT_EQ(d.m_refTypes[0], Dlg::kRefCustom);
            d.ClickButton(Dlg::kStringRefIds[0]);
            EXPECT_EQ(ItemText(d, Dlg::kStringIds[0]), "ActionWalk");
            d.ChooseComboEntry(Dlg::IDC_REQUEST, 3);   // [JudgeAction]: the same picker
            d.TypeText(Dlg::kStringIds[0], "Typed");
            d.ClickButton(Dlg::kStringRefIds[0]);      // cancelled: the typed name stays
            d.ClickButton(IDOK);
        },
        &living);
    EXPECT_EQ(caption, "Living Action List (----)");
    EXPECT_EQ(rows, (Strings{"ActionNone", "ActionDemo", "ActionIdle", "ActionDamage", "ActionDead", "ActionWalk"}));
    EXPECT_EQ(r.line, "[JudgeAction], \"Typed\"");
}

TEST_F(LivingEventDialogTest, StateSlotsOpenTheStatePickerOfTheirTag)
{
    const struct {
        const char* tag;
        const char* keyword;
        int request;
        int first;
        int second;
    } rows[] = {
        {"<LivingState>", "[SetStateString]", 0, Dlg::kRefLivingState, Dlg::kRefLivingState},
        {"<MissionState>", "[SetStateString]", 0, Dlg::kRefMissionState, Dlg::kRefMissionState},
        {"<LivingState>", "[SetStateFromMissionState]", 7, Dlg::kRefLivingState, Dlg::kRefMissionState},
        {"<MissionState>", "[SetStateFromLivingState]", 7, Dlg::kRefMissionState, Dlg::kRefLivingState},
    };
    const auto picker = [](int type) {
        return type == Dlg::kRefLivingState ? Name<CLivingStateListDlg>() : Name<CMissionStateListDlg>();
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.tag) + row.keyword);
        CScriptedDialogHost host;
        host.Expect<CLivingControlEventPropertyDlg>([&](CDialog& dialog) {
            auto& d = static_cast<CLivingControlEventPropertyDlg&>(dialog);
            d.ChooseComboEntry(Dlg::IDC_REQUEST, row.request);
            EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), row.keyword);
            EXPECT_EQ(d.m_refTypes[0], row.first);
            EXPECT_EQ(d.m_refTypes[1], row.second);
            d.ClickButton(Dlg::kStringRefIds[0]);
            d.ClickButton(Dlg::kStringRefIds[1]);
            d.ClickButton(IDOK);
        });
        CLivingControlEventPropertyDlg dlg;
        dlg.m_categoryIn = row.tag;
        dlg.m_lineIn = "[SetStateString], \"a\", \"b\"";
        EXPECT_EQ(dlg.DoModal(), IDOK);
        Strings opened;
        for (const auto& shown : host.Dialogs())
            opened.push_back(shown.className);
        EXPECT_EQ(opened, (Strings{Name<CLivingControlEventPropertyDlg>(), picker(row.first), picker(row.second)}));
        // The pickers found no names: the slots keep their texts.
        EXPECT_EQ(std::string(dlg.m_resultLine), std::string(row.keyword) + ", \"a\", \"b\"");
    }
}

}  // namespace
