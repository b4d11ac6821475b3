// The function list and function property dialogs of an object definition on the scripted
// host: a function's tokens grouped into event rows and turned back into the same tokens,
// the event list's buttons, and the list of functions on its working copy. The event dialog
// is answered by setting its keyword and parameter text, as its OK leaves them.

#include "editor/CObjectDefineFunctionEntryDlg.h"
#include "editor/CObjectDefineFunctionEventPropertyDlg.h"
#include "editor/CObjectDefineFunctionPropertyDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/LivingEditorTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "world/CObjFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using living_test::Rows;
using living_test::Text;
using Strings = std::vector<std::string>;
using Property = CObjectDefineFunctionPropertyDlg;
using EventForm = CObjectDefineFunctionEventPropertyDlg;
using Entry = CObjectDefineFunctionEntryDlg;

CStringArray Tokens(const Strings& tokens)
{
    CStringArray array;
    for (const std::string& token : tokens)
        array.Add(token.c_str());
    return array;
}

Strings ToStrings(const CStringArray& array)
{
    Strings strings;
    for (int i = 0; i < array.GetSize(); ++i)
        strings.emplace_back(array[i].GetString());
    return strings;
}

// "request|parameter" per event.
Strings Describe(const std::vector<Property::TEvent>& events)
{
    Strings rows;
    for (const Property::TEvent& event : events)
        rows.push_back(std::string(event.request.GetString()) + "|" + event.parameter.GetString());
    return rows;
}

std::unique_ptr<CObjFunction> MakeFunction(const char* name, const Strings& tokens)
{
    auto function = std::make_unique<CObjFunction>();
    function->SetName(name);
    function->GetArguments().Copy(Tokens(tokens));
    return function;
}

TEST(ObjectDefineFunctionEventsTest, TokensGroupIntoEventRowsAndComeBackTheSame)
{
    struct Case {
        const char* what;
        Strings tokens;
        Strings rows;
    };
    const Case cases[] = {
        {"two keywords", {"[Move]", "1", "2", "3", "[Wait]", "0.5"},
         {"[Move]|\"1\", \"2\", \"3\"", "[Wait]|\"0.5\""}},
        {"a comma inside a token", {"[Command]", "<Mission>, [Enable], note, TRUE", "[Active]", "FALSE"},
         {"[Command]|\"<Mission>, [Enable], note, TRUE\"", "[Active]|\"FALSE\""}},
        {"arguments before the first keyword", {"posA", "2", "[Visible]", "TRUE"},
         {"|\"posA\", \"2\"", "[Visible]|\"TRUE\""}},
        {"a keyword without arguments", {"[Stop3DSoundLoop]", "[Continue]"}, {"[Stop3DSoundLoop]|", "[Continue]|"}},
        {"[Function] is a keyword too", {"[Function]", "Shift", "[Execute]", "Shift"},
         {"[Function]|\"Shift\"", "[Execute]|\"Shift\""}},
        {"an unknown keyword is an argument", {"[Move]", "[move]", "[Foo]"}, {"[Move]|\"[move]\", \"[Foo]\""}},
        {"an empty token", {"[Move]", "0", "", "Force"}, {"[Move]|\"0\", \"\", \"Force\""}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Property::TEvent> events = Property::SplitEvents(Tokens(c.tokens));
        EXPECT_EQ(Describe(events), c.rows);
        CStringArray back;
        back.Add("stale");
        Property::JoinEvents(events, back);
        EXPECT_EQ(ToStrings(back), c.tokens);
    }
}

TEST(ObjectDefineFunctionEventsTest, ParameterTextsAsTheEventDialogWritesThemSplitIntoFields)
{
    // The event dialog writes numbers bare, some keywords with a blank in front, and strings
    // quoted; an empty request gives no token of its own.
    const std::vector<Property::TEvent> events = {
        {"[Wait]", " 2.0000"},
        {"[Move]", "1.0000, 2.0000, 3.0000, \"Uniform\", 0.5000, 0.0000, \"Force\""},
        {"[Command]", "\"a, b\""},
        {"", "\"loose\""},
        {"[Continue]", ""},
        {"", ""},
    };
    CStringArray tokens;
    Property::JoinEvents(events, tokens);
    EXPECT_EQ(ToStrings(tokens), (Strings{"[Wait]", "2.0000", "[Move]", "1.0000", "2.0000", "3.0000", "Uniform",
                                          "0.5000", "0.0000", "Force", "[Command]", "a, b", "loose", "[Continue]"}));
}

class ObjectDefineFunctionDlgTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(m_host.PendingResponders(), 0u); }

    // The function property dialog on `tokens`, answered by `user`.
    int RunProperty(Property& dlg, const char* name, const Strings& tokens, CScriptedDialogHost::Responder user)
    {
        dlg.m_function.SetName(name);
        dlg.m_function.GetArguments().Copy(Tokens(tokens));
        m_host.Expect<Property>(std::move(user));
        return static_cast<int>(dlg.DoModal());
    }
    // The next event dialog: what it was opened with is recorded; OK with `request` and
    // `parameter`, or Cancel when `request` is null.
    void ExpectEvent(const char* request, const char* parameter)
    {
        m_host.Expect<EventForm>([this, request, parameter](CDialog& d) {
            auto& form = static_cast<EventForm&>(d);
            m_opened.push_back(std::string(form.m_request.GetString()) + "|" + form.m_lineIn.GetString());
            if (request == nullptr) {
                d.ClickButton(IDCANCEL);
                return;
            }
            form.m_request = request;
            form.m_resultLine = parameter;
            d.EndDialog(IDOK);
        });
    }

    CScriptedDialogHost m_host;
    Strings m_opened;
};

