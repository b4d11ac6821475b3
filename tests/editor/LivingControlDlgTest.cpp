// The living control dialog on the scripted host: its rows are the control's lines, OK
// rebuilds the control from them through the living factories, and a line edited to a
// category the factories do not know is refused with the row kept as it was.

#include "editor/CLivingActionControlDlg.h"
#include "editor/CLivingControlConditionPropertyDlg.h"
#include "editor/CLivingControlEventPropertyDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/LivingEditorTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace living_test;
using Dlg = CLivingActionControlDlg;
using ConditionForm = CLivingControlConditionPropertyDlg;
using EventForm = CLivingControlEventPropertyDlg;

class LivingControlDlgTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_host.PendingResponders(), 0u); }

    // Runs the dialog on a copy of `control` for `define`.
    int Run(Dlg& dlg, const CLivingActionControl* control, std::function<void(CDialog&)> user)
    {
        if (control)
            dlg.m_control.CopyFrom(*control);
        dlg.m_pLivingDefine = m_define.get();
        m_host.Expect<Dlg>(std::move(user));
        return static_cast<int>(dlg.DoModal());
    }

    CScriptedDialogHost m_host;
    std::unique_ptr<CLivingDefine> m_define{MakeDefine("Enemy", {MakeAction("ActionIdle"), MakeAction("ActionWalk")})};
    std::unique_ptr<CLivingActionControl> m_control{MakeControl(
        "watch", {"<Owner>|[IsGround], TRUE", "x <Input>|[Press], Jump, TRUE, Equal", "<Target>|[EntityDistance], \"Player\", \"10\", \"Less\""},
        {"<Owner>|[ChangeAction], \"ActionWalk\"", "x <Move>|[Gravity]", "<Effect>|[FixedCamera]"})};
};

