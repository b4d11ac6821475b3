// The living control event form against the keyword tables under tests/fixtures/living_events:
// every keyword's line, written canonically, comes back unchanged through the form; the same
// line as an author types it comes back canonical; each slot shows the label, list choices
// and Ref... button of its row; the Request list offers the listed keywords in order; the
// example lines come back as noted.

#include "editor/CLivingControlEventPropertyDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/KeywordFormTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns fixture tables into keyword descriptions, builds lines from them and runs each line
// through the form on a scripted host. LoadKeywords reads the tables with the help of
// ParseArguments, LineOf makes a canonical or a loosely typed line for a keyword, and Open shows
// it and returns what the form held and wrote. The tables give both the input and the expected
// result, so a parsed argument's order, slot and group must match its row. The tests share no
// state but m_host, which gtest builds anew for each of them.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CCommonPropertyDlg;
using namespace keyword_form;

struct Argument {
    char kind = 0;        // 'f' float, 's' string, 'c' check, 'l' list
    int slot = 0;         // 0-based
    std::string label;
    int refType = -1;     // a picker's reference type; -1 for none given
    bool button = false;  // Ref... enabled
    Strings choices;
    // Arguments with equal numbers are read from a line together or not at all. An argument that
    // no note joins to others keeps a number of its own.
    int group = 0;
};

struct Keyword {
    std::string tag;
    std::string keyword;
    bool listed = true;
    bool written = true;
    // Texts come back bare or quoted as they came.
    bool asWritten = false;
    std::vector<Argument> arguments;
};

struct Tag {
    std::string tag;
    std::string type;
    // The number of keywords the Request list should offer, as tags.txt states it: a check on the
    // rows LoadKeywords parsed.
    size_t listed = 0;
};

std::string Fixture(const char* name)
{
    return ReadBytes(std::string(TARVIN_FIXTURES "/living_events/") + name);
}

