#pragma once
// For the tests of the condition and event property forms: reading the keyword tables of
// their fixtures ("| a | b |" rows, quoted texts, the category and typed-line tables every
// condition fixture has), and driving a form on the scripted host: opening it on a category
// and a line, finding the value and label controls of a slot, and checking what a slot shows.

#include "editor/CCommonPropertyDlg.h"
#include "platform/dialog/CScriptedDialogHost.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace keyword_form {

using Strings = std::vector<std::string>;
using Form = CCommonPropertyDlg;

// ---- The fixture tables ----

inline std::string Trim(const std::string& s)
{
    const size_t b = s.find_first_not_of(' ');
    const size_t e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

inline std::string Unquote(const std::string& s)
{
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
}

inline std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A row of a table, not its rule line "|---|".
inline bool IsTableRow(const std::string& line)
{
    return !line.empty() && line[0] == '|' && line.rfind("|---", 0) != 0;
}

// The cells of a table row "| a | b |", trimmed.
inline Strings Cells(const std::string& line)
{
    Strings cells;
    const std::string inner = line.substr(1, line.rfind('|') - 1);
    size_t start = 0;
    for (;;) {
        const size_t bar = inner.find('|', start);
        cells.push_back(Trim(inner.substr(start, bar - start)));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    return cells;
}

// Every double-quoted text of `s`, in order.
inline Strings QuotedTexts(const std::string& s)
{
    Strings out;
    static const std::regex quoted("\"([^\"]*)\"");
    for (std::sregex_iterator it(s.begin(), s.end(), quoted), end; it != end; ++it)
        out.push_back((*it)[1]);
    return out;
}

// A line as typed in a category and the line the form builds from it.
struct LineCase {
    std::string target, line, built;
};

// The tables every condition fixture has: the categories with their type and keywords, and
// lines as typed with the line built from each.
struct CategoryTables {
    std::vector<std::pair<std::string, std::string>> targets;   // tag, type
    std::map<std::string, Strings> keywordsOfType;
    std::string unknownType;
    std::vector<LineCase> cases;
};

// Takes a row of the "target/type" or "target/line" table into `f`; false for a row of
// another table.
inline bool ReadCategoryRow(const std::string& table, const Strings& cells, CategoryTables& f)
{
    if (table == "target/type") {
        if (cells[0] == "anything else") {
            f.unknownType = Unquote(cells[1]);
            return true;
        }
        const std::string type = Unquote(cells[1]);
        f.targets.emplace_back(Unquote(cells[0]), type);
        f.keywordsOfType[type] = QuotedTexts(cells[2]);
        return true;
    }
    if (table == "target/line") {
        f.cases.push_back({cells[0], cells[1], cells[2]});
        return true;
    }
    return false;
}

// A full line of `keyword` with a value of its own in each of `arguments` ("float1",
// "string2 quoted", ...): the list values come from `listValue` (given the argument's index).
inline std::string FullLine(const std::string& keyword, const Strings& arguments,
                            const std::function<std::string(size_t)>& listValue)
{
    std::string line = keyword;
    for (size_t a = 0; a < arguments.size(); ++a) {
        const std::string& arg = arguments[a];
        line += ", ";
        if (arg.rfind("float", 0) == 0)
            line += std::to_string(a + 1) + ".2500";
        else if (arg.rfind("check", 0) == 0)
            line += a % 2 ? "TRUE" : "FALSE";
        else if (arg.rfind("list", 0) == 0)
            line += listValue(a);
        else
            line += "\"text " + std::to_string(a + 1) + "\"";
    }
    return line;
}

// ---- The form ----

// The value and label controls of the slots of one kind.
struct SlotControls {
    const char* kind;   // "float", "string", "check", "list"
    int count;
    const int* ids;
    const int* labelIds;
};

inline constexpr SlotControls kSlotKinds[] = {{"float", Form::kFloatSlots, Form::kFloatIds, Form::kFloatLabelIds},
                                              {"string", Form::kStringSlots, Form::kStringIds, Form::kStringLabelIds},
                                              {"check", Form::kCheckSlots, Form::kCheckIds, Form::kCheckLabelIds},
                                              {"list", Form::kListSlots, Form::kListIds, Form::kListLabelIds}};

// The controls of kind 'f', 's', 'c' or 'l'.
inline const SlotControls& ControlsOf(char kind)
{
    for (const SlotControls& controls : kSlotKinds)
        if (controls.kind[0] == kind)
            return controls;
    ADD_FAILURE() << "no slot kind " << kind;
    return kSlotKinds[0];
}

inline std::string ItemText(CDialog& d, int id)
{
    CString text;
    d.GetDlgItemText(id, text);
    return text.GetString();
}

inline bool Enabled(CDialog& d, int id) { return d.FindItem(id)->enabled; }

inline Strings ComboEntries(CDialog& d, int id)
{
    Strings out;
    for (const auto& entry : d.FindItem(id)->entries)
        out.push_back(entry.text.GetString());
    return out;
}

// How many value controls of all kinds are enabled.
inline int EnabledSlots(CDialog& d)
{
    int enabled = 0;
    for (const SlotControls& controls : kSlotKinds)
        for (int i = 0; i < controls.count; ++i)
            enabled += Enabled(d, controls.ids[i]);
    return enabled;
}

// Opens `dlg` on (category, line); `user` acts on it and ends it. The form's result.
template <class Dlg>
int RunForm(CScriptedDialogHost& host, Dlg& dlg, const std::string& category, const std::string& line,
            std::function<void(Dlg&)> user)
{
    dlg.m_categoryIn = category.c_str();
    dlg.m_lineIn = line.c_str();
    host.Expect<Dlg>([user](CDialog& d) { user(static_cast<Dlg&>(d)); });
    const int result = static_cast<int>(dlg.DoModal());
    EXPECT_EQ(host.PendingResponders(), 0u);
    return result;
}

// On a form opened with no category: the Target list holds the tags in order, the type is
// `unknownType` with no keywords, and choosing each tag shows its type and its keywords.
inline void ExpectCategoriesOfferTheirKeywords(CDialog& d, const CategoryTables& f)
{
    Strings tags;
    for (const auto& target : f.targets)
        tags.push_back(target.first);
    EXPECT_EQ(ComboEntries(d, Form::IDC_TARGET), tags);
    EXPECT_EQ(d.FindItem(Form::IDC_TYPE)->text, f.unknownType.c_str());
    EXPECT_TRUE(ComboEntries(d, Form::IDC_REQUEST).empty());
    for (size_t i = 0; i < f.targets.size(); ++i) {
        SCOPED_TRACE(f.targets[i].first);
        d.ChooseComboEntry(Form::IDC_TARGET, static_cast<int>(i));
        EXPECT_EQ(d.FindItem(Form::IDC_TYPE)->text, f.targets[i].second.c_str());
        EXPECT_EQ(ComboEntries(d, Form::IDC_REQUEST), f.keywordsOfType.at(f.targets[i].second));
    }
}

// Every slot of the form is enabled exactly when `used` names it (kind and 0-based index,
// "float0", "list2"); `check` looks further at each used one.
template <class Spec>
void ExpectSlotsInUse(CDialog& d, const std::map<std::string, const Spec*>& used,
                      const std::function<void(const SlotControls&, int, const Spec&)>& check)
{
    for (const SlotControls& kind : kSlotKinds) {
        for (int i = 0; i < kind.count; ++i) {
            const auto it = used.find(kind.kind + std::to_string(i));
            SCOPED_TRACE(std::string(kind.kind) + std::to_string(i + 1));
            EXPECT_EQ(d.FindItem(kind.ids[i])->enabled, it != used.end());
            if (it != used.end())
                check(kind, i, *it->second);
        }
    }
}

// What a form showed and gave back when confirmed.
struct ConfirmedForm {
    std::string target;
    std::string type;
    std::string line;
    Strings requests;
    Strings problems;   // what `look` found wrong
};

// Opens a form on (category, line), lets `look` at it and confirms it with OK.
template <class Dlg>
ConfirmedForm ConfirmForm(CScriptedDialogHost& host, const std::string& category, const std::string& line,
                          const std::function<void(Dlg&, Strings& problems)>& look)
{
    ConfirmedForm seen;
    Dlg dlg;
    const int result = RunForm<Dlg>(host, dlg, category, line, [&](Dlg& d) {
        look(d, seen.problems);
        seen.requests = ComboEntries(d, Form::IDC_REQUEST);
        seen.type = ItemText(d, Form::IDC_TYPE);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(result, IDOK);
    seen.target = dlg.m_target.GetString();
    seen.line = dlg.m_resultLine.GetString();
    return seen;
}

// Each line of `cases`, confirmed as typed, comes back as noted under its category.
template <class Dlg>
void ExpectLinesBuilt(CScriptedDialogHost& host, const std::vector<LineCase>& cases)
{
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.target + " " + c.line);
        Dlg dlg;
        const int result = RunForm<Dlg>(host, dlg, c.target, c.line, [](Dlg& d) { d.ClickButton(IDOK); });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(std::string(dlg.m_target.GetString()), c.target);
        EXPECT_EQ(std::string(dlg.m_resultLine.GetString()), c.built);
    }
}

// Slot `slot` of kind 'f', 's', 'c' or 'l' ("f1", "l2" in `problems`): enabled, labelled
// `label` (when `checkLabel`) and, for a list, offering `choices`.
inline void CheckSlot(CDialog& d, char kind, int slot, bool checkLabel, const std::string& label,
                      const Strings& choices, Strings& problems)
{
    const SlotControls& controls = ControlsOf(kind);
    const int value = controls.ids[slot];
    const int labelId = controls.labelIds[slot];
    const std::string name = std::string(1, kind) + std::to_string(slot + 1);
    if (!Enabled(d, value))
        problems.push_back(name + " disabled");
    if (checkLabel && ItemText(d, labelId) != label)
        problems.push_back(name + " labelled '" + ItemText(d, labelId) + "'");
    if (kind == 'l' && ComboEntries(d, value) != choices)
        problems.push_back(name + " choices differ");
}

// String slot `slot`: its Ref... enabled as `button` says, and (for `refType` >= 0) set to
// open that reference type.
inline void CheckStringRef(Form& d, int slot, bool button, int refType, Strings& problems)
{
    const std::string name = "s" + std::to_string(slot + 1);
    if (Enabled(d, Form::kStringRefIds[slot]) != button)
        problems.push_back(name + " Ref... " + (button ? "disabled" : "enabled"));
    if (refType >= 0 && d.m_refTypes[slot] != refType)
        problems.push_back(name + " reference type " + std::to_string(d.m_refTypes[slot]));
}

}  // namespace keyword_form
