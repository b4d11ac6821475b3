// The three event forms (mission, living control, object function) confirmed without an edit:
// a line the form cannot lay out whole (a keyword cut short or in another case, a category in
// another case, a line short of its keyword's fields or longer than them) comes back byte for
// byte with its category; a line laid out whole comes back as the form writes it. An edit
// still builds the line from the slots. The Target and Request boxes select only the entry of
// exactly their text.

#include "editor/CEventPropertyDlg.h"
#include "editor/CLivingControlEventPropertyDlg.h"
#include "editor/CObjectDefineFunctionEventPropertyDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/KeywordFormTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CCommonPropertyDlg;
using namespace keyword_form;

enum class Form { Mission, Living, Function };

const char* Name(Form form)
{
    return form == Form::Mission ? "mission" : form == Form::Living ? "living" : "function";
}

// What a form gave back: the category (the keyword, for the object-function form, which
// takes the parameter text alone) and the line.
struct Given {
    std::string category;
    std::string line;
};

// Picks the entry of `text` from combo `id`, as the user would from its list.
void Choose(Dlg& d, int id, const std::string& text)
{
    const Strings entries = ComboEntries(d, id);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == text) {
            d.ChooseComboEntry(id, static_cast<int>(i));
            return;
        }
    }
    ADD_FAILURE() << "no entry " << text;
}

// The text of the selected entry of combo `id`; empty when none is selected.
std::string Selected(Dlg& d, int id)
{
    const CDialogItem* item = d.FindItem(id);
    return item->curSel >= 0 ? item->entries.at(static_cast<size_t>(item->curSel)).text.GetString() : "";
}

class EventFormUnchangedLineTest : public ::testing::Test {
protected:
    // Opens `form` on (category, line), lets `user` act and end it.
    Given Run(Form form, const std::string& category, const std::string& line, const std::function<void(Dlg&)>& user)
    {
        switch (form) {
        case Form::Mission: return RunCategoryForm<CEventPropertyDlg>(category, line, user);
        case Form::Living: return RunCategoryForm<CLivingControlEventPropertyDlg>(category, line, user);
        case Form::Function: break;
        }
        m_host.Expect<CObjectDefineFunctionEventPropertyDlg>([&](CDialog& d) { user(static_cast<Dlg&>(d)); });
        CObjectDefineFunctionEventPropertyDlg dlg;
        dlg.m_request = category.c_str();
        dlg.m_lineIn = line.c_str();
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        return {dlg.m_request.GetString(), dlg.m_resultLine.GetString()};
    }
    Given RunOk(Form form, const std::string& category, const std::string& line)
    {
        return Run(form, category, line, [](Dlg& d) { d.ClickButton(IDOK); });
    }

    CScriptedDialogHost m_host;

private:
    template <class T>
    Given RunCategoryForm(const std::string& category, const std::string& line, const std::function<void(Dlg&)>& user)
    {
        T dlg;
        const int result = RunForm<T>(m_host, dlg, category, line, [&](T& d) { user(d); });
        EXPECT_EQ(result, IDOK);
        return {dlg.m_target.GetString(), dlg.m_resultLine.GetString()};
    }
};

