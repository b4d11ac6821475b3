// The field material list, property and name dialogs on the scripted host: actions change
// the material in step with their rows (by index, also with two actions of one name), effect
// rows become effects only through Apply, the effect form edits the row selected now, and the
// list works on its own copy of the materials.

#include "core/DataLine.h"
#include "editor/CFieldMaterialEntryDlg.h"
#include "editor/CFieldMaterialPropertyDlg.h"
#include "editor/CMaterialEffectPropertyDlg.h"
#include "editor/CNameInput.h"
#include "platform/dialog/CDialogItem.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "world/CFieldMaterial.h"
#include "world/CMaterialAction.h"
#include "world/CMaterialEffect.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test queues responders that act as the user, then opens a dialog modally; the responder
// clicks and types, and checks rows and material while the dialog is still open. Dialogs opened
// from within another one take their responders from the same host. The tests read the rows
// through Column() and the material through Describe(), because the dialog has to keep three
// things in step: the action rows, the actions in its working material, and the effect rows of the
// action shown. Those effect rows may be ahead of the material until Apply, a change of action or
// OK stores them.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Entry = CFieldMaterialEntryDlg;
using Property = CFieldMaterialPropertyDlg;
using EffectForm = CMaterialEffectPropertyDlg;
using Strings = std::vector<std::string>;

// These lines serve both as input and as expected output, so they are spelled exactly as
// ToString() writes them: 0.5000 rather than 0.5, but a plain 3 for the whole number.
const char kSplash[] = "[Splash], \"drop.bmp\", 0.5000, 1.0000, 2.0000, 3, TRUE";
const char kStep[] = "[Play3D], \"step.wav\"";
const char kRipple[] = "[Ripple], \"ring.bmp\", 1.0000, 0.1000, 1.5000, 0.5000, FALSE";

// CreateEffect() takes the fields of a whole file line, where the material and action names come
// before the effect. The "m" and "a" fill those two places, so for kStep the kind, [Play3D], is
// the third field.
void AddEffect(CMaterialAction* action, const std::string& line)
{
    CStringArray fields;
    SplitFields(CString("m, a, ") + line.c_str(), fields, ";,", TRUE);
    action->CreateEffect(fields);
}

// "name: effect | effect" per action.
Strings Describe(const CFieldMaterial& material)
{
    Strings out;
    for (int i = 0; i < material.GetActionCount(); ++i) {
        const CMaterialAction* action = material.GetAction(i);
        std::string text = std::string(action->GetName().GetString()) + ":";
        // The space or bar goes in front of each effect, so an action without effects ends at its
        // colon, as in "ActionJump:".
        for (int e = 0; e < action->GetEffectCount(); ++e)
            text += std::string(e ? " | " : " ") + action->GetEffect(e)->ToString().GetString();
        out.push_back(text);
    }
    return out;
}

// Reads the list as the user sees it, top to bottom. The id must name an item of this dialog,
// because the result of FindItem() is used straight away. A list without rows gives an empty
// vector.
Strings Column(CDialog& d, int id, int column)
{
    Strings out;
    const CDialogItem* item = d.FindItem(id);
    for (size_t row = 0; row < item->rows.size(); ++row)
        out.push_back(item->RowText(static_cast<int>(row), column).GetString());
    return out;
}

// The action rows as the material holds its actions: names and effect counts.
void ExpectRowsMatch(CDialog& d, const CFieldMaterial& material)
{
    // Built as text, because the second column shows the effect count as a string. Comparing whole
    // columns also catches a missing, extra or misplaced row.
    Strings names, counts;
    for (int i = 0; i < material.GetActionCount(); ++i) {
        names.push_back(material.GetAction(i)->GetName().GetString());
        counts.push_back(std::to_string(material.GetAction(i)->GetEffectCount()));
    }
    EXPECT_EQ(Column(d, Property::IDC_ACTIONS, 0), names);
    EXPECT_EQ(Column(d, Property::IDC_ACTIONS, 1), counts);
}

