// The keywords of a living control's "<MissionState>" and "<LivingState>" events: one layout
// for both tags, whose own state slots open the tag's state picker. Each tag lists the
// keywords its event knows; the others are still laid out and written when typed.

#include "editor/EventKeywordTables.h"

namespace {

using Dlg = CCommonPropertyDlg;

std::vector<EventKeyword> StateTable(int ownRefType, bool mission)
{
    const auto own = [ownRefType](int slot, const char* label) { return EventStringRef(slot, label, ownRefType); };
    const std::vector<EventArgument> threeKeys = InGroups({{own(0, "DstKey"), own(1, "SrcKeyA"), own(2, "SrcKeyB")}});
    const std::vector<EventArgument> randomRange =
        InGroups({{own(0, "Key"), EventFloat(0, "Min"), EventFloat(1, "Max")}});
    return {
        {"[SetStateString]", InGroups({{own(0, "State"), own(1, "Value")}})},
        {"[AddStateFloat]", threeKeys},
        {"[SubStateFloat]", threeKeys},
        {"[MulStateFloat]", threeKeys},
        {"[DevStateFloat]", threeKeys},
        {"[SetStateRandomFloat]", randomRange},
        {"[SetStateRandomInt]", randomRange},
        {"[SetStateFromLivingState]",
         InGroups({{EventStringRef(0, "Mission DstKey", Dlg::kRefMissionState),
                    EventStringRef(1, "Living SrcKey", Dlg::kRefLivingState)}}),
         mission},
        {"[SetStateFromHp]", InGroups({{EventStringRef(0, "Mission DstKey", Dlg::kRefMissionState)}}), mission},
        {"[SetStateFromMissionState]",
         InGroups({{EventStringRef(0, "Living DstKey", Dlg::kRefLivingState),
                    EventStringRef(1, "Mission SrcKey", Dlg::kRefMissionState)}}),
         !mission},
        {"[SateUpdateFallPower]", {}, !mission},
        // Written bare or quoted as they came, as authors write them.
        {"[SetStateFloat]", InGroups({{AsWritten(own(0, "State")), AsWritten(own(1, "Value"))}})},
        {"[SetStateBool]", InGroups({{AsWritten(own(0, "State")), AsWritten(own(1, "Value"))}})},
        // The living's position or facing, into the variables key(x), key(y) and key(z).
        {"[StorePosition]", InGroups({{EventStringRef(0, "Mission Key", Dlg::kRefMissionState)}}), mission},
        {"[StorePosture]", InGroups({{EventStringRef(0, "Mission Key", Dlg::kRefMissionState)}}), mission},
    };
}

}  // namespace

const std::vector<EventKeyword>& LivingMissionStateEventKeywords()
{
    static const std::vector<EventKeyword> table = StateTable(Dlg::kRefMissionState, true);
    return table;
}

const std::vector<EventKeyword>& LivingLivingStateEventKeywords()
{
    static const std::vector<EventKeyword> table = StateTable(Dlg::kRefLivingState, false);
    return table;
}
