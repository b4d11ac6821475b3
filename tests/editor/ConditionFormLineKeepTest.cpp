// The condition forms (mission and living control) keep the bytes of the line they open.
// Every condition line of the bundled sample (its mission files and living.txt), and each of
// them made malformed as authors' lines come (a value more, a value fewer, the keyword cut
// short, letter case changed, a decimal comma), comes back byte for byte from an OK without
// an edit. A table of one-slot edits shows that only the edited value is written anew.

#include "editor/CConditionPropertyDlg.h"
#include "editor/CLivingControlConditionPropertyDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/KeywordFormTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CCommonPropertyDlg;
using namespace keyword_form;

enum class Form { Mission, Living };

struct ConditionLine {
    Form form;
    std::string file;
    std::string category;
    std::string text;   // the line after its category
};

// The condition lines of a mission file or of living.txt: those between "CONDITION:" and
// "EVENT:", each split into its category and the rest, as the editors hand them to the form.
std::vector<ConditionLine> ConditionLinesOf(Form form, const std::string& file)
{
    std::vector<ConditionLine> lines;
    std::stringstream in(ReadBytes(std::string(TARVIN_DATA) + "/" + file));
    std::string line;
    bool inConditions = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "CONDITION:") {
            inConditions = true;
            continue;
        }
        if (line == "EVENT:" || line.empty() || line[0] != '<') {
            inConditions = line == "CONDITION:";
            continue;
        }
        if (!inConditions)
            continue;
        const size_t comma = line.find(',');
        std::string text = comma == std::string::npos ? std::string() : line.substr(comma + 1);
        text.erase(0, text.find_first_not_of(' '));
        lines.push_back({form, file, line.substr(0, comma), text});
    }
    return lines;
}

std::vector<ConditionLine> SampleConditionLines()
{
    std::vector<ConditionLine> lines;
    for (const char* file : {"sample/scenario.mapmission", "sample/stage1/stage.mapmission",
                             "sample/stage2/stage.mapmission", "sample/title/stage.mapmission"}) {
        for (ConditionLine& line : ConditionLinesOf(Form::Mission, file))
            lines.push_back(std::move(line));
    }
    for (ConditionLine& line : ConditionLinesOf(Form::Living, "sample/living.txt"))
        lines.push_back(std::move(line));
    return lines;
}

// Where the last field of `text` begins (after its comma), by the line splitter's quotes;
// npos for a line of one field.
size_t LastComma(const std::string& text)
{
    size_t last = std::string::npos;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ',' && !quoted)
            last = i;
    }
    return last;
}

std::string SwapCase(std::string text)
{
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80)
            c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    }
    return text;
}

// The line and its malformed variants, each with the name of its fault.
std::vector<std::pair<std::string, ConditionLine>> Variants(const ConditionLine& line)
{
    std::vector<std::pair<std::string, ConditionLine>> out;
    const auto add = [&](const char* fault, std::string category, std::string text) {
        ConditionLine v = line;
        v.category = std::move(category);
        v.text = std::move(text);
        out.emplace_back(fault, std::move(v));
    };
    const std::string& t = line.text;
    add("as read", line.category, t);
    add("a value more", line.category, t + ", 1");
    if (const size_t comma = LastComma(t); comma != std::string::npos)
        add("a value fewer", line.category, t.substr(0, comma));
    const size_t keywordEnd = std::min(t.find(','), t.size());
    if (keywordEnd >= 3)
        add("keyword cut short", line.category, t.substr(0, keywordEnd - 2) + t.substr(keywordEnd));
    add("keyword in other case", line.category, SwapCase(t.substr(0, keywordEnd)) + t.substr(keywordEnd));
    add("values in other case", line.category, t.substr(0, keywordEnd) + SwapCase(t.substr(keywordEnd)));
    add("category in other case", SwapCase(line.category), t);
    // A decimal comma where the line has a decimal point, else in place of its last value.
    const size_t point = t.find('.', keywordEnd);
    if (point != std::string::npos)
        add("decimal comma", line.category, t.substr(0, point) + "," + t.substr(point + 1));
    else if (const size_t comma = LastComma(t); comma != std::string::npos)
        add("decimal comma", line.category, t.substr(0, comma) + ", 1,5");
    else
        add("decimal comma", line.category, t + ", 1,5");
    return out;
}

// What the form gave back: its category and line.
struct Given {
    std::string category;
    std::string line;
};

class ConditionFormLineKeepTest : public ::testing::Test {
protected:
    Given Run(Form form, const std::string& category, const std::string& text, const std::function<void(Dlg&)>& user)
    {
        return form == Form::Mission ? RunForm<CConditionPropertyDlg>(category, text, user)
                                     : RunForm<CLivingControlConditionPropertyDlg>(category, text, user);
    }

    CScriptedDialogHost m_host;

private:
    template <class T>
    Given RunForm(const std::string& category, const std::string& text, const std::function<void(Dlg&)>& user)
    {
        T dlg;
        const int result = keyword_form::RunForm<T>(m_host, dlg, category, text, [&](T& d) { user(d); });
        EXPECT_EQ(result, IDOK);
        return {dlg.m_target.GetString(), dlg.m_resultLine.GetString()};
    }
};

