/*
 * Builds two tables and hands them to the base form by reference: the category tags with their
 * type words, and the keyword rows. A row belongs to a category through its type word, which has
 * to equal the second string of a target entry. Each row then gives the keyword, its labelled
 * slots, and the sizes of the groups in which those slots are read; the sizes add up to the number
 * of slots. Small helpers make the common row shapes, and MakeKeywords puts the rows together in
 * order.
 */
#include "editor/CLivingControlConditionPropertyDlg.h"

namespace {

using Dlg = CCommonPropertyDlg;
using Keyword = CConditionPropertyDlg::ConditionKeyword;

const std::vector<const char*> kFullCompare = {"Equal", "NotEqual", "Less", "LessEqual", "More", "MoreEqual"};
// Used by [GetStateString] alone; the number and input keywords offer all six comparisons.
const std::vector<const char*> kShortCompare = {"Equal", "NotEqual"};
const std::vector<const char*> kCategories = {"Stand", "Jump", "Crowl", "Climb", "Swim"};
const std::vector<const char*> kInputKeys = {"Fore", "Back", "Right", "Left", "Act", "Jump", "Draw", "View"};
const std::vector<const char*> kTruth = {"TRUE", "FALSE"};

// A keyword with one check box.
Keyword CheckOnly(const char* keyword, const char* label)
{
    // The type word is fixed to "Owner", so a check box keyword of another category, such as
    // [IsUserInput], has to be written out in full.
    return {"Owner", {keyword, {Dlg::CheckSlot(0, label)}}, {1}};
}

// A number compared with a value of the owner.
Keyword Compared(const char* keyword, const char* label)
{
    // Slot numbers count within one kind of control, so the float slot and the list slot are both
    // number 0. The sizes {1, 1} make each a group of its own.
    return {"Owner", {keyword, {Dlg::FloatSlot(0, label), Dlg::ListSlot(0, "Compare", kFullCompare)}}, {1, 1}};
}

// The state keywords of one state category, their State slots opening `refType`'s picker.
void AddStateKeywords(std::vector<Keyword>& table, const char* type, int refType)
{
    // State and Value form one group of two and Compare a group of one: 2 + 1 covers the three
    // slots. Both string slots open the same picker.
    table.push_back({type,
                     {"[GetStateString]",
                      {Dlg::StringSlot(0, "State", refType), Dlg::StringSlot(1, "Value", refType),
                       Dlg::ListSlot(0, "Compare", kShortCompare)}},
                     {2, 1}});
    // Value is a float slot here, so its number starts again at 0, and each of the three slots is
    // its own group.
    table.push_back({type,
                     {"[GetStateFloat]",
                      {Dlg::StringSlot(0, "State", refType), Dlg::FloatSlot(0, "Value"),
                       Dlg::ListSlot(0, "Compare", kFullCompare)}},
                     {1, 1, 1}});
    table.push_back({type, {"[GetStateBool]", {Dlg::StringSlot(0, "State", refType), Dlg::CheckSlot(0, "True")}}, {1, 1}});
}

// A key of the player's input compared with a truth value.
Keyword InputKey(const char* keyword)
{
    // All three slots are lists, so their numbers run 0, 1, 2 where mixed kinds would each start
    // at 0.
    return {"Input",
            {keyword,
             {Dlg::ListSlot(0, "Key", kInputKeys), Dlg::ListSlot(1, "Value", kTruth),
              Dlg::ListSlot(2, "Compare", kFullCompare)}},
            {1, 1, 1}};
}

std::vector<Keyword> MakeKeywords()
{
    std::vector<Keyword> t;
    // "Entity" names no picker: its Ref... opens what an earlier keyword's slot opened.
    t.push_back({"Target",
                 {"[EntityDistance]",
                  {Dlg::StringSlot(0, "Entity"), Dlg::StringSlot(1, "Distance"),
                   Dlg::ListSlot(0, "Compare", kFullCompare)}},
                 {1, 1, 1}});

    // No slots, and so no group sizes either.
    t.push_back({"Owner", {"[OneShot]", {}}, {}});
    // The time is a string slot, which is why Compared, with its float slot, does not make this
    // row.
    t.push_back({"Owner",
                 {"[ActionTimePassed]", {Dlg::StringSlot(0, "TimePassed"), Dlg::ListSlot(0, "Compare", kFullCompare)}},
                 {1, 1}});
    t.push_back(Compared("[Hp]", "Hp"));
    t.push_back(CheckOnly("[IsSwitchArea]", "In"));
    // Two floats numbered 0 and 1 and one check box numbered 0, each read as a group of one.
    t.push_back({"Owner",
                 {"[IsWater]", {Dlg::FloatSlot(0, "fOffsetHeight"), Dlg::FloatSlot(1, "fHeight"), Dlg::CheckSlot(0, "In")}},
                 {1, 1, 1}});
    t.push_back(Compared("[InertialY]", "InertialY"));
    t.push_back(Compared("[InertialZ]", "InertialZ"));
    t.push_back(Compared("[InertialXZ]", "InertialXZ"));
    t.push_back(CheckOnly("[IsGround]", "Ground"));
    t.push_back(CheckOnly("[IsTouched]", "Touched"));
    t.push_back(CheckOnly("[IsCriff]", "Criff"));
    // Five keywords from here on share the label "Hang"; only the keyword text tells them apart.
    t.push_back(CheckOnly("[IsEnableJumpHang]", "Hang"));
    t.push_back(CheckOnly("[IsEnableCriffHang]", "Hang"));
    t.push_back(CheckOnly("[IsEnableHang]", "Hang"));
    t.push_back(CheckOnly("[IsEnableHangRoof]", "Hang"));
    t.push_back(CheckOnly("[IsEnableHangWall]", "Hang"));
    t.push_back(CheckOnly("[IsEnableClimb]", "Climb"));
    t.push_back({"Owner",
                 {"[IsEnableCriffUp]", {Dlg::FloatSlot(0, "FallHeight"), Dlg::CheckSlot(0, "EnableCriffUp")}},
                 {1, 1}});
    t.push_back(CheckOnly("[IsEnableSlip]", "EnableSlip"));
    // The area is read whole or not at all.
    t.push_back({"Owner",
                 {"[IsEnableSpace]",
                  {Dlg::CheckSlot(0, "EnableSpace"), Dlg::FloatSlot(0, "CenterOffsetX"), Dlg::FloatSlot(1, "CenterOffsetY"),
                   Dlg::FloatSlot(2, "CenterOffsetZ"), Dlg::FloatSlot(3, "AreaSizeX"), Dlg::FloatSlot(4, "AreaSizeY"),
                   Dlg::FloatSlot(5, "AreaSizeZ")}},
                 {1, 6}});
    t.push_back(CheckOnly("[IsEnablePush]", "EnablePush"));
    t.push_back(CheckOnly("[IsEnablePull]", "EnablePull"));
    t.push_back({"Owner", {"[IsAction]", {Dlg::ListSlot(0, "Action", kCategories)}}, {1}});
    t.push_back({"Owner",
                 {"[IsCheat]", {Dlg::StringSlot(0, "strCheat", Dlg::kRefSwitch), Dlg::CheckSlot(0, "bEnable")}},
                 {1, 1}});
    t.push_back({"Owner",
                 {"[Grip]", {Dlg::FloatSlot(0, "FallHeight"), Dlg::ListSlot(0, "Compare", kFullCompare)}},
                 {1, 1}});

    // The two calls add the same three keywords under different type words, six rows in all, so a
    // keyword alone does not identify a row: the type word is needed too.
    AddStateKeywords(t, "MissionState", Dlg::kRefMissionState);
    AddStateKeywords(t, "LivingState", Dlg::kRefLivingState);

    t.push_back(InputKey("[Press]"));
    t.push_back(InputKey("[Edge]"));
    t.push_back(InputKey("[UpEdge]"));
    t.push_back({"Input", {"[IsUserInput]", {Dlg::CheckSlot(0, "Enable")}}, {1}});
    return t;
}

}  // namespace

const std::vector<CConditionPropertyDlg::ConditionTarget>& CLivingControlConditionPropertyDlg::LivingTargets()
{
    static const std::vector<ConditionTarget> targets = {
        {"<Target>", "Target"},         {"<Owner>", "Owner"}, {"<MissionState>", "MissionState"},
        {"<LivingState>", "LivingState"}, {"<Input>", "Input"},
    };
    return targets;
}

const std::vector<CConditionPropertyDlg::ConditionKeyword>& CLivingControlConditionPropertyDlg::LivingKeywords()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. That call has to come after this file's constant lists are initialised, since the
    // rows are made from them.
    static const std::vector<ConditionKeyword> keywords = MakeKeywords();
    return keywords;
}

CLivingControlConditionPropertyDlg::CLivingControlConditionPropertyDlg(CWnd* parent) : CConditionPropertyDlg(parent) {}
