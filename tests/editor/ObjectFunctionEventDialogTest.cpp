// The object-function event form on the scripted host: the event's keyword decides the
// category, a new event, an event whose keyword no category knows, another category chosen
// for an event, and the Ref... buttons whose slots name no picker of their own.

#include "editor/CMissionStateListDlg.h"
#include "editor/CObjectDefineFunctionEventPropertyDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/KeywordFormTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Plays the user of the event form without a screen. Each test passes Run a function that types,
// chooses and clicks; Run queues it on the scripted host, fills the form's input members and calls
// DoModal, during which the function runs. What the form shows is checked inside that function,
// and what it returns is checked afterwards on the Result. The host belongs to the fixture, so its
// record of opened dialogs grows over several Run calls in one test.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CObjectDefineFunctionEventPropertyDlg;
using keyword_form::ComboEntries;
using keyword_form::EnabledSlots;
using keyword_form::ItemText;
using Form = CCommonPropertyDlg;
using Strings = std::vector<std::string>;

// Holds copies of what the form leaves behind, because the form itself is local to Run and gone
// when the test looks.
struct Result {
    int answer = 0;
    std::string request;
    std::string text;
};

class ObjectFunctionEventDialogTest : public ::testing::Test {
protected:
    // Opens the form as the function list does: on an event's keyword and parameter text, or
    // with nothing set to insert one.
    Result Run(const char* request, const char* text, std::function<void(Dlg&)> user)
    {
        // The responder has to be queued before DoModal, which does not return until something
        // ends the form. The function must therefore click OK or Cancel itself.
        m_host.Expect<Dlg>([user](CDialog& d) { user(static_cast<Dlg&>(d)); });
        Dlg dlg;
        // A null request leaves both input members as constructed, which is how a new event is
        // opened. The text is looked at only together with a request, so text passed with a null
        // request would be ignored.
        if (request) {
            dlg.m_request = request;
            dlg.m_lineIn = text;
        }
        Result r;
        r.answer = static_cast<int>(dlg.DoModal());
        // A responder still pending would mean that the checks inside it never ran, and the test
        // could otherwise pass without having looked at the form.
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        r.request = dlg.m_request.GetString();
        r.text = dlg.m_resultLine.GetString();
        return r;
    }

    CScriptedDialogHost m_host;
};