TEST_F(ConditionFormLineKeepTest, EverySampleConditionLineAndItsMalformedVariantsComeBackFromAnOkUnchanged)
{
    const std::vector<ConditionLine> lines = SampleConditionLines();
    bool mission = false, living = false;
    for (const ConditionLine& line : lines)
        (line.form == Form::Mission ? mission : living) = true;
    ASSERT_TRUE(mission && living) << "the sample's condition lines were not found";

    for (const ConditionLine& line : lines) {
        for (const auto& [fault, variant] : Variants(line)) {
            SCOPED_TRACE(line.file + ": " + fault + ": " + variant.category + ", " + variant.text);
            const Given given = Run(variant.form, variant.category, variant.text, [](Dlg& d) { d.ClickButton(IDOK); });
            EXPECT_EQ(given.category, variant.category);
            EXPECT_EQ(given.line, variant.text);
        }
    }
}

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

TEST_F(ConditionFormLineKeepTest, AnEditWritesOnlyTheEditedValueAnew)
{
    const struct {
        Form form;
        const char* category;
        const char* line;
        std::function<void(Dlg&)> edit;
        const char* built;
    } rows[] = {
        // Every argument read from the line: the edited field is replaced where it stands.
        {Form::Mission, "<Living>", "[Position], \"Player\", 8192.0000, -8192.0000, 2048.0000, 4096.0000, 8192.0000, 8192",
         [](Dlg& d) { d.TypeText(Dlg::kFloatIds[1], "-100"); },
         "[Position], \"Player\", 8192.0000, -100.0000, 2048.0000, 4096.0000, 8192.0000, 8192"},
        {Form::Mission, "<State>", "[GetStateBool], \"x\", TRUE", [](Dlg& d) { d.ClickButton(Dlg::kCheckIds[0]); },
         "[GetStateBool], \"x\", FALSE"},
        {Form::Mission, "<State>", "[GetStateFloat], k, 2, Less", [](Dlg& d) { d.TypeText(Dlg::kFloatIds[0], "2.5"); },
         "[GetStateFloat], k, 2.5000, Less"},
        // A field the keyword has no slot for stays, and so do the separators as written.
        {Form::Mission, "<Item>", "[Equip], key, 2, MoreEqual, extra", [](Dlg& d) { d.TypeText(Dlg::kStringIds[0], "gem"); },
         "[Equip], \"gem\", 2, MoreEqual, extra"},
        {Form::Living, "<Owner>", "[Hp],5,Less", [](Dlg& d) { d.TypeText(Dlg::kListIds[0], "More"); },
         "[Hp],5,\"More\""},
        // The halves of a decimal comma are two values: the edited one alone changes.
        {Form::Mission, "<Stage>", "[Time], 1,5, Less", [](Dlg& d) { d.TypeText(Dlg::kFloatIds[0], "1.5"); },
         "[Time], 1.5000,5, Less"},
        {Form::Living, "<Owner>", "[IsEnableCriffUp], 1.0000, TRUE", [](Dlg& d) { d.ClickButton(Dlg::kCheckIds[0]); },
         "[IsEnableCriffUp], 1.0000, FALSE"},
        {Form::Living, "<Input>", "[Press], \"Fore\", \"TRUE\", \"Equal\"",
         [](Dlg& d) { d.TypeText(Dlg::kListIds[2], "NotEqual"); }, "[Press], \"Fore\", \"TRUE\", \"NotEqual\""},
        // A value typed as it was shown is no change: its bytes stay.
        {Form::Living, "<Owner>", "[Hp], 5.0, Less",
         [](Dlg& d) {
             d.TypeText(Dlg::kFloatIds[0], "5");
             d.TypeText(Dlg::kListIds[0], "More");
         },
         "[Hp], 5.0, \"More\""},
        {Form::Living, "<LivingState>", "[GetStateBool], \"door\", true", [](Dlg& d) { d.TypeText(Dlg::kStringIds[0], "gate"); },
         "[GetStateBool], \"gate\", true"},
        // A slot the short line did not fill is written as the form shows it; what was read keeps its bytes.
        {Form::Mission, "<State>", "[GetStateString], Equal", [](Dlg& d) { d.TypeText(Dlg::kStringIds[0], "k"); },
         "[GetStateString], \"k\", \"\", Equal"},
        {Form::Living, "<Owner>", "[IsEnableSpace], true, 1, 2", [](Dlg& d) { d.TypeText(Dlg::kFloatIds[5], "3"); },
         "[IsEnableSpace], true, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000, 3.0000"},
        // The keyword chosen from the list for one cut short lays the line's fields out by position.
        {Form::Mission, "<State>", "[GetStateBoo], \"k\", TRUE",
         [](Dlg& d) { Choose(d, Dlg::IDC_REQUEST, "[GetStateBool]"); }, "[GetStateBool], \"k\", TRUE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.category) + ", " + row.line);
        const Given given = Run(row.form, row.category, row.line, [&](Dlg& d) {
            row.edit(d);
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(given.category, row.category);
        EXPECT_EQ(given.line, row.built);
    }
}

}  // namespace