// Reads "float1 "Range"; list1 "Compare", choices "Near"" and its kin: items separated by
// "; ", a picker or Ref... note for the items of its part, "(the N read whole)" joining the
// last N items into one group.
std::vector<Argument> ParseArguments(const std::string& text, int ownRefType)
{
    static const std::regex item(R"re((float|string|check|list)(\d) "([^"]*)")re");
    static const std::regex typeNote(R"re(\(type (\d+)\))re");
    static const std::regex whole(R"re(\(the (two|three|five|six) read whole\))re");
    static const std::map<std::string, size_t> counts = {{"two", 2}, {"three", 3}, {"five", 5}, {"six", 6}};
    std::vector<Argument> arguments;
    int group = 0;
    std::string part;
    size_t from = 0;
    // For the last part find gives npos, which min turns into the text's length; from then lands
    // two past it and ends the loop. An empty text makes one empty pass and yields no arguments.
    while (from <= text.size()) {
        const size_t end = std::min(text.find("; ", from), text.size());
        part = text.substr(from, end - from);
        from = end + 2;
        std::smatch m;
        int refType = -1;
        bool button = false;
        if (std::regex_search(part, m, typeNote)) {
            refType = std::stoi(m[1]);
            button = true;
        } else if (part.find("own picker") != std::string::npos) {
            refType = ownRefType;
            button = true;
        } else if (part.find("with Ref... but no picker") != std::string::npos) {
            button = true;
        }
        Strings choices;
        const size_t choicesAt = part.find("choices ");
        if (choicesAt != std::string::npos)
            choices = QuotedTexts(part.substr(choicesAt));
        const std::string items = part.substr(0, choicesAt);
        for (auto it = std::sregex_iterator(items.begin(), items.end(), item); it != std::sregex_iterator(); ++it) {
            Argument a;
            a.kind = (*it)[1].str()[0] == 'f' ? 'f' : (*it)[1].str()[0] == 's' ? 's' : (*it)[1].str()[0] == 'c' ? 'c' : 'l';
            a.slot = std::stoi((*it)[2]) - 1;
            a.label = (*it)[3];
            a.refType = refType;
            a.button = button;
            a.choices = choices;
            a.group = group++;
            arguments.push_back(a);
        }
        // The note counts back over all items so far, not just those of its own part, so at least
        // N must have been read by then. With items numbered 0, 1 and 2, "(the two read whole)"
        // leaves 0, 1, 1. The counter is not wound back, so the next item gets 3 and joins
        // nothing.
        if (std::regex_search(part, m, whole)) {
            const size_t n = counts.at(m[1]);
            for (size_t i = arguments.size() - n; i < arguments.size(); ++i)
                arguments[i].group = arguments[arguments.size() - n].group;
        }
    }
    return arguments;
}

// Gives the reference type an "own picker" note stands for, which depends on the tag the row is
// read for. A tag other than these two gives -1, the same as no type given.
int OwnRefType(const std::string& tag)
{
    return tag == "<MissionState>" ? Dlg::kRefMissionState : tag == "<LivingState>" ? Dlg::kRefLivingState : -1;
}

// Reads both fixtures as one stream: a heading line sets the tags, and each table row below it
// makes one keyword per tag. The keywords of one tag stay in table order, which the Request list
// test relies on.
std::vector<Keyword> LoadKeywords()
{
    std::vector<Keyword> keywords;
    std::istringstream in(Fixture("target_owner_cheat.txt") + Fixture("move_state_effect.txt"));
    Strings tags;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("\"<", 0) == 0) {
            tags = QuotedTexts(line.substr(0, line.find(" keywords")));
            continue;
        }
        if (line.empty() || line[0] != '|')
            continue;
        const std::vector<std::string> cells = Cells(line);
        const bool shared = cells.size() == 3;
        const std::string& text = cells.back();
        for (const std::string& tag : tags) {
            Keyword k;
            k.tag = tag;
            k.keyword = QuotedTexts(cells[0]).at(0);
            // Three cells mean a row whose middle cell says which tag lists it: "both" or one
            // quoted tag. Other rows are listed for each of their tags.
            k.listed = !shared || cells[1] == "both" || cells[1] == "\"" + tag + "\"";
            static const std::regex sameAs(R"re(^(?:the same )?as "(\[[^\]]*\])")re");
            std::smatch m;
            if (std::regex_search(text, m, sameAs)) {
                // Only a keyword of the same tag will do, as an "own picker" argument carries that
                // tag's reference type. The row referred to must come earlier and have arguments,
                // or the check below fails.
                for (const Keyword& earlier : keywords)
                    if (earlier.tag == tag && earlier.keyword == m[1].str()) {
                        k.arguments = earlier.arguments;
                        k.asWritten = earlier.asWritten;
                    }
                EXPECT_FALSE(k.arguments.empty()) << line;
            } else if (text.rfind("none", 0) == 0) {
                k.written = text == "none";
            } else {
                k.arguments = ParseArguments(text, OwnRefType(tag));
                k.asWritten = text.find("written bare or quoted as they came") != std::string::npos;
            }
            keywords.push_back(k);
        }
    }
    return keywords;
}

std::vector<Tag> LoadTags()
{
    std::vector<Tag> tags;
    std::istringstream in(Fixture("tags.txt"));
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> cells = Cells(line);
        tags.push_back({QuotedTexts(cells[0]).at(0), QuotedTexts(cells[1]).at(0), std::stoul(cells[2])});
    }
    return tags;
}

