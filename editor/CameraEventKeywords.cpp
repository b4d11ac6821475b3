// The keywords of "<Camera>" events.

#include "editor/EventKeywordTables.h"

namespace {

using Dlg = CCommonPropertyDlg;

// Three numbers in float slots 0 to 2, read as one group: a line with only two of them fills none.
// The group can be raised when something else comes first on the line.
std::vector<EventArgument> Xyz(int group = 0)
{
    return {EventFloat(0, "X", group), EventFloat(1, "Y", group), EventFloat(2, "Z", group)};
}

// A name followed by a position. Text and float slots are numbered separately, so the name and X
// both use slot 0. The name is group 0 and the position group 1, so a line with a name and two
// numbers still gives the name.
std::vector<EventArgument> NamedXyz(const char* label, int refType)
{
    std::vector<EventArgument> arguments = {EventStringRef(0, label, refType, 0)};
    for (EventArgument& a : Xyz(1))
        arguments.push_back(a);
    return arguments;
}

std::vector<EventArgument> Path()
{
    EventArgument speed = EventFloat(6, "Speed", 1);
    // A line of six numbers leaves the speed at -1, and a seventh number replaces it. The speed
    // needs its own group for this; in group 0 a line without it would not be read at all.
    speed.hasPreset = true;
    speed.preset = -1.0f;
    return {EventFloat(0, "posX"), EventFloat(1, "posY"), EventFloat(2, "posZ"), EventFloat(3, "vX"),
            EventFloat(4, "vY"),   EventFloat(5, "vZ"),   speed};
}

}  // namespace

// Built on the first call and kept for the run, so references into it stay valid.
const std::vector<EventKeyword>& CameraEventKeywords()
{
    static const std::vector<EventKeyword> table = [] {
        // The order of the arguments is their order on the line. "[FixedCamera]" takes its
        // coordinates as texts with a mission state reference, not as floats, and reads them as
        // group 1 after the check. A row that gives an older spelling must also spell out the
        // `offered` value before it, since the fields are filled by position.
        std::vector<EventKeyword> t = {
            {"[TargetCamera]", {EventStringRef(0, "Entity", Dlg::kRefEntity)}},
            {"[TargetLookAtGimmick]", {EventStringRef(0, "Living", Dlg::kRefEntity)}},
            {"[TargetLookAtObject]", {EventStringRef(0, "Object", Dlg::kRefFurniture)}},
            {"[TargetEyeOffset]", Xyz()},
            {"[TargetEyeRotate]",
             {EventFloat(0, "Distance"), EventFloat(1, "RotateStart"), EventFloat(2, "RotateSpeed"),
              EventFloat(3, "Height")}},
            {"[LookAtPos]", Xyz()},
            {"[TargetLookAtGimmickPos]", NamedXyz("Entity", Dlg::kRefEntity)},
            {"[TargetLookAtObjectPos]", NamedXyz("Furniture", Dlg::kRefFurniture)},
            {"[TargetLookAtPos]", Xyz()},
            {"[LookAtApply]", {}},
            {"[EyePos]", Xyz()},
            {"[TargetEyeGimmickPos]", NamedXyz("Entity", Dlg::kRefEntity)},
            {"[TargetEyeObjectPos]", NamedXyz("Furniture", Dlg::kRefFurniture)},
            {"[TargetEyePos]", Xyz()},
            {"[EyeApply]", {}},
            {"[MoveType]", {EventList(0, "MoveType", {"Slowdown", "Uniform", "Stop"})}},
            {"[Speed]", {EventFloat(0, "LookAt Speed"), EventFloat(1, "Eye Speed")}},
            {"[LookAtSpeed]", {EventFloat(0, "LookAt Speed"), EventFloat(1, "TimeSpan")}},
            {"[EyeSpeed]", {EventFloat(0, "Eye Speed"), EventFloat(1, "TimeSpan")}},
            {"[ActionWait]", {}},
            {"[LookAtResetPath]", {}},
            {"[LookAtSetPath]", Path()},
            {"[LookAtLoopPath]", {EventCheck(0, "Frame")}},
            {"[EyeResetPath]", {}},
            {"[EyeSetPath]", Path()},
            {"[EyeLoopPath]", {EventCheck(0, "Frame")}},
            // The game shakes the camera on "[CameraVibration]"; lines written by older
            // editors as "[Vibration]" are read and written again under that keyword.
            {"[CameraVibration]",
             {EventStringRefKept(0, "fStartWidth"), EventStringRefKept(1, "fEndWidth"),
              EventStringRefKept(2, "fTimeLength")},
             true,
             "[Vibration]"},
            {"[FixedCamera]",
             {EventCheck(0, "bEnable", 0), EventStringRef(0, "X", Dlg::kRefMissionState, 1),
              EventStringRef(1, "Y", Dlg::kRefMissionState, 1), EventStringRef(2, "Z", Dlg::kRefMissionState, 1)}},
            // Waits as "[ActionWait]" does; the flag lets a key skip the wait.
            {"[ActionWaitEx]", {EventCheck(0, "Skip")}},
        };
        return t;
    }();
    return table;
}
