// The living action dialog on the scripted host: the action's texts, its controls edited in
// the living control dialog and kept in the order of the list's rows, and the next-action
// picker over the living type being edited.

#include "editor/CLivingActionControlDlg.h"
#include "editor/CLivingActionDlg.h"
#include "editor/CLivingActionListDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/LivingEditorTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace living_test;
using Dlg = CLivingActionDlg;
using ControlDlg = CLivingActionControlDlg;

class LivingActionDlgTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_host.PendingResponders(), 0u); }

    int Run(Dlg& dlg, const CLivingAction* action, std::function<void(CDialog&)> user)
    {
        if (action)
            dlg.m_action.CopyFrom(*action);
        dlg.m_pLivingDefine = m_define.get();
        m_host.Expect<Dlg>(std::move(user));
        return static_cast<int>(dlg.DoModal());
    }
    // The next control dialog gets a new name and is confirmed.
    void ExpectControlNamed(const char* name)
    {
        m_host.Expect<ControlDlg>([name](CDialog& d) {
            d.TypeText(ControlDlg::IDC_NAME, name);
            d.ClickButton(IDOK);
        });
    }

    CScriptedDialogHost m_host;
    std::unique_ptr<CLivingDefine> m_define{MakeDefine("Enemy", {MakeAction("ActionIdle"), MakeAction("ActionWalk")})};
    std::unique_ptr<CLivingAction> m_action{MakeAction(
        "ActionWalk", {MakeControl("a", {"<Owner>|[IsGround], TRUE"}, {"<Move>|[Gravity]"}), MakeControl("b", {}, {}),
                       MakeControl("c", {}, {"x <Owner>|[ChangeAction], \"ActionIdle\""})})};
};

