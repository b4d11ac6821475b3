// The mission condition form on the scripted host. Its categories, keywords, slots and
// built arguments are read from a fixture of tables (the categories with their keywords,
// the comparison lists, the slots of every keyword and the arguments it builds), and the
// dialog is checked against them: what each category offers, how each keyword lays out its
// slots, that a full line comes back unchanged, and a table of lines as typed that an OK
// without an edit gives back.

#include "editor/CConditionPropertyDlg.h"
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
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CConditionPropertyDlg;
using namespace keyword_form;

struct SlotSpec {
    std::string kind;   // float, string, check, list
    int index = 0;      // 0-based
    std::string label;
    int refType = 0;
    Strings choices;
};

struct KeywordSpec {
    std::string keyword;
    std::vector<SlotSpec> slots;
    Strings arguments;   // "string1 quoted", "float1", ...
};

struct Fixture : CategoryTables {
    Strings fullList, shortList;
    std::vector<KeywordSpec> keywords;

    KeywordSpec& Keyword(const std::string& name)
    {
        for (KeywordSpec& k : keywords)
            if (k.keyword == name)
                return k;
        keywords.push_back({name, {}, {}});
        return keywords.back();
    }
    std::string TargetOf(const std::string& keyword) const
    {
        for (const auto& [tag, type] : targets) {
            const auto it = keywordsOfType.find(type);
            if (it == keywordsOfType.end())
                continue;
            for (const std::string& k : it->second)
                if (k == keyword)
                    return tag;
        }
        return {};
    }
};

std::vector<SlotSpec> ParseSlots(const std::string& cell, const Fixture& f)
{
    std::vector<SlotSpec> slots;
    static const std::regex slot("(float|string|check|list)([0-9]+) \"([^\"]*)\"");
    static const std::regex reference("reference ([0-9]+)");
    std::stringstream segments(cell);
    std::string segment;
    while (std::getline(segments, segment, ';')) {
        std::smatch ref;
        const int refType = std::regex_search(segment, ref, reference) ? std::stoi(ref[1]) : 0;
        for (std::sregex_iterator it(segment.begin(), segment.end(), slot), end; it != end; ++it) {
            SlotSpec s{(*it)[1], std::stoi((*it)[2]) - 1, (*it)[3], 0, {}};
            if (s.kind == "string")
                s.refType = refType;
            if (s.kind == "list")
                s.choices = segment.find("full list") != std::string::npos ? f.fullList : f.shortList;
            slots.push_back(s);
        }
    }
    return slots;
}

Fixture LoadFixture()
{
    Fixture f;
    std::stringstream in(ReadBytes(TARVIN_FIXTURES "/mission_conditions/keywords.txt"));
    std::string line;
    std::string table;
    while (std::getline(in, line)) {
        if (line.rfind("The two comparison lists", 0) == 0) {
            const size_t split = line.find("the short list");
            f.fullList = QuotedTexts(line.substr(0, split));
            f.shortList = QuotedTexts(line.substr(split));
            continue;
        }
        if (!IsTableRow(line))
            continue;
        const Strings cells = Cells(line);
        if (cells[0] == "target" || cells[0] == "keyword") {
            table = cells[0] + "/" + cells[1];
            continue;
        }
        if (ReadCategoryRow(table, cells, f))
            continue;
        if (table == "keyword/slots") {
            f.Keyword(Unquote(cells[0])).slots = ParseSlots(cells[1], f);
        } else if (table == "keyword/arguments after the keyword, in order") {
            KeywordSpec& k = f.Keyword(Unquote(cells[0]));
            if (cells[1].rfind("none", 0) != 0) {
                std::stringstream args(cells[1]);
                std::string arg;
                while (std::getline(args, arg, ','))
                    k.arguments.push_back(Trim(arg));
            }
        }
    }
    return f;
}

const Fixture& TheFixture()
{
    static const Fixture f = LoadFixture();
    return f;
}

class MissionConditionDlgTest : public ::testing::Test {
protected:
    // Opens the form on (category, line); `user` acts on it and ends it.
    int Run(Dlg& dlg, const std::string& category, const std::string& line, std::function<void(Dlg&)> user)
    {
        return RunForm(m_host, dlg, category, line, std::move(user));
    }

