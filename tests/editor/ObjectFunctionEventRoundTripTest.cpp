// The object-function event form against the keyword tables under
// tests/fixtures/object_function_events: every keyword's parameter text, written canonically,
// comes back unchanged; the same text as an author types it comes back canonical; each slot
// shows the label, list choices and Ref... button of its row; the fields fill the slots group
// by group as the row's groups say, for every count of fields; each category offers its
// keywords in order and every keyword maps to its category; the example texts come back as
// noted.

#include "editor/CObjectDefineFunctionEventPropertyDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/KeywordFormTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns the fixture tables into Category and Keyword rows and holds the form to them.
// LoadCategories comes first because LoadKeywords needs its tags, and ParseArguments turns each
// row's description into typed slots. From a row, TextOf writes a parameter text; Open runs the
// form on such a text, lets a callback inspect it, confirms it and returns what came out as a
// Seen. The tests therefore work row by row, and checks on the number of rows keep a table that
// failed to load from passing as an empty loop.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Dlg = CObjectDefineFunctionEventPropertyDlg;
using Form = CCommonPropertyDlg;
using namespace keyword_form;

struct Argument {
    char kind = 0;        // 'f' float, 's' string, 'c' check, 'l' list
    // Counted within its own kind, so float1 and list1 both have slot 0.
    int slot = 0;         // 0-based
    std::string label;
    int refType = -1;     // -1: none given
    // Can be true while refType stays -1, when the table says the button is enabled but gives no
    // number.
    bool button = false;  // Ref... enabled
    // Must not be empty for a list, because TextOf picks an entry by remainder of the size.
    Strings choices;
};

struct Keyword {
    std::string tag;
    std::string type;
    std::string keyword;
    // In reading order, which is the order of the fields in the parameter text and may mix kinds.
    std::vector<Argument> arguments;
    // The sizes cut the arguments into consecutive runs, each read as a whole or not at all; they
    // must add up to the number of arguments.
    std::vector<size_t> groups;   // sizes, in reading order
    // True when a group starts where the last group actually read ended, false when each group has
    // a fixed position in the text.
    bool cursor = false;
    bool leadingBlank = false;
};

struct Category {
    std::string tag;
    std::string type;
    Strings keywords;
};

std::string Fixture(const char* name)
{
    return ReadBytes(std::string(TARVIN_FIXTURES "/object_function_events/") + name);
}

std::vector<Category> LoadCategories()
{
    std::vector<Category> categories;
    std::istringstream in(Fixture("categories.txt"));
    for (std::string line; std::getline(in, line);) {
        if (!IsTableRow(line))
            continue;
        const Strings cells = Cells(line);
        // The cells are the tag, the type and the list of keywords, in that order. The keywords
        // keep their order, which a later test compares with the Request list.
        categories.push_back({Unquote(cells[0]), Unquote(cells[1]), QuotedTexts(cells[2])});
    }
    return categories;
}

// Reads ""X" (float1, n), "MoveType" (list1, l; choice "Uniform"), "Key" (string1, q, Ref... 9)".
std::vector<Argument> ParseArguments(const std::string& text, const Strings& effectsA, const Strings& effectsB)
{
    // Captures the label, the kind, a one-digit slot number, a letter that is not used further,
    // and the rest up to the closing parenthesis. A choice text containing a closing parenthesis
    // would be cut short there.
    static const std::regex item(R"re("([^"]*)" \((float|string|check|list)(\d), ([nbql])([^)]*)\))re");
    static const std::regex ref(R"re(Ref\.\.\. (\d+))re");
    std::vector<Argument> arguments;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), item); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        Argument a;
        a.label = m[1];
        // The first letters of float, string, check and list differ, so one character is enough to
        // tell the kinds apart. The table counts slots from 1: string1 becomes kind 's', slot 0.
        a.kind = m[2].str()[0];
        a.slot = std::stoi(m[3]) - 1;
        const std::string rest = m[5];
        std::smatch r;
        // "Ref... 9" sets the button and refType 9; the plain "button enabled" wording below sets
        // the button alone.
        if (std::regex_search(rest, r, ref)) {
            a.button = true;
            a.refType = std::stoi(r[1]);
        } else if (rest.find("Ref... button enabled") != std::string::npos) {
            a.button = true;
        }
        // The two named sets are tested before the plain word, since "effect choices A" contains
        // "choice" as well and would otherwise be searched for quoted texts.
        if (rest.find("effect choices A") != std::string::npos)
            a.choices = effectsA;
        else if (rest.find("effect choices B") != std::string::npos)
            a.choices = effectsB;
        else if (rest.find("choice") != std::string::npos)
            a.choices = QuotedTexts(rest);
        arguments.push_back(a);
    }
    return arguments;
}

