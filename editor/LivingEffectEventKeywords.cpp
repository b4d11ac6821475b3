// The keywords of a living control's "<Effect>" events.

#include "editor/EventKeywordTables.h"

namespace {

using Dlg = CCommonPropertyDlg;

// Builds one constant table on the first call, pairing effect keywords with their argument slots,
// and returns a reference to that same table on later calls. Slots are counted separately for
// texts, floats and checks, so a text and a float can both sit at slot 0. The two helpers give
// text arguments a reference type, and the inner lists passed to InGroups mark which arguments
// belong together.
EventArgument Effect() { return EventStringRef(0, "Effect", Dlg::kRefMaterialEffect); }
// Takes text slot 0, so texts that follow it start at slot 1, as LivingName and DemoFile do.
// [ActionSubParts] uses a plain text for its SubPartsName instead, with no reference type.
EventArgument SubParts() { return EventStringRef(0, "SubPartsName", Dlg::kRefEntity); }

}  // namespace

const std::vector<EventKeyword>& LivingEffectEventKeywords()
{
    // An argument's place in its entry is not its slot: [AddSubParts] lists texts 0, 1 and 2, then
    // three floats that begin again at 0.
    static const std::vector<EventKeyword> table = {
        {"[MaterialEffectGround]", InGroups({{Effect()}, {EventFloat(0, "Scale")}})},
        {"[MaterialEffectGroundEx]",
         InGroups({{Effect()},
                   {EventFloat(0, "Scale")},
                   {EventFloat(1, "fOffsetX")},
                   {EventFloat(2, "fOffsetY")},
                   {EventFloat(3, "fOffsetZ")}})},
        {"[Alpha]", InGroups({{EventFloat(0, "Alpha"), EventFloat(1, "Time")}})},
        {"[Illusion]", InGroups({{EventCheck(0, "Illusion")}})},
        {"[Speed]", InGroups({{EventFloat(0, "Speed")}})},
        {"[AddSubParts]",
         InGroups({{SubParts(), EventString(1, "LivingName"), EventString(2, "TargetParts")},
                   {EventFloat(0, "OffsetX")},
                   {EventFloat(1, "OffsetY")},
                   {EventFloat(2, "OffsetZ")}})},
        {"[RemoveSubParts]", InGroups({{SubParts()}})},
        {"[RemoveAllSubParts]", {}},
        {"[ActionSubParts]", InGroups({{EventString(0, "SubPartsName"), EventString(1, "Action")}})},
        {"[SubPartsState]",
         InGroups({{EventString(0, "SubPartsState"), EventString(1, "Key"), EventString(2, "Value")}})},
        {"[AddDemoEffect]", InGroups({{EventStringRef(0, "DemoFile", Dlg::kRefText)}})},
        {"[CameraVibration]",
         InGroups({{EventStringRefKept(0, "StartWidth"), EventStringRefKept(1, "EndWidth"),
                    EventStringRefKept(2, "TimeSpan")}})},
        // Offered with no slots: the game does nothing with it, and a line of it is kept.
        {"[FixedCamera]", {}, true, nullptr, nullptr, false},
        {"[ShadowEx]", InGroups({{EventCheck(0, "bShadow"), EventCheck(1, "bSimplwShadow")}})},
        {"[RootModel]", InGroups({{EventStringRefKept(0, "RootModel")}})},
        {"[FollowView]", {}},
        // The time factor of each posture.
        {"[BaseSpeed]",
         InGroups({{EventFloat(0, "Stand"), EventFloat(1, "Jump"), EventFloat(2, "Crawl"), EventFloat(3, "Climb"),
                    EventFloat(4, "Swim")}})},
        {"[DemoSubParts]", InGroups({{SubParts(), EventStringRef(1, "DemoFile", Dlg::kRefText)}})},
    };
    return table;
}
