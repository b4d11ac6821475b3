// The mission event form on the scripted host: what a new event opens on, comments, lines
// no table knows, the entity name lookup, fields read by position after another keyword is
// chosen, short lines (read by their groups, kept as they are unless edited) and the
// reference pickers.

#include "editor/CEntityListDlg.h"
#include "editor/CEventPropertyDlg.h"
#include "editor/CFurnitureListDlg.h"
#include "editor/CMissionStateListDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/KeywordFormTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test plays a user against the mission event form and checks what the form hands back. Run
// queues a responder on the scripted host, opens the form modally on a target and a line, and
// returns the target and line left after OK; RunOk and RunEdited wrap it for the plain confirm and
// the single edit. The host must hold the responder before the form opens, and it lives as long as
// one test, so its records of dialogs and file requests add up over the runs of that test.
// GoogleTest owns the registered environment and sets it up before the first test.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CCommonPropertyDlg;
using keyword_form::Enabled;
using keyword_form::ItemText;

// Plain copies of the form's two outputs, so that they outlive the dialog, which is a local of
// Run.
struct Result {
    std::string target;
    std::string line;
};

class MissionEventDialogTest : public ::testing::Test {
protected:
    // `user` runs inside DoModal and has to end by clicking IDOK, because Run expects that result.
    // Checks on the controls belong in `user`; once Run returns, the dialog is gone and only the
    // target and line remain.
    Result Run(const char* category, const char* line, std::function<void(CEventPropertyDlg&)> user)
    {
        // The cast is unchecked: it relies on the host handing this responder the dialog class
        // named in Expect. `user` is captured by value, so the queued responder holds its own
        // copy.
        m_host.Expect<CEventPropertyDlg>([user](CDialog& d) { user(static_cast<CEventPropertyDlg&>(d)); });
        CEventPropertyDlg dlg;
        dlg.m_categoryIn = category;
        dlg.m_lineIn = line;
        // EXPECT rather than ASSERT here and below: a fatal assertion returns without a value,
        // which does not compile in a function that returns a Result.
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // A responder still queued here would mean the script never ran, and its expectations
        // would have passed unnoticed; it could also answer a later Run on the same host.
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        return {dlg.m_target.GetString(), dlg.m_resultLine.GetString()};
    }
    Result RunOk(const char* category, const char* line)
    {
        // No slot is touched, so the result shows what confirming alone does to a line: some come
        // back rewritten with quotes and four decimals, others exactly as they were.
        return Run(category, line, [](CEventPropertyDlg& d) { d.ClickButton(IDOK); });
    }
    // The line confirmed after `text` was typed into control `id`.
    Result RunEdited(const char* category, const char* line, int id, const char* text)
    {
        // Capturing `id` and `text` by reference is fine because the responder runs within Run,
        // before RunEdited returns.
        return Run(category, line, [&](CEventPropertyDlg& d) {
            d.TypeText(id, text);
            d.ClickButton(IDOK);
        });
    }
    // Covers the float, string, check and list slots only. Labels, Ref buttons and the raw line
    // edit are not looked at, so tests check those separately.
    static bool AnySlotEnabled(CDialog& d)
    {
        for (int id : Dlg::kFloatIds)
            if (d.FindItem(id)->enabled)
                return true;
        for (int id : Dlg::kStringIds)
            if (d.FindItem(id)->enabled)
                return true;
        for (int id : Dlg::kCheckIds)
            if (d.FindItem(id)->enabled)
                return true;
        for (int id : Dlg::kListIds)
            if (d.FindItem(id)->enabled)
                return true;
        return false;
    }

    // GoogleTest builds a new fixture for each test, so index 0 of Dialogs() is the first dialog
    // of that test. Tests that call Run several times share this host.
    CScriptedDialogHost m_host;
};

