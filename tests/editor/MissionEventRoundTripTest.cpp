// The event form's keyword tables against the keyword files under
// tests/fixtures/mission_events: every keyword's line, written canonically, comes back
// unchanged through the dialog; the same line as an author types it comes back canonical
// (bare where the keyword writes a text as it came, kind "w");
// the slots show the labels and Ref... buttons of the file; a line too short for a keyword's
// fields reads none of them and, confirmed as it is, stays as it was.

#include "editor/CEventPropertyDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/KeywordFormTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CCommonPropertyDlg;
using namespace keyword_form;

// Keywords the game knows under another name than the one older files used: written as the
// game's.
const std::map<std::string, std::string> kWrittenAs = {{"[Vibration]", "[CameraVibration]"}};

std::string WrittenAs(const std::string& keyword)
{
    const auto it = kWrittenAs.find(keyword);
    return it == kWrittenAs.end() ? keyword : it->second;
}

struct Argument {
    char kind = 0;        // 'f' float, 's' string, 'c' check, 'l' list; 0 for a fixed text
    int slot = 0;         // 0-based
    std::string label;    // empty when the file gives none
    std::string ref;      // the reference note, such as "Ref 3" or "Ref, no type"
    std::vector<std::string> choices;
    std::string fixed;
    bool asWritten = false;   // 'w': written bare or quoted as the line had it
};

struct Keyword {
    std::string target;
    std::string keyword;
    bool listed = true;
    std::vector<Argument> arguments;
    std::string tail;     // written right after the last argument
    std::string read;     // the read rule as the file gives it
};

struct Family {
    std::vector<Keyword> keywords;
    std::vector<std::string> targets;
    std::vector<std::string> lines;
};

