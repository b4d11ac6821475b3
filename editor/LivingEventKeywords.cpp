// The keywords of "<Living>" and "<Object>" events, and those of events whose target names
// an entity.

#include "editor/EventKeywordTables.h"

namespace {

using Dlg = CCommonPropertyDlg;

// Supplies three keyword tables, each built once on first use and then shared by reference. The
// living and object tables spell out their arguments with labels, mostly through small helpers
// that fix the reference type. The entity table instead generates its arguments from short strings
// with one letter per argument. In all three, texts and picked references share one slot count,
// while floats, checks and lists each have their own.
EventArgument Living()
{
    return EventStringRef(0, "Living", Dlg::kRefEntity);
}

// Occupies text slot 0 like Living(), so a state or text beside it starts at slot 1, while a check
// beside it still starts at slot 0.
EventArgument Object()
{
    return EventStringRef(0, "Object", Dlg::kRefFurniture);
}

// The slot is a parameter because states follow different numbers of texts: X is at slot 1 in
// [Inertia] but at slot 2 in [TempCreate], after Name and Define.
EventArgument State(int slot, const char* label)
{
    return EventStringRef(slot, label, Dlg::kRefMissionState);
}

// Entity keywords have no labels of their own: each slot is read from its field when the
// line has it, so that a line opened and confirmed keeps its arguments.
std::vector<EventArgument> EntityArguments(const char* kinds)
{
    // Each letter of the string adds one argument, in order: n a float, q a text, b a check, l a
    // list. For "nnnnnlqnnn" the result is floats 0 to 4, list 0, text 0, then floats 5 to 7, in
    // groups 0 to 9.
    std::vector<EventArgument> arguments;
    // Next free slot for each kind, in the order float, text, check, list. The counters are
    // separate because slots are numbered within a kind, not across the line.
    int next[4] = {};
    // The label arrays are indexed by slot without a bounds check, so a string may hold at most
    // nine n, two q, four b and two l. Extend the matching array before going past that; the
    // longest float run in use is eight, in [Move] and [MoveEx].
    static const char* const kFloatLabels[] = {"float1", "float2", "float3", "float4", "float5",
                                               "float6", "float7", "float8", "float9"};
    static const char* const kStringLabels[] = {"string1", "string2"};
    static const char* const kCheckLabels[] = {"check1", "check2", "check3", "check4"};
    static const char* const kListLabels[] = {"list1", "list2"};
    int group = 0;
    // The group number rises with every letter, so each argument stands in a group of its own. A
    // letter that no case handles adds no argument but still uses up a group number.
    for (const char* k = kinds; *k; ++k, ++group) {
        switch (*k) {
        // The counter is raised in a statement of its own, after the call, so that the slot and
        // the label index read the same value.
        case 'n': arguments.push_back(EventFloat(next[0], kFloatLabels[next[0]], group)); ++next[0]; break;
        case 'q': arguments.push_back(EventString(next[1], kStringLabels[next[1]], group)); ++next[1]; break;
        case 'b': arguments.push_back(EventCheck(next[2], kCheckLabels[next[2]], group)); ++next[2]; break;
        // The list gets no choices, since the letters carry no information about which values it
        // may hold.
        case 'l': arguments.push_back(EventList(next[3], kListLabels[next[3]], {}, group)); ++next[3]; break;
        }
    }
    return arguments;
}

}  // namespace

