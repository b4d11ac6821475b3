// The keywords of a living control's "<Move>" events.

#include "editor/EventKeywordTables.h"

namespace {

using Dlg = CCommonPropertyDlg;

// Describes the arguments of movement keywords in a table built on the first call and shared
// afterwards. Axis values are texts with the living-state reference type, so they count in the
// text slots, apart from the floats and checks beside them. Two helpers return the axis layouts
// that several keywords share, and an edit to one of them changes all the keywords built from it.
EventArgument LivingState(int slot, const char* label)
{
    return EventStringRef(slot, label, Dlg::kRefLivingState);
}

std::vector<EventArgument> XYZAndScreen()
{
    return InGroups({{LivingState(0, "X"), LivingState(1, "Y"), LivingState(2, "Z")}, {EventCheck(0, "bScreen")}});
}

// Z takes text slot 1 here, not 2 as in XYZAndScreen(), because slots follow the arguments present
// and not the axis.
std::vector<EventArgument> XZAndScreen()
{
    return InGroups({{LivingState(0, "X"), LivingState(1, "Z")}, {EventCheck(0, "bScreen")}});
}

}  // namespace

const std::vector<EventKeyword>& LivingMoveEventKeywords()
{
    // [TurnToTarget] has texts at slots 0 and 1 and a float at slot 0, each in its own inner list.
    // [SetPosition] takes plain floats, unlike the inertia keywords, whose axes are state texts.
    static const std::vector<EventKeyword> table = {
        {"[Inertia]", XYZAndScreen()},
        {"[InertiaEx]", XYZAndScreen()},
        {"[InertiaXZ]", XZAndScreen()},
        {"[InertiaY]", InGroups({{LivingState(0, "Y")}})},
        {"[AddInertia]", XYZAndScreen()},
        {"[AddInertiaConstant]", XYZAndScreen()},
        {"[AddInertiaConstantGroundXZ]", XZAndScreen()},
        {"[Grip]", {}},
        {"[Gravity]", {}},
        {"[Turn]", InGroups({{LivingState(0, "Speed")}})},
        {"[TurnToScreen]", InGroups({{EventFloat(0, "Degree"), EventFloat(1, "Speed")}})},
        {"[TurnToTarget]",
         InGroups({{LivingState(0, "strTarget")}, {LivingState(1, "fDispersion")}, {EventFloat(0, "Speed")}})},
        {"[BarrierFreeUp]", {}},
        {"[BarrierFreeDown]", {}},
        {"[BarrierFreeFore]", {}},
        {"[HangPointDown]", {}},
        {"[WaterBuoyancy]", InGroups({{EventFloat(0, "fHeight"), EventFloat(1, "fSpeed")}})},
        {"[CriffUp]", {}},
        {"[ReflectWallPosture]", {}},
        {"[ReflectSlip]", {}},
        {"[InertiaReflectFloor]", {}},
        {"[SetPosition]", InGroups({{EventFloat(0, "fX"), EventFloat(1, "fY"), EventFloat(2, "fZ")}})},
        {"[ReflectSlopeJump]", InGroups({{EventStringRef(0, "fPower", Dlg::kRefMissionState)}})},
        {"[Push]", {}},
        {"[Pull]", {}},
        {"[ReflectSlipFall]", InGroups({{EventCheck(0, "Reflect")}})},
        {"[FixYPosture]", InGroups({{EventCheck(0, "FixYPosture")}})},
        {"[FixPosture]", InGroups({{EventCheck(0, "FixPosture")}})},
    };
    return table;
}