TEST_F(MissionEventDialogTest, ANewEventOpensOnFrameWithNothingLaidOut)
{
    // Filled inside the responder and compared after Run, since the combo's entries go away with
    // the dialog.
    std::vector<std::string> targets;
    const Result r = Run("<Frame>", "", [&](CEventPropertyDlg& d) {
        for (const auto& e : d.FindItem(Dlg::IDC_TARGET)->entries)
            targets.push_back(e.text.GetString());
        EXPECT_EQ(ItemText(d, Dlg::IDC_TYPE), "Frame");
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "");
        EXPECT_FALSE(AnySlotEnabled(d));
        EXPECT_FALSE(d.FindItem(Dlg::IDC_TARGET_REF)->enabled);
        d.ClickButton(IDOK);
    });
    // The order matters beyond this test: others choose a target by its index, where 0 is <Camera>
    // and 1 is <Frame>.
    EXPECT_EQ(targets, (std::vector<std::string>{"<Camera>", "<Frame>", "<Mission>", "<Cheat>", "<State>", "<Living>",
                                                 "<Object>", "<Item>", "<MissionFile>", "<----->"}));
    EXPECT_EQ(r.target, "<Frame>");
    // Without a keyword, OK gives an empty line.
    EXPECT_EQ(r.line, "");
    EXPECT_EQ(m_host.Dialogs().at(0).caption, "MissionEvent Property");
}

