// The living condition form on the scripted host, checked against a fixture of tables: the
// categories with their keywords, the choice lists, every keyword's slots and the arguments
// it builds, and a table of lines as typed that an OK without an edit gives back.

#include "editor/CLivingControlConditionPropertyDlg.h"
#include "editor/CLivingStateListDlg.h"
#include "editor/CMissionStateListDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/KeywordFormTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CLivingControlConditionPropertyDlg;
using namespace keyword_form;

struct SlotSpec {
    std::string kind;      // float, string, check, list
    int index = 0;         // 0-based
    Strings labels;        // one, or one per keyword of the row
    std::string refText;   // what the table says of the reference, if anything
    Strings choices;
};

struct KeywordRow {
    Strings keywords;
    std::vector<SlotSpec> slots;
    Strings arguments;   // "string1 quoted", "float1", ...
};

struct Fixture : CategoryTables {
    std::map<std::string, Strings> choiceLists;   // "full comparison list", "short list", ...
    std::vector<KeywordRow> rows;
};

std::vector<SlotSpec> ParseSlots(const std::string& cell, const Fixture& f)
{
    std::vector<SlotSpec> slots;
    static const std::regex token("(float|string|check|list)([0-9]+)");
    std::vector<std::pair<size_t, std::smatch>> found;
    for (std::sregex_iterator it(cell.begin(), cell.end(), token), end; it != end; ++it)
        found.emplace_back(it->position(), *it);
    for (size_t i = 0; i < found.size(); ++i) {
        const size_t from = found[i].first;
        const size_t to = i + 1 < found.size() ? found[i + 1].first : cell.size();
        const std::string segment = cell.substr(from, to - from);
        SlotSpec s{found[i].second[1], std::stoi(found[i].second[2]) - 1, QuotedTexts(segment), {}, {}};
        static const std::regex ref("(reference [0-9]+|the type's reference)");
        std::smatch m;
        if (std::regex_search(segment, m, ref)) {
            s.refText = m[1];
            // "the group string1 ... and string2 ..., both with ..."
            if (segment.find("both") != std::string::npos && !slots.empty())
                slots.back().refText = s.refText;
        }
        if (s.kind == "list") {
            if (segment.find("full") != std::string::npos)
                s.choices = f.choiceLists.at("full comparison list");
            for (const auto& [name, choices] : f.choiceLists)
                if (segment.find(name) != std::string::npos)
                    s.choices = choices;
            if (s.choices.empty())
                ADD_FAILURE() << "no choices in " << segment;
            // The slot's own label is its first quoted text; the rest are choices.
            s.labels.resize(1);
        }
        slots.push_back(s);
    }
    return slots;
}

Fixture LoadFixture()
{
    Fixture f;
    std::stringstream in(ReadBytes(TARVIN_FIXTURES "/living_conditions/keywords.txt"));
    std::string line;
    std::string table;
    while (std::getline(in, line)) {
        if (line.rfind("Choice lists used below", 0) == 0) {
            std::stringstream parts(line.substr(line.find(':') + 1));
            std::string part;
            while (std::getline(parts, part, ';')) {
                part = Trim(part);
                const std::string name = Trim(part.substr(4, part.find('"') - 4));   // after "the "
                f.choiceLists[name] = QuotedTexts(part);
            }
            continue;
        }
        if (!IsTableRow(line))
            continue;
        const Strings cells = Cells(line);
        if (cells[0].rfind("target", 0) == 0 || cells[0] == "keyword") {
            table = cells[0].substr(0, cells[0].find(' ')) + "/" + cells[1].substr(0, cells[1].find(' '));
            continue;
        }
        if (ReadCategoryRow(table, cells, f))
            continue;
        if (table == "keyword/slots,") {
            KeywordRow row{QuotedTexts(cells[0]), ParseSlots(cells[1], f), {}};
            if (cells[2].rfind("nothing", 0) != 0) {
                std::stringstream args(cells[2]);
                std::string arg;
                while (std::getline(args, arg, ','))
                    row.arguments.push_back(Trim(arg));
            }
            f.rows.push_back(row);
        }
    }
    return f;
}