std::vector<Argument> ParseArguments(const std::string& text, const std::vector<Keyword>& earlier, std::string& tail)
{
    static const std::regex asRow(R"re(^as "(\[[^\]]*\])")re");
    std::smatch m;
    if (std::regex_search(text, m, asRow)) {
        for (const Keyword& k : earlier) {
            if (k.keyword == m[1].str()) {
                tail = k.tail;
                return k.arguments;
            }
        }
        ADD_FAILURE() << "no earlier row " << m[1];
        return {};
    }
    static const std::regex token(
        R"re((float|string|check|list)(\d)(?: "([^"]*)")?(?:, choices ((?:"[^"]*"(?:, )?)+):)?(?: \(([^)]*)\))? ([qnblw])|the fixed field "([^"]*)"|a final "([^"]*)")re");
    std::vector<Argument> arguments;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it) {
        const std::smatch& t = *it;
        if (t[7].matched) {
            Argument fixed;
            fixed.fixed = t[7];
            arguments.push_back(fixed);
            continue;
        }
        if (t[8].matched) {
            tail = t[8];
            continue;
        }
        Argument a;
        a.kind = t[1].str()[0] == 'f' ? 'f' : t[1].str()[0] == 's' ? 's' : t[1].str()[0] == 'c' ? 'c' : 'l';
        a.slot = std::stoi(t[2]) - 1;
        a.label = t[3];
        a.choices = QuotedTexts(t[4]);
        a.ref = t[5];
        a.asWritten = t[6] == "w";
        arguments.push_back(a);
    }
    return arguments;
}

Family LoadFamily(const char* file)
{
    Family family;
    std::istringstream in(ReadBytes(std::string(TARVIN_FIXTURES "/mission_events/") + file));
    std::string target;
    for (std::string line; std::getline(in, line);) {
        if (line.empty())
            continue;
        if (line[0] == '|') {
            const std::vector<std::string> cells = Cells(line);
            if (cells.size() < 2 || cells[0].empty() || cells[0][0] != '"')
                continue;   // a header or rule row
            Keyword k;
            k.target = target;
            k.keyword = cells[0].substr(1, cells[0].find('"', 1) - 1);
            k.listed = cells[0].find("(not listed)") == std::string::npos;
            if (cells[1] != "none")
                k.arguments = ParseArguments(cells[1], family.keywords, k.tail);
            k.read = cells.size() > 2 ? cells[2] : "";
            family.keywords.push_back(k);
        } else if (line.rfind("- [", 0) == 0) {
            family.lines.push_back(line.substr(2));
        } else if (line[0] != '-') {
            target = line;
            family.targets.push_back(target);
        }
    }
    return family;
}

// The line of `k` with a value of its own in every argument: canonical, or as an author
// types it (short numbers, bare words, any case); `bareAsWritten` leaves the quotes off the
// canonical texts written as they came.
std::string LineOf(const Keyword& k, bool canonical, const std::string& keyword, bool bareAsWritten = false)
{
    std::string line = keyword;
    int n = 0;
    for (const Argument& a : k.arguments) {
        ++n;
        line += ", ";
        char buffer[32];
        const std::string quote = bareAsWritten && a.asWritten ? "" : "\"";
        switch (a.kind) {
        case 0: line += a.fixed; break;
        case 'f':
            std::snprintf(buffer, sizeof buffer, canonical ? "%0.04f" : "%g", n + 0.25 * (n % 4) - 3.0);
            line += buffer;
            break;
        case 's': line += canonical ? quote + "s" + std::to_string(n) + quote : "s" + std::to_string(n); break;
        case 'c': line += n % 2 ? (canonical ? "TRUE" : " true ") : (canonical ? "FALSE" : "false"); break;
        case 'l': {
            const std::string value =
                a.choices.empty() ? "v" + std::to_string(n) : a.choices[n % a.choices.size()];
            line += canonical ? quote + value + quote : Lower(value);
            break;
        }
        }
    }
    return line + k.tail;
}

using Seen = ConfirmedForm;

class MissionEventRoundTripTest : public ::testing::TestWithParam<const char*> {
protected:
    // Opens `line` under `target`, checks the slots of `k` (when given) and confirms.
    Seen Open(const std::string& target, const std::string& line, const Keyword* k)
    {
        return ConfirmForm<CEventPropertyDlg>(m_host, target, line, [&](CEventPropertyDlg& d, Strings& problems) {
            if (k)
                CheckSlots(d, *k, problems);
        });
    }

    // Every slot of `k` shows what a slot never filled shows: 0, an empty text, a clear box.
    static void CheckUnread(CEventPropertyDlg& d, const Keyword& k, std::vector<std::string>& problems)
    {
        for (const Argument& a : k.arguments) {
            if (a.kind == 0)
                continue;
            const int id = ControlsOf(a.kind).ids[a.slot];
            const std::string shown = a.kind == 'c' ? (d.IsDlgButtonChecked(id) ? "checked" : "") : ItemText(d, id);
            if (shown != (a.kind == 'f' ? "0" : ""))
                problems.push_back(std::string(1, a.kind) + std::to_string(a.slot + 1) + " shows " + shown);
        }
    }

    static void CheckSlots(CEventPropertyDlg& d, const Keyword& k, std::vector<std::string>& problems)
    {
        for (const Argument& a : k.arguments) {
            if (a.kind == 0)
                continue;
            CheckSlot(d, a.kind, a.slot, !a.label.empty(), a.label, a.choices, problems);
            if (a.kind != 's')
                continue;
            int type = -1;
            if (a.ref.rfind("Ref ", 0) == 0)
                type = std::stoi(a.ref.substr(4));
            else if (a.ref.find("type none") != std::string::npos)
                type = 0;
            CheckStringRef(d, a.slot, a.ref.rfind("Ref", 0) == 0, type, problems);
        }
    }

    CScriptedDialogHost m_host;
};

TEST_P(MissionEventRoundTripTest, EveryKeywordComesBackAsWritten)
{
    const Family family = LoadFamily(GetParam());
    ASSERT_FALSE(family.keywords.empty());
    for (const Keyword& k : family.keywords) {
        SCOPED_TRACE(k.target + " " + k.keyword);
        const std::string canonical = LineOf(k, true, WrittenAs(k.keyword));

        const Seen asWritten = Open(k.target, LineOf(k, true, k.keyword), &k);
        EXPECT_EQ(asWritten.target, k.target);
        EXPECT_EQ(asWritten.line, canonical);
        EXPECT_EQ(asWritten.problems, std::vector<std::string>{});

        EXPECT_EQ(Open(k.target, LineOf(k, false, k.keyword), nullptr).line, LineOf(k, true, WrittenAs(k.keyword), true));

        // One field short: none of a single group's slots is read, and the line stays.
        std::smatch m;
        static const std::regex atLeast(R"(^k at least (\d+)$)");
        if (std::regex_match(k.read, m, atLeast) && !k.arguments.empty()) {
            std::string shortLine = WrittenAs(k.keyword);
            for (size_t a = 0; a + 2 < static_cast<size_t>(std::stoi(m[1])); ++a)
                shortLine += ", 7";
            const Seen seen = ConfirmForm<CEventPropertyDlg>(
                m_host, k.target, shortLine, [&](CEventPropertyDlg& d, Strings& problems) { CheckUnread(d, k, problems); });
            EXPECT_EQ(seen.line, shortLine);
            EXPECT_EQ(seen.problems, std::vector<std::string>{}) << shortLine;
        }
    }
}

TEST_P(MissionEventRoundTripTest, TheRequestListOffersTheListedKeywordsInOrder)
{
    const Family family = LoadFamily(GetParam());
    for (const std::string& target : family.targets) {
        SCOPED_TRACE(target);
        std::vector<std::string> listed;
        for (const Keyword& k : family.keywords)
            if (k.target == target && k.listed)
                listed.push_back(WrittenAs(k.keyword));
        const Seen seen = Open(target, "", nullptr);
        if (target[0] == '<')
            EXPECT_EQ(seen.requests, listed);
        else
            EXPECT_TRUE(seen.requests.empty());   // the entity keywords are typed
    }
}

TEST_P(MissionEventRoundTripTest, ExampleLinesComeBackUnchanged)
{
    const Family family = LoadFamily(GetParam());
    for (const std::string& line : family.lines) {
        SCOPED_TRACE(line);
        const std::string keyword = line.substr(0, line.find(']') + 1);
        std::string target;
        for (const Keyword& k : family.keywords)
            if (target.empty() && k.keyword == keyword)
                target = k.target;
        ASSERT_FALSE(target.empty());
        EXPECT_EQ(Open(target, line, nullptr).line, line);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, MissionEventRoundTripTest, ::testing::Values("camera.txt", "frame.txt", "mission.txt", "living.txt"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