std::vector<Keyword> LoadKeywords()
{
    const std::vector<Category> categories = LoadCategories();
    std::vector<Keyword> keywords;
    Strings effectsA, effectsB;
    {
        std::istringstream in(Fixture("visible.txt"));
        for (std::string line; std::getline(in, line);) {
            const size_t b = line.find("Effect choices B:");
            // Both sets stand on one line. What is quoted before the B marker is set A, and set B
            // is set A followed by what is quoted after it: 8 entries, then 2 more for 10.
            if (line.rfind("Effect choices A", 0) == 0 && b != std::string::npos) {
                effectsA = QuotedTexts(line.substr(0, b));
                effectsB = effectsA;
                for (const std::string& more : QuotedTexts(line.substr(b)))
                    effectsB.push_back(more);
            }
        }
    }
    EXPECT_EQ(effectsA.size(), 8u);
    EXPECT_EQ(effectsB.size(), 10u);

    static const std::regex heading(R"re(^\w+ keywords \(type "(\w+)"\))re");
    static const std::regex sameAs(R"re(^the \w+ fields of "(\[[^\]]*\])" in the same slots, then )re");
    static const std::string blank = "; the parameter text begins with one blank";
    // The order of the files matters: a row may refer back to the fields of an earlier keyword,
    // and a heading's type applies to the rows below it until the next heading.
    std::istringstream in(Fixture("move_control.txt") + Fixture("living_mission_sound.txt") + Fixture("visible.txt"));
    std::string type;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, heading)) {
            type = m[1];
            continue;
        }
        if (!IsTableRow(line))
            continue;
        const Strings cells = Cells(line);
        std::string text = cells[1];
        Keyword row;
        row.type = type;
        for (const Category& c : categories)
            if (c.type == type)
                row.tag = c.tag;
        EXPECT_FALSE(row.tag.empty()) << line;
        // The note about the blank is cut off before parsing, so that a row's text can still be
        // compared with "none" below.
        if (text.size() > blank.size() && text.compare(text.size() - blank.size(), blank.size(), blank) == 0) {
            row.leadingBlank = true;
            text.erase(text.size() - blank.size());
        }
        // Such a row starts with a copy of the earlier keyword's arguments, and just the part
        // after "then" is parsed and added. The earlier keyword must already be loaded; if it is
        // not, the check below reports the line.
        if (std::regex_search(text, m, sameAs)) {
            for (const Keyword& earlier : keywords)
                if (earlier.keyword == m[1].str())
                    row.arguments = earlier.arguments;
            EXPECT_FALSE(row.arguments.empty()) << line;
            text = m.suffix();
        }
        for (const Argument& a : ParseArguments(text, effectsA, effectsB))
            row.arguments.push_back(a);
        // A row with no arguments has to say so, which keeps a description the pattern cannot read
        // from passing as a keyword without parameters.
        EXPECT_TRUE(!row.arguments.empty() || text == "none") << line;

        const std::string& groups = cells[2];
        row.cursor = groups.find("cursor") != std::string::npos;
        static const std::regex size(R"(\d+)");
        // Each number in the cell is taken as a group size, so the cell can hold no other digits.
        for (auto it = std::sregex_iterator(groups.begin(), groups.end(), size); it != std::sregex_iterator(); ++it)
            row.groups.push_back(std::stoul(it->str()));
        size_t total = 0;
        for (size_t g : row.groups)
            total += g;
        // Also catches a row of which the pattern read only some of the arguments.
        EXPECT_EQ(total, row.arguments.size()) << line;

        // One table row can name several keywords with the same parameters; each gets its own copy
        // of the row.
        for (const std::string& keyword : QuotedTexts(cells[0])) {
            row.keyword = keyword;
            keywords.push_back(row);
        }
    }
    return keywords;
}