TEST_F(LivingControlDlgTest, RowsAreTheLinesAndOkRebuildsTheControl)
{
    m_control->SetDescription("looks around");
    Dlg dlg;
    const int result = Run(dlg, m_control.get(), [this](CDialog& d) {
        EXPECT_EQ(m_host.Dialogs().back().caption, "LivingControl Property");
        EXPECT_EQ(Text(d, Dlg::IDC_NAME), "watch");
        EXPECT_EQ(Text(d, Dlg::IDC_DESCRIPTION), "looks around");
        EXPECT_EQ(Rows(d, Dlg::IDC_CONDITIONS),
                  (Strings{"<Owner>|o|[IsGround], TRUE", "<Input>|x|[Press], Jump, TRUE, Equal",
                           "<Target>|o|[EntityDistance], \"Player\", \"10\", \"Less\""}));
        EXPECT_EQ(Rows(d, Dlg::IDC_EVENTS), (Strings{"<Owner>|o|[ChangeAction], \"ActionWalk\"", "<Move>|x|[Gravity]",
                                                     "<Effect>|o|[FixedCamera]"}));
        // Rows reordered and a mark toggled: the control takes them as they stand.
        d.ClickListRow(Dlg::IDC_CONDITIONS, 2);
        d.ClickButton(Dlg::kConditionButtons[Dlg::kUp]);
        d.ClickListRow(Dlg::IDC_EVENTS, 0);
        d.ClickButton(Dlg::kEventButtons[Dlg::kComment]);
        d.TypeText(Dlg::IDC_DESCRIPTION, "watches");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Describe(dlg.m_control),
              "  control watch / watches\n"
              "    C <Owner>|o|[IsGround], TRUE\n"
              "    C <Target>|o|[EntityDistance], \"Player\", \"10\", \"Less\"\n"
              "    C <Input>|x|[Press], Jump, TRUE, Equal\n"
              "    E <Owner>|x|[ChangeAction], \"ActionWalk\"\n"
              "    E <Move>|x|[Gravity]\n"
              "    E <Effect>|o|[FixedCamera]\n");

    // Opened again, the skipped lines come back marked.
    Dlg again;
    Run(again, &dlg.m_control, [](CDialog& d) {
        EXPECT_EQ(Rows(d, Dlg::IDC_CONDITIONS).back(), "<Input>|x|[Press], Jump, TRUE, Equal");
        EXPECT_EQ(Rows(d, Dlg::IDC_EVENTS).front(), "<Owner>|x|[ChangeAction], \"ActionWalk\"");
        d.ClickButton(IDCANCEL);
    });
}

TEST_F(LivingControlDlgTest, ANewControlNeedsAName)
{
    Dlg dlg;
    const int result = Run(dlg, nullptr, [](CDialog& d) {
        EXPECT_EQ(Text(d, Dlg::IDC_NAME), "New Control");
        d.TypeText(Dlg::IDC_NAME, "");
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.ClickButton(Dlg::IDC_NAME_REF);   // offers nothing
        EXPECT_EQ(Text(d, Dlg::IDC_NAME), "");
        d.TypeText(Dlg::IDC_NAME, "[ExitAction]");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_host.MessageTexts(), (Strings{"Name is Empty."}));
    EXPECT_EQ(Describe(dlg.m_control), "  control [ExitAction] / \n");
}

// A line goes to its form as its category's class holds it and comes back as the form built
// it; the event form is given the living type being edited.
TEST_F(LivingControlDlgTest, LinesAreEditedInTheLivingForms)
{
    m_host.Expect<ConditionForm>([](CDialog& d) {
        auto& form = static_cast<ConditionForm&>(d);
        EXPECT_EQ(form.m_categoryIn, "<Target>");
        EXPECT_EQ(form.m_lineIn, "[EntityDistance], \"Player\", \"10\", \"Less\"");
        d.TypeText(ConditionForm::kListIds[0], "More");
        d.ClickButton(IDOK);
    });
    m_host.Expect<EventForm>([this](CDialog& d) {
        auto& form = static_cast<EventForm&>(d);
        EXPECT_EQ(form.m_pLivingDefine, m_define.get());
        EXPECT_EQ(form.m_categoryIn, "<Move>");
        EXPECT_EQ(form.m_lineIn, "[Gravity]");
        d.ClickButton(IDOK);
    });
    m_host.Expect<ConditionForm>([](CDialog& d) {   // Add: an empty form
        auto& form = static_cast<ConditionForm&>(d);
        EXPECT_EQ(form.m_categoryIn, "");
        EXPECT_EQ(form.m_lineIn, "");
        d.ChooseComboEntry(ConditionForm::IDC_TARGET, 1);    // <Owner>
        d.ChooseComboEntry(ConditionForm::IDC_REQUEST, 0);   // [OneShot]
        d.ClickButton(IDOK);
    });
    Dlg dlg;
    Run(dlg, m_control.get(), [](CDialog& d) {
        d.DoubleClickListRow(Dlg::IDC_CONDITIONS, 2);
        d.DoubleClickListRow(Dlg::IDC_EVENTS, 1);
        d.ClickListRow(Dlg::IDC_CONDITIONS, 0);
        d.ClickButton(Dlg::kConditionButtons[Dlg::kAdd]);
        EXPECT_EQ(Rows(d, Dlg::IDC_CONDITIONS),
                  (Strings{"<Owner>|o|[IsGround], TRUE", "<Owner>|o|[OneShot]", "<Input>|x|[Press], Jump, TRUE, Equal",
                           "<Target>|o|[EntityDistance], \"Player\", \"10\", \"More\""}));
        // An edited event runs again.
        EXPECT_EQ(Rows(d, Dlg::IDC_EVENTS)[1], "<Move>|o|[Gravity]");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.m_control.GetConditionCount(), 4);
    EXPECT_EQ(dlg.m_control.GetCondition(1)->GetCategory(), "<Owner>");
}

// A category with no living class is refused: the row keeps its category and text, an Add
// adds nothing, and OK keeps every line.
TEST_F(LivingControlDlgTest, AnUnknownCategoryIsRefusedAndTheRowKept)
{
    const struct {
        bool condition;
        int row;        // -1: Add
        const char* typed;
    } cases[] = {
        {false, 0, "<Input>"},     // a condition tag, no event tag
        {true, 0, "<Move>"},       // an event tag, no condition tag
        {true, 1, "<Owner >"},
        {false, -1, "<Enemy>"},
        {true, -1, ""},
    };
    Strings expected;
    for (const auto& c : cases) {
        const auto respond = [typed = c.typed](CDialog& d) {
            d.TypeText(CCommonPropertyDlg::IDC_TARGET, typed);
            d.ClickButton(IDOK);
        };
        if (c.condition)
            m_host.Expect<ConditionForm>(respond);
        else
            m_host.Expect<EventForm>(respond);
        expected.push_back(std::string(c.typed) + " is Unknown Category.");
    }
    Dlg dlg;
    Run(dlg, m_control.get(), [&](CDialog& d) {
        const Strings conditions = Rows(d, Dlg::IDC_CONDITIONS);
        const Strings events = Rows(d, Dlg::IDC_EVENTS);
        for (const auto& c : cases) {
            const int list = c.condition ? Dlg::IDC_CONDITIONS : Dlg::IDC_EVENTS;
            if (c.row >= 0) {
                d.DoubleClickListRow(list, c.row);
            } else {
                d.ClickButton(c.condition ? Dlg::kConditionButtons[Dlg::kAdd] : Dlg::kEventButtons[Dlg::kAdd]);
            }
        }
        EXPECT_EQ(Rows(d, Dlg::IDC_CONDITIONS), conditions);
        EXPECT_EQ(Rows(d, Dlg::IDC_EVENTS), events);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(m_host.MessageTexts(), expected);
    EXPECT_EQ(Describe(dlg.m_control), Describe(*m_control));
}

}  // namespace