    CScriptedDialogHost m_host;
};

TEST_F(MissionConditionDlgTest, FixtureIsComplete)
{
    const Fixture& f = TheFixture();
    EXPECT_EQ(f.targets.size(), 6u);
    EXPECT_EQ(f.keywords.size(), 9u);
    EXPECT_EQ(f.fullList.size(), 6u);
    EXPECT_EQ(f.shortList.size(), 2u);
    EXPECT_FALSE(f.cases.empty());
    for (const KeywordSpec& k : f.keywords)
        EXPECT_FALSE(f.TargetOf(k.keyword).empty()) << k.keyword;
}

TEST_F(MissionConditionDlgTest, EachCategoryOffersItsKeywords)
{
    const Fixture& f = TheFixture();
    Dlg dlg;
    const int result = Run(dlg, "", "", [&](Dlg& d) {
        EXPECT_EQ(m_host.Dialogs().back().caption, "Condition Property");
        ExpectCategoriesOfferTheirKeywords(d, f);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
}

// For every keyword: the slots it names are labelled, enabled and referenced as the table
// says, every other slot is disabled, and a full line in canonical form comes back as it was.
TEST_F(MissionConditionDlgTest, EveryKeywordLaysOutItsSlotsAndRoundTripsAFullLine)
{
    const Fixture& f = TheFixture();
    for (const KeywordSpec& k : f.keywords) {
        SCOPED_TRACE(k.keyword);
        // A full line with a different value in every argument.
        const std::string line = FullLine(k.keyword, k.arguments, [](size_t) { return std::string("\"NotEqual\""); });
        const std::string target = f.TargetOf(k.keyword);
        Dlg dlg;
        Run(dlg, target, line, [&](Dlg& d) {
            EXPECT_EQ(d.FindItem(Dlg::IDC_REQUEST)->text, k.keyword.c_str());
            std::map<std::string, const SlotSpec*> used;
            for (const SlotSpec& s : k.slots)
                used[s.kind + std::to_string(s.index)] = &s;
            ExpectSlotsInUse<SlotSpec>(d, used, [&](const SlotControls& kind, int i, const SlotSpec& s) {
                EXPECT_EQ(d.FindItem(kind.labelIds[i])->text, s.label.c_str());
                if (s.kind == "string") {
                    EXPECT_EQ(d.m_refTypes[i], s.refType);
                    EXPECT_TRUE(d.FindItem(Dlg::kStringRefIds[i])->enabled);
                }
                if (s.kind == "list") {
                    EXPECT_EQ(ComboEntries(d, kind.ids[i]), s.choices);
                }
            });
            d.ClickButton(IDOK);
        });
        EXPECT_EQ(dlg.m_target, target.c_str());
        EXPECT_EQ(std::string(dlg.m_resultLine.GetString()), line);
    }
}

TEST_F(MissionConditionDlgTest, LinesAsTypedComeBackFromAnOkWithoutAnEdit)
{
    ExpectLinesBuilt<Dlg>(m_host, TheFixture().cases);
}

TEST_F(MissionConditionDlgTest, ANewConditionIsChosenAndTypedIn)
{
    Dlg dlg;
    const int result = Run(dlg, "", "", [](Dlg& d) {
        d.ChooseComboEntry(Dlg::IDC_TARGET, 4);    // <Living>
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 1);   // [Position]
        d.TypeText(Dlg::kStringIds[0], "Player");
        d.TypeText(Dlg::kFloatIds[2], "-3.5");
        d.TypeText(Dlg::kFloatIds[5], "10");
        // Switching keyword and back refills the slots from the (empty) line passed in,
        // which leaves the typed values.
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 0);
        EXPECT_FALSE(d.FindItem(Dlg::kFloatIds[2])->enabled);
        d.ChooseComboEntry(Dlg::IDC_REQUEST, 1);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_target, "<Living>");
    EXPECT_EQ(dlg.m_resultLine,
              "[Position], \"Player\", 0.0000, 0.0000, -3.5000, 0.0000, 0.0000, 10.0000");
}

}  // namespace
