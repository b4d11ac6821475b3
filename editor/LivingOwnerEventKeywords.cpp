// The keywords of a living control's "<Target>" and "<Owner>" events.

#include "editor/EventKeywordTables.h"

namespace {

using Dlg = CCommonPropertyDlg;

// Provides the argument layouts for a living control's target and owner keywords as two separate
// tables, each created when first asked for. The short wrappers pass no group number; the nesting
// given to InGroups expresses the grouping instead. Texts, floats, checks and lists are numbered
// independently, so a keyword can use slot 0 of several kinds at once.
EventArgument Float(int slot, const char* label) { return EventFloat(slot, label); }
EventArgument Check(int slot, const char* label) { return EventCheck(slot, label); }
// Takes the reference type as a parameter, because owner keywords draw on several: custom, text,
// sound, living state and mission state.
EventArgument Picked(int slot, const char* label, int refType) { return EventStringRef(slot, label, refType); }

}  // namespace

const std::vector<EventKeyword>& LivingTargetEventKeywords()
{
    // In [Targeting] the float and the list are both at slot 0 without clashing, since they are of
    // different kinds. The list offers "Near" as its one choice.
    static const std::vector<EventKeyword> table = {
        {"[Targeting]", InGroups({{Float(0, "Range")}, {EventList(0, "Compare", {"Near"})}})},
        {"[UnTargeting]", {}},
        {"[RegistHome]", {}},
        {"[ItemDistance]", InGroups({{EventStringRefKept(0, "toVariable")}, {Float(0, "Range")}})},
    };
    return table;
}

const std::vector<EventKeyword>& LivingOwnerEventKeywords()
{
    // Slots keep counting across inner lists: [Fire] puts each float in a list of its own, yet
    // they run from 0 to 3. [SetCollision] holds six floats in a single inner list, offsets at 0
    // to 2 and sizes at 3 to 5. Regrouping arguments therefore does not call for renumbering them,
    // but inserting one of the same kind in the middle does.
    static const std::vector<EventKeyword> table = {
        {"[Continue]", {}},
        {"[MotionContinue]", {}},
        {"[ChangeAction]", InGroups({{Picked(0, "Action", Dlg::kRefCustom)}})},
        {"[JudgeAction]", InGroups({{Picked(0, "Action", Dlg::kRefCustom)}})},
        {"[DemoExecute]", InGroups({{Picked(0, "Demo", Dlg::kRefText)}})},
        {"[Fire]",
         InGroups({{EventList(0, "Bullet", {"Bullet", "Cannon", "Laser"})},
                   {Float(0, "Speed")},
                   {Float(1, "LifeTime")},
                   {Float(2, "Power")},
                   {Float(3, "Dispersion")}})},
        {"[Play3DSoundEx]", InGroups({{Picked(0, "Sound", Dlg::kRefSound)}, {Float(0, "Power")}})},
        {"[PlaySound]", InGroups({{Picked(0, "Sound", Dlg::kRefSound)}})},
        {"[SetCollision]",
         InGroups({{Float(0, "OffsetX"), Float(1, "OffsetY"), Float(2, "OffsetZ"), Float(3, "SizeX"), Float(4, "SizeY"),
                    Float(5, "SizeZ")}})},
        {"[SetCollisionEx]",
         InGroups({{Picked(0, "Width", Dlg::kRefLivingState), Picked(1, "Height", Dlg::kRefLivingState)}})},
        {"[ModelScale]", InGroups({{Float(0, "Scale")}})},
        {"[Wait]", InGroups({{Float(0, "Time")}})},
        {"[Dead]", {}},
        {"[PlayerInput]", InGroups({{Check(0, "Enable")}})},
        {"[SWPush]", {}},
        {"[Shadow]", InGroups({{Check(0, "Shadow")}})},
        {"[Immotal]", InGroups({{Check(0, "Immotal")}})},
        {"[Ghost]", InGroups({{Check(0, "Ghost")}})},
        {"[Invisible]", InGroups({{Check(0, "Invisible")}})},
        {"[CockpitParts]",
         InGroups({{EventString(0, "Parts")}, {Float(0, "OffsetX")}, {Float(1, "OffsetY")}, {Float(2, "OffsetZ")}})},
        {"[MaxHp]", InGroups({{Picked(0, "fMaxHp", Dlg::kRefMissionState)}})},
        {"[Hp]", InGroups({{Picked(0, "fHp", Dlg::kRefMissionState)}})},
        {"[AddHp]", InGroups({{Float(0, "HpRatio")}})},
        {"[Damage]", InGroups({{Picked(0, "Damage", Dlg::kRefMissionState)}})},
        {"[DistanceTransparent]", InGroups({{Check(0, "DistanceTransparent")}})},
        {"[CameraReset]", {}},
        {"[Rename]", InGroups({{EventString(0, "NewName")}})},
    };
    return table;
}
