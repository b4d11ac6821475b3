// The living list and living property dialogs on the scripted host, and whole editing
// sessions down from the list to the action picker of an event line: every level runs
// through DoModal and is answered as a user would, and each level's working copy is checked
// as the levels above and below it end.

#include "editor/CLivingActionControlDlg.h"
#include "editor/CLivingActionDlg.h"
#include "editor/CLivingActionListDlg.h"
#include "editor/CLivingControlEventPropertyDlg.h"
#include "editor/CLivingEntryDlg.h"
#include "editor/CLivingPropertyDlg.h"
#include "editor/CRootModelListDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/LivingEditorTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Drives the list, property, action, control and event dialogs from scripted callbacks. SetUp
// builds two types and a text description of them, RunList and RunProperty hand a dialog a copy
// and start it, and TearDown checks that the originals still read the same. Callbacks for the
// inner dialogs are queued before the outermost dialog runs, and those for one dialog class answer
// in the order they were queued. A click that opens a dialog returns once that dialog has ended,
// so the lines after it see what the lower level gave back.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace living_test;
using Entry = CLivingEntryDlg;
using Property = CLivingPropertyDlg;
using ActionDlg = CLivingActionDlg;
using ControlDlg = CLivingActionControlDlg;
using EventForm = CLivingControlEventPropertyDlg;

class LivingListDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The "x " in front of the second event makes its row read <Move>|x|[Gravity], while lines
        // without it get an o. ActionIdle and ActionWalk are the names the picker offers in the
        // tests below.
        m_livings.InsertAt(
            0, MakeDefine("Player",
                          {MakeAction("ActionIdle", {MakeControl("watch", {"<Owner>|[IsGround], TRUE"},
                                                                 {"<Owner>|[ChangeAction], \"ActionIdle\"",
                                                                  "x <Move>|[Gravity]"})}),
                           MakeAction("ActionWalk")}));
        m_livings.InsertAt(1, MakeDefine("Enemy", {MakeAction("ActionIdle")}));
        m_before = Describe(m_livings);
    }
    void TearDown() override
    {
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        // The list works on its own copy.
        EXPECT_EQ(Describe(m_livings), m_before);
    }

    int RunList(Entry& dlg, std::function<void(CDialog&)> user)
    {
        // Copied as a caller of the dialog would, so the test's own types stay as they are for
        // TearDown. The callback has to be queued first, since DoModal does not return until the
        // dialog has been answered.
        dlg.m_livings.CopyFrom(m_livings);
        m_host.Expect<Entry>(std::move(user));
        return static_cast<int>(dlg.DoModal());
    }
    // The property dialog on a copy of `define`.
    int RunProperty(Property& dlg, const CLivingDefine& define, std::function<void(CDialog&)> user)
    {
        dlg.m_livingDefine.CopyFrom(define);
        m_host.Expect<Property>(std::move(user));
        return static_cast<int>(dlg.DoModal());
    }
    // Queues one answer for an action dialog, so calls must stand in the order in which the test
    // opens those dialogs.
    void ExpectActionNamed(const char* name)
    {
        m_host.Expect<ActionDlg>([name](CDialog& d) {
            d.TypeText(ActionDlg::IDC_NAME, name);
            d.ClickButton(IDOK);
        });
    }
    // Gives the dialog's live working copy, not a snapshot, so it can be compared between clicks.
    // The cast is right only for a Property dialog.
    static CLivingDefine& TypeOf(CDialog& d) { return static_cast<Property&>(d).m_livingDefine; }

    CScriptedDialogHost m_host;
    CLivingManager m_livings;
    std::string m_before;
};

