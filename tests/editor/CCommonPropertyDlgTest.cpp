// The script line form driven on the scripted host: a line split into its slots and built
// again, target and request changes, reference browsing, and the lines it has no table for.

#include "editor/CCommonPropertyDlg.h"
#include "editor/CItemListDlg.h"
#include "editor/CMissionListDlg.h"
#include "engine/CGeneral.h"
#include "mission/CItemManager.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/KeywordFormTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The initialiser runs before the tests start and registers the environment in time. The framework
// takes ownership of the object, so nothing here deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CCommonPropertyDlg;
using keyword_form::ComboEntries;
using keyword_form::Enabled;
using keyword_form::ItemText;

// Gives the order of the combo's choices. The words themselves go into the script line, not their
// positions.
const std::vector<const char*> kCompare = {"Equal", "NotEqual", "Less", "LessEqual", "More", "MoreEqual"};

// Two categories with two keywords each, as a line family's table.
const std::vector<Dlg::KeywordLayout> kItemKeywords = {
    {"[Equip]", {Dlg::StringSlot(0, "Item", Dlg::kRefItem), Dlg::FloatSlot(0, "Count"), Dlg::CheckSlot(0, "Remove")}},
    {"[Compare]", {Dlg::StringSlot(0, "Item", Dlg::kRefItem), Dlg::ListSlot(0, "Compare", kCompare),
                   Dlg::FloatSlot(0, "Value")}},
};
// The order in a row is the order of the fields in the line, while the number passed to a slot
// picks the control. In [Show] the two differ: the third value, Time, goes to float slot 8 and the
// fourth, Wait, to check slot 7.
const std::vector<Dlg::KeywordLayout> kSoundKeywords = {
    {"[Play]", {Dlg::StringSlot(0, "File", Dlg::kRefSound), Dlg::FloatSlot(0, "Volume"), Dlg::FloatSlot(1, "Pitch"),
                Dlg::CheckSlot(0, "Loop")}},
    {"[Show]", {Dlg::StringSlot(1, "Picture", Dlg::kRefTexture), Dlg::StringSlot(2, "Text", Dlg::kRefText),
                Dlg::FloatSlot(8, "Time"), Dlg::CheckSlot(7, "Wait"), Dlg::ListSlot(2, "Align", {"Left", "Right"})}},
};

// A small line form over the two tables. The type derived from the target picks the table, the
// request picks the layout in it, and the base moves the values between line fields and slots.
class CLinePropertyDlg : public CCommonPropertyDlg {
public:
    // What RefCustom hands back. Left empty, it plays a custom browse in which nothing was chosen.
    CString customText;

protected:
    // The order matters. TargetToType empties m_request, so the request is taken from the line
    // after it, and ParseLine comes last because it looks the layout up by type and request.
    void SetupTargets() override
    {
        SetWindowText("Line Property");
        m_targetCombo.AddString("<Item>");
        m_targetCombo.AddString("<Sound>");
        m_target = m_categoryIn;
        TargetToType();
        FillRequests();
        CStringArray fields;
        SplitLineIn(fields);
        // A line that splits into no fields leaves the request empty, and ParseLine then finds no
        // layout.
        if (fields.GetSize() > 0)
            m_request = fields[0];
        ParseLine();
    }
    // The target must match a tag exactly. The request is dropped because a keyword of the old
    // type may not exist in the new type's table.
    void TargetToType() override
    {
        m_type = m_target == "<Item>" ? "Item" : m_target == "<Sound>" ? "Sound" : "(unknown)";
        m_request.Empty();
    }
    void FillRequests() override
    {
        // Emptied even when the type has no table, so the keywords of the former target do not
        // stay on offer.
        m_requestCombo.ResetContent();
        if (const auto* table = Table())
            for (const KeywordLayout& k : *table)
                m_requestCombo.AddString(k.keyword);
    }
    // Works from the line passed in, not from what was typed since, so changing the request
    // discards typed slot values. ClearParams runs before the lookup, which leaves the slots
    // disabled when no layout is found.
    void ParseLine() override
    {
        CStringArray fields;
        SplitLineIn(fields);
        ClearParams();
        if (const KeywordLayout* layout = Find())
            LayOut(*layout, fields);
    }
    // With no layout m_resultLine is not touched here, which leaves lines outside the tables to
    // the base.
    void BuildLine() override
    {
        if (const KeywordLayout* layout = Find())
            m_resultLine = BuildFrom(*layout);
    }
    // Overwrites the text even when customText is empty. The test below expects the base to keep
    // the slot's old value in that case.
    void RefCustom(CString& text) override { text = customText; }

private:
    // Null means the type is unknown. Callers have to check for it before they walk the table.
    const std::vector<KeywordLayout>* Table() const
    {
        return m_type == "Item" ? &kItemKeywords : m_type == "Sound" ? &kSoundKeywords : nullptr;
    }
    const KeywordLayout* Find() const
    {
        const auto* table = Table();
        return table ? FindLayout(*table, m_request) : nullptr;
    }
};