const std::vector<EventKeyword>& LivingEventKeywords()
{
    // In [Born] the fixed "[LivingType]" piece uses no slot, so the texts run 0 to 3 before it and
    // continue at 4 after it. Entries such as [SetStateString] pass their group numbers
    // explicitly, putting each text in its own group.
    static const std::vector<EventKeyword> table = {
        // Any further text-record groups of a line after the type are written back after it.
        {"[Born]",
         {EventString(0, "Name"), State(1, "X"), State(2, "Y"), State(3, "Z"), EventFixed("[LivingType]"),
          EventStringRef(4, "LivingType", Dlg::kRefLivingType)},
         true,
         nullptr,
         ","},
        {"[SetClan]", {EventString(0, "EntityName"), EventFloat(0, "iClan")}},
        {"[SetTargetClan]", {EventString(0, "EntityName"), EventFloat(0, "iClan")}},
        {"[SetPosture]", {Living(), EventList(0, "Posture", {"Fore", "Right", "Back", "Left"})}},
        {"[Active]", {Living(), EventCheck(0, "Active")}},
        {"[DemoAnimation]", {Living(), EventStringRef(1, "DemoFile", Dlg::kRefText)}},
        {"[ActionWait]", {Living()}},
        {"[UserInput]", {Living(), EventCheck(0, "UserInput")}},
        {"[AddDemoEffect]", {Living(), EventStringRef(1, "DemoFile", Dlg::kRefText)}},
        {"[StorePosition]", {Living(), State(1, "Variable")}},
        {"[SetPosition]", {Living(), State(1, "posX"), State(2, "posY"), State(3, "posZ")}},
        {"[CameraReset]", {Living()}},
        {"[TargetPlayer]", {EventString(0, "strTarget")}},
        {"[SetStateString]",
         {EventString(0, "strLiving", 0), EventString(1, "strVariable", 1), EventString(2, "strValue", 2)}},
        {"[GetStateString]",
         {EventString(0, "strLiving", 0), EventString(1, "strSrcVariable", 1), EventString(2, "strDstVariable", 2)}},
        {"[FaceImage]", {EventString(0, "strLiving", 0), EventString(1, "strImage", 1)}},
        {"[SetHp]", {EventString(0, "strLiving", 0), EventString(1, "strHp", 1)}},
        // Written bare or quoted as they came, as authors write them.
        {"[Inertia]", {AsWritten(Living()), AsWritten(State(1, "X")), AsWritten(State(2, "Y")), AsWritten(State(3, "Z"))}},
    };
    return table;
}

const std::vector<EventKeyword>& ObjectEventKeywords()
{
    // [MissionFunctionAll] and [LoadMap] name no object, so their single text takes slot 0; in
    // [MissionFunction] the object holds slot 0 and the function name moves to slot 1.
    static const std::vector<EventKeyword> table = {
        {"[MissionFunction]", {Object(), EventString(1, "Function")}},
        {"[MissionFunctionAll]", {EventString(0, "Function")}},
        {"[Active]", {Object(), EventCheck(0, "Active")}},
        {"[ActionWait]", {Object()}},
        {"[LoadMap]", {EventStringRef(0, "MapFile", Dlg::kRefText)}},
        {"[StorePosition]", {Object(), State(1, "Variable")}},
        {"[Exist]", {Object(), EventCheck(0, "Exists")}},
        {"[Visible]", {Object(), EventCheck(0, "Visible")}},
        {"[Collision]", {Object(), EventCheck(0, "Collision")}},
        {"[HideOnArea]", {Object(), EventCheck(0, "Hide")}},
        // A placed object made from a definition at a point. These two are written bare or
        // quoted as they came, as authors write them.
        {"[TempCreate]",
         {AsWritten(EventString(0, "Name")), AsWritten(EventString(1, "Define")), AsWritten(State(2, "X")),
          AsWritten(State(3, "Y")), AsWritten(State(4, "Z"))}},
        {"[Inertia]", {AsWritten(Object()), AsWritten(State(1, "X")), AsWritten(State(2, "Y")), AsWritten(State(3, "Z"))}},
    };
    return table;
}

const std::vector<EventKeyword>& EntityEventKeywords()
{
    // A longer string keeps the slots of its common start: [MoveEx] is the [Move] string plus two
    // checks, at check slots 0 and 1 and groups 10 and 11. Changing a letter in the middle
    // renumbers the later arguments of that kind and, if the length changes, the groups after it.
    static const std::vector<EventKeyword> table = {
        {"[AreaDisposeArrange]", EntityArguments("b")},
        {"[Move]", EntityArguments("nnnnnlqnnn")},
        {"[MoveEx]", EntityArguments("nnnnnlqnnnbb")},
        {"[ReflectAreaHit]", {}},
        {"[MoveReset]", {}},
        {"[MoveParameter]", EntityArguments("bb")},
        {"[Rotate]", EntityArguments("nnnnnnllq")},
        {"[SetPosition]", EntityArguments("nnn")},
        {"[State]", EntityArguments("bbbb")},
        {"[Alpha]", EntityArguments("nn")},
        {"[AmbientEx]", EntityArguments("nnnn")},
        {"[DemoAnimation]", EntityArguments("q")},
        {"[ActionWait]", {}},
        {"[SetChildFormation]", EntityArguments("q")},
        {"[MaxHp]", EntityArguments("q")},
        {"[Hp]", EntityArguments("q")},
        {"[AddHp]", EntityArguments("n")},
        {"[FaceImage]", EntityArguments("q")},
    };
    return table;
}
