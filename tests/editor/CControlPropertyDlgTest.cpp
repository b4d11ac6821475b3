// The control dialog driven on the scripted host: row operations on its two lists, lines
// edited in a nested script line dialog, comments, the OK rules, the name picker and the
// resize anchoring.

#include "editor/CCommonPropertyDlg.h"
#include "editor/CControlPropertyDlg.h"
#include "editor/CMissionListDlg.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Kept for the registration its initialiser performs. The unnamed namespace lets other test
// sources use the same name for theirs.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CControlPropertyDlg;
using LineDlg = CCommonPropertyDlg;

// One list row as text, in column order. The mark is "o" for an active line and "x" for one that
// is commented out. The defaulted comparison lets a test check whole lists at once.
struct Row {
    std::string category;
    std::string mark;
    std::string line;
    bool operator==(const Row&) const = default;
};
using Rows = std::vector<Row>;

// The data the editor works on. Description and name are plain texts, and the order of the two row
// lists is the order shown in the dialog.
struct Unit {
    std::string name;
    std::string description;
    Rows conditions;
    Rows events;
};

// One line family: "<State>" with [Set] (key, value) and [Wait] (time).
const std::vector<LineDlg::KeywordLayout> kStateKeywords = {
    {"[Set]", {LineDlg::StringSlot(0, "Key", LineDlg::kRefMissionState), LineDlg::FloatSlot(0, "Value")}},
    {"[Wait]", {LineDlg::FloatSlot(0, "Time")}},
};

// The nested editor for a single line. It goes through the base's target, type, request and slot
// steps with just one known target, "<State>".
class CStateLineDlg : public CCommonPropertyDlg {
protected:
    void SetupTargets() override
    {
        SetWindowText("State Line");
        m_targetCombo.AddString("<State>");
        // For an added line the category comes in empty. The type is then unknown and the request
        // list stays empty until the user picks a target.
        m_target = m_categoryIn;
        TargetToType();
        FillRequests();
        CStringArray fields;
        // Must follow TargetToType, which clears m_request, and precede ParseLine, which needs it
        // to find the layout.
        SplitLineIn(fields);
        if (fields.GetSize() > 0)
            m_request = fields[0];
        ParseLine();
    }
    void TargetToType() override
    {
        m_type = m_target == "<State>" ? "State" : "(unknown)";
        // A request belongs to its target, so a target change starts again without one.
        m_request.Empty();
    }
    void FillRequests() override
    {
        m_requestCombo.ResetContent();
        if (m_type == "State")
            for (const KeywordLayout& k : kStateKeywords)
                m_requestCombo.AddString(k.keyword);
    }
    void ParseLine() override
    {
        CStringArray fields;
        SplitLineIn(fields);
        // Disables the slots of the former request first, so a request without a layout leaves
        // none of them open for input.
        ClearParams();
        if (const KeywordLayout* layout = Find())
            LayOut(*layout, fields);
    }
    void BuildLine() override
    {
        if (const KeywordLayout* layout = Find())
            m_resultLine = BuildFrom(*layout);
    }

private:
    // The type is checked before the table is searched, so a known keyword under a foreign target
    // still yields no layout.
    const KeywordLayout* Find() const { return m_type == "State" ? FindLayout(kStateKeywords, m_request) : nullptr; }
};

// A mission editor over a unit; names of other units may not be taken.
class CUnitPropertyDlg : public CControlPropertyDlg {
public:
    // Works on a copy of the unit, so the caller's object stays as it is and tests read the
    // outcome from m_unit. The previous name is recorded so that Apply can tell an unchanged name
    // from a taken one.
    CUnitPropertyDlg(const Unit& unit, std::vector<std::string> taken) : m_unit(unit), m_taken(std::move(taken))
    {
        m_previousName = unit.name.c_str();
    }

    Unit m_unit;