TEST_F(MissionEventDialogTest, ACommentComesBackAsItWas)
{
    const Result r = Run("<----->", "[-----], \"abc, def\"", [](CEventPropertyDlg& d) {
        EXPECT_EQ(ItemText(d, Dlg::IDC_TYPE), "-----");
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[-----]");
        EXPECT_EQ(ItemText(d, Dlg::kStringLabelIds[0]), "Comment");
        // The comma inside the quotes does not split the text: the slot shows abc, def as one
        // field without quotes, and writing puts the quotes back.
        EXPECT_EQ(ItemText(d, Dlg::kStringIds[0]), "abc, def");
        EXPECT_FALSE(d.FindItem(Dlg::kStringRefIds[0])->enabled);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r.target, "<----->");
    EXPECT_EQ(r.line, "[-----], \"abc, def\"");
}

// A line whose keyword the form has no layout for (a message line, a label, a keyword of a
// target no table gives) opens as its text in the line edit, labelled; OK writes the text as
// it stands there, untouched or typed.
TEST_F(MissionEventDialogTest, LinesNoTableKnowsOpenAsTheirTextAndAreSavedAsTyped)
{
    // `typed` tells null from an empty text: null leaves the edit alone, while "" clears it. The
    // last row uses "" and so saves an empty line.
    const struct {
        const char* category;
        const char* line;
        const char* typed;   // null: OK at once
        const char* saved;
    } rows[] = {
        {"<Frame>", "\"Hello, traveller\"", nullptr, "\"Hello, traveller\""},
        {"<Frame>", ":L:", nullptr, ":L:"},
        {"<Frame>", ":L:", ":M:", ":M:"},
        {"<Frame>", "@@greet, \"a\"", "@@greet, \"b\"", "@@greet, \"b\""},
        {"<Furniture>", "[VisibleType], \"door\", TRUE", nullptr, "[VisibleType], \"door\", TRUE"},
        {"<Macro>", "[SetMacro], \"a\", \"b\"", "[SetMacro], \"a\", \"c\"", "[SetMacro], \"a\", \"c\""},
        {"<State>", "[SetStateNothing], x", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const Result r = Run(row.category, row.line, [&](CEventPropertyDlg& d) {
            EXPECT_TRUE(d.IsRawLineShown());
            EXPECT_TRUE(Enabled(d, CKeywordTableDlg::IDC_RAW_LINE));
            EXPECT_EQ(ItemText(d, CKeywordTableDlg::IDC_RAW_LINE_LABEL), "Line (as written)");
            EXPECT_EQ(ItemText(d, CKeywordTableDlg::IDC_RAW_LINE), row.line);
            EXPECT_FALSE(AnySlotEnabled(d));
            // Tests the pointer, not the text, so that the row with "" still types and empties the
            // edit.
            if (row.typed)
                d.TypeText(CKeywordTableDlg::IDC_RAW_LINE, row.typed);
            d.ClickButton(IDOK);
        });
        // The target comes back even when the target list does not offer it, as with <Furniture>
        // and <Macro>.
        EXPECT_EQ(r.target, row.category);
        EXPECT_EQ(r.line, row.saved);
    }

    // A keyword chosen from the list lays its slots out instead; a new line shows no text.
    Run("<Frame>", ":L:", [](CEventPropertyDlg& d) {
        // Entry 0 stands for any listed keyword; what counts is that choosing one replaces the raw
        // text with slots.
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 0);
        EXPECT_FALSE(d.IsRawLineShown());
        EXPECT_FALSE(Enabled(d, CKeywordTableDlg::IDC_RAW_LINE));
        EXPECT_EQ(ItemText(d, CKeywordTableDlg::IDC_RAW_LINE_LABEL), "");
        d.ClickButton(IDOK);
    });
    Run("<Frame>", "", [](CEventPropertyDlg& d) {
        EXPECT_FALSE(d.IsRawLineShown());
        d.ClickButton(IDOK);
    });
}

// The keywords the game reads and the form once had no layout for: each opens with its
// fields labelled and filled from the line, and OK writes them again: the texts authors write
// bare come back bare or quoted as they came (quoted when they need it), the others quoted.
TEST_F(MissionEventDialogTest, KeywordsTheGameReadsAreLaidOutLabelled)
{
    // `labelId` and `valueId` need not name the same slot. The [ForceFeedback] row checks the
    // label of the fifth string slot and the value of the first list, so one row covers two places
    // in the layout.
    const struct {
        const char* category;
        const char* line;
        int labelId;
        const char* label;
        int valueId;
        const char* value;
        const char* saved;
    } rows[] = {
        {"<State>", "[SetStateBool], stage_started, TRUE", Dlg::kStringLabelIds[1], "Value", Dlg::kStringIds[0],
         "stage_started", "[SetStateBool], stage_started, TRUE"},
        {"<State>", "[SetStateBool], \"a, b\", TRUE", Dlg::kStringLabelIds[0], "Key", Dlg::kStringIds[0], "a, b",
         "[SetStateBool], \"a, b\", TRUE"},
        {"<State>", "[SetStateFloat], stage_number, 1", Dlg::kStringLabelIds[0], "Key", Dlg::kStringIds[1], "1",
         "[SetStateFloat], stage_number, 1"},
        {"<Frame>", "[Statistics], play_time", Dlg::kStringLabelIds[0], "Variable", Dlg::kStringIds[0], "play_time",
         "[Statistics], play_time"},
        {"<Frame>", "[RadioButton], route, \"a/b\"", Dlg::kStringLabelIds[1], "Items (a/b/...)", Dlg::kStringIds[1],
         "a/b", "[RadioButton], route, \"a/b\""},
        {"<Frame>", "[ForceFeedback], knock, Low, 0.0, 1.0, 0.0, 0.5, FALSE", Dlg::kStringLabelIds[4], "Length",
         Dlg::kListIds[0], "Low", "[ForceFeedback], knock, Low, 0.0, 1.0, 0.0, 0.5, FALSE"},
        {"<Frame>", "[RemoveFeedback], knock", Dlg::kStringLabelIds[0], "Name", Dlg::kStringIds[0], "knock",
         "[RemoveFeedback], knock"},
        {"<Frame>", ":JumpIfString, Dark, route, x, Equal", Dlg::kListLabelIds[0], "Operator", Dlg::kStringIds[1],
         "route", ":JumpIfString, Dark, route, x, Equal"},
        {"<Frame>", ":Jump, End", Dlg::kStringLabelIds[0], "Label", Dlg::kStringIds[0], "End", ":Jump, End"},
        {"<Camera>", "[ActionWaitEx], TRUE", Dlg::kCheckLabelIds[0], "Skip", Dlg::kStringIds[0], "",
         "[ActionWaitEx], TRUE"},
        {"<Living>", "[Inertia], Player, 0, 1.5, 0", Dlg::kStringLabelIds[2], "Y", Dlg::kStringIds[2], "1.5",
         "[Inertia], Player, 0, 1.5, 0"},
        {"<Object>", "[TempCreate], \"box1\", crate, 1, 0, 2", Dlg::kStringLabelIds[1], "Define", Dlg::kStringIds[1],
         "crate", "[TempCreate], \"box1\", crate, 1, 0, 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const Result r = Run(row.category, row.line, [&](CEventPropertyDlg& d) {
            EXPECT_FALSE(d.IsRawLineShown());
            EXPECT_EQ(ItemText(d, row.labelId), row.label);
            EXPECT_EQ(ItemText(d, row.valueId), row.value);
            d.ClickButton(IDOK);
        });
        // Every row expects its own input back. In the [TempCreate] row "box1" stays quoted and
        // crate stays bare, so quoting is kept field by field. Numbers such as 1.5 also stay as
        // typed, where a float slot would write 1.5000.
        EXPECT_EQ(r.line, row.saved);
    }
}