// The parameter text of `k` with a value of its own in every argument: canonical, or as an
// author types it (short numbers, bare words, lower-case choices, spaced flags, no blanks).
std::string TextOf(const Keyword& k, bool canonical)
{
    std::string text = canonical && k.leadingBlank ? " " : "";
    int n = 0;
    for (const Argument& a : k.arguments) {
        // The test sees the old value and then counts up, so the first argument gets no comma and
        // n is 1 while its value is written.
        if (n++)
            text += canonical ? ", " : ",";
        char buffer[32];
        switch (a.kind) {
        case 'f':
            // The first argument gives 1.25 - 3 = -1.75, written as -1.7500 or -1.75; a fourth
            // would give 2, written as 2.0000 or 2. Steps of a quarter are exact in binary, so
            // four decimals lose nothing.
            std::snprintf(buffer, sizeof buffer, canonical ? "%0.04f" : "%g", n * 1.25 - 3.0);
            text += buffer;
            break;
        case 's': text += canonical ? "\"s" + std::to_string(n) + "\"" : "s" + std::to_string(n); break;
        // Odd positions are on and even ones off, so neighbouring checks differ and a swap would
        // show.
        case 'c': text += n % 2 ? (canonical ? "TRUE" : " true ") : (canonical ? "FALSE" : "no"); break;
        case 'l': {
            // The first argument takes the second choice where there is one, so a form that merely
            // fell back to the first entry would be noticed. The typed form is in lower case, and
            // the form has to restore the spelling of the table.
            const std::string value = a.choices[n % a.choices.size()];
            text += canonical ? "\"" + value + "\"" : Lower(value);
            break;
        }
        }
    }
    return text;
}

// The lists, the type and the problems are gathered while the form is open; the target, request
// and line are read from its members after it closes.
struct Seen {
    int result = 0;
    std::string target, type, request, line;
    Strings requests;
    Strings problems;
};

class ObjectFunctionEventRoundTripTest : public ::testing::Test {
protected:
    // Opens the form on an event (request, parameter text), lets `look` at it, confirms it.
    Seen Open(const std::string& request, const std::string& text,
              const std::function<void(Dlg&, Strings&)>& look = nullptr)
    {
        Seen seen;
        Dlg dlg;
        dlg.m_request = request.c_str();
        dlg.m_lineIn = text.c_str();
        // Capturing by reference is fine here, because the responder runs inside DoModal, while
        // these locals still exist.
        m_host.Expect<Dlg>([&](CDialog& d) {
            Dlg& form = static_cast<Dlg&>(d);
            // Runs before the lists are read and OK is clicked, so the callback sees the form just
            // as it opened.
            if (look)
                look(form, seen.problems);
            seen.requests = ComboEntries(d, Form::IDC_REQUEST);
            seen.type = ItemText(d, Form::IDC_TYPE);
            d.ClickButton(IDOK);
        });
        seen.result = static_cast<int>(dlg.DoModal());
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        seen.target = dlg.m_target.GetString();
        seen.request = dlg.m_request.GetString();
        seen.line = dlg.m_resultLine.GetString();
        return seen;
    }