// The fixture's material has three actions: ActionWalk with two effects at row 0, ActionRun with
// one at row 1 and another ActionWalk with one at row 2. The tests address them by these rows.
class FieldMaterialDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_material.SetName("mud");
        m_material.SetSlipFallDegree(30.0f);
        m_material.SetGripFactor(2.5f);
        CMaterialAction* walk = m_material.AddAction("ActionWalk");
        AddEffect(walk, kSplash);
        AddEffect(walk, kStep);
        AddEffect(m_material.AddAction("ActionRun"), kRipple);
        // A second action of the first one's name.
        AddEffect(m_material.AddAction("ActionWalk"), "[Play3D], \"squelch.wav\"");
        // This is static and so outlives a dialog and a test; the reset keeps a test from starting
        // with the action an earlier one left there.
        Property::s_currentAction = -1;
    }
    // A responder still waiting means that an expected dialog did not open, so a click that
    // wrongly did nothing fails here.
    void TearDown() override { EXPECT_EQ(m_host.PendingResponders(), 0u); }

    // The property dialog on a copy of the fixture; answers the working material.
    int RunProperty(Property& dlg, std::function<void(CDialog&)> user)
    {
        // The edits land in dlg.m_material, which the test reads after the return; the value
        // returned is the button that closed the dialog. The fixture's own material keeps its
        // starting state and can serve as the expected one.
        dlg.m_material.CopyFrom(m_material);
        m_host.Expect<Property>(std::move(user));
        return static_cast<int>(dlg.DoModal());
    }
    // Queues the user's part for one name dialog. It has to open showing `preset`; a null `answer`
    // cancels it, another one is typed and confirmed. Only the pointers are captured, so the
    // strings must live until the dialog opens, as literals do.
    void ExpectName(const char* preset, const char* answer)
    {
        m_host.Expect<CNameInput>([preset, answer](CDialog& d) {
            CString shown;
            d.GetDlgItemText(CNameInput::IDC_NAME, shown);
            EXPECT_EQ(std::string(shown.GetString()), preset);
            if (!answer) {
                d.ClickButton(IDCANCEL);
                return;
            }
            d.TypeText(CNameInput::IDC_NAME, answer);
            d.ClickButton(IDOK);
        });
    }
    // The effect form, expected to open on `lineIn`.
    void ExpectEffectForm(std::string lineIn, std::function<void(CDialog&)> user)
    {
        // Both arguments are copied, since the responder runs after this function has returned.
        // Add opens the form on an empty line, Edit on the text of the selected row.
        m_host.Expect<EffectForm>([lineIn, user](CDialog& d) {
            EXPECT_EQ(std::string(static_cast<EffectForm&>(d).m_lineIn.GetString()), lineIn);
            EXPECT_EQ(std::string(static_cast<EffectForm&>(d).m_categoryIn.GetString()), "(Effect)");
            user(d);
        });
    }

    CScriptedDialogHost m_host;
    CFieldMaterial m_material;
};