TEST_F(MissionEventDialogTest, VibrationLinesAreWrittenWithTheKeywordTheGameRuns)
{
    // The old and the game's keyword carry the same arguments, so both must end in the same line.
    for (const char* line : {"[CameraVibration], 1, 0, 2", "[Vibration], 1, 0, 2"}) {
        SCOPED_TRACE(line);
        std::string request;
        const Result r = Run("<Camera>", line, [&](CEventPropertyDlg& d) {
            request = ItemText(d, Dlg::IDC_REQUEST);
            d.ClickButton(IDOK);
        });
        // The renaming already shows when the form opens, not only in the written line.
        EXPECT_EQ(request, "[CameraVibration]");
        // The bare 1, 0 and 2 come back quoted and without decimals, because this keyword holds
        // them as texts and not as floats.
        EXPECT_EQ(r.line, "[CameraVibration], \"1\", \"0\", \"2\"");
    }
}

TEST_F(MissionEventDialogTest, AnotherKeywordReadsTheLinePassedInByPosition)
{
    const Result r = Run("<Camera>", "[TargetEyeRotate], 10, 0, 1.5, 3", [](CEventPropertyDlg& d) {
        // Typed only to be lost: choosing another keyword refills the slots from the line passed
        // in, not from what the controls hold.
        d.TypeText(Dlg::kFloatIds[0], "99");
        // [Speed] is the 17th camera keyword: its two floats come from fields 1 and 2.
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 16);
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[Speed]");
        // 10 is field 1 of the line passed in; had the typed value been carried over, this would
        // show 99.
        EXPECT_EQ(ItemText(d, Dlg::kFloatIds[0]), "10");
        EXPECT_EQ(ItemText(d, Dlg::kFloatLabelIds[1]), "Eye Speed");
        // Another target empties the request and disables every slot.
        d.ChooseComboEntry(Dlg::IDC_TARGET, 1);
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "");
        EXPECT_FALSE(AnySlotEnabled(d));
        d.ChooseComboEntry(Dlg::IDC_TARGET, 0);
        // The target change emptied the request, so the keyword is chosen anew, and its slots are
        // filled from the same line once more.
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 16);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r.target, "<Camera>");
    // [Speed] takes 10 and 0. Fields 3 and 4 of the line, 1.5 and 3, have no slot in this keyword
    // and are not written.
    EXPECT_EQ(r.line, "[Speed], 10.0000, 0.0000");
}

TEST_F(MissionEventDialogTest, ATypedKnownKeywordIsBuiltWithoutBeingLaidOut)
{
    const Result r = Run("<Camera>", "[EyePos], 1, 2, 3", [](CEventPropertyDlg& d) {
        // Typing the keyword differs from choosing it in the list: the slots are not laid out
        // again, yet OK still builds the line for the typed keyword.
        d.TypeText(Dlg::IDC_REQUEST, "[Speed]");
        d.ClickButton(IDOK);
    });
    // [Speed] has two floats, so 1 and 2 are written and the third value of [EyePos] drops out.
    EXPECT_EQ(r.line, "[Speed], 1.0000, 2.0000");
}

