/*
 * Turns short strings into a tree of living type, actions, controls and condition or event lines,
 * and turns such a tree back into text. The Make functions work from the inside out: a test makes
 * the controls first, passes their pointers to an action, and the actions to a define. The
 * Describe overloads walk the same tree from the outside, each writing its own line and then its
 * parts in index order, so a changed order changes the string too. The other helpers pick out only
 * names, or read what a dialog's items show.
 */
#pragma once
// Living types for the living editor's tests: built from short line lists, and described
// whole (names, texts, every condition and event with its category and skip mark) so that
// two states compare as one string.

#include "entity/CConditionLiving.h"
#include "entity/CEventLiving.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingActionControl.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "entity/LivingCommandFactory.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CDialogItem.h"

#include <string>
#include <vector>

namespace living_test {

using Strings = std::vector<std::string>;

// "tag|text", or "x tag|text" for a line whose skip flag is set.
template <class Line>
Line* MakeLine(const std::string& written, Line* (*create)(const char*))
{
    // The mark counts only at the very start: "x T|a" gives a skipped line with tag "T" and text
    // "a".
    const bool skip = written.rfind("x ", 0) == 0;
    const std::string rest = skip ? written.substr(2) : written;
    // Only the first bar splits, so the text may hold more of them. Without a bar, `bar` is npos
    // and `bar + 1` wraps to 0, which makes the whole string both tag and text.
    const size_t bar = rest.find('|');
    Line* line = create(rest.substr(0, bar).c_str());
    // A null from `create` passes by the setters and is returned as null.
    if (line) {
        line->SetText(rest.substr(bar + 1).c_str());
        line->SetSkip(skip ? TRUE : FALSE);
    }
    return line;
}

inline CLivingActionControl* MakeControl(const char* name, const Strings& conditions, const Strings& events)
{
    auto* control = new CLivingActionControl;
    control->SetName(name);
    for (const std::string& c : conditions)
        control->AddCondition(MakeLine<CConditionLiving>(c, &CreateLivingCondition));
    for (const std::string& e : events)
        control->AddEvent(MakeLine<CEventLiving>(e, &CreateLivingEvent));
    return control;
}

inline CLivingAction* MakeAction(const char* name, std::vector<CLivingActionControl*> controls = {})
{
    auto* action = new CLivingAction;
    action->SetName(name);
    action->SetCategory("Stand");
    // The category is the same for every action made here, while the motion follows the name:
    // "Walk" gets "Walk.motion".
    action->SetMotion((std::string(name) + ".motion").c_str());
    for (CLivingActionControl* control : controls)
        action->AddControl(control);
    return action;
}

// A living type holding exactly `actions`.
inline CLivingDefine* MakeDefine(const char* name, std::vector<CLivingAction*> actions)
{
    auto* define = new CLivingDefine;
    // Cleared before adding, so that no action a new define may start with shifts the indexes of
    // the given ones.
    define->RemoveAllActions();
    define->SetName(name);
    define->SetRootModel((std::string(name) + ":Root").c_str());
    define->SetDefaultTexture((std::string(name) + ".bmp").c_str());
    for (CLivingAction* action : actions)
        define->AddAction(action);
    return define;
}

inline std::string Describe(const CLivingActionControl& control)
{
    std::string out = std::string("  control ") + control.GetName().GetString() + " / " +
                      control.GetDescription().GetString() + "\n";
    for (int i = 0; i < control.GetConditionCount(); ++i) {
        const CConditionLiving* c = control.GetCondition(i);
        // A skipped line of category T with text a reads "    C T|x|a", an active one "    C
        // T|o|a"; the mark is always written, so a flipped flag shows up in a comparison.
        out += std::string("    C ") + c->GetCategory().GetString() + "|" + (c->IsSkipped() ? "x" : "o") + "|" +
               c->GetText().GetString() + "\n";
    }
    for (int i = 0; i < control.GetEventCount(); ++i) {
        const CEventLiving* e = control.GetEvent(i);
        out += std::string("    E ") + e->GetCategory().GetString() + "|" + (e->IsSkipped() ? "x" : "o") + "|" +
               e->GetText().GetString() + "\n";
    }
    return out;
}

inline std::string Describe(const CLivingAction& action)
{
    std::string out = std::string(" action ") + action.GetName().GetString() + " / " +
                      action.GetCategory().GetString() + " / " + action.GetMotion().GetString() + " / " +
                      action.GetNextAction().GetString() + "\n";
    for (int i = 0; i < action.GetControlCount(); ++i)
        out += Describe(*action.GetControl(i));
    return out;
}

inline std::string Describe(const CLivingDefine& define)
{
    std::string out = std::string("living ") + define.GetName().GetString() + " / " +
                      define.GetRootModel().GetString() + " / " + define.GetDefaultTexture().GetString() + "\n";
    for (int i = 0; i < define.GetActionCount(); ++i)
        out += Describe(*define.GetAction(i));
    return out;
}

// No livings give an empty string.
inline std::string Describe(const CLivingManager& livings)
{
    std::string out;
    for (int i = 0; i < livings.GetCount(); ++i)
        out += Describe(*livings.GetAt(i));
    return out;
}

inline Strings ActionNames(const CLivingDefine& define)
{
    Strings names;
    for (int i = 0; i < define.GetActionCount(); ++i)
        names.push_back(define.GetAction(i)->GetName().GetString());
    return names;
}

inline Strings ControlNames(const CLivingAction& action)
{
    Strings names;
    for (int i = 0; i < action.GetControlCount(); ++i)
        names.push_back(action.GetControl(i)->GetName().GetString());
    return names;
}

// The rows of a list control, its columns joined by "|".
inline Strings Rows(CDialog& d, int id)
{
    Strings rows;
    const CDialogItem* list = d.FindItem(id);
    // A list without columns is read as having one, otherwise its rows would all come out empty.
    const size_t columns = list->columns.empty() ? 1 : list->columns.size();
    for (size_t r = 0; r < list->rows.size(); ++r) {
        std::string row;
        // The bar goes before each column but the first, so an empty middle cell still shows:
        // "a||c".
        for (size_t c = 0; c < columns; ++c)
            row += (c ? "|" : "") + std::string(list->RowText(static_cast<int>(r), static_cast<int>(c)).GetString());
        rows.push_back(row);
    }
    return rows;
}

// `id` must belong to an item of the dialog, as the result of FindItem is used directly.
inline std::string Text(CDialog& d, int id)
{
    return d.FindItem(id)->text.GetString();
}

}  // namespace living_test