const Fixture& TheFixture()
{
    static const Fixture f = LoadFixture();
    return f;
}

// Every tag under which `keyword` is offered.
Strings TargetsOf(const Fixture& f, const std::string& keyword)
{
    Strings tags;
    for (const auto& [tag, type] : f.targets)
        for (const std::string& k : f.keywordsOfType.at(type))
            if (k == keyword)
                tags.push_back(tag);
    return tags;
}

class LivingConditionDlgTest : public ::testing::Test {
protected:
    int Run(Dlg& dlg, const std::string& category, const std::string& line, std::function<void(Dlg&)> user)
    {
        return RunForm(m_host, dlg, category, line, std::move(user));
    }

    CScriptedDialogHost m_host;
};

TEST_F(LivingConditionDlgTest, FixtureIsComplete)
{
    const Fixture& f = TheFixture();
    EXPECT_EQ(f.targets.size(), 5u);
    EXPECT_EQ(f.choiceLists.size(), 5u);
    size_t keywords = 0;
    for (const KeywordRow& row : f.rows) {
        keywords += row.keywords.size();
        for (const std::string& k : row.keywords)
            EXPECT_FALSE(TargetsOf(f, k).empty()) << k;
    }
    EXPECT_EQ(keywords, 33u);   // the three state keywords stand under two tags
    EXPECT_FALSE(f.cases.empty());
}

TEST_F(LivingConditionDlgTest, EachCategoryOffersItsKeywords)
{
    const Fixture& f = TheFixture();
    Dlg dlg;
    Run(dlg, "", "", [&](Dlg& d) {
        EXPECT_EQ(m_host.Dialogs().back().caption, "Condition Property");
        ExpectCategoriesOfferTheirKeywords(d, f);
        d.ClickButton(IDCANCEL);
    });
}

// Every keyword under every tag that offers it: its slots are labelled, enabled and given
// the choices and reference types the table names, all others disabled, and a full line in
// the built form comes back unchanged.
TEST_F(LivingConditionDlgTest, EveryKeywordLaysOutItsSlotsAndRoundTripsAFullLine)
{
    const Fixture& f = TheFixture();
    int runs = 0;
    for (const KeywordRow& row : f.rows) {
        for (size_t k = 0; k < row.keywords.size(); ++k) {
            const std::string& keyword = row.keywords[k];
            const std::string line = FullLine(keyword, row.arguments,
                                              [](size_t a) { return "\"choice " + std::to_string(a + 1) + "\""; });
            for (const std::string& target : TargetsOf(f, keyword)) {
                SCOPED_TRACE(target + " " + line);
                ++runs;
                Dlg dlg;
                Run(dlg, target, line, [&](Dlg& d) {
                    EXPECT_EQ(d.FindItem(Dlg::IDC_REQUEST)->text, keyword.c_str());
                    std::map<std::string, const SlotSpec*> used;
                    for (const SlotSpec& s : row.slots)
                        used[s.kind + std::to_string(s.index)] = &s;
                    ExpectSlotsInUse<SlotSpec>(d, used, [&](const SlotControls& kind, int i, const SlotSpec& s) {
                        const std::string label = s.labels.size() == row.keywords.size() ? s.labels[k] : s.labels[0];
                        EXPECT_EQ(d.FindItem(kind.labelIds[i])->text, label.c_str());
                        if (s.kind == "string") {
                            EXPECT_TRUE(d.FindItem(Dlg::kStringRefIds[i])->enabled);
                            if (s.refText == "the type's reference") {
                                EXPECT_EQ(d.m_refTypes[i], target == "<MissionState>" ? 9 : 10);
                            } else if (!s.refText.empty()) {
                                EXPECT_EQ(d.m_refTypes[i], std::stoi(s.refText.substr(10)));
                            }
                        }
                        if (s.kind == "list") {
                            EXPECT_EQ(ComboEntries(d, kind.ids[i]), s.choices);
                        }
                    });
                    d.ClickButton(IDOK);
                });
                EXPECT_EQ(std::string(dlg.m_target.GetString()), target);
                EXPECT_EQ(std::string(dlg.m_resultLine.GetString()), line);
            }
        }
    }
    EXPECT_EQ(runs, 36);
}