TEST_F(MissionEventDialogTest, PathSpeedDefaultsOnlyWhenThePathIsRead)
{
    // Six fields fill the path and leave the speed out, so it is written as -1.0000; a seventh
    // field gives the speed itself, here 4.
    const struct {
        const char* line;
        const char* expected;
    } rows[] = {
        {"[LookAtSetPath], 1, 2, 3, 0, 0, 1",
         "[LookAtSetPath], 1.0000, 2.0000, 3.0000, 0.0000, 0.0000, 1.0000, -1.0000"},
        {"[EyeSetPath], 1, 2, 3, 0, 0, 1, 4", "[EyeSetPath], 1.0000, 2.0000, 3.0000, 0.0000, 0.0000, 1.0000, 4.0000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(RunOk("<Camera>", row.line).line, row.expected);
    }
    // Too short for the path: nothing read, the speed keeps what it had; confirmed as it is,
    // the line stays as it was.
    EXPECT_EQ(RunEdited("<Camera>", "[LookAtSetPath], 1, 2", Dlg::kFloatIds[0], "5").line,
              "[LookAtSetPath], 5.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000");
    EXPECT_EQ(RunOk("<Camera>", "[LookAtSetPath], 1, 2").line, "[LookAtSetPath], 1, 2");
}

// What a short line's groups read shows in the line an edit of another slot writes; confirmed
// as they are, such lines stay as they were.
TEST_F(MissionEventDialogTest, TwoGroupKeywordsReadTheSecondGroupWhereTheFirstWouldHaveBeen)
{
    // In the second row three fields are one short of the full four. "a" stands where the check is
    // read and is not TRUE, so the box is written as FALSE, and none of the three texts reaches a
    // string slot; only the typed y shows.
    const struct {
        const char* line;
        int id;
        const char* typed;
        const char* edited;
    } rows[] = {
        {"[FixedCamera], TRUE", Dlg::kStringIds[1], "y", "[FixedCamera], TRUE, \"\", \"y\", \"\""},
        {"[FixedCamera], \"a\", \"b\", \"c\"", Dlg::kStringIds[1], "y", "[FixedCamera], FALSE, \"\", \"y\", \"\""},
        {"[TargetEyeGimmickPos], \"Player\"", Dlg::kFloatIds[1], "2",
         "[TargetEyeGimmickPos], \"Player\", 0.0000, 2.0000, 0.0000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        // An edit rebuilds the whole line from the slots, so this line reveals what was read. The
        // plain OK below opens the same line again and must return it unchanged.
        EXPECT_EQ(RunEdited("<Camera>", row.line, row.id, row.typed).line, row.edited);
        EXPECT_EQ(RunOk("<Camera>", row.line).line, row.line);
    }
}

TEST_F(MissionEventDialogTest, ListTextsTakeTheCaseOfTheChoiceTheyBegin)
{
    EXPECT_EQ(RunOk("<Camera>", "[MoveType], uniform").line, "[MoveType], \"Uniform\"");
    // Matching ignores case and accepts a beginning: sl is enough for Slowdown. The full choice is
    // written, in its own case and quoted.
    EXPECT_EQ(RunOk("<Camera>", "[MoveType], sl").line, "[MoveType], \"Slowdown\"");
    EXPECT_EQ(RunOk("<Camera>", "[MoveType], Fast").line, "[MoveType], \"Fast\"");
}

TEST_F(MissionEventDialogTest, AnUnknownTargetShowsUnknownAndNoKeywords)
{
    const Result r = Run("<Nothing>", "[TimeWait], 2", [](CEventPropertyDlg& d) {
        EXPECT_EQ(ItemText(d, Dlg::IDC_TYPE), "(unknown)");
        // The keyword's text still shows although the list is empty. [TimeWait] is a <Frame>
        // keyword, but it is not looked up under another target.
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[TimeWait]");
        EXPECT_TRUE(d.FindItem(Dlg::IDC_REQUEST)->entries.empty());
        EXPECT_FALSE(AnySlotEnabled(d));
        d.ClickButton(IDOK);
    });
    // The 2 stays bare; a keyword that had been laid out with a float slot would write 2.0000.
    EXPECT_EQ(r.line, "[TimeWait], 2");
}

TEST_F(MissionEventDialogTest, ReferenceButtonsOpenThePickerOfTheirSlot)
{
    // Collects the type of a slot's Ref button before each click, because every choice of keyword
    // may change it.
    std::vector<int> types;
    Run("<Camera>", "[TargetLookAtObject], \"door\"", [&](CEventPropertyDlg& d) {
        types.push_back(d.m_refTypes[0]);
        d.ClickButton(Dlg::kStringRefIds[0]);
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 0);   // [TargetCamera]: an entity
        types.push_back(d.m_refTypes[0]);
        d.ClickButton(Dlg::kStringRefIds[0]);
        // The vibration widths keep the type the keyword before left.
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 26);
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[CameraVibration]");
        types.push_back(d.m_refTypes[0]);
        // Slot 2 is checked here rather than slot 0, since the mission states belong to the third
        // string of [FixedCamera].
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 27);  // [FixedCamera]: mission states
        types.push_back(d.m_refTypes[2]);
        d.ClickButton(Dlg::kStringRefIds[2]);
        d.ClickButton(IDOK);
    });
    // Four types but only three clicks: the vibration step reads the type left by [TargetCamera]
    // and opens no picker.
    EXPECT_EQ(types, (std::vector<int>{Dlg::kRefFurniture, Dlg::kRefEntity, Dlg::kRefEntity, Dlg::kRefMissionState}));
    // Pickers with no names end at once; each was opened by its button.
    std::vector<std::string> opened;
    for (const auto& shown : m_host.Dialogs())
        opened.push_back(shown.className);
    // Dialogs are recorded in the order they open, so the form comes first and its pickers follow
    // in click order. The pickers need no queued responder here.
    EXPECT_EQ(opened, (std::vector<std::string>{CScriptedDialogHost::ClassNameOf(typeid(CEventPropertyDlg)),
                                                CScriptedDialogHost::ClassNameOf(typeid(CFurnitureListDlg)),
                                                CScriptedDialogHost::ClassNameOf(typeid(CEntityListDlg)),
                                                CScriptedDialogHost::ClassNameOf(typeid(CMissionStateListDlg))}));
}

