/*
 * Builds the arguments that the keyword tables are made of, and holds the table of the comment
 * line. Most builders pair a slot from CCommonPropertyDlg with a Ref behaviour through Make.
 * AsWritten and InGroups then adjust finished arguments, so they wrap the other builders.
 */
#include "editor/EventKeywordTables.h"

#include <utility>

namespace {

using Dlg = CCommonPropertyDlg;
using Ref = EventArgument::Ref;

// Leaves the preset, fixed text and asWritten at their defaults.
EventArgument Make(Dlg::Slot slot, Ref ref, int group)
{
    EventArgument argument;
    argument.slot = std::move(slot);
    argument.ref = ref;
    argument.group = group;
    return argument;
}

}  // namespace

EventArgument EventFloat(int slot, const char* label, int group)
{
    return Make(Dlg::FloatSlot(slot, label), Ref::None, group);
}

EventArgument EventCheck(int slot, const char* label, int group)
{
    return Make(Dlg::CheckSlot(slot, label), Ref::None, group);
}

EventArgument EventString(int slot, const char* label, int group)
{
    return Make(Dlg::StringSlot(slot, label), Ref::None, group);
}

EventArgument EventStringRef(int slot, const char* label, int refType, int group)
{
    return Make(Dlg::StringSlot(slot, label, refType), Ref::Set, group);
}

// The slot is given no reference type of its own, because Ref::Keep relies on the one set earlier.
EventArgument EventStringRefKept(int slot, const char* label, int group)
{
    return Make(Dlg::StringSlot(slot, label), Ref::Keep, group);
}

EventArgument EventStringNoRef(int slot, const char* label, int group)
{
    return Make(Dlg::StringSlot(slot, label), Ref::Clear, group);
}

EventArgument EventStringDeadRef(int slot, const char* label, int group)
{
    return Make(Dlg::StringSlot(slot, label), Ref::ClearButOn, group);
}

EventArgument EventList(int slot, const char* label, std::vector<const char*> choices, int group)
{
    return Make(Dlg::ListSlot(slot, label, std::move(choices)), Ref::None, group);
}

EventArgument EventFixed(const char* text, int group)
{
    // The slot stays as default-made, since a fixed text is not shown in one.
    EventArgument argument;
    argument.fixed = text;
    argument.group = group;
    return argument;
}

EventArgument AsWritten(EventArgument argument)
{
    argument.asWritten = true;
    return argument;
}

std::vector<EventArgument> InGroups(std::vector<std::vector<EventArgument>> groups)
{
    std::vector<EventArgument> arguments;
    for (size_t g = 0; g < groups.size(); ++g) {
        for (EventArgument& argument : groups[g]) {
            // The position decides: {{a}, {b, c}} puts a in group 0 and b and c in group 1,
            // replacing any group they were built with.
            argument.group = static_cast<int>(g);
            arguments.push_back(std::move(argument));
        }
    }
    return arguments;
}

const std::vector<EventKeyword>& CommentEventKeywords()
{
    static const std::vector<EventKeyword> table = {
        {"[-----]", {EventString(0, "Comment")}},
    };
    return table;
}