TEST_F(ObjectFunctionEventDialogTest, AMoveEventOpensOnItsCategoryAndSlots)
{
    // The text's order is not the slot order: fields 1 to 3 go to the first three floats, field 4
    // to the first list, fields 5 and 6 to the last two floats, and field 7 to the second list.
    const Result r = Run("[Move]", "\"1\", \"2\", \"3\", \"Uniform\", \"0.5\", \"0\", \"Force\"", [](Dlg& d) {
        EXPECT_EQ(ItemText(d, Form::IDC_TARGET), "<Move>");
        EXPECT_EQ(ItemText(d, Form::IDC_TYPE), "Move");
        EXPECT_EQ(ItemText(d, Form::IDC_REQUEST), "[Move]");
        EXPECT_FALSE(d.FindItem(Form::IDC_TARGET_REF)->enabled);
        Strings labels;
        for (int i = 0; i < 5; ++i)
            labels.push_back(ItemText(d, Form::kFloatLabelIds[i]));
        labels.push_back(ItemText(d, Form::kListLabelIds[0]));
        labels.push_back(ItemText(d, Form::kListLabelIds[1]));
        EXPECT_EQ(labels, (Strings{"X", "Y", "Z", "Speed", "Recoil", "MoveType", "ContinueType"}));
        EXPECT_EQ(ItemText(d, Form::kListIds[0]), "Uniform");
        EXPECT_EQ(ItemText(d, Form::kListIds[1]), "Force");
        EXPECT_EQ(ComboEntries(d, Form::kListIds[1]), (Strings{"Force", "TouchStop"}));
        // Five floats and two lists.
        EXPECT_EQ(EnabledSlots(d), 7);
        // What is typed is what OK writes.
        d.TypeText(Form::kFloatIds[1], "-4.5");
        // Entry 1 of the two choices checked above is TouchStop, which replaces Force in the
        // result.
        d.ChooseComboEntry(Form::kListIds[1], 1);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r.answer, IDOK);
    EXPECT_EQ(m_host.Dialogs().at(0).caption, "ObjectDefineFunction Event Property");
    EXPECT_EQ(r.request, "[Move]");
    // Numbers come back unquoted with four decimals even though they were passed in quoted, while
    // list values keep their quotes. "1" becomes 1.0000, and the typed -4.5 becomes -4.5000 in
    // second place.
    EXPECT_EQ(r.text, "1.0000, -4.5000, 3.0000, \"Uniform\", 0.5000, 0.0000, \"TouchStop\"");
}

TEST_F(ObjectFunctionEventDialogTest, ANewEventConfirmedAtOnceIsEmpty)
{
    const Result r = Run(nullptr, nullptr, [](Dlg& d) {
        EXPECT_EQ(ItemText(d, Form::IDC_TARGET), "");
        EXPECT_EQ(ItemText(d, Form::IDC_TYPE), "(unknown)");
        EXPECT_TRUE(ComboEntries(d, Form::IDC_REQUEST).empty());
        EXPECT_EQ(EnabledSlots(d), 0);
        d.ClickButton(IDOK);
    });
    // OK is accepted with no category and no keyword; the caller sees the empty request, not a
    // cancel.
    EXPECT_EQ(r.answer, IDOK);
    EXPECT_EQ(r.request, "");
    EXPECT_EQ(r.text, "");
}

TEST_F(ObjectFunctionEventDialogTest, EveryCategoryListsAllOfItsKeywordsInTableOrder)
{
    // Nothing in these tables is kept off the Request list: each category offers its whole
    // table, as the function script reads every one of them.
    const std::vector<std::pair<const char*, const std::vector<EventKeyword>& (*)()>> categories = {
        {"<Move>", &ObjectFunctionMoveKeywords},       {"<Control>", &ObjectFunctionControlKeywords},
        {"<Living>", &ObjectFunctionLivingKeywords},   {"<Mission>", &ObjectFunctionMissionKeywords},
        {"<Sound>", &ObjectFunctionSoundKeywords},     {"<Visible>", &ObjectFunctionVisibleKeywords},
    };
    Run(nullptr, nullptr, [&](Dlg& d) {
        Strings tags;
        for (const auto& [tag, table] : categories)
            tags.push_back(tag);
        // Comparing the whole list first, order included, is what lets the loop below choose a
        // category by its row index.
        EXPECT_EQ(ComboEntries(d, Form::IDC_TARGET), tags);
        for (size_t i = 0; i < categories.size(); ++i) {
            d.ChooseComboEntry(Form::IDC_TARGET, static_cast<int>(i));
            Strings keywords;
            for (const EventKeyword& keyword : categories[i].second())
                keywords.push_back(keyword.keyword);
            // Without this check an empty table would match an empty Request list and prove
            // nothing.
            EXPECT_FALSE(keywords.empty());
            EXPECT_EQ(ComboEntries(d, Form::IDC_REQUEST), keywords) << categories[i].first;
        }
        // Only the lists are of interest here, so the form is cancelled and Run's result is
        // dropped.
        d.ClickButton(IDCANCEL);
    });
}

TEST_F(ObjectFunctionEventDialogTest, ANewEventTakesTheKeywordChosenAndItsBlankLedText)
{
    const Result r = Run(nullptr, nullptr, [](Dlg& d) {
        d.ChooseComboEntry(Form::IDC_TARGET, 1);   // <Control>
        d.ChooseComboEntry(Form::IDC_REQUEST, 0);  // [Wait]
        EXPECT_EQ(ItemText(d, Form::kFloatLabelIds[0]), "fTime");
        d.TypeText(Form::kFloatIds[0], "1.5");
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r.request, "[Wait]");
    // The blank in front is part of what this keyword writes, not a separator: the typed 1.5 comes
    // back as a blank followed by 1.5000.
    EXPECT_EQ(r.text, " 1.5000");
}

// An event whose keyword no table knows shows its parameter text in the text edit; OK takes
// the text as it stands there, with the keyword as it stands in the Request box.
TEST_F(ObjectFunctionEventDialogTest, AnEventOfNoCategoryShowsItsTextAndTakesItAsTyped)
{
    // In the two typed members null means the edit is left alone, while an empty string means its
    // content is erased. The last row depends on that difference.
    struct Case {
        const char* keyword;
        const char* target;
        const char* typedKeyword;   // typed over the keyword, or null
        const char* typedText;      // typed over the parameter text, or null
        const char* text;
    };
    // [move] stays without a category because case counts in the match. [Function] has a tag of
    // its own but still shows an unknown type and no slots, so it goes through the raw text like
    // [Foo].
    const Case cases[] = {
        {"[Foo]", "", nullptr, nullptr, "\"a\", \"b\""},
        {"[Function]", "<Function>", nullptr, nullptr, "\"a\", \"b\""},
        {"[move]", "", nullptr, nullptr, "\"a\", \"b\""},
        {"[Foo]", "", "[Bar]", nullptr, "\"a\", \"b\""},
        {"[Function]", "<Function>", nullptr, "\"Close\"", "\"Close\""},
        {"[Foo]", "", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        const Result r = Run(c.keyword, "\"a\", \"b\"", [&](Dlg& d) {
            EXPECT_EQ(ItemText(d, Form::IDC_TARGET), c.target);
            EXPECT_EQ(ItemText(d, Form::IDC_TYPE), "(unknown)");
            EXPECT_EQ(ItemText(d, Form::IDC_REQUEST), c.keyword);
            EXPECT_TRUE(ComboEntries(d, Form::IDC_REQUEST).empty());
            // With no slot enabled the raw line is the sole place for the parameters, so OK has to
            // take its text from there.
            EXPECT_EQ(EnabledSlots(d), 0);
            EXPECT_EQ(ItemText(d, CKeywordTableDlg::IDC_RAW_LINE_LABEL), "Parameters (as written)");
            EXPECT_EQ(ItemText(d, CKeywordTableDlg::IDC_RAW_LINE), "\"a\", \"b\"");
            if (c.typedKeyword)
                d.TypeText(Form::IDC_REQUEST, c.typedKeyword);
            if (c.typedText)
                d.TypeText(CKeywordTableDlg::IDC_RAW_LINE, c.typedText);
            d.ClickButton(IDOK);
        });
        // The keyword and the text are kept independently: typing [Bar] over [Foo] leaves the
        // parameters as they were, and typing new parameters leaves the keyword.
        EXPECT_EQ(r.request, c.typedKeyword ? c.typedKeyword : c.keyword);
        EXPECT_EQ(r.text, c.text);
    }
}

TEST_F(ObjectFunctionEventDialogTest, AnotherCategoryEmptiesTheKeywordAndItsSlotsReadTheTextPassedIn)
{
    const Result r = Run("[Move]", "1, 2, 3, Uniform, 0.5, 0, Force", [](Dlg& d) {
        d.TypeText(Form::kFloatIds[0], "9");   // not what the next keyword reads
        // Choosing a category throws away the keyword and what was typed in its slots, but not the
        // text the form was opened on.
        d.ChooseComboEntry(Form::IDC_TARGET, 5);   // <Visible>
        EXPECT_EQ(ItemText(d, Form::IDC_TYPE), "Visible");
        EXPECT_EQ(ItemText(d, Form::IDC_REQUEST), "");
        EXPECT_EQ(EnabledSlots(d), 0);
        d.ChooseComboEntry(Form::IDC_REQUEST, 1);  // [Backlight]: four floats
        EXPECT_EQ(ItemText(d, Form::IDC_REQUEST), "[Backlight]");
        EXPECT_EQ(ItemText(d, Form::kFloatLabelIds[3]), "fColorB");
        EXPECT_EQ(EnabledSlots(d), 4);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r.request, "[Backlight]");
    // The four floats read the first four fields of the original text. The typed 9 is gone, so the
    // first is 1.0000, and the fourth field is the word Uniform, which is no number and gives
    // 0.0000.
    EXPECT_EQ(r.text, "1.0000, 2.0000, 3.0000, 0.0000");
}

TEST_F(ObjectFunctionEventDialogTest, ACategoryLeftWithNoKeywordChosenGivesAnEmptyEvent)
{
    const Result r = Run("[Wait]", "2", [](Dlg& d) {
        // [Wait] belongs to <Control>, so entry 0, <Move>, is a real change of category and clears
        // the keyword. The old parameter 2 must not survive without a keyword.
        d.ChooseComboEntry(Form::IDC_TARGET, 0);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(r.request, "");
    EXPECT_EQ(r.text, "");
}

TEST_F(ObjectFunctionEventDialogTest, TheRequestButtonOpensNothingAndTheCountButtonTheStatePicker)
{
    Run("[Command]", "\"open\"", [](Dlg& d) {
        EXPECT_TRUE(d.FindItem(Form::kStringRefIds[0])->enabled);
        d.ClickButton(Form::kStringRefIds[0]);
        EXPECT_EQ(ItemText(d, Form::kStringIds[0]), "open");
        d.ClickButton(IDOK);
    });
    // One record, the form itself, shows that the click opened no second dialog although the
    // button was enabled.
    ASSERT_EQ(m_host.Dialogs().size(), 1u);
    Run("[ItemGet]", "\"key\", \"keys\"", [](Dlg& d) {
        d.ClickButton(Form::kStringRefIds[1]);
        d.ClickButton(IDOK);
    });
    // The records add up over both runs: the first form, the second form and the picker it opened.
    // ASSERT stops the test here if the picker is absent, before index 2 is read.
    ASSERT_EQ(m_host.Dialogs().size(), 3u);
    EXPECT_EQ(m_host.Dialogs()[2].className, CScriptedDialogHost::ClassNameOf(typeid(CMissionStateListDlg)));
}

}  // namespace
