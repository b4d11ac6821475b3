// The keywords of "<Mission>", "<Cheat>", "<State>", "<Item>" and "<MissionFile>" events.
// Counts, flags, values and state operands are texts, written quoted as typed; only the
// bounds of a random state value are numbers.

#include "editor/EventKeywordTables.h"

namespace {

using Dlg = CCommonPropertyDlg;

EventArgument StateKey(int slot, const char* label)
{
    return EventStringRef(slot, label, Dlg::kRefMissionState);
}

std::vector<EventArgument> Arithmetic()
{
    return {StateKey(0, "Dst"), StateKey(1, "Src1"), StateKey(2, "Src2")};
}

std::vector<EventArgument> Random()
{
    return {StateKey(0, "Key"), EventFloat(0, "Min"), EventFloat(1, "Max")};
}

}  // namespace

const std::vector<EventKeyword>& MissionEventKeywords()
{
    static const std::vector<EventKeyword> table = {
        {"[Enable]", {EventStringRef(0, "Mission", Dlg::kRefMission, 0), EventCheck(0, "Enable", 1)}},
        {"[MissionWait]", {EventStringRef(0, "Mission", Dlg::kRefMission)}},
        {"[Solo]", {}},
        {"[XSolo]", {}},
    };
    return table;
}

const std::vector<EventKeyword>& CheatEventKeywords()
{
    static const std::vector<EventKeyword> table = {
        {"[SetParam]", {EventStringRef(0, "Cheat", Dlg::kRefSwitch, 0), EventStringRef(1, "Value", Dlg::kRefMissionState, 1)}},
    };
    return table;
}

const std::vector<EventKeyword>& StateEventKeywords()
{
    static const std::vector<EventKeyword> table = {
        {"[SetStateString]", {StateKey(0, "Key"), EventString(1, "Value")}},
        {"[AddStateFloat]", Arithmetic()},
        {"[SubStateFloat]", Arithmetic()},
        {"[MulStateFloat]", Arithmetic()},
        {"[DevStateFloat]", Arithmetic()},
        {"[SetStateRandomFloat]", Random()},
        {"[Reset]", {}},
        {"[Int]", {StateKey(0, "Key")}},
        {"[FormatIntString]", {StateKey(0, "Dst"), EventStringRefKept(1, "Format"), StateKey(2, "Src")}},
        {"[Remove]", {StateKey(0, "Key")}},
        {"[SystemSave]", {}},
        // Built when typed, not offered.
        {"[SetStateRandomInt]", Random(), false},
        // The value is a variable's name or the value itself ("TRUE", "2.5"); both are written
        // bare or quoted as they came, as authors write them.
        {"[SetStateFloat]", {AsWritten(StateKey(0, "Key")), AsWritten(StateKey(1, "Value"))}},
        {"[SetStateBool]", {AsWritten(StateKey(0, "Key")), AsWritten(StateKey(1, "Value"))}},
    };
    return table;
}

const std::vector<EventKeyword>& ItemEventKeywords()
{
    static const std::vector<EventKeyword> table = {
        {"[Get]", {EventStringRef(0, "Item", Dlg::kRefItem)}},
        {"[Drop]", {EventStringRef(0, "Item", Dlg::kRefItem)}},
        {"[SetCount]", {EventStringRef(0, "strItem", Dlg::kRefItem), EventString(1, "iCount")}},
        {"[Initialize]", {EventString(0, "bSystemInitialize")}},
    };
    return table;
}

const std::vector<EventKeyword>& MissionFileEventKeywords()
{
    static const std::vector<EventKeyword> table = {
        {"[Load]", {EventStringRef(0, "File", Dlg::kRefText)}},
    };
    return table;
}