TEST_F(MissionEventDialogTest, AHandWrittenWaitReadIntoAnotherFrameKeyword)
{
    const Result r = Run("<Frame>", "[TimeWait], 2.5", [](CEventPropertyDlg& d) {
        // The new keyword reads field 1 of the old line into its first float, whatever that field
        // meant before.
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 20);
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[BGMFadeOut]");
        EXPECT_EQ(ItemText(d, Dlg::kFloatLabelIds[0]), "Time");
        // The slot shows the short form 2.5; the four decimals appear only in the written line.
        EXPECT_EQ(ItemText(d, Dlg::kFloatIds[0]), "2.5");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r.line, "[BGMFadeOut], 2.5000");
}

// The slots the short lines fill show in the line an edit of another slot writes; the game
// skips these lines, and confirmed as they are they stay as they were.
TEST_F(MissionEventDialogTest, FrameKeywordsWithTwoGroupsReadWhatTheShortLineHolds)
{
    // [FrameArea] reads four floats, then two. Three fields are too few for the first group, so
    // the second takes fields 1 and 2: 3, 4 lands in slots 5 and 6. With 1, 2, 3, 4, 5 the first
    // group is filled, but the single field left cannot fill the second, so 5 is dropped and slot
    // 5 writes 0.0000.
    const struct {
        const char* line;
        int id;
        const char* typed;
        const char* edited;
    } rows[] = {
        {"[FrameArea], 0, 0, 640", Dlg::kFloatIds[2], "1",
         "[FrameArea], 0.0000, 0.0000, 1.0000, 0.0000, 0.0000, 0.0000"},
        {"[FrameArea], 3, 4", Dlg::kFloatIds[2], "1", "[FrameArea], 0.0000, 0.0000, 1.0000, 0.0000, 3.0000, 4.0000"},
        {"[FrameArea], 1, 2, 3, 4, 5", Dlg::kFloatIds[5], "6",
         "[FrameArea], 1.0000, 2.0000, 3.0000, 4.0000, 0.0000, 6.0000"},
        {"[AddPrivateFont], TRUE, true", Dlg::kStringIds[0], "m",
         "[AddPrivateFont], \"m\", \"\", 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, TRUE, TRUE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        // The typed value goes into a slot the short line did not fill, so the values that were
        // read stay visible in the result.
        EXPECT_EQ(RunEdited("<Frame>", row.line, row.id, row.typed).line, row.edited);
        EXPECT_EQ(RunOk("<Frame>", row.line).line, row.line);
    }
    // A line with all its fields is rebuilt even without an edit, hence the four decimals; only
    // the short lines above are kept as they were.
    EXPECT_EQ(RunOk("<Frame>", "[ImageRotate], \"face\", 90, 1").line, "[ImageRotate], \"face\", 90.0000, 1.0000");
}

TEST_F(MissionEventDialogTest, FrameFileReferencesAskForTheirFiles)
{
    // Queued before the form opens, as the answer to the one file request expected below.
    m_host.QueueFilePath("/data/fonts/gothic.txt");
    const Result r = Run("<Frame>", "[ModelSet], \"a\", \"b.dds\", \"m\", 1, 2, 3, 4, 5, 6, 7", [](CEventPropertyDlg& d) {
        // The model's button is on but opens nothing.
        EXPECT_TRUE(d.FindItem(Dlg::kStringRefIds[2])->enabled);
        // This click must not use up the queued path; the request count after the run confirms
        // that only the font button asked for a file.
        d.ClickButton(Dlg::kStringRefIds[2]);
        EXPECT_EQ(ItemText(d, Dlg::kStringIds[2]), "m");
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 36);   // [CreatePrivateFont]: a text file
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[CreatePrivateFont]");
        d.ClickButton(Dlg::kStringRefIds[0]);
        d.ClickButton(IDOK);
    });
    // The first three fields of [ModelSet] fill the three strings by position. The picked file
    // then replaces "a", written by its name alone without the folder; "b.dds" and "m" stay.
    EXPECT_EQ(r.line, "[CreatePrivateFont], \"gothic.txt\", \"b.dds\", \"m\"");
    // Fatal, because the next line indexes the first request.
    ASSERT_EQ(m_host.FileRequests().size(), 1u);
    EXPECT_EQ(m_host.FileRequests()[0].filter, "テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*||");
}