TEST_F(FieldMaterialDialogTest, OpensOnTheMaterialAndOkTakesTheEdits)
{
    Property dlg;
    const int result = RunProperty(dlg, [this](CDialog& d) {
        EXPECT_EQ(m_host.Dialogs().back().caption, "FieldMaterial Property");
        CString text;
        d.GetDlgItemText(Property::IDC_NAME, text);
        EXPECT_EQ(std::string(text.GetString()), "mud");
        d.GetDlgItemText(Property::IDC_SLIP, text);
        // The edit fields show numbers without trailing zeros, 30 and 2.5, unlike the four
        // decimals of the saved lines.
        EXPECT_EQ(std::string(text.GetString()), "30");
        d.GetDlgItemText(Property::IDC_GRIP, text);
        EXPECT_EQ(std::string(text.GetString()), "2.5");
        EXPECT_EQ(Column(d, Property::IDC_ACTIONS, 0), (Strings{"ActionWalk", "ActionRun", "ActionWalk"}));
        EXPECT_EQ(Column(d, Property::IDC_ACTIONS, 1), (Strings{"2", "1", "1"}));
        // No action is selected on opening, so no effects are shown although row 0 has two.
        EXPECT_TRUE(Column(d, Property::IDC_EFFECTS, 0).empty());
        d.TypeText(Property::IDC_NAME, "");
        d.TypeText(Property::IDC_SLIP, "45");
        d.TypeText(Property::IDC_GRIP, "0.5");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_material.GetName(), "");   // an empty name is taken
    EXPECT_FLOAT_EQ(dlg.m_material.GetSlipFallDegree(), 45.0f);
    EXPECT_FLOAT_EQ(dlg.m_material.GetGripFactor(), 0.5f);
    // Only the name and the two numbers were typed, so OK with no action shown must leave the
    // actions and their effects alone.
    EXPECT_EQ(Describe(dlg.m_material), Describe(m_material));
}

TEST_F(FieldMaterialDialogTest, ActionsChangeTheMaterialInStepWithTheRows)
{
    // Queued in the order of the clicks: three Adds, the last of them cancelled, then the rename.
    // Duplicating an action opens no name dialog.
    ExpectName("(New Action)", "ActionJump");
    ExpectName("(New Action)", "ActionFirst");
    ExpectName("(New Action)", nullptr);
    ExpectName("ActionRun", "ActionDash");
    Property dlg;
    RunProperty(dlg, [&](CDialog& d) {
        // Refers to the dialog's working material, so the checks compare it with the rows right
        // after a click and not only at the end.
        const CFieldMaterial& m = dlg.m_material;
        d.ClickListRow(Property::IDC_ACTIONS, 0);
        d.ClickButton(Property::IDC_ADD_ACTION);          // below the selected row
        ExpectRowsMatch(d, m);
        // Row 0 is still selected after the Add, so the copy becomes row 1 and pushes ActionJump
        // down to row 2.
        d.ClickButton(Property::IDC_DUPLICATE_ACTION);    // of ActionWalk, below it
        ExpectRowsMatch(d, m);
        d.ClickListRow(Property::IDC_ACTIONS, -1);
        d.ClickButton(Property::IDC_ADD_ACTION);          // nothing selected: at the top
        d.ClickButton(Property::IDC_ADD_ACTION);          // cancelled
        d.ClickButton(Property::IDC_DUPLICATE_ACTION);    // nothing selected: nothing
        EXPECT_EQ(Column(d, Property::IDC_ACTIONS, 0),
                  (Strings{"ActionFirst", "ActionWalk", "ActionWalk(Copy)", "ActionJump", "ActionRun", "ActionWalk"}));
        EXPECT_EQ(Column(d, Property::IDC_ACTIONS, 1), (Strings{"0", "2", "2", "0", "1", "1"}));
        ExpectRowsMatch(d, m);
        d.DoubleClickListRow(Property::IDC_ACTIONS, 4);   // rename ActionRun
        // The selection moves with the action: two clicks take ActionDash from row 4 to row 2,
        // past ActionJump and ActionWalk(Copy). If the selection stayed at row 4, the second click
        // would undo the first.
        d.ClickButton(Property::IDC_ACTION_UP);
        d.ClickButton(Property::IDC_ACTION_UP);
        ExpectRowsMatch(d, m);
        d.ClickListRow(Property::IDC_ACTIONS, 0);
        d.ClickButton(Property::IDC_ACTION_UP);           // the first row: nothing
        // Swaps ActionFirst with ActionWalk, which is why ActionWalk heads the final list.
        d.ClickButton(Property::IDC_ACTION_DOWN);
        ExpectRowsMatch(d, m);
        d.ClickListRow(Property::IDC_ACTIONS, 5);
        d.ClickButton(Property::IDC_ACTION_DOWN);         // the last row: nothing
        // Removes the second ActionWalk, at row 5. A removal by name could take the first one
        // instead, which the final list still has to show with both its effects.
        d.ClickButton(Property::IDC_REMOVE_ACTION);       // without asking
        ExpectRowsMatch(d, m);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Describe(dlg.m_material),
              (Strings{std::string("ActionWalk: ") + kSplash + " | " + kStep, "ActionFirst:", "ActionDash: " + std::string(kRipple),
                       std::string("ActionWalk(Copy): ") + kSplash + " | " + kStep, "ActionJump:"}));
    EXPECT_TRUE(m_host.MessageTexts().empty());
}

TEST_F(FieldMaterialDialogTest, ApplyMakesTheRowsTheActionsEffects)
{
    Property dlg;
    RunProperty(dlg, [&](CDialog& d) {
        d.ClickListRow(Property::IDC_ACTIONS, 0);
        EXPECT_EQ(Column(d, Property::IDC_EFFECTS, 0), (Strings{kSplash, kStep}));
        // A row of a kind no effect knows, and a duplicated row.
        ExpectEffectForm("", [](CDialog& f) {
            f.TypeText(EffectForm::IDC_REQUEST, "[Smoke], 1");
            f.ClickButton(IDOK);
        });
        // The new row is added while row 1 is selected and so lands last. The copy of row 0 then
        // goes in at row 1, which gives the order checked below.
        d.ClickListRow(Property::IDC_EFFECTS, 1);
        d.ClickButton(Property::IDC_ADD_EFFECT);          // below the selected row
        d.ClickListRow(Property::IDC_EFFECTS, 0);
        d.ClickButton(Property::IDC_DUPLICATE_EFFECT);
        EXPECT_EQ(Column(d, Property::IDC_EFFECTS, 0), (Strings{kSplash, kSplash, kStep, "[Smoke], 1"}));
        // Nothing reaches the action before Apply.
        EXPECT_EQ(dlg.m_material.GetAction(0)->GetEffectCount(), 2);
        d.ClickButton(Property::IDC_APPLY);
        // The count is that of the effects made: the unknown row makes none.
        EXPECT_EQ(Column(d, Property::IDC_ACTIONS, 1), (Strings{"3", "1", "1"}));
        // OK after Apply must not add the same rows again: the action still has three effects
        // afterwards.
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Describe(dlg.m_material)[0],
              std::string("ActionWalk: ") + kSplash + " | " + kSplash + " | " + kStep);
    EXPECT_EQ(Describe(dlg.m_material)[1], "ActionRun: " + std::string(kRipple));
}

TEST_F(FieldMaterialDialogTest, AnotherActionKeepsTheEditedRows)
{
    // A row removed, another action shown and the first one again: the rows stay as edited,
    // and the action's count follows. The same for a row edited on the other action.
    ExpectEffectForm(kSplash, [](CDialog& f) {
        // Index 3 is the fourth number of the line, so the 3 before TRUE becomes 4. The other
        // fields keep what the form read from the line it was opened on.
        f.TypeText(EffectForm::kFloatIds[3], "4");
        f.ClickButton(IDOK);
    });
    Property dlg;
    const int result = RunProperty(dlg, [&](CDialog& d) {
        d.ClickListRow(Property::IDC_ACTIONS, 1);
        d.ClickListRow(Property::IDC_EFFECTS, 0);
        d.ClickButton(Property::IDC_REMOVE_EFFECT);
        EXPECT_TRUE(Column(d, Property::IDC_EFFECTS, 0).empty());
        // Leaving ActionRun stores its rows without Apply, so its count drops from 1 to 0 as soon
        // as another action is shown.
        d.ClickListRow(Property::IDC_ACTIONS, 0);
        EXPECT_EQ(Column(d, Property::IDC_ACTIONS, 1), (Strings{"2", "0", "1"}));
        d.DoubleClickListRow(Property::IDC_EFFECTS, 0);
        d.ClickListRow(Property::IDC_ACTIONS, 1);
        // ActionRun comes back empty: reloading its old effects here would bring the removed
        // ripple back.
        EXPECT_TRUE(Column(d, Property::IDC_EFFECTS, 0).empty());
        d.ClickListRow(Property::IDC_ACTIONS, 0);
        EXPECT_EQ(Column(d, Property::IDC_EFFECTS, 0),
                  (Strings{"[Splash], \"drop.bmp\", 0.5000, 1.0000, 2.0000, 4, TRUE", kStep}));
        d.ClickButton(IDCANCEL);
    });
    // The edits were made on the dialog's working copy, which the caller takes on IDOK only.
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(FieldMaterialDialogTest, EveryActionsEditsReachTheMaterialOnOk)
{
    // Rows edited on two actions, each left for the other before OK; a duplicate of the
    // action shown carries its edited rows.
    ExpectEffectForm(kSplash, [](CDialog& f) {
        f.TypeText(EffectForm::kFloatIds[3], "4");
        f.ClickButton(IDOK);
    });
    Property dlg;
    RunProperty(dlg, [&](CDialog& d) {
        d.ClickListRow(Property::IDC_ACTIONS, 0);
        d.DoubleClickListRow(Property::IDC_EFFECTS, 0);
        d.ClickListRow(Property::IDC_ACTIONS, 1);
        d.ClickListRow(Property::IDC_EFFECTS, 0);
        d.ClickButton(Property::IDC_DUPLICATE_EFFECT);
        // The copied ripple row has not been applied yet. The shown rows must be stored before the
        // action is copied, or ActionRun(Copy) would get one ripple instead of two.
        d.ClickButton(Property::IDC_DUPLICATE_ACTION);
        // The copy took row 2, so the second ActionWalk is at row 3 now.
        d.ClickListRow(Property::IDC_ACTIONS, 3);
        d.ClickButton(IDOK);
    });
    const std::string changed = "[Splash], \"drop.bmp\", 0.5000, 1.0000, 2.0000, 4, TRUE";
    EXPECT_EQ(Describe(dlg.m_material),
              (Strings{"ActionWalk: " + changed + " | " + kStep,
                       "ActionRun: " + std::string(kRipple) + " | " + kRipple,
                       "ActionRun(Copy): " + std::string(kRipple) + " | " + kRipple,
                       "ActionWalk: [Play3D], \"squelch.wav\""}));
}

TEST_F(FieldMaterialDialogTest, OkKeepsTheShownActionsRowsAsApplyDoes)
{
    // A value changed through the effect form, a row removed from another action before
    // moving on (kept), and a row added with no action row selected any more.
    ExpectEffectForm(kSplash, [](CDialog& f) {
        f.TypeText(EffectForm::kFloatIds[3], "4");
        f.ClickButton(IDOK);
    });
    ExpectEffectForm("", [](CDialog& f) {
        f.TypeText(EffectForm::IDC_REQUEST, "[Play3D], \"slosh.wav\"");
        f.ClickButton(IDOK);
    });
    Property dlg;
    RunProperty(dlg, [&](CDialog& d) {
        d.ClickListRow(Property::IDC_ACTIONS, 1);
        d.ClickListRow(Property::IDC_EFFECTS, 0);
        d.ClickButton(Property::IDC_REMOVE_EFFECT);
        d.ClickListRow(Property::IDC_ACTIONS, 0);
        d.DoubleClickListRow(Property::IDC_EFFECTS, 0);
        // Clearing the selection leaves ActionWalk's effect rows on show and still tied to it. The
        // row added next must therefore reach ActionWalk on OK, though no action row is selected.
        d.ClickListRow(Property::IDC_ACTIONS, -1);
        d.ClickListRow(Property::IDC_EFFECTS, 1);
        d.ClickButton(Property::IDC_ADD_EFFECT);
        d.ClickButton(IDOK);
    });
    // Only the fourth number differs from kSplash, which shows that reading the line into the form
    // and writing it back loses none of the other fields.
    const std::string changed = "[Splash], \"drop.bmp\", 0.5000, 1.0000, 2.0000, 4, TRUE";
    EXPECT_EQ(Describe(dlg.m_material),
              (Strings{"ActionWalk: " + changed + " | " + kStep + " | [Play3D], \"slosh.wav\"", "ActionRun:",
                       "ActionWalk: [Play3D], \"squelch.wav\""}));
}

TEST_F(FieldMaterialDialogTest, ActionsOfOneNameAreTakenByTheirRow)
{
    ExpectName("ActionWalk", "ActionWade");
    Property dlg;
    RunProperty(dlg, [&](CDialog& d) {
        d.ClickListRow(Property::IDC_ACTIONS, 2);
        // A lookup by name would find row 0 first and show its splash and step instead.
        EXPECT_EQ(Column(d, Property::IDC_EFFECTS, 0), Strings{"[Play3D], \"squelch.wav\""});
        d.ClickListRow(Property::IDC_EFFECTS, 0);
        d.ClickButton(Property::IDC_DUPLICATE_EFFECT);
        d.ClickButton(Property::IDC_APPLY);
        // Apply raises the count of row 2 from 1 to 2, while row 0 keeps its own 2 effects.
        EXPECT_EQ(Column(d, Property::IDC_ACTIONS, 1), (Strings{"2", "1", "2"}));
        // The button renames the selected action as a double click on its row does, and it too
        // must change row 2 and not its namesake at row 0.
        d.ClickButton(Property::IDC_EDIT_ACTION);
        EXPECT_EQ(Column(d, Property::IDC_ACTIONS, 0), (Strings{"ActionWalk", "ActionRun", "ActionWade"}));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Describe(dlg.m_material),
              (Strings{std::string("ActionWalk: ") + kSplash + " | " + kStep, "ActionRun: " + std::string(kRipple),
                       "ActionWade: [Play3D], \"squelch.wav\" | [Play3D], \"squelch.wav\""}));
}

TEST_F(FieldMaterialDialogTest, TheShownEffectsFollowTheirActionWhenActionsMove)
{
    Property dlg;
    RunProperty(dlg, [&](CDialog& d) {
        d.ClickListRow(Property::IDC_ACTIONS, 1);   // ActionRun's ripple
        // The index of the action whose effects are shown has to move along. If it stayed at 1,
        // the next click would store the ripple into ActionWalk, which is at row 1 now.
        d.ClickButton(Property::IDC_ACTION_UP);     // ActionRun is row 0 now
        d.ClickListRow(Property::IDC_ACTIONS, 1);   // ActionWalk: its own effects
        EXPECT_EQ(Column(d, Property::IDC_EFFECTS, 0), (Strings{kSplash, kStep}));
        d.ClickListRow(Property::IDC_ACTIONS, 0);
        EXPECT_EQ(Column(d, Property::IDC_EFFECTS, 0), Strings{kRipple});
        // Moves ActionRun back to row 1 while its ripple is shown, the same check in the other
        // direction.
        d.ClickButton(Property::IDC_ACTION_DOWN);
        d.ClickListRow(Property::IDC_EFFECTS, 0);
        d.ClickButton(Property::IDC_DUPLICATE_EFFECT);
        d.ClickButton(Property::IDC_APPLY);         // into ActionRun, now row 1
        EXPECT_EQ(Column(d, Property::IDC_ACTIONS, 1), (Strings{"2", "2", "1"}));
        EXPECT_EQ(Describe(dlg.m_material)[1], std::string("ActionRun: ") + kRipple + " | " + kRipple);
        // The rows shown belonged to an action removed: they go with it.
        d.ClickButton(Property::IDC_REMOVE_ACTION);
        EXPECT_TRUE(Column(d, Property::IDC_EFFECTS, 0).empty());
        // OK stores the rows shown. None are left after the removal, so neither of the remaining
        // actions receives ActionRun's ripples.
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Describe(dlg.m_material),
              (Strings{std::string("ActionWalk: ") + kSplash + " | " + kStep, "ActionWalk: [Play3D], \"squelch.wav\""}));
}

TEST_F(FieldMaterialDialogTest, EffectEditOpensTheSelectedRow)
{
    Property dlg;
    RunProperty(dlg, [&](CDialog& d) {
        d.ClickListRow(Property::IDC_ACTIONS, 0);
        d.ClickListRow(Property::IDC_EFFECTS, 0);
        d.ClickButton(Property::IDC_EFFECT_DOWN);   // the rows swap, the selection stays on row 0
        EXPECT_EQ(Column(d, Property::IDC_EFFECTS, 0), (Strings{kStep, kSplash}));
        // Edit has to read row 0 as it is now: kStep, not the kSplash that was there when the row
        // was selected.
        ExpectEffectForm(kStep, [](CDialog& f) {
            f.TypeText(EffectForm::kStringIds[0], "stomp.wav");
            f.ClickButton(IDOK);
        });
        d.ClickButton(Property::IDC_EDIT_EFFECT);
        d.ClickButton(Property::IDC_EFFECT_UP);     // row 0: nothing
        d.ClickListRow(Property::IDC_EFFECTS, 1);
        d.ClickButton(Property::IDC_EFFECT_DOWN);   // the last row: nothing
        // Cancelling the form must leave the row's text alone; kSplash is checked unchanged after
        // the move below.
        ExpectEffectForm(kSplash, [](CDialog& f) { f.ClickButton(IDCANCEL); });
        d.DoubleClickListRow(Property::IDC_EFFECTS, 1);
        d.ClickButton(Property::IDC_EFFECT_UP);
        EXPECT_EQ(Column(d, Property::IDC_EFFECTS, 0), (Strings{kSplash, "[Play3D], \"stomp.wav\""}));
        // With no row selected there is nothing to edit.
        d.ClickListRow(Property::IDC_EFFECTS, -1);
        // No effect form is queued for this click, so it must not open one.
        d.ClickButton(Property::IDC_EDIT_EFFECT);
        d.ClickButton(Property::IDC_APPLY);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(Describe(dlg.m_material)[0], std::string("ActionWalk: ") + kSplash + " | [Play3D], \"stomp.wav\"");
}

TEST_F(FieldMaterialDialogTest, TheListEditsItsWorkingCopy)
{
    // A local manager plays the caller's materials. It is emptied first so that the list holds
    // just the two added here.
    CFieldMaterialManager registry;
    registry.RemoveAll();
    registry.AddMaterial("mud")->CopyFrom(m_material);
    registry.AddMaterial("ice")->SetGripFactor(0.1f);

    // The two property dialogs are answered in the order they open: first the one Insert opens on
    // a new material, then the one for ice. Duplicate opens none.
    m_host.Expect<Property>([](CDialog& d) {
        CString name;
        d.GetDlgItemText(Property::IDC_NAME, name);
        EXPECT_EQ(std::string(name.GetString()), "(new FieldMaterial)");
        d.GetDlgItemText(Property::IDC_SLIP, name);
        EXPECT_EQ(std::string(name.GetString()), "90");
        EXPECT_TRUE(Column(d, Property::IDC_ACTIONS, 0).empty());
        d.TypeText(Property::IDC_NAME, "sand");
        d.ClickButton(IDOK);
    });
    m_host.Expect<Property>([](CDialog& d) {
        d.TypeText(Property::IDC_GRIP, "7");
        d.ClickButton(IDOK);
    });
    // Replies for the two Remove clicks: Cancel keeps mud, then OK removes it.
    m_host.QueueMessageBoxAnswer(IDCANCEL);
    m_host.QueueMessageBoxAnswer(IDOK);
    Entry dlg;
    dlg.m_materials.CopyFrom(registry);
    m_host.Expect<Entry>([&](CDialog& d) {
        EXPECT_EQ(m_host.Dialogs().back().caption, "FieldMaterial Entry");
        EXPECT_EQ(Column(d, Entry::IDC_LIST, 0), (Strings{"mud", "ice"}));
        d.ClickListRow(Entry::IDC_LIST, 1);
        // New materials go in before the selected row, while the action list puts them below.
        // Inserting at row 1 gives mud, sand, ice, and duplicating row 0 then puts mud(copy) at
        // the top.
        d.ClickButton(Entry::IDC_INSERT);           // before ice
        d.ClickListRow(Entry::IDC_LIST, 0);
        d.ClickButton(Entry::IDC_DUPLICATE);        // mud(copy) before mud
        EXPECT_EQ(Column(d, Entry::IDC_LIST, 0), (Strings{"mud(copy)", "mud", "sand", "ice"}));
        d.DoubleClickListRow(Entry::IDC_LIST, 3);   // ice: grip 7
        d.ClickListRow(Entry::IDC_LIST, 1);
        d.ClickButton(Entry::IDC_REMOVE);           // Cancel
        d.ClickButton(Entry::IDC_REMOVE);           // OK
        // With mud gone, row 1 is sand, so Down swaps it with ice.
        d.ClickListRow(Entry::IDC_LIST, 1);
        d.ClickButton(Entry::IDC_DOWN);
        EXPECT_EQ(Column(d, Entry::IDC_LIST, 0), (Strings{"mud(copy)", "ice", "sand"}));
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(m_host.MessageTexts(), (Strings{"FieldMaterial Remove?", "FieldMaterial Remove?"}));
    // The edits are still in the dialog's own list after Cancel; whether to take them is left to
    // the caller, who goes by the result.
    const CFieldMaterialManager& work = dlg.m_materials;
    ASSERT_EQ(work.GetCount(), 3);
    EXPECT_EQ(work.GetItemByIndex(0)->GetName(), "mud(copy)");
    // The duplicate carries the actions and effects as well as the grip checked next; only the
    // name differs.
    EXPECT_EQ(Describe(*work.GetItemByIndex(0)), Describe(m_material));
    EXPECT_FLOAT_EQ(work.GetItemByIndex(0)->GetGripFactor(), 2.5f);
    EXPECT_EQ(work.GetItemByIndex(1)->GetName(), "ice");
    EXPECT_FLOAT_EQ(work.GetItemByIndex(1)->GetGripFactor(), 7.0f);
    EXPECT_EQ(work.GetItemByIndex(2)->GetName(), "sand");
    // Only the name was typed for sand, so it keeps the 90 a new material starts with.
    EXPECT_FLOAT_EQ(work.GetItemByIndex(2)->GetSlipFallDegree(), 90.0f);
    // The copies are the list's own.
    ASSERT_EQ(registry.GetCount(), 2);
    EXPECT_EQ(registry.GetItemByIndex(0)->GetName(), "mud");
    // Ice was changed to 7 in the dialog's list, so 0.1 here shows that the two lists share no
    // material.
    EXPECT_FLOAT_EQ(registry.GetItemByIndex(1)->GetGripFactor(), 0.1f);
}

}  // namespace