// Holds copies of the dialog's results, because the dialog itself is local to Run and gone when
// the test compares them.
struct Result {
    int code = 0;
    std::string target;
    std::string line;
};

class CCommonPropertyDlgTest : public ::testing::Test {
protected:
    // The category and the line are set before DoModal, since SetupTargets reads both while the
    // dialog starts up.
    Result Run(const char* category, const char* line, std::function<void(CLinePropertyDlg&)> user)
    {
        m_host.Expect<CLinePropertyDlg>([user](CDialog& d) { user(static_cast<CLinePropertyDlg&>(d)); });
        CLinePropertyDlg dlg;
        dlg.m_categoryIn = category;
        dlg.m_lineIn = line;
        Result r;
        r.code = static_cast<int>(dlg.DoModal());
        r.target = dlg.m_target.GetString();
        r.line = dlg.m_resultLine.GetString();
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        return r;
    }
    Result RunOk(const char* category, const char* line)
    {
        return Run(category, line, [](CLinePropertyDlg& d) { d.ClickButton(IDOK); });
    }

    // The ids of every enabled slot control (values, labels and Ref... buttons).
    static std::vector<int> EnabledSlotIds(CDialog& d)
    {
        // The ids come out grouped by kind in the order of the calls below, not sorted, so an
        // expected list has to follow the same grouping.
        std::vector<int> ids;
        auto add = [&](const int* list, int n) {
            for (int i = 0; i < n; ++i)
                if (Enabled(d, list[i]))
                    ids.push_back(list[i]);
        };
        add(Dlg::kFloatIds, Dlg::kFloatSlots);
        add(Dlg::kFloatLabelIds, Dlg::kFloatSlots);
        add(Dlg::kStringIds, Dlg::kStringSlots);
        add(Dlg::kStringLabelIds, Dlg::kStringSlots);
        add(Dlg::kStringRefIds, Dlg::kStringSlots);
        add(Dlg::kCheckIds, Dlg::kCheckSlots);
        add(Dlg::kListIds, Dlg::kListSlots);
        add(Dlg::kListLabelIds, Dlg::kListSlots);
        return ids;
    }

    CScriptedDialogHost m_host;
};

