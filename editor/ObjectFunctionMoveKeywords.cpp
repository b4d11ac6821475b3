// The keywords of an object function's "<Move>" and "<Control>" events. Positions, state
// operands and compared values are texts, written quoted as typed, so that the run-time reader
// can look them up as mission-state names.

#include "editor/EventKeywordTables.h"

namespace {

using Dlg = CCommonPropertyDlg;

// Defines the argument layouts for an object function's movement and control keywords in two
// tables, each filled on its first request and constant afterwards. Layouts used by more than one
// keyword come from helpers, so a change there reaches all of those keywords together. State
// operands go through the text slots, with the mission-state reference type, while true numbers
// use float slots.
EventArgument StateName(int slot, const char* label)
{
    return EventStringRef(slot, label, Dlg::kRefMissionState);
}

// Takes the keyword by value and returns the changed copy, so the flag can be set inside the
// initializer list, before the entry goes into the constant table.
EventKeyword WithLeadingBlank(EventKeyword keyword)
{
    keyword.leadingBlank = true;
    return keyword;
}

// Floats and lists interleave but keep separate counts: X, Y and Z are floats 0 to 2, MoveType is
// list 0, Speed and Recoil go on as floats 3 and 4, and ContinueType is list 1.
std::vector<EventArgument> MoveArguments()
{
    return {EventFloat(0, "X"),
            EventFloat(1, "Y"),
            EventFloat(2, "Z"),
            EventList(0, "MoveType", {"Uniform"}),
            EventFloat(3, "Speed"),
            EventFloat(4, "Recoil"),
            EventList(1, "ContinueType", {"Force", "TouchStop"})};
}

std::vector<EventArgument> Rotation()
{
    return {EventFloat(0, "fRotate"), EventFloat(1, "fOffsetX"), EventFloat(2, "fOffsetY"), EventFloat(3, "fOffsetZ")};
}

std::vector<EventArgument> Speed() { return {EventFloat(0, "Speed")}; }

// The function name holds text slot 0, so the compared values sit at 1 and 2. The choices vary by
// caller: string comparison offers two, while float comparison adds the four ordering ones. The
// vector is taken by value so that it can be moved into the list argument.
std::vector<EventArgument> CompareStates(std::vector<const char*> choices)
{
    return InGroups({{EventString(0, "strFunction"), StateName(1, "strValue1"), StateName(2, "strValue2")},
                     {EventList(0, "Compare", std::move(choices))}});
}

}  // namespace

const std::vector<EventKeyword>& ObjectFunctionMoveKeywords()
{
    // [MoveEx] nests the whole [Move] layout as its first inner list and adds two checks as the
    // second, so the shared arguments keep the same slots in both.
    static const std::vector<EventKeyword> table = {
        {"[AreaDisposeArrange]", {EventCheck(0, "bAreaDisposeArrange")}},
        {"[Move]", MoveArguments()},
        {"[MoveEx]", InGroups({MoveArguments(), {EventCheck(0, "bSync"), EventCheck(1, "bRelative")}})},
        {"[ReflectAreaHit]", {}},
        {"[RotateX]", Speed()},
        {"[RotateY]", Speed()},
        {"[RotateZ]", Speed()},
        {"[RotateXEx]", Rotation()},
        {"[RotateYEx]", Rotation()},
        {"[RotateZEx]", Rotation()},
        {"[VisibleRotateX]", Rotation()},
        {"[VisibleRotateY]", Rotation()},
        {"[VisibleRotateZ]", Rotation()},
        {"[Position]", {StateName(0, "X"), StateName(1, "Y"), StateName(2, "Z")}},
    };
    return table;
}

const std::vector<EventKeyword>& ObjectFunctionControlKeywords()
{
    // [ExecuteIfSpace] spreads its six floats over two inner lists, offsets at slots 0 to 2 and
    // sizes at 3 to 5; the count does not restart with a new list. [ExecuteIfBool] has the same
    // three texts as CompareStates() but no comparison list.
    static const std::vector<EventKeyword> table = {
        WithLeadingBlank({"[Wait]", {EventFloat(0, "fTime")}}),
        WithLeadingBlank({"[RandomWait]", {EventFloat(0, "fTime")}}),
        {"[Active]", {EventCheck(0, "bActive")}},
        {"[Collision]", {EventCheck(0, "bCollision")}},
        {"[AreaHitCollision]", {EventCheck(0, "bCollision")}},
        {"[Continue]", {}},
        {"[Execute]", {EventString(0, "strFunction")}},
        {"[ExecuteIfString]", CompareStates({"Equal", "NotEqual"})},
        {"[ExecuteIfFloat]", CompareStates({"Equal", "NotEqual", "Less", "LessEqual", "More", "MoreEqual"})},
        {"[ExecuteIfBool]", {EventString(0, "strFunction"), StateName(1, "strValue1"), StateName(2, "strValue2")}},
        {"[ExecuteIfArea]",
         InGroups({{EventString(0, "strFunction"), EventStringRef(1, "strObject", Dlg::kRefFurniture)},
                   {EventCheck(0, "bIn")}})},
        {"[ExecuteIfGround]", InGroups({{EventString(0, "strFunction")}, {EventCheck(0, "bGround")}})},
        {"[ExecuteIfSpace]",
         InGroups({{EventString(0, "strFunction")},
                   {EventCheck(0, "bSpace")},
                   {EventFloat(0, "fOffsetX"), EventFloat(1, "fOffsetY"), EventFloat(2, "fOffsetZ")},
                   {EventFloat(3, "fSizeX"), EventFloat(4, "fSizeY"), EventFloat(5, "fSizeZ")}})},
        {"[ExecuteGroup]", {EventString(0, "strObject"), EventString(1, "strFunction")}},
        {"[SetPhase]", {StateName(0, "strPhase")}},
    };
    return table;
}