// A line of `k` with a value of its own in every argument: canonical, or as an author types
// it (short numbers, bare words, lower-case choices, spaced flags).
std::string LineOf(const Keyword& k, bool canonical)
{
    std::string line = k.keyword;
    // Counts from 1 over all kinds, so no two numbers or strings in a line are alike and a swapped
    // pair shows up.
    int n = 0;
    for (const Argument& a : k.arguments) {
        ++n;
        line += canonical ? ", " : ",";
        char buffer[32];
        switch (a.kind) {
        case 'f':
            // Quarter steps are exact in a float and in four decimals, and no n gives 0, the value
            // of a field left unread. n = 1 gives -1.7500 or -1.75, n = 3 gives 0.7500 or 0.75, n
            // = 4 gives 1.0000 or 1.
            std::snprintf(buffer, sizeof buffer, canonical ? "%0.04f" : "%g", n + 0.25 * (n % 4) - 3.0);
            line += buffer;
            break;
        case 's': line += canonical ? "\"s" + std::to_string(n) + "\"" : "s" + std::to_string(n); break;
        case 'c': line += n % 2 ? (canonical ? "TRUE" : " true ") : (canonical ? "FALSE" : "no"); break;
        case 'l': {
            // A list argument must have parsed choices, since the modulus is their count. With two
            // choices, n = 1 takes the second and n = 2 the first.
            const std::string value = a.choices[n % a.choices.size()];
            line += canonical ? "\"" + value + "\"" : Lower(value);
            break;
        }
        }
    }
    return line;
}

using Seen = ConfirmedForm;

class LivingEventRoundTripTest : public ::testing::Test {
protected:
    Seen Open(const std::string& tag, const std::string& line, const Keyword* k = nullptr,
              std::function<void(CLivingControlEventPropertyDlg&)> look = nullptr)
    {
        return ConfirmForm<CLivingControlEventPropertyDlg>(m_host, tag, line, [&](CLivingControlEventPropertyDlg& d, Strings& problems) {
            if (look)
                look(d);
            if (k)
                CheckSlots(d, *k, problems);
        });
    }

    // A wrong number of enabled slots is added to problems rather than failed here, so the caller
    // has to compare the returned problems with an empty list.
    static void CheckSlots(CLivingControlEventPropertyDlg& d, const Keyword& k, Strings& problems)
    {
        EXPECT_EQ(ItemText(d, Dlg::IDC_REQUEST), k.keyword);
        int used = 0;
        for (const Argument& a : k.arguments) {
            ++used;
            CheckSlot(d, a.kind, a.slot, true, a.label, a.choices, problems);
            if (a.kind == 's')
                CheckStringRef(d, a.slot, a.button, a.refType, problems);
        }
        // Slots the row does not use stay disabled.
        const int enabled = EnabledSlots(d);
        if (enabled != used)
            problems.push_back(std::to_string(enabled) + " slots enabled");
    }

    CScriptedDialogHost m_host;
};

TEST_F(LivingEventRoundTripTest, EveryKeywordComesBackAsWritten)
{
    const std::vector<Keyword> keywords = LoadKeywords();
    // 108 keywords, where a row under two tags counts once for each. Without this check a row the
    // parser skipped would simply go untested.
    ASSERT_EQ(keywords.size(), 4u + 27u + 1u + 28u + 2 * 15u + 18u);
    for (const Keyword& k : keywords) {
        SCOPED_TRACE(k.tag + " " + k.keyword);
        const std::string canonical = LineOf(k, true);
        const Seen asWritten = Open(k.tag, canonical, &k);
        EXPECT_EQ(asWritten.target, k.tag);
        EXPECT_EQ(asWritten.line, canonical);
        EXPECT_EQ(asWritten.problems, Strings{});
        // An author's bare texts stay bare where the keyword writes them as they came.
        std::string typed = canonical;
        // For such a keyword the bare s1 comes back as s1, where another would give "s1" in
        // quotes; the separators become ", " either way.
        if (k.asWritten)
            typed.erase(std::remove(typed.begin(), typed.end(), '"'), typed.end());
        EXPECT_EQ(Open(k.tag, LineOf(k, false)).line, typed) << LineOf(k, false);
    }
}