    // Reads the rows back from the list control, so tests see what is displayed and Apply stores
    // exactly that.
    Rows ListRows(bool conditions)
    {
        CListCtrl& list = conditions ? m_conditionList : m_eventList;
        Rows rows;
        for (int r = 0; r < list.GetItemCount(); ++r)
            rows.push_back({list.GetItemText(r, 0).GetString(), list.GetItemText(r, 1).GetString(),
                            list.GetItemText(r, 2).GetString()});
        return rows;
    }

protected:
    // Sets the members for the two text fields as well as the lists. The caption takes the name
    // the unit had on opening and is not updated here when the name is edited.
    void FillLists() override
    {
        SetWindowText(("Mission Property (" + m_unit.name + ")").c_str());
        m_name = m_unit.name.c_str();
        m_description = m_unit.description.c_str();
        Fill(m_conditionList, m_unit.conditions);
        Fill(m_eventList, m_unit.events);
    }
    // The name check comes before the first assignment, so a refusal leaves m_unit untouched.
    // FALSE keeps the dialog open for another try.
    BOOL Apply() override
    {
        for (const std::string& taken : m_taken) {
            // The unit's own name may be in the taken list. With "door" as previous name, "door"
            // passes while "well" is refused.
            if (taken == m_name.GetString() && m_name != m_previousName) {
                CString text;
                text.Format("%s is Already Exists.", m_name.GetString());
                AfxMessageBox(text, MB_OK);
                return FALSE;
            }
        }
        m_unit.name = m_name.GetString();
        m_unit.description = m_description.GetString();
        // The lists are edited in place in their controls, so this is the point where row changes
        // reach the unit. A cancelled dialog never gets here.
        m_unit.conditions = ListRows(true);
        m_unit.events = ListRows(false);
        return TRUE;
    }
    // Returns the name it was given when the picker is cancelled or confirmed without a pick, so
    // the caller can use the result without checking for an empty one.
    CString BrowseName(const CString& name) override
    {
        CMissionListDlg picker(this);
        picker.SetTitleArgument("Mission Property");
        if (picker.DoModal() == IDOK && !picker.GetPickedName().IsEmpty())
            return picker.GetPickedName();
        return name;
    }
    // Conditions and events use the same line editor. Differences such as how an edit treats the
    // mark are left to the base.
    BOOL EditCondition(CString& category, CString& line) override { return EditLine(category, line); }
    BOOL EditEvent(CString& category, CString& line) override { return EditLine(category, line); }

private:
    static void Fill(CListCtrl& list, const Rows& rows)
    {
        // The current row count is the insert position, so rows are appended and keep the order of
        // the vector.
        for (const Row& row : rows)
            InsertRow(list, list.GetItemCount(), row.category.c_str(), row.mark.c_str(), row.line.c_str());
    }
    // Both arguments are written together and on IDOK alone. On FALSE they still hold the old
    // values, so a cancelled edit changes nothing and a cancelled add creates no row.
    BOOL EditLine(CString& category, CString& line)
    {
        CStateLineDlg dlg;
        dlg.m_categoryIn = category;
        dlg.m_lineIn = line;
        if (dlg.DoModal() != IDOK)
            return FALSE;
        category = dlg.m_target;
        line = dlg.m_resultLine;
        return TRUE;
    }

    std::vector<std::string> m_taken;
};

// Both lists mix active and commented rows, so changes of the mark can be seen. The last event has
// a target and a line the nested editor knows nothing about; the tests move or copy around it but
// do not edit it.
const Unit kUnit = {
    "door",
    "opens the door",
    {{"<State>", "o", "[Set], \"a\", 1.0000"}, {"<State>", "x", "[Wait], 2.0000"}},
    {{"<State>", "o", "[Wait], 1.0000"}, {"<State>", "x", "[Set], \"b\", 0.0000"}, {"<Item>", "o", ":label:"}},
};