TEST_F(CCommonPropertyDlgTest, ALineIsSplitIntoItsLabelledSlots)
{
    const Result r = Run("<Item>", "[Compare], \"gem\", Less, 2.5", [](CLinePropertyDlg& d) {
        EXPECT_EQ(ItemText(d, Dlg::IDC_TARGET), "<Item>");
        EXPECT_EQ(ItemText(d, Dlg::IDC_TYPE), "Item");
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[Compare]");
        EXPECT_EQ(ComboEntries(d, Dlg::IDC_REQUEST), (std::vector<std::string>{"[Equip]", "[Compare]"}));
        EXPECT_EQ(ItemText(d, Dlg::kStringLabelIds[0]), "Item");
        EXPECT_EQ(ItemText(d, Dlg::kStringIds[0]), "gem");
        EXPECT_EQ(ItemText(d, Dlg::kListLabelIds[0]), "Compare");
        EXPECT_EQ(ItemText(d, Dlg::kListIds[0]), "Less");
        EXPECT_EQ(ComboEntries(d, Dlg::kListIds[0]).size(), 6u);
        EXPECT_EQ(ItemText(d, Dlg::kFloatLabelIds[0]), "Value");
        EXPECT_EQ(ItemText(d, Dlg::kFloatIds[0]), "2.5");
        // [Compare] uses one float, one string and one list. That gives a value and a label for
        // each plus the string's Ref button: seven controls and no check.
        EXPECT_EQ(EnabledSlotIds(d), (std::vector<int>{2094, 2100, 2105, 2107, 2106, 2111, 2113}));
        EXPECT_FALSE(Enabled(d, Dlg::IDC_TARGET_REF));

        d.TypeText(Dlg::kStringIds[0], "sword");
        d.TypeText(Dlg::kListIds[0], "mored");        // typed text that no choice begins with
        // The blanks around the number are accepted and it is written back with four decimals, as
        // -3.0000.
        d.TypeText(Dlg::kFloatIds[0], " -3 ");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r.code, IDOK);
    EXPECT_EQ(r.target, "<Item>");
    EXPECT_EQ(r.line, "[Compare], \"sword\", mored, -3.0000");
    EXPECT_EQ(m_host.Dialogs().at(0).caption, "Line Property");
}

TEST_F(CCommonPropertyDlgTest, LinesOfEveryKeywordComeBackUnchanged)
{
    // The numbers here already have four decimals and the checks are spelled TRUE or FALSE, so
    // input and output can be compared as text. The comma inside the quoted "b c, d.txt" must not
    // split the field.
    const struct {
        const char* category;
        const char* line;
    } rows[] = {
        {"<Item>", "[Equip], \"sword\", 2.0000, TRUE"},
        {"<Item>", "[Equip], \"\", 0.0000, FALSE"},
        {"<Item>", "[Compare], \"gem\", LessEqual, -0.5000"},
        {"<Sound>", "[Play], \"se/hit.wav\", 1.0000, 0.2500, TRUE"},
        {"<Sound>", "[Show], \"a.bmp\", \"b c, d.txt\", 12.0000, FALSE, Right"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const Result r = RunOk(row.category, row.line);
        EXPECT_EQ(r.code, IDOK);
        EXPECT_EQ(r.target, row.category);
        EXPECT_EQ(r.line, row.line);
    }
}

TEST_F(CCommonPropertyDlgTest, FloatsShowAndWriteBackWhatAFloatHolds)
{
    // The float nearest to 1234.5678 is about 1234.56775. The field shows that value, and writing
    // it with four decimals gives 1234.5677, not the text that came in.
    const struct {
        const char* line;
        const char* shown1;
        const char* shown2;
        const char* written;
    } rows[] = {
        {"[Play], \"a.wav\", 1234.5625, -0.0625, FALSE", "1234.5625", "-0.0625",
         "[Play], \"a.wav\", 1234.5625, -0.0625, FALSE"},
        {"[Play], \"a.wav\", 1234.5678, 1, TRUE", "1234.56775", "1", "[Play], \"a.wav\", 1234.5677, 1.0000, TRUE"},
        {"[Play], \"a.wav\", 0.1, 100000.0, TRUE", "0.1", "100000", "[Play], \"a.wav\", 0.1000, 100000.0000, TRUE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        // The responder fills these by reference. That works because Run returns after the dialog
        // has closed.
        std::string shown1, shown2;
        const Result r = Run("<Sound>", row.line, [&](CLinePropertyDlg& d) {
            shown1 = ItemText(d, Dlg::kFloatIds[0]);
            shown2 = ItemText(d, Dlg::kFloatIds[1]);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(shown1, row.shown1);
        EXPECT_EQ(shown2, row.shown2);
        EXPECT_EQ(r.line, row.written);
    }
}

TEST_F(CCommonPropertyDlgTest, ALineWithoutATableSurvivesOk)
{
    // Covers both ways to have no layout: a target without a table, and a known target whose table
    // lacks the keyword, as with "[Statistics]".
    const struct {
        const char* category;
        const char* line;
        const char* typedRequest;   // nullptr: the request is left as shown
        const char* expected;
    } rows[] = {
        {"<Item>", ":Jump, \"next\"", nullptr, ":Jump, \"next\""},
        {"<Item>", ":start:", nullptr, ":start:"},
        {"", "Hello, \"world\"", nullptr, "Hello, \"world\""},
        {"<Macro>", "@open, 1, 2", nullptr, "@open, 1, 2"},
        {"<Sound>", "[Statistics]", nullptr, "[Statistics]"},
        // A request typed over an unknown line is taken as it was typed.
        {"<Item>", ":start:", "[ForceFeedback], 1", "[ForceFeedback], 1"},
        {"<Item>", ":start:", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        const Result r = Run(row.category, row.line, [&](CLinePropertyDlg& d) {
            // Tests the pointer, not the text. An empty string is a request the user cleared, and
            // the expected line is then empty too.
            if (row.typedRequest)
                d.TypeText(Dlg::IDC_REQUEST, row.typedRequest);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(r.code, IDOK);
        EXPECT_EQ(r.target, row.category);
        EXPECT_EQ(r.line, row.expected);
    }
}

TEST_F(CCommonPropertyDlgTest, ChangingTargetOrRequestLaysTheSlotsOutFromTheLinePassedIn)
{
    // The line has the fields [Equip], gem, 3 and TRUE. Laid out as [Compare], they go in order to
    // the string, the list and the float, so "3" turns up as a list choice.
    const Result r = Run("<Item>", "[Equip], \"gem\", 3, TRUE", [](CLinePropertyDlg& d) {
        d.TypeText(Dlg::kStringIds[0], "typed");
        d.TypeText(Dlg::kFloatIds[0], "7");

        // Another request: its slots are filled from the line passed in, by position.
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 1);
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[Compare]");
        EXPECT_EQ(ItemText(d, Dlg::kStringIds[0]), "gem");
        EXPECT_EQ(ItemText(d, Dlg::kListIds[0]), "3");
        EXPECT_EQ(ItemText(d, Dlg::kFloatIds[0]), "0");   // "TRUE" is no number

        // Another target empties the request and disables every slot ...
        d.ChooseComboEntry(Dlg::IDC_TARGET, 1);
        EXPECT_EQ(ItemText(d, Dlg::IDC_TYPE), "Sound");
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "");
        EXPECT_EQ(ComboEntries(d, Dlg::IDC_REQUEST), (std::vector<std::string>{"[Play]", "[Show]"}));
        EXPECT_TRUE(EnabledSlotIds(d).empty());
        // ... and going back does not bring the request back.
        d.ChooseComboEntry(Dlg::IDC_TARGET, 0);
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "");
        EXPECT_TRUE(EnabledSlotIds(d).empty());

        // A typed target that is no tag: unknown type, no keywords; noticed when the focus
        // leaves the combo.
        d.TypeText(Dlg::IDC_TARGET, "<Nothing>");
        d.MoveFocus(Dlg::IDC_REQUEST);
        EXPECT_EQ(ItemText(d, Dlg::IDC_TYPE), "(unknown)");
        EXPECT_TRUE(ComboEntries(d, Dlg::IDC_REQUEST).empty());

        d.TypeText(Dlg::IDC_TARGET, "<Sound>");
        d.MoveFocus(Dlg::IDC_REQUEST);
        // [Play] reads File from gem, Volume from 3 and Pitch from TRUE, which gives 0. Loop would
        // be field 4, past the end of the line, and shares check slot 0 with Remove of [Equip].
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 0);
        EXPECT_EQ(ItemText(d, Dlg::kStringIds[0]), "gem");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r.target, "<Sound>");
    // The check that [Play] has no field for keeps the value [Equip] read into it.
    EXPECT_EQ(r.line, "[Play], \"gem\", 3.0000, 0.0000, TRUE");
}

TEST_F(CCommonPropertyDlgTest, ClearParamsDisablesTheSlotsAndKeepsTheirValues)
{
    Run("<Sound>", "[Show], \"a.bmp\", \"b.txt\", 4, TRUE, Left", [](CLinePropertyDlg& d) {
        d.ClearParams();
        // ClearParams works on the members. This call carries them to the controls before their
        // state is examined.
        d.UpdateData(FALSE);
        EXPECT_TRUE(EnabledSlotIds(d).empty());
        for (int i = 0; i < Dlg::kFloatSlots; ++i)
            EXPECT_TRUE(d.m_floatLabels[i].IsEmpty());
        EXPECT_TRUE(d.m_stringLabels[1].IsEmpty());
        EXPECT_TRUE(d.m_checkLabels[7].IsEmpty());
        EXPECT_STREQ(d.m_listLabels[2], "Align");   // list labels keep their text
        EXPECT_TRUE(ComboEntries(d, Dlg::kListIds[2]).empty());
        EXPECT_STREQ(d.m_strings[1], "a.bmp");
        EXPECT_STREQ(d.m_strings[2], "b.txt");
        // 4 is exactly representable as a float, so comparing without a tolerance holds.
        EXPECT_EQ(d.m_floats[8], 4.0f);
        EXPECT_TRUE(d.m_checks[7]);
        EXPECT_STREQ(d.m_lists[2], "Left");
        // The reference types stay with the values, so it is the disabled Ref buttons that show a
        // slot is out of use.
        EXPECT_EQ(d.m_refTypes[1], Dlg::kRefTexture);
        EXPECT_EQ(d.m_refTypes[2], Dlg::kRefText);
        d.ClickButton(IDCANCEL);
    });
}

TEST_F(CCommonPropertyDlgTest, RefButtonsChangeTheSlotOnlyWhenSomethingWasChosen)
{
    // Slot 2 of [Show] is a text file, slot 1 a texture; [Play]'s slot 0 a sound.
    m_host.QueueFilePath("");                               // texture: cancelled
    // The paths are handed out in the order queued: two for the texture slot, then one for the
    // text slot. From a chosen path the slot keeps just the file name, here "wall.bmp".
    m_host.QueueFilePath("/data/map/texture/wall.bmp");    // texture: chosen
    m_host.QueueFilePath("/data/notes.txt");               // text file
    std::vector<std::string> seen;
    Run("<Sound>", "[Show], \"a.bmp\", \"b.txt\", 1, FALSE, Left", [&](CLinePropertyDlg& d) {
        d.ClickButton(Dlg::kStringRefIds[1]);
        seen.push_back(ItemText(d, Dlg::kStringIds[1]));
        d.ClickButton(Dlg::kStringRefIds[1]);
        seen.push_back(ItemText(d, Dlg::kStringIds[1]));
        d.ClickButton(Dlg::kStringRefIds[2]);
        seen.push_back(ItemText(d, Dlg::kStringIds[2]));
        // A reference type with nothing behind it, and the custom one with no text.
        for (int type : {0, 13, static_cast<int>(Dlg::kRefCustom)}) {
            // Called directly on the member, past the button and the control, so the result is
            // read from m_strings and not from the edit field.
            d.BrowseRef(type, d.m_strings[2]);
            seen.push_back(d.m_strings[2].GetString());
        }
        d.customText = "custom";
        d.BrowseRef(Dlg::kRefCustom, d.m_strings[2]);
        seen.push_back(d.m_strings[2].GetString());
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"a.bmp", "wall.bmp", "notes.txt", "notes.txt", "notes.txt",
                                              "notes.txt", "custom"}));
    // The three button clicks account for all the file requests. The direct BrowseRef calls, with
    // unknown or custom types, opened no file dialog.
    ASSERT_EQ(m_host.FileRequests().size(), 3u);
    EXPECT_EQ(m_host.FileRequests()[2].filter, "テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*||");
}

TEST_F(CCommonPropertyDlgTest, AnItemRefOpensTheItemPickerAndAnEmptyPickChangesNothing)
{
    std::filesystem::create_directories(ProgramFolderEnvironment::Folder() + "/scenario");
    // The scenario folder is set and the fixture copied into it before the manager loads its
    // items.
    CGeneral::GetInstance()->SetScenarioFolder("scenario");
    WriteBytes(ProgramFolderEnvironment::Folder() + "/scenario/item_define.txt",
               ReadBytes(TARVIN_FIXTURES "/mission/items/item_define.txt"));
    CItemManager::GetInstance()->Load();
    // Ends the test here if the fixture did not load. Otherwise the first picker would find no
    // "sword" row to double-click and the failure would be harder to read.
    ASSERT_NE(CItemManager::GetInstance()->FindItem("sword"), nullptr);

    // Looks the row up by its text, so the test does not depend on where the picker lists "sword".
    m_host.Expect<CItemListDlg>([](CDialog& d) {
        const CDialogItem* list = d.FindItem(CStringListDlg::IDC_LIST);
        for (int row = 0; row < static_cast<int>(list->rows.size()); ++row) {
            if (list->RowText(row, 0) == "sword")
                d.DoubleClickListRow(CStringListDlg::IDC_LIST, row);
        }
    });
    m_host.Expect<CItemListDlg>([](CDialog& d) { d.PressKey(VK_ESCAPE); });
    m_host.Expect<CItemListDlg>([](CDialog& d) { d.PressKey(VK_RETURN); });   // nothing selected
    std::vector<std::string> seen;
    const Result r = Run("<Item>", "[Equip], \"gem\", 1, FALSE", [&](CLinePropertyDlg& d) {
        // The three clicks meet the three queued pickers in turn: one picks "sword", one is
        // cancelled, one is confirmed without a selection. The last two have to leave "sword"
        // standing.
        for (int i = 0; i < 3; ++i) {
            d.ClickButton(Dlg::kStringRefIds[0]);
            seen.push_back(ItemText(d, Dlg::kStringIds[0]));
        }
        // No missions at all: the picker ends at once with no name.
        d.BrowseRef(Dlg::kRefMission, d.m_strings[0]);
        seen.push_back(d.m_strings[0].GetString());
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"sword", "sword", "sword", "sword"}));
    EXPECT_EQ(r.line, "[Equip], \"sword\", 1.0000, FALSE");
    // The line form, three item pickers and the mission picker. The last one needs no responder
    // because it ends while it is being initialised.
    ASSERT_EQ(m_host.Dialogs().size(), 5u);
    EXPECT_EQ(m_host.Dialogs()[1].caption, "Item List (Item Property)");
    EXPECT_EQ(m_host.Dialogs()[4].className, CScriptedDialogHost::ClassNameOf(typeid(CMissionListDlg)));
    EXPECT_TRUE(m_host.Dialogs()[4].endedInInit);
}

TEST_F(CCommonPropertyDlgTest, QuotesAndBadNumbersAreRefusedAndStopTheHandler)
{
    const Result r = Run("<Item>", "[Compare], \"gem\", Less, 2", [](CLinePropertyDlg& d) {
        d.TypeText(Dlg::kStringIds[0], "a\"b");
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        // The refused field gets the focus, so the user lands on the value to correct.
        EXPECT_EQ(d.GetFocusId(), Dlg::kStringIds[0]);
        d.TypeText(Dlg::kStringIds[0], "ab");
        d.TypeText(Dlg::kListIds[0], "\"");
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        d.TypeText(Dlg::kListIds[0], "More");

        // A bad number stops a request change as it stops OK.
        d.TypeText(Dlg::kFloatIds[0], "two");
        // The combo has already changed when the handler runs. Reading the other fields fails on
        // "two", so the request has to be put back to [Compare] both in the member and on screen.
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 0);
        EXPECT_STREQ(d.m_request, "[Compare]");
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), "[Compare]");
        EXPECT_EQ(ItemText(d, Dlg::kFloatIds[0]), "two");
        EXPECT_EQ(ItemText(d, Dlg::kListLabelIds[0]), "Compare");
        d.ClickButton(IDOK);
        EXPECT_FALSE(d.IsEnded());
        // ... and a target change: told once, the target and its slots stay.
        d.ChooseComboEntry(Dlg::IDC_TARGET, 1);
        EXPECT_EQ(ItemText(d, Dlg::IDC_TARGET), "<Item>");
        EXPECT_EQ(ItemText(d, Dlg::IDC_TYPE), "Item");
        EXPECT_EQ(d.GetFocusId(), Dlg::kFloatIds[0]);
        d.TypeText(Dlg::kFloatIds[0], "2");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r.code, IDOK);
    EXPECT_EQ(r.line, "[Compare], \"ab\", More, 2.0000");
    // One message for each refused step: two for quotes and three for the bad number, raised by
    // the request change, by OK and by the target change. Each names the slot's label and the
    // rejected text.
    EXPECT_EQ(m_host.MessageTexts(),
              (std::vector<std::string>{"The character \" cannot be used here.\n\nItem: a\"b",
                                        "The character \" cannot be used here.\n\nCompare: \"",
                                        "Please enter a number.\n\nValue: two", "Please enter a number.\n\nValue: two",
                                        "Please enter a number.\n\nValue: two"}));
}

}  // namespace