TEST_F(MissionEventDialogTest, MissionAndSwitchLinesReadTheGroupsTheyHold)
{
    // Both fields are there, so the line is rebuilt and true becomes TRUE.
    EXPECT_EQ(RunOk("<Mission>", "[Enable], \"m1\", true").line, "[Enable], \"m1\", TRUE");
    // Without their second field: the first is read, and the line stays unless edited.
    const Result enabled = Run("<Mission>", "[Enable], \"m1\"", [](CEventPropertyDlg& d) {
        // The missing second field leaves the box clear, so one click sets it and the line gains
        // TRUE.
        d.ClickButton(Dlg::kCheckIds[0]);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(enabled.line, "[Enable], \"m1\", TRUE");
    EXPECT_EQ(RunOk("<Mission>", "[Enable], \"m1\"").line, "[Enable], \"m1\"");
    // The first text is read on its own even though the second is missing, so typing the second
    // completes the line without losing "FPS".
    EXPECT_EQ(RunEdited("<Cheat>", "[SetParam], \"FPS\"", Dlg::kStringIds[1], "1").line, "[SetParam], \"FPS\", \"1\"");
    EXPECT_EQ(RunOk("<Cheat>", "[SetParam], \"FPS\"").line, "[SetParam], \"FPS\"");
}

TEST_F(MissionEventDialogTest, ARandomIntegerStateIsBuiltWhenTypedAndLaidOutWhenOpened)
{
    const Result typed = Run("<State>", "[SetStateRandomFloat], \"dice\", 1, 6", [](CEventPropertyDlg& d) {
        d.TypeText(Dlg::IDC_REQUEST, "[SetStateRandomInt]");
        d.ClickButton(IDOK);
    });
    // The bounds are written with four decimals for the integer keyword too, as they come from the
    // same float slots.
    EXPECT_EQ(typed.line, "[SetStateRandomInt], \"dice\", 1.0000, 6.0000");

    // Feeds the line just written back in, to show that this form of it is stable: reading and
    // writing it again changes nothing.
    const Result opened = Run("<State>", typed.line.c_str(), [](CEventPropertyDlg& d) {
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[SetStateRandomInt]");
        EXPECT_EQ(ItemText(d, Dlg::kStringLabelIds[0]), "Key");
        EXPECT_EQ(ItemText(d, Dlg::kFloatLabelIds[0]), "Min");
        EXPECT_EQ(ItemText(d, Dlg::kFloatLabelIds[1]), "Max");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(opened.line, typed.line);
}

TEST_F(MissionEventDialogTest, ABornLineKeepsWhatFollowsItsType)
{
    // Row one shows that the closing comma is not doubled, row two that bare fields gain quotes
    // and the closing comma. In row three the comma in "t, u" does not end the type, and what
    // follows it comes back to the last space.
    const struct {
        const char* line;
        const char* expected;
    } rows[] = {
        {"[Born], \"a\", \"\", \"\", \"\", [LivingType], \"t\",", "[Born], \"a\", \"\", \"\", \"\", [LivingType], \"t\","},
        {"[Born], a, 1, 2, 3, [LivingType], t", "[Born], \"a\", \"1\", \"2\", \"3\", [LivingType], \"t\","},
        {"[Born], \"a\", \"1\", \"2\", \"3\", [LivingType], \"t, u\", [EntityPosture], 0, 90, 0, ",
         "[Born], \"a\", \"1\", \"2\", \"3\", [LivingType], \"t, u\", [EntityPosture], 0, 90, 0, "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(RunOk("<Living>", row.line).line, row.expected);
    }
    // Edited slots are written with the groups that followed.
    const Result r = Run("<Living>", "[Born], \"a\", \"1\", \"2\", \"3\", [LivingType], \"t\", [HPType], 5,",
                         [](CEventPropertyDlg& d) {
                             // The type is the fifth string slot: four texts come before the fixed
                             // [LivingType], which takes no slot itself.
                             EXPECT_EQ(ItemText(d, Dlg::kStringIds[4]), "t");
                             d.TypeText(Dlg::kStringIds[0], "boss");
                             d.ClickButton(IDOK);
                         });
    // Only the first text changes; [HPType], 5, has no slots, yet it is written again after the
    // type.
    EXPECT_EQ(r.line, "[Born], \"boss\", \"1\", \"2\", \"3\", [LivingType], \"t\", [HPType], 5,");
}

// The game's save event names a state that learns the chosen slot; the table lays out no
// slot for it, and the line keeps it.
TEST_F(MissionEventDialogTest, ASaveLineKeepsTheStateItNames)
{
    // No state, a bare one and a quoted one with a comma: the quoting must come back as it was,
    // and the comma must not cut the name.
    for (const char* line : {"[Save]", "[Save], save_slot", "[Save], \"slot, chosen\""}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunOk("<Frame>", line).line, line);
    }
    // A field the keyword has no slot for stays while nothing is edited.
    EXPECT_EQ(RunOk("<Frame>", "[QuickSave], extra").line, "[QuickSave], extra");
}

TEST_F(MissionEventDialogTest, OneFieldGroupsFillWhatTheLineHolds)
{
    // Each field here is read on its own, so "Player" survives the missing second field, unlike
    // the path above, whose fields are read together or not at all.
    EXPECT_EQ(RunEdited("<Living>", "[SetHp], \"Player\"", Dlg::kStringIds[1], "3").line,
              "[SetHp], \"Player\", \"3\"");
    // Same rule with three texts: the two present are kept and the typed one is added.
    EXPECT_EQ(RunEdited("<Living>", "[GetStateString], \"Player\", \"a\"", Dlg::kStringIds[2], "b").line,
              "[GetStateString], \"Player\", \"a\", \"b\"");
    EXPECT_EQ(RunOk("<Living>", "[SetHp], \"Player\"").line, "[SetHp], \"Player\"");
}

TEST_F(MissionEventDialogTest, EntityKeywordsAreBuiltWhenTypedUnderAnyOtherTarget)
{
    // With an empty line the slots hold their defaults, so the result shows each keyword's
    // arguments: none for [MoveReset], an empty text for [Hp], a zero float for [AddHp].
    const struct {
        const char* typed;
        const char* expected;
    } rows[] = {
        {"[MoveReset]", "[MoveReset]"},
        {"[Hp]", "[Hp], \"\""},
        {"[AddHp]", "[AddHp], 0.0000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        const Result r = Run("Guard", "", [&](CEventPropertyDlg& d) {
            EXPECT_TRUE(d.FindItem(Dlg::IDC_REQUEST)->entries.empty());
            // The list offers nothing for a target such as Guard, so typing is the way to enter a
            // keyword here.
            d.TypeText(Dlg::IDC_REQUEST, row.typed);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(r.target, "Guard");
        EXPECT_EQ(r.line, row.expected);
    }
    // A line opened under such a target keeps its arguments.
    EXPECT_EQ(RunOk("Guard", "[Alpha], 0.5, 2").line, "[Alpha], 0.5000, 2.0000");
}

}  // namespace