class CControlPropertyDlgTest : public ::testing::Test {
protected:
    // The responder is registered before DoModal, which runs it. The final check fails when a
    // nested dialog the test scripted did not open.
    int Run(CUnitPropertyDlg& dlg, std::function<void(CUnitPropertyDlg&)> user)
    {
        m_host.Expect<CUnitPropertyDlg>([user](CDialog& d) { user(static_cast<CUnitPropertyDlg&>(d)); });
        const int result = static_cast<int>(dlg.DoModal());
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        return result;
    }
    // The next line dialog: the user chooses request `request` (-1: keeps it), types `value`
    // into the first float and confirms; nullptr cancels.
    void ExpectLine(int request, const char* value)
    {
        m_host.Expect<CStateLineDlg>([request, value](CDialog& d) {
            if (!value) {
                d.PressKey(VK_ESCAPE);
                return;
            }
            // A new line arrives with an empty target. It has to be chosen before the request,
            // because the choice fills the request list and clears the request.
            if (d.FindItem(LineDlg::IDC_TARGET)->text.IsEmpty())
                d.ChooseComboEntry(LineDlg::IDC_TARGET, 0);
            if (request >= 0)
                d.ChooseComboEntry(LineDlg::IDC_REQUEST, request);
            // [Set] and [Wait] both keep their number in float slot 0, so the same field serves
            // either request.
            d.TypeText(LineDlg::kFloatIds[0], value);
            d.ClickButton(IDOK);
        });
    }

    CScriptedDialogHost m_host;
};

constexpr int kEvents = Dlg::IDC_EVENTS;
constexpr int kConditions = Dlg::IDC_CONDITIONS;