TEST_F(LivingEventRoundTripTest, AGroupReadWholeIsNotReadFromALineOneFieldShort)
{
    int groupsSeen = 0;
    for (const Keyword& k : LoadKeywords()) {
        // The first group of more than one argument, cut off before its last field.
        size_t first = 0;
        // Steps from group to group until one has at least two members; reaching the end means the
        // keyword has none and is passed over. Groups are runs of neighbours, so comparing with
        // the first member's number is enough.
        while (first < k.arguments.size()) {
            size_t end = first;
            while (end < k.arguments.size() && k.arguments[end].group == k.arguments[first].group)
                ++end;
            if (end - first > 1)
                break;
            first = end;
        }
        if (first == k.arguments.size())
            continue;
        size_t last = first;
        while (last + 1 < k.arguments.size() && k.arguments[last + 1].group == k.arguments[first].group)
            ++last;
        std::string line = LineOf(k, true);
        size_t cut = 0;
        // The separator found in pass 0 stands before argument 0, so last + 1 passes stop at the
        // one before argument last. For a group of arguments 0 and 1 that is the second ", ", and
        // the line keeps the keyword and argument 0. This counts on no value holding ", " itself.
        for (size_t field = 0; field <= last; ++field)
            cut = line.find(", ", cut + 1);
        line = line.substr(0, cut);
        SCOPED_TRACE(k.tag + " " + line);
        ++groupsSeen;
        Open(k.tag, line, nullptr, [&](CLivingControlEventPropertyDlg& d) {
            // The fields still on the line must be left unread too: a group's first float may
            // stand there as -1.7500, and its slot still has to be 0.
            for (size_t a = first; a <= last; ++a) {
                const Argument& arg = k.arguments[a];
                switch (arg.kind) {
                case 'f': EXPECT_EQ(d.m_floats[arg.slot], 0.0f) << arg.label; break;
                case 's': EXPECT_EQ(std::string(d.m_strings[arg.slot]), "") << arg.label; break;
                case 'c': EXPECT_FALSE(d.m_checks[arg.slot]) << arg.label; break;
                case 'l': EXPECT_EQ(std::string(d.m_lists[arg.slot]), "") << arg.label; break;
                }
            }
        });
    }
    // Keeps the test from passing with next to nothing tried, should the notes no longer parse
    // into groups.
    EXPECT_GT(groupsSeen, 20);
}

TEST_F(LivingEventRoundTripTest, EachTagOffersItsListedKeywordsInOrder)
{
    const std::vector<Keyword> keywords = LoadKeywords();
    const std::vector<Tag> tags = LoadTags();
    ASSERT_EQ(tags.size(), 7u);
    Strings targets;
    for (const Tag& tag : tags) {
        SCOPED_TRACE(tag.tag);
        targets.push_back(tag.tag);
        Strings listed;
        for (const Keyword& k : keywords)
            if (k.tag == tag.tag && k.listed)
                listed.push_back(k.keyword);
        EXPECT_EQ(listed.size(), tag.listed);
        const Seen seen = Open(tag.tag, "");
        EXPECT_EQ(seen.type, tag.type);
        EXPECT_EQ(seen.requests, listed);
        EXPECT_EQ(seen.line, "");
    }
    // The Target list holds the tags in the same order.
    Strings offered;
    // This form is opened without a target or line; its entries are copied out while it is open
    // and compared after DoModal returns.
    m_host.Expect<CLivingControlEventPropertyDlg>([&](CDialog& d) {
        offered = ComboEntries(d, Dlg::IDC_TARGET);
        d.ClickButton(IDOK);
    });
    CLivingControlEventPropertyDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(offered, targets);
}

TEST_F(LivingEventRoundTripTest, ExampleLinesComeBackAsNoted)
{
    std::istringstream in(Fixture("examples.txt"));
    std::vector<std::pair<std::string, std::string>> examples;   // full line, expected text
    for (std::string line; std::getline(in, line);) {
        // A "-> " line replaces the expected text of the example above it, so an example must come
        // first. Without such a line the example is expected back as it stands after its first ",
        // ".
        if (line.rfind("-> ", 0) == 0)
            examples.back().second = line.substr(3);
        else if (!line.empty())
            examples.push_back({line, line.substr(line.find(", ") + 2)});
    }
    ASSERT_FALSE(examples.empty());
    for (const auto& [line, expected] : examples) {
        SCOPED_TRACE(line);
        const std::string tag = line.substr(0, line.find(','));
        const Seen seen = Open(tag, line.substr(line.find(", ") + 2));
        EXPECT_EQ(seen.target, tag);
        EXPECT_EQ(seen.line, expected);
    }
}

}  // namespace