TEST_F(EventFormUnchangedLineTest, OkWithoutAnEditGivesBackTheLineByteForByte)
{
    const struct {
        Form form;
        const char* category;
        const char* line;
    } rows[] = {
        // Keywords cut short: each begins a keyword of its list.
        {Form::Mission, "<State>", "[SetStateBoo, k, TRUE"},
        {Form::Mission, "<Camera>", "[LookAt, 1, 2, 3"},
        {Form::Mission, "<Frame>", ":JumpIf, top"},
        {Form::Living, "<Move>", "[Turn, 5"},
        // A keyword or a category in another letter case.
        {Form::Mission, "<Frame>", "[timewait], 2.0000"},
        {Form::Mission, "Guard", "[alpha], 0.5000, 2.0000"},
        {Form::Living, "<MovE>", "[TurnToScreen], -90, 10"},
        {Form::Living, "<move>", "[TurnToScreen], -90.0000, 10.0000"},
        // Short of the keyword's fields: the game skips these lines.
        {Form::Mission, "<Frame>", "[FrameArea], 0.0500, 0.0400"},
        {Form::Mission, "<Frame>", "[FrameArea], 0, 0, 640"},
        {Form::Mission, "<Frame>", "[AddPrivateFont], TRUE, true"},
        {Form::Mission, "<Frame>", "[TimeWait]"},
        {Form::Mission, "<Camera>", "[LookAtSetPath], 1, 2"},
        {Form::Mission, "<Camera>", "[FixedCamera], TRUE"},
        {Form::Mission, "<Mission>", "[Enable], \"m1\""},
        {Form::Mission, "<Living>", "[SetHp], \"Player\""},
        {Form::Mission, "Guard", "[Move], 1, 2"},
        {Form::Mission, "<----->", "[-----]"},
        {Form::Living, "<Move>", "[Inertia], TRUE"},
        {Form::Living, "<Move>", "[TurnToScreen], -90"},
        {Form::Function, "[MoveEx]", "TRUE, TRUE"},
        {Form::Function, "[RotateXEx]", "90"},
        // Fields the keyword has no slot for.
        {Form::Mission, "<Frame>", "[QuickSave], extra"},
        {Form::Mission, "<Frame>", "[TimeWait], 2.0000, 1"},
        {Form::Living, "<Move>", "[Grip], 1"},
        {Form::Function, "[RotateX]", "1.0000, 2"},
        // Laid out whole and written as the form writes them.
        {Form::Mission, "<Frame>", "[FrameArea], 0.0500, 0.6800, 0.9500, 0.9500, 0.0300, 0.0400"},
        {Form::Mission, "<Frame>", ":Jump, top"},
        {Form::Mission, "<Frame>", "[TimeWaitEx], 2.0000, TRUE"},
        {Form::Mission, "<Camera>", "[EyePos], 0.0000, 1.0000, -2.5000"},
        {Form::Mission, "<Camera>", "[LookAtSetPath], 1.0000, 2.0000, 3.0000, 0.0000, 0.0000, 1.0000, 4.0000"},
        {Form::Mission, "<State>", "[SetStateBool], stage_started, TRUE"},
        {Form::Mission, "<Mission>", "[Enable], \"greeting\", TRUE"},
        {Form::Mission, "<Living>", "[TargetPlayer], \"Player\""},
        {Form::Mission, "<Object>", "[Visible], \"door\", FALSE"},
        {Form::Mission, "<----->", "[-----], \"a, b\""},
        {Form::Living, "<Move>", "[TurnToScreen], -90.0000, 10.0000"},
        {Form::Living, "<Move>", "[Inertia], \"1\", \"2\", \"3\", TRUE"},
        {Form::Living, "<Move>", "[Grip]"},
        {Form::Function, "[MoveEx]",
         "1.0000, 2.0000, 3.0000, \"Uniform\", 4.0000, 5.0000, \"Force\", TRUE, FALSE"},
        {Form::Function, "[RotateX]", "1.0000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(Name(row.form)) + " " + row.category + ", " + row.line);
        const Given given = RunOk(row.form, row.category, row.line);
        EXPECT_EQ(given.category, row.category);
        EXPECT_EQ(given.line, row.line);
    }
}

// A line the form lays out whole is written as the form writes it, as before; so is a line
// it cannot lay out whole once a slot or the keyword was changed.
TEST_F(EventFormUnchangedLineTest, LinesLaidOutWholeAndEditedLinesAreBuiltFromTheSlots)
{
    EXPECT_EQ(RunOk(Form::Mission, "<Frame>", "[TimeWait], 2.5").line, "[TimeWait], 2.5000");
    EXPECT_EQ(RunOk(Form::Living, "<Move>", "[TurnToScreen], -90, 10").line, "[TurnToScreen], -90.0000, 10.0000");
    EXPECT_EQ(RunOk(Form::Function, "[RotateX]", "1").line, "1.0000");

    const struct {
        Form form;
        const char* category;
        const char* line;
        std::function<void(Dlg&)> edit;
        const char* built;
    } rows[] = {
        {Form::Mission, "<Frame>", "[FrameArea], 0.0500, 0.0400",
         [](Dlg& d) { d.TypeText(Dlg::kFloatIds[2], "1"); },
         "[FrameArea], 0.0000, 0.0000, 1.0000, 0.0000, 0.0500, 0.0400"},
        {Form::Mission, "<Mission>", "[Enable], \"m1\"", [](Dlg& d) { d.ClickButton(Dlg::kCheckIds[0]); },
         "[Enable], \"m1\", TRUE"},
        {Form::Mission, "<Frame>", "[QuickSave], extra", [](Dlg& d) { d.TypeText(Dlg::IDC_REQUEST, "[QuickLoad]"); },
         "[QuickLoad]"},
        // The keyword chosen from the list lays the line's fields out by position.
        {Form::Mission, "<State>", "[SetStateBoo, k, TRUE",
         [](Dlg& d) { Choose(d, Dlg::IDC_REQUEST, "[SetStateBool]"); }, "[SetStateBool], k, TRUE"},
        {Form::Mission, "<Camera>", "[LookAt, 1, 2, 3", [](Dlg& d) { Choose(d, Dlg::IDC_REQUEST, "[LookAtPos]"); },
         "[LookAtPos], 1.0000, 2.0000, 3.0000"},
        // The line's text edited where it is shown as text.
        {Form::Living, "<MovE>", "[TurnToScreen], -90, 10",
         [](Dlg& d) { d.TypeText(CKeywordTableDlg::IDC_RAW_LINE, "[TurnToScreen], -45, 10"); },
         "[TurnToScreen], -45, 10"},
        // The group was not read from the short line: the degree the form showed is written.
        {Form::Living, "<Move>", "[TurnToScreen], -90", [](Dlg& d) { d.TypeText(Dlg::kFloatIds[1], "10"); },
         "[TurnToScreen], 0.0000, 10.0000"},
        {Form::Function, "[MoveEx]", "TRUE, TRUE", [](Dlg& d) { d.TypeText(Dlg::kFloatIds[0], "7"); },
         "7.0000, 0.0000, 0.0000, \"\", 0.0000, 0.0000, \"\", TRUE, TRUE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(Name(row.form)) + " " + row.category + ", " + row.line);
        const Given given = Run(row.form, row.category, row.line, [&](Dlg& d) {
            row.edit(d);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(given.category, row.category);
        EXPECT_EQ(given.line, row.built);
    }
}

// A keyword cut short or in another case selects no entry of the Request list and is shown
// as written, with the line as its text; a category in another case likewise stays as it is
// in the Target box, its type unknown. The entry of exactly the text is selected.
TEST_F(EventFormUnchangedLineTest, TheTargetAndRequestBoxesSelectOnlyTheEntryOfTheirExactText)
{
    const struct {
        Form form;
        const char* category;
        const char* line;
        bool targetListed;    // the category is an entry of the Target list, and selected
        bool requestListed;   // the keyword is an entry of the Request list, and selected
        const char* type;
    } rows[] = {
        {Form::Mission, "<State>", "[SetStateBoo, k, TRUE", true, false, "State"},
        {Form::Mission, "<Camera>", "[LookAt, 1, 2, 3", true, false, "Camera"},
        {Form::Mission, "<Camera>", "[LookAtPos], 1, 2, 3", true, true, "Camera"},
        {Form::Mission, "<Frame>", "[timewait], 2", true, false, "Frame"},
        {Form::Mission, "<Frame>", ":Jump, top", true, true, "Frame"},
        {Form::Mission, "<frame>", "[TimeWait], 2", false, false, "(unknown)"},
        {Form::Living, "<MovE>", "[TurnToScreen], -90, 10", false, false, "(unknown)"},
        {Form::Living, "<Move>", "[TurnToScreen], -90, 10", true, true, "Move"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(Name(row.form)) + " " + row.category + ", " + row.line);
        const std::string line = row.line;
        const std::string keyword = line.substr(0, line.find(','));
        const Given given = Run(row.form, row.category, row.line, [&](Dlg& d) {
            EXPECT_EQ(Selected(d, Dlg::IDC_TARGET), row.targetListed ? row.category : "");
            EXPECT_EQ(ItemText(d, Dlg::IDC_TARGET), row.category);
            EXPECT_EQ(Selected(d, Dlg::IDC_REQUEST), row.requestListed ? keyword : "");
            EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), keyword);
            EXPECT_EQ(ItemText(d, Dlg::IDC_TYPE), row.type);
            // A keyword no list entry is exactly is shown as the line's text.
            EXPECT_EQ(Enabled(d, CKeywordTableDlg::IDC_RAW_LINE), !row.requestListed);
            // The focus leaving the Target box takes nothing else for the category.
            d.MoveFocus(Dlg::IDC_REQUEST);
            EXPECT_EQ(ItemText(d, Dlg::IDC_TARGET), row.category);
            EXPECT_EQ(ItemText(d, Dlg::IDC_TYPE), row.type);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(given.category, row.category);
        if (!row.requestListed) {
            EXPECT_EQ(given.line, line);
        }
    }
}

}  // namespace