    // Collects differences as texts instead of asserting, so the caller can compare the whole list
    // with an empty one and see them together.
    static void CheckSlots(Dlg& d, const Keyword& k, Strings& problems)
    {
        if (ItemText(d, Form::IDC_REQUEST) != k.keyword)
            problems.push_back("request shows " + ItemText(d, Form::IDC_REQUEST));
        for (const Argument& a : k.arguments) {
            CheckSlot(d, a.kind, a.slot, true, a.label, a.choices, problems);
            if (a.kind == 's')
                CheckStringRef(d, a.slot, a.button, a.refType, problems);
        }
        // The loop above looks only at slots the row names; the count finds a slot enabled beyond
        // them.
        const int enabled = EnabledSlots(d);
        if (enabled != static_cast<int>(k.arguments.size()))
            problems.push_back(std::to_string(enabled) + " slots enabled");
    }

    CScriptedDialogHost m_host;
};

TEST_F(ObjectFunctionEventRoundTripTest, EveryKeywordComesBackAsWritten)
{
    const std::vector<Keyword> keywords = LoadKeywords();
    ASSERT_EQ(keywords.size(), 66u);
    for (const Keyword& k : keywords) {
        SCOPED_TRACE(k.keyword);
        const std::string canonical = TextOf(k, true);
        const Seen asWritten = Open(k.keyword, canonical, [&](Dlg& d, Strings& problems) { CheckSlots(d, k, problems); });
        EXPECT_EQ(asWritten.result, IDOK);
        EXPECT_EQ(asWritten.target, k.tag);
        EXPECT_EQ(asWritten.type, k.type);
        EXPECT_EQ(asWritten.request, k.keyword);
        EXPECT_EQ(asWritten.line, canonical);
        EXPECT_EQ(asWritten.problems, Strings{});
        const std::string typed = TextOf(k, false);
        // Both spellings must end in the same canonical text, which includes the leading blank
        // that the typed one leaves out.
        EXPECT_EQ(Open(k.keyword, typed).line, canonical) << typed;
    }
}

// Field k of a text of `count` fields, all of one pattern: numbers ("1.5", "2.5", ...) that
// tell floats and strings apart by position, or "TRUE" everywhere for the checks.
std::string PatternField(bool checks, size_t k)
{
    return checks ? "TRUE" : std::to_string(k) + ".5";
}

TEST_F(ObjectFunctionEventRoundTripTest, FieldsFillTheGroupsThatFitFromTheirPositions)
{
    int groupsSkipped = 0;
    for (const Keyword& k : LoadKeywords()) {
        // Runs from an empty text to one field more than the keyword has arguments, so a surplus
        // field is covered too. Keywords without arguments are skipped.
        for (size_t count = 0; count <= k.arguments.size() + 1 && !k.arguments.empty(); ++count) {
            // Where each argument is read from (1-based field), 0 when its group is not read.
            std::vector<size_t> from(k.arguments.size(), 0);
            // cursor is the field after the last group read, first the index of the group's first
            // argument, and end the field where the group ends at its fixed position.
            size_t cursor = 0, first = 0, end = 0;
            for (size_t size : k.groups) {
                end += size;
                // Take groups of 3 and 1 with one field. With a cursor the first group does not
                // fit, the cursor stays at 0, and the second reads field 1. At fixed positions the
                // second group needs field 4, so neither is read.
                const bool fits = k.cursor ? count >= cursor + size : count >= end;
                const size_t start = k.cursor ? cursor : end - size;
                if (fits) {
                    for (size_t a = first; a < first + size; ++a)
                        from[a] = start + (a - first) + 1;
                    cursor = start + size;
                } else {
                    ++groupsSkipped;
                }
                // Moves on even when the group was skipped, so its arguments keep 0 and the next
                // group starts at its own arguments.
                first += size;
            }
            // Two passes are needed: numbers leave the checks off, and TRUE leaves the floats at
            // 0, so each kind is seen both with a usable field and with one it cannot use.
            for (bool checks : {false, true}) {
                std::string text;
                for (size_t f = 1; f <= count; ++f)
                    text += (f > 1 ? ", " : "") + PatternField(checks, f);
                SCOPED_TRACE(k.keyword + " " + text);
                Open(k.keyword, text, [&](Dlg& d, Strings&) {
                    for (size_t a = 0; a < k.arguments.size(); ++a) {
                        const Argument& arg = k.arguments[a];
                        const std::string field = from[a] ? PatternField(checks, from[a]) : "";
                        SCOPED_TRACE(arg.label);
                        switch (arg.kind) {
                        case 'f': EXPECT_EQ(d.m_floats[arg.slot], from[a] && !checks ? std::stof(field) : 0.0f); break;
                        case 's': EXPECT_EQ(std::string(d.m_strings[arg.slot]), field); break;
                        case 'c': EXPECT_EQ(d.m_checks[arg.slot] != FALSE, checks && from[a] != 0); break;
                        // A list keeps the field's text even when it is not among its choices, as
                        // 1.5 is not.
                        case 'l': EXPECT_EQ(std::string(d.m_lists[arg.slot]), field); break;
                        }
                    }
                });
            }
        }
    }
    // Makes sure that the skipping was really exercised, and not just texts long enough for every
    // group.
    EXPECT_GT(groupsSkipped, 100);
}