TEST_F(LivingActionDlgTest, ANewActionIsTakenAsTyped)
{
    Dlg dlg;
    const int result = Run(dlg, nullptr, [this](CDialog& d) {
        EXPECT_EQ(m_host.Dialogs().back().caption, "Living Action");
        EXPECT_EQ(Text(d, Dlg::IDC_NAME), "New Action");
        EXPECT_EQ(Text(d, Dlg::IDC_CATEGORY), "");
        Strings categories;
        for (const auto& entry : d.FindItem(Dlg::IDC_CATEGORY)->entries)
            categories.push_back(entry.text.GetString());
        EXPECT_EQ(categories, (Strings{"Stand", "Jump", "Crowl", "Climb", "Swim"}));
        EXPECT_TRUE(Rows(d, Dlg::IDC_CONTROLS).empty());
        d.ClickButton(Dlg::IDC_NAME_REF);   // opens nothing
        d.TypeText(Dlg::IDC_MOTION, "no such motion");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_host.Dialogs().size(), 1u);
    EXPECT_EQ(Describe(dlg.m_action), " action New Action /  / no such motion / \n");

    Dlg typed;
    Run(typed, m_action.get(), [](CDialog& d) {
        EXPECT_EQ(Text(d, Dlg::IDC_CATEGORY), "Stand");
        d.TypeText(Dlg::IDC_CATEGORY, "Fly");
        d.TypeText(Dlg::IDC_NAME, "");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(typed.m_action.GetName(), "");
    EXPECT_EQ(typed.m_action.GetCategory(), "Fly");
}

// Every list operation, with the rows checked against the control names after each.
TEST_F(LivingActionDlgTest, ControlsFollowTheRows)
{
    ExpectControlNamed("first");
    ExpectControlNamed("before b");
    m_host.Expect<ControlDlg>([](CDialog& d) { d.ClickButton(IDCANCEL); });
    ExpectControlNamed("c renamed");
    Dlg dlg;
    const int result = Run(dlg, m_action.get(), [&dlg](CDialog& d) {
        const auto step = [&](const Strings& names) {
            EXPECT_EQ(Rows(d, Dlg::IDC_CONTROLS), names);
            EXPECT_EQ(ControlNames(dlg.m_action), names);
        };
        step({"a", "b", "c"});
        d.ClickButton(Dlg::IDC_INSERT);                 // nothing selected: first
        step({"first", "a", "b", "c"});
        d.ClickListRow(Dlg::IDC_CONTROLS, 2);
        d.ClickButton(Dlg::IDC_INSERT);                 // before the selected one
        step({"first", "a", "before b", "b", "c"});
        d.ClickButton(Dlg::IDC_INSERT);                 // cancelled
        step({"first", "a", "before b", "b", "c"});
        d.ClickListRow(Dlg::IDC_CONTROLS, 1);
        d.ClickButton(Dlg::IDC_DUPLICATE);
        step({"first", "a", "a(copy)", "before b", "b", "c"});
        EXPECT_EQ(d.FindItem(Dlg::IDC_CONTROLS)->selectionMark, 2);
        d.ClickListRow(Dlg::IDC_CONTROLS, 0);
        d.ClickButton(Dlg::IDC_UP);                     // already first
        step({"first", "a", "a(copy)", "before b", "b", "c"});
        d.ClickButton(Dlg::IDC_DOWN);
        step({"a", "first", "a(copy)", "before b", "b", "c"});
        d.ClickListRow(Dlg::IDC_CONTROLS, 5);
        d.ClickButton(Dlg::IDC_DOWN);                   // already last
        step({"a", "first", "a(copy)", "before b", "b", "c"});
        d.DoubleClickListRow(Dlg::IDC_CONTROLS, 5);
        d.ClickButton(Dlg::IDC_UP);
        step({"a", "first", "a(copy)", "before b", "c renamed", "b"});
        d.ClickListRow(Dlg::IDC_CONTROLS, 3);
        d.ClickButton(Dlg::IDC_REMOVE);                 // no question asked
        step({"a", "first", "a(copy)", "c renamed", "b"});
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(m_host.MessageTexts().empty());
    // The copy is a whole control; the renamed one kept its lines.
    EXPECT_EQ(Describe(*dlg.m_action.GetControl(2)), Describe(*dlg.m_action.GetControl(0)).replace(10, 1, "a(copy)"));
    EXPECT_EQ(dlg.m_action.GetControl(3)->GetEventCount(), 1);
    EXPECT_TRUE(dlg.m_action.GetControl(3)->GetEvent(0)->IsSkipped());
}

TEST_F(LivingActionDlgTest, CancelDropsConfirmedControlChanges)
{
    ExpectControlNamed("renamed");
    Dlg dlg;
    const int result = Run(dlg, m_action.get(), [](CDialog& d) {
        d.DoubleClickListRow(Dlg::IDC_CONTROLS, 0);
        d.ClickListRow(Dlg::IDC_CONTROLS, 1);
        d.ClickButton(Dlg::IDC_REMOVE);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // What the caller takes on OK only: the caller's action was never touched.
    EXPECT_EQ(ControlNames(*m_action), (Strings{"a", "b", "c"}));
}

// The picker lists the actions of the living type as it stands (an action added to it while
// this dialog's caller was open included); a cancelled pick keeps the typed name.
TEST_F(LivingActionDlgTest, NextActionIsPickedFromTheLivingType)
{
    m_define->AddAction(MakeAction("ActionJump"));
    m_host.Expect<CLivingActionListDlg>([](CDialog& d) {
        EXPECT_EQ(Rows(d, CStringListDlg::IDC_LIST), (Strings{"ActionIdle", "ActionWalk", "ActionJump"}));
        d.DoubleClickListRow(CStringListDlg::IDC_LIST, 2);
    });
    m_host.Expect<CLivingActionListDlg>([](CDialog& d) { d.ClickButton(IDCANCEL); });
    Dlg dlg;
    Run(dlg, m_action.get(), [](CDialog& d) {
        d.ClickButton(Dlg::IDC_NEXT_ACTION_REF);
        EXPECT_EQ(Text(d, Dlg::IDC_NEXT_ACTION), "ActionJump");
        d.TypeText(Dlg::IDC_NEXT_ACTION, "typed");
        d.ClickButton(Dlg::IDC_NEXT_ACTION_REF);
        EXPECT_EQ(Text(d, Dlg::IDC_NEXT_ACTION), "typed");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.m_action.GetNextAction(), "typed");
    EXPECT_EQ(m_host.Dialogs()[1].caption.find("----") != std::string::npos, true);
}

}  // namespace