TEST_F(LivingConditionDlgTest, LinesAsTypedComeBackFromAnOkWithoutAnEdit)
{
    ExpectLinesBuilt<Dlg>(m_host, TheFixture().cases);
}

// A slot keeps what the line does not give it, even when another keyword filled it. A value
// read from the line keeps its bytes; one the line did not give is written as the form writes it.
TEST_F(LivingConditionDlgTest, ShortLinesLeaveEarlierValues)
{
    Dlg dlg;
    Run(dlg, "<Input>", "[Press], Jump, TRUE, Less", [](Dlg& d) {
        d.TypeText(Dlg::kListIds[1], "FALSE");
        d.ChooseComboEntry(Dlg::IDC_TARGET, 1);      // <Owner>: the line is no longer its
        d.ChooseComboEntry(Dlg::IDC_TARGET, 4);      // <Input>
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 1);     // [Edge], refilled from the line passed in
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.m_resultLine, "[Edge], Jump, TRUE, Less");

    Dlg shortLine;
    Run(shortLine, "<Input>", "[Press], Back", [](Dlg& d) {
        d.TypeText(Dlg::kListIds[1], "FALSE");
        d.TypeText(Dlg::kListIds[2], "More");
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 2);     // [UpEdge]: only the key comes from the line
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(shortLine.m_resultLine, "[UpEdge], Back, \"FALSE\", \"More\"");
}

// The State slots open the picker of their category; a keyword that names no picker for a
// string slot leaves the one set before.
TEST_F(LivingConditionDlgTest, StatePickersFollowTheCategoryAndStay)
{
    // With no states defined each picker closes at once, picking nothing.
    Dlg dlg;
    Run(dlg, "<MissionState>", "[GetStateString], \"a\", \"b\", Equal", [](Dlg& d) {
        d.ClickButton(Dlg::kStringRefIds[0]);
        d.ChooseComboEntry(Dlg::IDC_TARGET, 3);      // <LivingState>
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 0);     // [GetStateString]
        EXPECT_EQ(d.m_refTypes[1], 10);
        d.ClickButton(Dlg::kStringRefIds[1]);
        d.ChooseComboEntry(Dlg::IDC_TARGET, 0);      // <Target>
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 0);     // [EntityDistance]
        EXPECT_EQ(d.m_refTypes[0], 10);
        EXPECT_TRUE(d.FindItem(Dlg::kStringRefIds[0])->enabled);
        d.ClickButton(Dlg::kStringRefIds[0]);
        EXPECT_EQ(d.FindItem(Dlg::kStringIds[0])->text, "a");   // cancelled pick
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.m_resultLine, "[EntityDistance], \"a\", \"b\", Equal");
    Strings opened;
    for (const auto& shown : m_host.Dialogs())
        opened.push_back(shown.className);
    EXPECT_EQ(opened, (Strings{CScriptedDialogHost::ClassNameOf(typeid(Dlg)),
                               CScriptedDialogHost::ClassNameOf(typeid(CMissionStateListDlg)),
                               CScriptedDialogHost::ClassNameOf(typeid(CLivingStateListDlg)),
                               CScriptedDialogHost::ClassNameOf(typeid(CLivingStateListDlg))}));
}

// Fresh, "[EntityDistance]" has no picker: its Ref... opens nothing, and the line, unchanged,
// comes back as it was.
TEST_F(LivingConditionDlgTest, ARefWithNoPickerSetOpensNothing)
{
    Dlg dlg;
    Run(dlg, "<Target>", "[EntityDistance], \"Player\"", [](Dlg& d) {
        EXPECT_EQ(d.m_refTypes[0], 0);
        d.ClickButton(Dlg::kStringRefIds[0]);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(m_host.Dialogs().size(), 1u);
    EXPECT_EQ(dlg.m_resultLine, "[EntityDistance], \"Player\"");
}

}  // namespace