TEST_F(CControlPropertyDlgTest, RowOperationsMoveCopyAndRemoveRows)
{
    const Row w1 = kUnit.events[0], s0 = kUnit.events[1], label = kUnit.events[2];
    // Answers for the two removal questions, used in this order: the first click is declined and
    // the second confirmed.
    m_host.QueueMessageBoxAnswer(IDCANCEL);
    m_host.QueueMessageBoxAnswer(IDOK);
    CUnitPropertyDlg dlg(kUnit, {});
    const int result = Run(dlg, [&](CUnitPropertyDlg& d) {
        EXPECT_EQ(d.ListRows(false), kUnit.events);
        EXPECT_EQ(d.ListRows(true), kUnit.conditions);

        d.ClickListRow(kEvents, 0);
        d.ClickButton(Dlg::kEventButtons[Dlg::kUp]);           // first row: nothing
        d.ClickListRow(kEvents, 2);
        d.ClickButton(Dlg::kEventButtons[Dlg::kDown]);         // last row: nothing
        EXPECT_EQ(d.ListRows(false), kUnit.events);

        // Label starts at row 2. Two clicks on Up bring it to row 1 and row 0, and Down takes it
        // back to row 1, with no new row click in between.
        d.ClickButton(Dlg::kEventButtons[Dlg::kUp]);
        EXPECT_EQ(d.ListRows(false), (Rows{w1, label, s0}));
        d.ClickButton(Dlg::kEventButtons[Dlg::kUp]);
        EXPECT_EQ(d.ListRows(false), (Rows{label, w1, s0}));
        d.ClickButton(Dlg::kEventButtons[Dlg::kDown]);         // the selection moved with the row
        EXPECT_EQ(d.ListRows(false), (Rows{w1, label, s0}));

        d.ClickListRow(kEvents, 2);
        d.ClickButton(Dlg::kEventButtons[Dlg::kDuplicate]);    // all three columns, below
        EXPECT_EQ(d.ListRows(false), (Rows{w1, label, s0, s0}));

        d.ClickListRow(kEvents, 1);
        d.ClickButton(Dlg::kEventButtons[Dlg::kRemove]);       // answered Cancel
        EXPECT_EQ(d.ListRows(false), (Rows{w1, label, s0, s0}));
        // The declined removal left the row selected, so the same button can be pressed again
        // right away.
        d.ClickButton(Dlg::kEventButtons[Dlg::kRemove]);       // answered OK
        EXPECT_EQ(d.ListRows(false), (Rows{w1, s0, s0}));

        // The condition list's buttons act on the condition list only.
        d.ClickListRow(kConditions, 0);
        d.ClickButton(Dlg::kConditionButtons[Dlg::kDown]);
        EXPECT_EQ(d.ListRows(true), (Rows{kUnit.conditions[1], kUnit.conditions[0]}));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_host.MessageTexts(), (std::vector<std::string>{"Event Remove?", "Event Remove?"}));
    // The rearranged rows have reached the unit through Apply, so display and stored data agree
    // after OK.
    EXPECT_EQ(dlg.m_unit.events, (Rows{w1, s0, s0}));
    EXPECT_EQ(dlg.m_unit.conditions, (Rows{kUnit.conditions[1], kUnit.conditions[0]}));
}

TEST_F(CControlPropertyDlgTest, LinesAreAddedAndEditedInTheNestedLineDialog)
{
    // Queued in the order the line dialogs open. The fifth adds [Set] without typing a key, which
    // is why the expected line has an empty quoted field.
    ExpectLine(-1, "5");        // edit condition 1 ("x"): keeps its mark
    ExpectLine(-1, "6");        // edit event 1 ("x"): enabled again
    ExpectLine(-1, nullptr);    // edit cancelled: nothing changes
    ExpectLine(1, "3");         // add with nothing selected: at the top
    ExpectLine(0, "4");         // add with the last row selected: at the end
    ExpectLine(-1, nullptr);    // add cancelled: no row
    CUnitPropertyDlg dlg(kUnit, {});
    Run(dlg, [](CUnitPropertyDlg& d) {
        d.DoubleClickListRow(kConditions, 1);
        // This row holds [Set], "b" and 0. The edit replaces the number with 6, keeps the key and
        // turns the mark from "x" to "o".
        d.ClickListRow(kEvents, 1);
        d.ClickButton(Dlg::kEventButtons[Dlg::kEdit]);
        d.DoubleClickListRow(kEvents, 0);
        // Nothing selected: ctrl-click the selected row off.
        d.ClickListRow(kEvents, 0, true);
        d.ClickButton(Dlg::kEventButtons[Dlg::kAdd]);
        // The line added at the top pushed the others down by one, so row 3 is now the label row,
        // the last of four.
        d.ClickListRow(kEvents, 3);
        d.ClickButton(Dlg::kEventButtons[Dlg::kAdd]);
        d.ClickButton(Dlg::kEventButtons[Dlg::kAdd]);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.m_unit.conditions,
              (Rows{kUnit.conditions[0], {"<State>", "x", "[Wait], 5.0000"}}));
    EXPECT_EQ(dlg.m_unit.events, (Rows{{"<State>", "o", "[Wait], 3.0000"},
                                       kUnit.events[0],
                                       {"<State>", "o", "[Set], \"b\", 6.0000"},
                                       kUnit.events[2],
                                       {"<State>", "o", "[Set], \"\", 4.0000"}}));
    EXPECT_EQ(m_host.PendingResponders(), 0u);
}

// The added line is selected: lines added one after another keep the order they were added
// in, after the row that was selected, in the list they were added to.
TEST_F(CControlPropertyDlgTest, LinesAddedOneAfterAnotherKeepTheirOrder)
{
    for (const char* value : {"1", "2", "3", "7"})
        ExpectLine(1, value);
    CUnitPropertyDlg dlg(kUnit, {});
    Run(dlg, [](CUnitPropertyDlg& d) {
        d.ClickListRow(kEvents, 0);
        // Each new row goes below the selected one and takes over the selection: rows 1, 2 and 3.
        // If the selection stayed on row 0, the lines would end up as 3, 2, 1.
        for (int add = 0; add < 3; ++add)
            d.ClickButton(Dlg::kEventButtons[Dlg::kAdd]);
        EXPECT_EQ(d.FindItem(kEvents)->selectionMark, 3);
        // The event list still has its own selection at this point. The condition button has to go
        // by the selection in the condition list and append there.
        d.ClickListRow(kConditions, 1);
        d.ClickButton(Dlg::kConditionButtons[Dlg::kAdd]);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.m_unit.events, (Rows{kUnit.events[0],
                                       {"<State>", "o", "[Wait], 1.0000"},
                                       {"<State>", "o", "[Wait], 2.0000"},
                                       {"<State>", "o", "[Wait], 3.0000"},
                                       kUnit.events[1],
                                       kUnit.events[2]}));
    EXPECT_EQ(dlg.m_unit.conditions, (Rows{kUnit.conditions[0], kUnit.conditions[1], {"<State>", "o", "[Wait], 7.0000"}}));
}

TEST_F(CControlPropertyDlgTest, CommentFlipsEverySelectedRow)
{
    Unit unit = kUnit;
    // A fourth row outside the selection, to show that the flip stops at the selected range.
    unit.events.push_back({"<State>", "o", "[Wait], 9.0000"});
    CUnitPropertyDlg dlg(unit, {});
    Run(dlg, [](CUnitPropertyDlg& d) {
        // Rows o, x, o selected; the fourth row stays out of it.
        d.ClickListRow(kEvents, 0);
        // A shift-click extends the selection from row 0 to row 2.
        d.ClickListRow(kEvents, 2, false, true);
        d.ClickButton(Dlg::kEventButtons[Dlg::kComment]);
        d.ClickButton(IDOK);
    });
    std::vector<std::string> marks;
    for (const Row& r : dlg.m_unit.events)
        marks.push_back(r.mark);
    // The rows are flipped one by one and not set to a common mark: o, x, o becomes x, o, x, and
    // the unselected fourth row stays "o".
    EXPECT_EQ(marks, (std::vector<std::string>{"x", "o", "x", "o"}));
}

TEST_F(CControlPropertyDlgTest, OkNeedsANameThatApplyAccepts)
{
    // The picker lists the missions of this shared manager. It is cleared before and after, so
    // missions from other tests do not shift the rows and these two do not remain for later tests.
    CMissionManager* missions = CMissionManager::GetStageInstance();
    missions->Clear();
    for (const char* name : {"gate", "well"}) {
        auto* mission = new CMission;
        mission->SetName(name);
        missions->AddMission(mission);
    }
    // Row 1 is "well", the second mission added. The next picker is cancelled and must leave that
    // name in the field.
    m_host.Expect<CMissionListDlg>([](CDialog& d) { d.DoubleClickListRow(CStringListDlg::IDC_LIST, 1); });
    m_host.Expect<CMissionListDlg>([](CDialog& d) { d.PressKey(VK_ESCAPE); });
    CUnitPropertyDlg dlg(kUnit, {"gate", "well", "door"});
    std::string picked;
    const int result = Run(dlg, [&](CUnitPropertyDlg& d) {
        EXPECT_EQ(m_host.Dialogs().at(0).caption, "Mission Property (door)");
        // An empty name is refused before Apply gets to see it, with a message that Apply does not
        // produce.
        d.TypeText(Dlg::IDC_NAME, "");
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());

        d.ClickButton(Dlg::IDC_NAME_REF);
        d.ClickButton(Dlg::IDC_NAME_REF);                       // cancelled: the name stays
        // Read from the control, since what matters is the name the user sees after the two
        // pickers.
        CString shown;
        d.GetDlgItemText(Dlg::IDC_NAME, shown);
        picked = shown.GetString();
        d.ClickButton(IDOK);                                     // taken by another unit
        EXPECT_FALSE(d.IsEnded());

        // The name is valid by now, so the quote in the description is the sole reason for this
        // refusal.
        d.TypeText(Dlg::IDC_DESCRIPTION, "say \"hi\"");
        d.TypeText(Dlg::IDC_NAME, "door");                       // its own name is accepted
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.TypeText(Dlg::IDC_DESCRIPTION, "say hi");
        d.ClickButton(IDOK);
    });
    missions->Clear();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(picked, "well");
    // Three refused OK clicks, three messages, in the order empty name, taken name, quote. The
    // cancelled picker adds none.
    EXPECT_EQ(m_host.MessageTexts(), (std::vector<std::string>{"Name is Empty.", "well is Already Exists.",
                                                               "The character \" cannot be used here.\n\nDescription: say \"hi\""}));
    EXPECT_EQ(dlg.m_unit.name, "door");
    EXPECT_EQ(dlg.m_unit.description, "say hi");
}

TEST_F(CControlPropertyDlgTest, ResizingWidensTheListsGrowsOnlyTheEventsAndMovesTheButtons)
{
    // The rectangles are left, top, right, bottom. Both lists are 200 wide and 100 high and the
    // name field is 140 wide, which are the sizes the checks below start from.
    Dlg::Layout initial;
    initial.conditionList = {10, 100, 210, 200};
    initial.eventList = {10, 220, 210, 320};
    initial.nameEdit = {60, 10, 200, 30};
    initial.descriptionEdit = {60, 40, 200, 60};
    // Fifteen buttons in one column, 20 apart and 18 high. The last one, index 14, starts at 10 +
    // 20 * 14 = 290.
    for (int i = 0; i < 15; ++i)
        initial.buttons[i] = {220, 10 + 20 * i, 300, 28 + 20 * i};
    initial.ok = {140, 330, 210, 350};
    initial.cancel = {220, 330, 300, 350};

    // The last pair shrinks the window by more than the lists are wide, to reach the lower limit.
    const struct {
        int dx, dy;
    } sizes[] = {{0, 0}, {50, 0}, {0, 40}, {30, 70}, {-250, -10}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(s.dx) + "," + std::to_string(s.dy));
        const Dlg::Layout out = Dlg::AnchorLayout(initial, s.dx, s.dy);
        // The width stops at zero: with dx = -250, 200 - 250 becomes 0 and the right edge falls on
        // the left edge at 10 instead of passing it.
        const int grown = std::max(0, 200 + s.dx);
        EXPECT_EQ(out.conditionList.left, 10);
        EXPECT_EQ(out.conditionList.right, 10 + grown);
        EXPECT_EQ(out.conditionList.bottom, 200);
        EXPECT_EQ(out.eventList.top, 220);
        EXPECT_EQ(out.eventList.right, 10 + grown);
        // The event list takes the whole height change, while the condition list above keeps its
        // bottom edge. With dy = -10 it goes from 100 to 90.
        EXPECT_EQ(out.eventList.bottom, 220 + std::max(0, 100 + s.dy));
        EXPECT_EQ(out.nameEdit.right, 60 + std::max(0, 140 + s.dx));
        EXPECT_EQ(out.descriptionEdit.bottom, 60);
        // Buttons are shifted, not resized, and no lower limit applies: at dx = -250 the left edge
        // goes to -30. Their top stays at 290 whatever dy is.
        EXPECT_EQ(out.buttons[14].left, 220 + s.dx);
        EXPECT_EQ(out.buttons[14].top, 290);
        EXPECT_EQ(out.buttons[14].right, 300 + s.dx);
        // OK and Cancel follow the lower right corner, so they move by both differences.
        EXPECT_EQ(out.ok.left, 140 + s.dx);
        EXPECT_EQ(out.ok.top, 330 + s.dy);
        EXPECT_EQ(out.cancel.right, 300 + s.dx);
        EXPECT_EQ(out.cancel.bottom, 350 + s.dy);
    }

    // The dialog applies it when the host resizes it.
    CUnitPropertyDlg dlg(kUnit, {});
    Run(dlg, [](CUnitPropertyDlg& d) {
        EXPECT_TRUE(d.IsResizable());
        // Positions before the resize. The checks compare differences, so they do not depend on
        // the coordinates the real template gives the controls.
        RECT events{}, ok{}, conditions{}, remove{};
        d.GetDlgItem(kEvents)->GetWindowRect(&events);
        d.GetDlgItem(IDOK)->GetWindowRect(&ok);
        d.GetDlgItem(kConditions)->GetWindowRect(&conditions);
        d.GetDlgItem(Dlg::kEventButtons[Dlg::kRemove])->GetWindowRect(&remove);
        // Takes the new client size, not the change, hence the sums. The 100 and 60 added here are
        // the differences expected below.
        d.Resize(d.GetClientWidth() + 100, d.GetClientHeight() + 60);
        RECT events2{}, ok2{}, conditions2{}, remove2{};
        d.GetDlgItem(kEvents)->GetWindowRect(&events2);
        d.GetDlgItem(IDOK)->GetWindowRect(&ok2);
        d.GetDlgItem(kConditions)->GetWindowRect(&conditions2);
        d.GetDlgItem(Dlg::kEventButtons[Dlg::kRemove])->GetWindowRect(&remove2);
        EXPECT_EQ(events2.right - events.right, 100);
        EXPECT_EQ(events2.bottom - events.bottom, 60);
        EXPECT_EQ(conditions2.bottom, conditions.bottom);
        EXPECT_EQ(conditions2.right - conditions.right, 100);
        EXPECT_EQ(remove2.left - remove.left, 100);
        EXPECT_EQ(remove2.top, remove.top);
        EXPECT_EQ(ok2.left - ok.left, 100);
        EXPECT_EQ(ok2.top - ok.top, 60);
        d.ClickButton(IDCANCEL);
    });
}

}  // namespace
