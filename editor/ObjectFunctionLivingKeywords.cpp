// The keywords of an object function's "<Living>", "<Mission>" and "<Sound>" events. The
// camera position, the item count and the state operands are texts, written quoted as typed,
// so that the run-time reader can look them up as mission-state names.

#include "editor/EventKeywordTables.h"

namespace {

using Dlg = CCommonPropertyDlg;

EventArgument StateName(int slot, const char* label)
{
    return EventStringRef(slot, label, Dlg::kRefMissionState);
}

std::vector<EventArgument> Powers()
{
    return {EventFloat(0, "fXPower"), EventFloat(1, "fYPower"), EventFloat(2, "fZPower")};
}

std::vector<EventArgument> Wave()
{
    // The wave is named through the state picker, as the sound keywords always offered it.
    return {StateName(0, "strWave"), EventFloat(0, "fPower")};
}

}  // namespace

const std::vector<EventKeyword>& ObjectFunctionLivingKeywords()
{
    static const std::vector<EventKeyword> table = {
        {"[Attack]", {EventFloat(0, "fDamagePower")}},
        {"[Force]", Powers()},
        {"[ForceEx]", InGroups({Powers(), {EventCheck(0, "bConstant")}})},
        {"[DemoEffect]", {EventStringRef(0, "strDemoEffect", Dlg::kRefText)}},
    };
    return table;
}

const std::vector<EventKeyword>& ObjectFunctionMissionKeywords()
{
    static const std::vector<EventKeyword> table = [] {
        std::vector<EventKeyword> t = {
            {"[Mission]", {EventStringRef(0, "strFunction", Dlg::kRefMission), EventCheck(0, "bEnable")}},
            {"[MissionState]", {StateName(0, "Key"), StateName(1, "Value")}},
            {"[LoadMission]",
             {EventStringRef(0, "Mission", Dlg::kRefMission), EventStringRef(1, "File", Dlg::kRefText)}},
            // A request is any text the object's owner reacts to: there is nothing to pick from.
            {"[Command]", {EventStringDeadRef(0, "strRequest")}},
            {"[StoreTmpPosition]", {}},
            {"[AddStateFloat]", {StateName(0, "Dst"), StateName(1, "Src1"), StateName(2, "Src2")}},
            // The count is read through the state store, so its picker is the state picker.
            {"[ItemGet]", {EventStringRef(0, "Item", Dlg::kRefItem), StateName(1, "Count")}},
            {"[SystemSave]", {}},
            {"[FixedCamera]",
             InGroups({{EventCheck(0, "bEnable")}, {StateName(0, "X"), StateName(1, "Y"), StateName(2, "Z")}})},
        };
        t.front().leadingBlank = true;
        return t;
    }();
    return table;
}

const std::vector<EventKeyword>& ObjectFunctionSoundKeywords()
{
    static const std::vector<EventKeyword> table = {
        {"[Play3DSound]", Wave()},
        {"[Play3DSoundLoop]", Wave()},
        {"[Stop3DSoundLoop]", {}},
    };
    return table;
}