TEST_F(ObjectDefineFunctionDlgTest, TheDialogShowsTheEventsAndOkWritesTheTokensBack)
{
    Property dlg;
    const int result = RunProperty(dlg, "Shift", {"[Move]", "1", "2", "3", "[Wait]", "0.5"}, [this](CDialog& d) {
        EXPECT_EQ(m_host.Dialogs().back().caption, "ObjectDefine Function Property");
        EXPECT_EQ(Text(d, Property::IDC_NAME), "Shift");
        EXPECT_EQ(Rows(d, Property::IDC_EVENTS), (Strings{"[Move]|\"1\", \"2\", \"3\"", "[Wait]|\"0.5\""}));
        EXPECT_FALSE(d.FindItem(Property::IDC_NAME_REF)->enabled);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_function.GetName(), "Shift");
    EXPECT_EQ(ToStrings(dlg.m_function.GetArguments()), (Strings{"[Move]", "1", "2", "3", "[Wait]", "0.5"}));
}

TEST_F(ObjectDefineFunctionDlgTest, EventButtonsActOnTheSelectedRow)
{
    ExpectEvent(nullptr, nullptr);                  // Insert cancelled
    ExpectEvent("[Active]", " TRUE");               // Insert after the selected row
    ExpectEvent("[Wait]", " 4.0000");               // Edit
    ExpectEvent("[Visible]", "FALSE");              // Insert with nothing selected: at the top
    Property dlg;
    const int result = RunProperty(dlg, "f", {"[Move]", "1", "[Wait]", "2", "[Continue]"}, [](CDialog& d) {
        const int list = Property::IDC_EVENTS;
        d.ClickButton(Property::IDC_EDIT);          // nothing selected: nothing opens
        d.ClickButton(Property::IDC_UP);
        d.ClickListRow(list, 0);
        d.ClickButton(Property::IDC_INSERT);
        d.ClickButton(Property::IDC_INSERT);
        EXPECT_EQ(Rows(d, list), (Strings{"[Move]|\"1\"", "[Active]| TRUE", "[Wait]|\"2\"", "[Continue]|"}));
        EXPECT_EQ(static_cast<Property&>(d).GetSelectedEvent(), 1);   // the new row, for the next Insert
        d.ClickListRow(list, 2);
        d.DoubleClickListRow(list, 2);
        EXPECT_EQ(Rows(d, list)[2], "[Wait]| 4.0000");

        d.ClickListRow(list, 0);
        d.ClickButton(Property::IDC_UP);            // the first row stays
        d.ClickListRow(list, 3);
        d.ClickButton(Property::IDC_DOWN);          // the last row stays
        d.ClickButton(Property::IDC_UP);            // [Continue] above [Wait], still selected
        EXPECT_EQ(Rows(d, list), (Strings{"[Move]|\"1\"", "[Active]| TRUE", "[Continue]|", "[Wait]| 4.0000"}));
        EXPECT_EQ(static_cast<Property&>(d).GetSelectedEvent(), 2);
        d.ClickListRow(list, 0);
        d.ClickButton(Property::IDC_DOWN);          // [Move] below [Active], still selected
        EXPECT_EQ(static_cast<Property&>(d).GetSelectedEvent(), 1);

        d.ClickButton(Property::IDC_DUPLICATE);     // the copy after it, with the mark
        EXPECT_EQ(Rows(d, list),
                  (Strings{"[Active]| TRUE", "[Move]|\"1\"", "[Move]|\"1\"", "[Continue]|", "[Wait]| 4.0000"}));
        EXPECT_EQ(d.FindItem(list)->selectionMark, 2);
        d.ClickListRow(list, 3);
        d.ClickButton(Property::IDC_REMOVE);        // at once, no question
        EXPECT_EQ(Rows(d, list), (Strings{"[Active]| TRUE", "[Move]|\"1\"", "[Move]|\"1\"", "[Wait]| 4.0000"}));
        d.ClickListRow(list, -1);
        d.ClickButton(Property::IDC_REMOVE);        // nothing selected: nothing goes
        d.ClickButton(Property::IDC_DUPLICATE);
        d.ClickButton(Property::IDC_INSERT);
        EXPECT_EQ(Rows(d, list).front(), "[Visible]|FALSE");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(m_host.MessageTexts().empty());
    // Edit hands the row's keyword and parameter text over; Insert hands nothing.
    EXPECT_EQ(m_opened, (Strings{"|", "|", "[Wait]|\"2\"", "|"}));
    EXPECT_EQ(ToStrings(dlg.m_function.GetArguments()),
              (Strings{"[Visible]", "FALSE", "[Active]", "TRUE", "[Move]", "1", "[Move]", "1", "[Wait]", "4.0000"}));
}

TEST_F(ObjectDefineFunctionDlgTest, NamesThatTheDefinitionFileWouldSplitAreRefused)
{
    Property dlg;
    const int result = RunProperty(dlg, "", {"[Continue]"}, [](CDialog& d) {
        EXPECT_EQ(Text(d, Property::IDC_NAME), "New Function");   // an empty name opens so
        for (const char* name : {"a,b", "a;b", "say \"hi\""}) {
            d.TypeText(Property::IDC_NAME, name);
            d.ClickButton(IDOK);
            EXPECT_FALSE(d.IsEnded()) << name;
        }
        d.TypeText(Property::IDC_NAME, "");                      // an empty name is taken
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(m_host.MessageTexts().size(), 3u);
    EXPECT_EQ(dlg.m_function.GetName(), "");
}

TEST_F(ObjectDefineFunctionDlgTest, CancelLeavesTheFunctionAsItCame)
{
    ExpectEvent("[Wait]", " 9.0000");
    Property dlg;
    const int result = RunProperty(dlg, "keep", {"[Wait]", "1"}, [](CDialog& d) {
        d.TypeText(Property::IDC_NAME, "changed");
        d.ClickListRow(Property::IDC_EVENTS, 0);
        d.ClickButton(Property::IDC_EDIT);
        d.ClickButton(Property::IDC_REMOVE);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dlg.m_function.GetName(), "keep");
    EXPECT_EQ(ToStrings(dlg.m_function.GetArguments()), (Strings{"[Wait]", "1"}));
}

TEST_F(ObjectDefineFunctionDlgTest, TheListEditsItsCopyOfTheFunctions)
{
    m_host.Expect<Property>([](CDialog& d) {
        EXPECT_EQ(Text(d, Property::IDC_NAME), "(new Function)");
        EXPECT_TRUE(Rows(d, Property::IDC_EVENTS).empty());
        d.TypeText(Property::IDC_NAME, "Open");
        d.ClickButton(IDOK);
    });
    m_host.Expect<Property>([](CDialog& d) {
        EXPECT_EQ(Text(d, Property::IDC_NAME), "Shift");
        EXPECT_EQ(Rows(d, Property::IDC_EVENTS), (Strings{"[Wait]|\"3\""}));
        d.TypeText(Property::IDC_NAME, "Shut");
        d.ClickButton(IDOK);
    });
    m_host.Expect<Property>([](CDialog& d) { d.ClickButton(IDCANCEL); });
    m_host.QueueMessageBoxAnswer(IDCANCEL);
    m_host.QueueMessageBoxAnswer(IDOK);

    Entry dlg;
    dlg.m_functions.Add(MakeFunction("Shift", {"[Wait]", "3"}));
    dlg.m_functions.Add(MakeFunction("Glow", {"[Backlight]", "1"}));
    m_host.Expect<Entry>([&dlg, this](CDialog& d) {
        EXPECT_EQ(m_host.Dialogs().back().caption, "ObjectDefine Function Entry");
        EXPECT_EQ(Rows(d, Entry::IDC_LIST), (Strings{"Shift", "Glow"}));
        d.ClickListRow(Entry::IDC_LIST, 1);
        d.ClickButton(Entry::IDC_INSERT);          // before Glow
        d.ClickListRow(Entry::IDC_LIST, 0);
        d.ClickButton(Entry::IDC_EDIT);            // Shift renamed
        d.ClickButton(Entry::IDC_EDIT);            // cancelled: nothing changes
        d.ClickButton(Entry::IDC_DUPLICATE);       // the copy above it
        EXPECT_EQ(Rows(d, Entry::IDC_LIST), (Strings{"Shut(copy)", "Shut", "Open", "Glow"}));
        EXPECT_EQ(ToStrings(dlg.m_functions.GetAt(0)->GetArguments()), (Strings{"[Wait]", "3"}));
        EXPECT_NE(dlg.m_functions.GetAt(0), dlg.m_functions.GetAt(1));
        d.ClickListRow(Entry::IDC_LIST, 3);
        d.ClickButton(Entry::IDC_REMOVE);          // "Function Remove?" Cancel: kept
        d.ClickButton(Entry::IDC_REMOVE);          // OK: gone
        d.ClickListRow(Entry::IDC_LIST, 2);
        d.ClickButton(Entry::IDC_UP);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(m_host.MessageTexts(), (Strings{"Function Remove?", "Function Remove?"}));
    Strings names;
    for (int i = 0; i < dlg.m_functions.GetSize(); ++i)
        names.emplace_back(dlg.m_functions.GetAt(i)->GetName().GetString());
    EXPECT_EQ(names, (Strings{"Shut(copy)", "Open", "Shut"}));
}

// A function the list refuses at its OK opens the function dialog again on every row as it
// stood at that OK, byte for byte: an argument that is itself a keyword does not start a row
// of its own, and a parameter text as the event dialog wrote it is not quoted anew. Cancel
// then leaves the function as it was.
TEST_F(ObjectDefineFunctionDlgTest, ARefusedOkOpensTheDialogAgainOnItsRowsAsTheyWere)
{
    struct Case {
        const char* what;
        const char* name;       // typed into the name
        const char* request;    // the first row edited to this event
        const char* parameter;
        const char* box;        // the refusal
    };
    const Case cases[] = {
        {"the keyword [Function] as an argument", "Shift", "[Play3DSound]", "\"[Function]\", 1.0000",
         "Value: [Function]\nThe definition file cannot keep the keyword [Function] as an argument."},
        {"a name another function has", "Glow", "[Wait]", " 4.0000", "Glow is Already Exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedDialogHost host;
        host.Expect<EventForm>([&c](CDialog& d) {
            auto& form = static_cast<EventForm&>(d);
            form.m_request = c.request;
            form.m_resultLine = c.parameter;
            d.EndDialog(IDOK);
        });
        Strings atOk;
        host.Expect<Property>([&c, &atOk](CDialog& d) {
            d.ClickListRow(Property::IDC_EVENTS, 0);
            d.ClickButton(Property::IDC_EDIT);
            d.TypeText(Property::IDC_NAME, c.name);
            atOk = Rows(d, Property::IDC_EVENTS);
            d.ClickButton(IDOK);
        });
        host.Expect<Property>([&c, &atOk](CDialog& d) {
            EXPECT_EQ(Text(d, Property::IDC_NAME), c.name);
            EXPECT_EQ(Rows(d, Property::IDC_EVENTS), atOk);
            d.ClickButton(IDCANCEL);
        });
        Entry dlg;
        dlg.m_functions.Add(MakeFunction("Shift", {"[Play3DSound]", "clang.wav", "1.0000", "[Wait]", "2.0000"}));
        dlg.m_functions.Add(MakeFunction("Glow", {"[Backlight]", "1"}));
        host.Expect<Entry>([](CDialog& d) {
            d.ClickListRow(Entry::IDC_LIST, 0);
            d.ClickButton(Entry::IDC_EDIT);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(host.PendingResponders(), 0u);
        EXPECT_EQ(host.MessageTexts(), Strings{c.box});
        ASSERT_EQ(atOk.size(), 2u);
        EXPECT_EQ(atOk[0], std::string(c.request) + "|" + c.parameter);
        EXPECT_EQ(dlg.m_functions.GetAt(0)->GetName(), "Shift");
        EXPECT_EQ(ToStrings(dlg.m_functions.GetAt(0)->GetArguments()),
                  (Strings{"[Play3DSound]", "clang.wav", "1.0000", "[Wait]", "2.0000"}));
    }
}

// The dialog opened again on another function than the one its OK wrote shows that function's
// rows, not those it kept.
TEST_F(ObjectDefineFunctionDlgTest, OpenedAgainOnAnotherFunctionTheDialogShowsThatOne)
{
    ExpectEvent("[Wait]", " 4.0000");
    Property dlg;
    EXPECT_EQ(RunProperty(dlg, "Shift", {"[Wait]", "2"}, [](CDialog& d) {
                  d.ClickListRow(Property::IDC_EVENTS, 0);
                  d.ClickButton(Property::IDC_EDIT);
                  d.ClickButton(IDOK);
              }),
              IDOK);
    EXPECT_EQ(ToStrings(dlg.m_function.GetArguments()), (Strings{"[Wait]", "4.0000"}));
    EXPECT_EQ(RunProperty(dlg, "Glow", {"[Wait]", "4.0000", "[Backlight]", "1"}, [](CDialog& d) {
                  EXPECT_EQ(Rows(d, Property::IDC_EVENTS), (Strings{"[Wait]|\"4.0000\"", "[Backlight]|\"1\""}));
                  d.ClickButton(IDCANCEL);
              }),
              IDCANCEL);
}

}  // namespace