TEST_F(LivingListDlgTest, TheListEditsItsCopyOfTheTypes)
{
    // Four property dialogs answer in turn: the new type refused as "Player", the same type
    // accepted as "Hero", then Enemy with its name emptied, and Enemy opened once more.
    m_host.Expect<Property>([this](CDialog& d) {
        EXPECT_EQ(m_host.Dialogs().back().caption, "Living Property");
        EXPECT_EQ(Text(d, Property::IDC_NAME), "New Living");
        EXPECT_EQ(Rows(d, Property::IDC_ACTIONS),
                  (Strings{"ActionNone", "ActionDemo", "ActionIdle", "ActionDamage", "ActionDead"}));
        d.TypeText(Property::IDC_NAME, "Player");   // taken: refused, and the dialog opens again
        d.ClickButton(IDOK);
    });
    m_host.Expect<Property>([](CDialog& d) {
        EXPECT_EQ(Text(d, Property::IDC_NAME), "Player");   // on what was entered
        d.TypeText(Property::IDC_NAME, "Hero");
        d.ClickButton(IDOK);
    });
    m_host.Expect<Property>([](CDialog& d) {
        d.TypeText(Property::IDC_NAME, "");
        d.ClickButton(IDOK);
    });
    m_host.Expect<Property>([](CDialog& d) {
        EXPECT_EQ(Text(d, Property::IDC_NAME), "New Living");   // the empty name opens so
        d.ClickButton(IDOK);
    });
    // The answers go to the message boxes in order: the name already taken, the first Remove
    // refused, the second Remove confirmed.
    m_host.QueueMessageBoxAnswer(IDOK);
    m_host.QueueMessageBoxAnswer(IDCANCEL);
    m_host.QueueMessageBoxAnswer(IDOK);
    Entry dlg;
    const int result = RunList(dlg, [&dlg, this](CDialog& d) {
        EXPECT_EQ(m_host.Dialogs().back().caption, "Living Entry");
        EXPECT_EQ(Rows(d, Entry::IDC_LIST), (Strings{"Player", "Enemy"}));
        d.ClickListRow(Entry::IDC_LIST, 1);
        d.ClickButton(Entry::IDC_INSERT);              // before Enemy
        d.ClickListRow(Entry::IDC_LIST, 0);
        d.ClickButton(Entry::IDC_DUPLICATE);           // Player(copy) before Player
        EXPECT_EQ(Rows(d, Entry::IDC_LIST), (Strings{"Player(copy)", "Player", "Hero", "Enemy"}));
        // "living Player" is 13 characters long, so substr(13) drops the name and the rest of the
        // two descriptions is compared.
        EXPECT_EQ(Describe(*dlg.m_livings.GetAt(0)), "living Player(copy)" + Describe(*dlg.m_livings.GetAt(1)).substr(13));
        // Equal text is not enough: the copy needs action objects of its own, or an edit to one
        // type would change the other.
        EXPECT_NE(dlg.m_livings.GetAt(0)->GetAction(0), dlg.m_livings.GetAt(1)->GetAction(0));
        d.DoubleClickListRow(Entry::IDC_LIST, 3);      // Enemy: emptied name
        d.DoubleClickListRow(Entry::IDC_LIST, 3);      // opens as "New Living", OK renames
        // Row 3 is still selected, so New Living moves above Hero, giving Player(copy), Player,
        // New Living, Hero.
        d.ClickButton(Entry::IDC_UP);
        d.ClickListRow(Entry::IDC_LIST, 0);
        d.ClickButton(Entry::IDC_REMOVE);              // Cancel
        d.ClickButton(Entry::IDC_REMOVE);              // OK
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_host.MessageTexts(), (Strings{"Player is Already Exists.", "Living Remove?", "Living Remove?"}));
    ASSERT_EQ(dlg.m_livings.GetCount(), 3);
    EXPECT_EQ(dlg.m_livings.GetAt(0)->GetName(), "Player");
    EXPECT_EQ(dlg.m_livings.GetAt(1)->GetName(), "New Living");
    // A type without a name opens as a new one: its root model and texture are not shown.
    EXPECT_EQ(dlg.m_livings.GetAt(1)->GetRootModel(), "");
    // Enemy's own single action is kept; the five starting actions went to the inserted type, now
    // Hero, and not to Enemy, though it opened without a name.
    EXPECT_EQ(dlg.m_livings.GetAt(1)->GetActionCount(), 1);
    EXPECT_EQ(dlg.m_livings.GetAt(2)->GetName(), "Hero");
    EXPECT_EQ(dlg.m_livings.GetAt(2)->GetActionCount(), 5);
}

TEST_F(LivingListDlgTest, CancelKeepsNothing)
{
    m_host.QueueMessageBoxAnswer(IDOK);
    Entry dlg;
    const int result = RunList(dlg, [](CDialog& d) {
        d.ClickListRow(Entry::IDC_LIST, 0);
        d.ClickButton(Entry::IDC_REMOVE);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.m_livings.GetCount(), 1);   // the copy changed, the caller takes nothing
}

TEST_F(LivingListDlgTest, ActionsAreInsertedAfterTheSelectedOne)
{
    ExpectActionNamed("top");
    ExpectActionNamed("bottom");
    ExpectActionNamed("second");
    // A new type opens with the five starting actions, ActionNone to ActionDead, at rows 0 to 4.
    CLivingDefine fresh;
    Property dlg;
    RunProperty(dlg, fresh, [](CDialog& d) {
        // Without a selection the action goes to the top, which moves ActionDead from row 4 to row
        // 5, the row clicked next.
        d.ClickButton(Property::IDC_INSERT);
        d.ClickListRow(Property::IDC_ACTIONS, 5);
        d.ClickButton(Property::IDC_INSERT);
        d.ClickListRow(Property::IDC_ACTIONS, 0);
        d.ClickButton(Property::IDC_INSERT);
        // No name here has a folder, so the rows and the array agree one for one; with folders
        // they would not.
        EXPECT_EQ(Rows(d, Property::IDC_ACTIONS), ActionNames(TypeOf(d)));
        d.ClickListRow(Property::IDC_ACTIONS, 2);
        // The copy goes after its source, unlike in the living list, where it goes before. The
        // nine rows then end ActionDamage, ActionDead, bottom, so row 7 is ActionDead.
        d.ClickButton(Property::IDC_DUPLICATE);
        d.ClickListRow(Property::IDC_ACTIONS, 7);
        d.ClickButton(Property::IDC_REMOVE);          // no question asked
        EXPECT_EQ(Rows(d, Property::IDC_ACTIONS), ActionNames(TypeOf(d)));
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(ActionNames(dlg.m_livingDefine), (Strings{"top", "second", "ActionNone", "ActionNone(copy)", "ActionDemo",
                                                        "ActionIdle", "ActionDamage", "bottom"}));
    EXPECT_TRUE(m_host.MessageTexts().empty());
}

// Actions are shown by folder; Up and Down move an action past its neighbour in the folder,
// wherever that stands in the array. The folder list is made when the dialog opens.
TEST_F(LivingListDlgTest, FoldersAndMoves)
{
    CLivingDefine* define = MakeDefine(
        "Folders", {MakeAction("a/one"), MakeAction("root1"), MakeAction("b/x"), MakeAction("a/two"), MakeAction("root2")});
    m_livings.InsertAt(2, define);
    // The third type was added after SetUp took its description, so m_before is taken again for
    // TearDown.
    m_before = Describe(m_livings);
    m_host.Expect<ActionDlg>([](CDialog& d) {
        d.TypeText(ActionDlg::IDC_NAME, "c/moved");
        d.ClickButton(IDOK);
    });
    Property dlg;
    RunProperty(dlg, *define, [](CDialog& d) {
        Strings folders;
        for (const auto& entry : d.FindItem(Property::IDC_FOLDER)->entries)
            folders.push_back(entry.text.GetString());
        EXPECT_EQ(folders, (Strings{"", "a/", "b/"}));
        // The dialog opens on the first folder, the empty one, which holds the names without a
        // slash.
        EXPECT_EQ(Rows(d, Property::IDC_ACTIONS), (Strings{"root1", "root2"}));
        d.ChooseComboEntry(Property::IDC_FOLDER, 1);
        EXPECT_EQ(Rows(d, Property::IDC_ACTIONS), (Strings{"a/one", "a/two"}));
        d.ClickListRow(Property::IDC_ACTIONS, 0);
        d.ClickButton(Property::IDC_UP);
        EXPECT_EQ(ActionNames(TypeOf(d)), (Strings{"a/one", "root1", "b/x", "a/two", "root2"}));
        d.ClickListRow(Property::IDC_ACTIONS, 1);
        // Row 1 is a/two at index 3, and its neighbour in the folder is a/one at index 0. The two
        // trade places across root1 and b/x, which stay at 1 and 2.
        d.ClickButton(Property::IDC_UP);
        EXPECT_EQ(Rows(d, Property::IDC_ACTIONS), (Strings{"a/two", "a/one"}));
        EXPECT_EQ(ActionNames(TypeOf(d)), (Strings{"a/two", "root1", "b/x", "a/one", "root2"}));
        d.ClickListRow(Property::IDC_ACTIONS, 1);
        d.ClickButton(Property::IDC_DOWN);            // already last
        d.ClickListRow(Property::IDC_ACTIONS, 0);
        d.ClickButton(Property::IDC_DOWN);
        EXPECT_EQ(ActionNames(TypeOf(d)), (Strings{"a/one", "root1", "b/x", "a/two", "root2"}));
        // Renamed into a new folder: it leaves the list, and the folder is not offered yet.
        d.DoubleClickListRow(Property::IDC_ACTIONS, 1);
        EXPECT_EQ(Rows(d, Property::IDC_ACTIONS), (Strings{"a/one"}));
        EXPECT_EQ(d.FindItem(Property::IDC_FOLDER)->entries.size(), 3u);
        d.ClickButton(IDOK);
    });
    // The renamed action keeps its place at index 3 of the array.
    EXPECT_EQ(ActionNames(dlg.m_livingDefine), (Strings{"a/one", "root1", "b/x", "c/moved", "root2"}));
}

TEST_F(LivingListDlgTest, PickersThatPickNothingKeepTheTexts)
{
    const std::string chosen = ProgramFolderEnvironment::Folder() + "/skins/enemy_blue.bmp";
    // The empty path stands for a cancelled file dialog; the second request gets a full path, of
    // which the field shows only the file name.
    m_host.QueueFilePath("");
    m_host.QueueFilePath(chosen);
    Property dlg;
    RunProperty(dlg, *m_livings.GetAt(1), [](CDialog& d) {
        d.ClickButton(Property::IDC_DEFAULT_TEXTURE_REF);   // cancelled
        EXPECT_EQ(Text(d, Property::IDC_DEFAULT_TEXTURE), "Enemy.bmp");
        d.ClickButton(Property::IDC_ROOT_MODEL_REF);        // no root models: nothing picked
        EXPECT_EQ(Text(d, Property::IDC_ROOT_MODEL), "Enemy:Root");
        d.ClickButton(Property::IDC_NAME_REF);              // opens nothing
        d.ClickButton(Property::IDC_DEFAULT_TEXTURE_REF);
        EXPECT_EQ(Text(d, Property::IDC_DEFAULT_TEXTURE), "enemy_blue.bmp");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.m_livingDefine.GetDefaultTexture(), "enemy_blue.bmp");
    EXPECT_EQ(dlg.m_livingDefine.GetRootModel(), "Enemy:Root");
    Strings opened;
    for (const auto& shown : m_host.Dialogs())
        opened.push_back(shown.className);
    // The name button opened nothing, and the texture button's file dialogs are counted apart in
    // FileRequests, which leaves these two.
    EXPECT_EQ(opened, (Strings{CScriptedDialogHost::ClassNameOf(typeid(Property)),
                               CScriptedDialogHost::ClassNameOf(typeid(CRootModelListDlg))}));
    EXPECT_EQ(m_host.FileRequests().size(), 2u);
}

// list -> property -> action -> control -> event -> action picker. The picker lists the
// actions of the type as the property dialog holds it; OK in the event form changes the
// control dialog's rows only; Cancel in the control dialog leaves every copy above as it was.
TEST_F(LivingListDlgTest, SixLevelsDeepCancelAtTheControl)
{
    std::string listBefore, typeBefore, actionBefore, controlBefore;
    Entry list;
    // Each pointer is set when its dialog opens and read by the deeper ones while that dialog
    // still waits in its click. None is used once its dialog has ended.
    Property* property = nullptr;
    ActionDlg* action = nullptr;
    ControlDlg* control = nullptr;

    // Queued before the other action answer, so it goes to the dialog that Insert opens and not to
    // the double-click on ActionIdle.
    ExpectActionNamed("ActionRun");
    m_host.Expect<Property>([&](CDialog& d) {
        property = &static_cast<Property&>(d);
        d.ClickListRow(Property::IDC_ACTIONS, 1);
        d.ClickButton(Property::IDC_INSERT);         // ActionRun after ActionWalk
        typeBefore = Describe(property->m_livingDefine);
        d.DoubleClickListRow(Property::IDC_ACTIONS, 0);
        EXPECT_EQ(Describe(property->m_livingDefine), typeBefore);
        EXPECT_EQ(Describe(list.m_livings), listBefore);
        d.ClickButton(IDCANCEL);
    });
    m_host.Expect<ActionDlg>([&](CDialog& d) {
        action = &static_cast<ActionDlg&>(d);
        // The action dialog points at the property dialog's working copy, not at a copy of its
        // own; that copy already holds ActionRun, so the picker can offer it before anything is
        // saved.
        EXPECT_EQ(action->m_pLivingDefine, &property->m_livingDefine);
        actionBefore = Describe(action->m_action);
        d.DoubleClickListRow(ActionDlg::IDC_CONTROLS, 0);
        EXPECT_EQ(Describe(action->m_action), actionBefore);
        EXPECT_EQ(Describe(property->m_livingDefine), typeBefore);
        EXPECT_EQ(Describe(list.m_livings), listBefore);
        d.ClickButton(IDCANCEL);
    });
    m_host.Expect<ControlDlg>([&](CDialog& d) {
        control = &static_cast<ControlDlg&>(d);
        controlBefore = Describe(control->m_control);
        const Strings conditions = Rows(d, ControlDlg::IDC_CONDITIONS);
        // The typed name stays in the edit field: m_control still has the old one when it is
        // compared below.
        d.TypeText(ControlDlg::IDC_NAME, "renamed");
        d.DoubleClickListRow(ControlDlg::IDC_EVENTS, 0);
        // The event form's OK changed this dialog's rows and nothing else.
        EXPECT_EQ(Rows(d, ControlDlg::IDC_EVENTS),
                  (Strings{"<Owner>|o|[ChangeAction], \"ActionRun\"", "<Move>|x|[Gravity]"}));
        EXPECT_EQ(Rows(d, ControlDlg::IDC_CONDITIONS), conditions);
        // The dialog keeps edited events as rows and leaves m_control alone until OK, so Cancel
        // has nothing to undo.
        EXPECT_EQ(Describe(control->m_control), controlBefore);
        EXPECT_EQ(Describe(action->m_action), actionBefore);
        EXPECT_EQ(Describe(property->m_livingDefine), typeBefore);
        EXPECT_EQ(Describe(list.m_livings), listBefore);
        d.ClickButton(IDCANCEL);
    });
    m_host.Expect<EventForm>([&](CDialog& d) {
        auto& form = static_cast<EventForm&>(d);
        EXPECT_EQ(form.m_pLivingDefine, &property->m_livingDefine);
        EXPECT_EQ(form.m_categoryIn, "<Owner>");
        EXPECT_EQ(form.m_lineIn, "[ChangeAction], \"ActionIdle\"");
        d.ClickButton(CCommonPropertyDlg::kStringRefIds[0]);
        EXPECT_EQ(Text(d, CCommonPropertyDlg::kStringIds[0]), "ActionRun");
        d.ClickButton(IDOK);
    });
    m_host.Expect<CLivingActionListDlg>([](CDialog& d) {
        EXPECT_EQ(Rows(d, CStringListDlg::IDC_LIST), (Strings{"ActionIdle", "ActionWalk", "ActionRun"}));
        d.DoubleClickListRow(CStringListDlg::IDC_LIST, 2);
    });
    RunList(list, [&](CDialog& d) {
        listBefore = Describe(list.m_livings);
        d.DoubleClickListRow(Entry::IDC_LIST, 0);
        EXPECT_EQ(Describe(list.m_livings), listBefore);
        d.ClickButton(IDOK);
    });
    // Even the inserted ActionRun is gone, as it was only in the property dialog's copy, and that
    // was cancelled.
    EXPECT_EQ(Describe(list.m_livings), m_before);
    // The list, the property dialog, two action dialogs, the control dialog, the event form and
    // the picker.
    EXPECT_EQ(m_host.Dialogs().size(), 7u);
}

// The same path with OK at every level: each level's copy changes when the level below it
// ends with OK, and not before.
TEST_F(LivingListDlgTest, SixLevelsDeepOkAtEveryLevel)
{
    Entry list;
    Property* property = nullptr;
    ActionDlg* action = nullptr;
    std::string typeBefore, actionBefore;

    m_host.Expect<Property>([&](CDialog& d) {
        property = &static_cast<Property&>(d);
        // Compared after ActionWalk has gone through an unchanged OK as well, so that OK must
        // leave the type's description as it was.
        typeBefore = Describe(property->m_livingDefine);
        d.DoubleClickListRow(Property::IDC_ACTIONS, 1);   // ActionWalk as the next action's source
        d.DoubleClickListRow(Property::IDC_ACTIONS, 0);
        // By now the action dialog has ended with OK, so the rename and the new event text have
        // reached the property dialog's copy.
        EXPECT_EQ(ControlNames(*property->m_livingDefine.GetAction(0)), (Strings{"renamed"}));
        EXPECT_EQ(Describe(*property->m_livingDefine.GetAction(0)->GetControl(0)),
                  "  control renamed / \n"
                  "    C <Owner>|o|[IsGround], TRUE\n"
                  "    E <Owner>|o|[ChangeAction], \"ActionWalk\"\n"
                  "    E <Move>|x|[Gravity]\n");
        d.ClickButton(IDOK);
    });
    m_host.Expect<ActionDlg>([](CDialog& d) { d.ClickButton(IDOK); });   // unchanged
    m_host.Expect<ActionDlg>([&](CDialog& d) {
        action = &static_cast<ActionDlg&>(d);
        actionBefore = Describe(action->m_action);
        d.DoubleClickListRow(ActionDlg::IDC_CONTROLS, 0);
        // The control dialog's OK has reached the action's copy, but the property dialog's copy
        // waits for the OK below.
        EXPECT_NE(Describe(action->m_action), actionBefore);
        EXPECT_EQ(Describe(property->m_livingDefine), typeBefore);
        d.ClickButton(IDOK);
    });
    m_host.Expect<ControlDlg>([&](CDialog& d) {
        d.TypeText(ControlDlg::IDC_NAME, "renamed");
        d.DoubleClickListRow(ControlDlg::IDC_EVENTS, 0);
        // The event form has ended with OK, but its text is only in the control dialog's rows so
        // far.
        EXPECT_EQ(Describe(action->m_action), actionBefore);
        d.ClickButton(IDOK);
    });
    m_host.Expect<EventForm>([](CDialog& d) {
        d.ClickButton(CCommonPropertyDlg::kStringRefIds[0]);
        d.ClickButton(IDOK);
    });
    m_host.Expect<CLivingActionListDlg>([](CDialog& d) { d.DoubleClickListRow(CStringListDlg::IDC_LIST, 1); });
    const int result = RunList(list, [&](CDialog& d) {
        d.DoubleClickListRow(Entry::IDC_LIST, 0);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    const CLivingActionControl* edited = list.m_livings.GetAt(0)->GetAction(0)->GetControl(0);
    EXPECT_EQ(edited->GetName(), "renamed");
    EXPECT_EQ(edited->GetEvent(0)->GetText(), "[ChangeAction], \"ActionWalk\"");
    // Only that control changed.
    CLivingManager expected;
    // Works on another copy and puts back the old name and event text. If the result then reads
    // like m_before, those two were the only differences Describe can show after the copying at
    // each level.
    expected.CopyFrom(list.m_livings);
    CLivingActionControl* back = expected.GetAt(0)->GetAction(0)->GetControl(0);
    back->SetName("watch");
    back->GetEvent(0)->SetText("[ChangeAction], \"ActionIdle\"");
    EXPECT_EQ(Describe(expected), m_before);
}

}  // namespace