TEST_F(ObjectFunctionEventRoundTripTest, EachCategoryOffersItsKeywordsAndEachKeywordNamesItsCategory)
{
    const std::vector<Category> categories = LoadCategories();
    const std::vector<Keyword> keywords = LoadKeywords();
    ASSERT_EQ(categories.size(), 6u);
    Strings tags;
    for (const Category& c : categories) {
        SCOPED_TRACE(c.tag);
        tags.push_back(c.tag);
        Strings rows;
        for (const Keyword& k : keywords)
            if (k.tag == c.tag)
                rows.push_back(k.keyword);
        EXPECT_EQ(rows, c.keywords);
        for (const std::string& keyword : c.keywords) {
            EXPECT_EQ(std::string(GetFunctionCategory(keyword.c_str()).GetString()), c.tag) << keyword;
            // Opening on any keyword of a category has to offer the whole category, not only the
            // keyword passed in.
            EXPECT_EQ(Open(keyword, "").requests, c.keywords) << keyword;
        }
    }
    // The match is exact: a different case, missing brackets, a trailing blank or added quotes all
    // give no category. [Function] has a tag although the Target list does not offer it.
    const std::vector<std::pair<std::string, std::string>> others = {
        {"[Function]", "<Function>"}, {"[position]", ""}, {"Move", ""},  {"", ""},
        {"<Move>", ""},               {"[Move] ", ""},    {"[Foo]", ""}, {"\"[Wait]\"", ""},
    };
    for (const auto& [text, tag] : others)
        EXPECT_EQ(std::string(GetFunctionCategory(text.c_str()).GetString()), tag) << text;

    // The Target list holds the tags in the same order, whatever the event.
    Strings offered;
    Open("[Wait]", "", [&](Dlg& d, Strings&) { offered = ComboEntries(d, Form::IDC_TARGET); });
    EXPECT_EQ(offered, tags);
}

TEST_F(ObjectFunctionEventRoundTripTest, ExampleTextsComeBackAsNoted)
{
    struct Example {
        std::string request, text, built;
    };
    std::vector<Example> examples;
    std::istringstream in(Fixture("examples.txt"));
    // A plain line starts an example with its keyword, "< " gives the text passed in and "> " the
    // text expected back. The keyword line must come first, since the others write to the last
    // example. Only the two marker characters are removed, so a leading blank in the text
    // survives. A marker without its blank would be taken for a keyword.
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("< ", 0) == 0)
            examples.back().text = line.substr(2);
        else if (line.rfind("> ", 0) == 0)
            examples.back().built = line.substr(2);
        else if (!line.empty())
            examples.push_back({line, "", ""});
    }
    ASSERT_GT(examples.size(), 20u);
    for (const Example& e : examples) {
        SCOPED_TRACE(e.request + " " + e.text);
        const Seen seen = Open(e.request, e.text);
        EXPECT_EQ(seen.request, e.request);
        EXPECT_EQ(seen.line, e.built);
    }
}

}  // namespace
