// The keywords of an object function's "<Visible>" events. The direction and interval texts
// of "[Particle]" are strings, so that they may name mission states; their Ref... buttons have
// always opened the texture dialog.

#include "editor/EventKeywordTables.h"

namespace {

using Dlg = CCommonPropertyDlg;

// Assembles the argument layouts for an object function's visual keywords and keeps them in one
// constant table, built on the first call. Related keywords grow from a common base: a helper
// makes the basic argument list, and the extended variants append to their own copy. Because
// appended arguments carry fixed slot numbers, a float added to a base layout means renumbering
// the floats in the variants that extend it.
EventArgument Texture(int slot, const char* label)
{
    return EventStringRef(slot, label, Dlg::kRefTexture);
}

// Returns a reference to one shared list, built once; callers that need more types must copy it
// first.
const std::vector<const char*>& EffectTypes()
{
    static const std::vector<const char*> types = {"Burn",   "Thunder",    "Shrink", "Splash",
                                                   "Panel",  "Tinkerbell", "Ripple", "Diffuse"};
    return types;
}

std::vector<const char*> EffectTypesEx2()
{
    // This makes a copy, so the two types added below appear for [EffectEx2] alone, and [Effect]
    // and [EffectEx] keep the eight basic ones.
    std::vector<const char*> types = EffectTypes();
    types.push_back("Dialog");
    types.push_back("Attack");
    return types;
}

// Uses list slot 0, text slot 0 and float slots 0 to 4, which leaves float slot 5 as the first
// free one for the extended variants.
std::vector<EventArgument> Effect(std::vector<const char*> types)
{
    return {EventList(0, "Type", std::move(types)), Texture(0, "strTexture"), EventFloat(0, "fScale"),
            EventFloat(1, "fOffsetX"),              EventFloat(2, "fOffsetY"), EventFloat(3, "fOffsetZ"),
            EventFloat(4, "fInterval")};
}

std::vector<EventArgument> EffectEx()
{
    std::vector<EventArgument> arguments = Effect(EffectTypes());
    // fR is at float slot 5 here but at 6 in EffectEx2(), where fRandomInterval comes first and
    // takes 5. The two layouts are not interchangeable after fInterval.
    arguments.push_back(EventFloat(5, "fR"));
    return arguments;
}

std::vector<EventArgument> EffectEx2()
{
    std::vector<EventArgument> arguments = Effect(EffectTypesEx2());
    arguments.push_back(EventFloat(5, "fRandomInterval"));
    arguments.push_back(EventFloat(6, "fR"));
    return arguments;
}

std::vector<EventArgument> Backlight()
{
    return {EventFloat(0, "fScale"), EventFloat(1, "fColorR"), EventFloat(2, "fColorG"), EventFloat(3, "fColorB")};
}

// Extends Backlight(), whose scale and color use float slots 0 to 3, so the alpha and time
// continue at 4 and 5.
std::vector<EventArgument> BacklightFade()
{
    std::vector<EventArgument> arguments = Backlight();
    arguments.push_back(EventFloat(4, "fAlpha"));
    arguments.push_back(EventFloat(5, "fTime"));
    return arguments;
}

std::vector<EventArgument> Particle()
{
    // The first inner list is all texts, at slots 0 to 5, including the two intervals; the second
    // is all floats, which start again at 0 and run to 8. Moving a value from one list to the
    // other changes its kind and shifts the slots that follow it in both.
    return InGroups({{Texture(0, "Texture"), Texture(1, "DirX"), Texture(2, "DirY"), Texture(3, "DirZ"),
                      Texture(4, "fInterval"), Texture(5, "fRandomInterval")},
                     {EventFloat(0, "fStartScale"), EventFloat(1, "fR"), EventFloat(2, "fDiffuse"),
                      EventFloat(3, "fInScale"), EventFloat(4, "fLiveScale"), EventFloat(5, "fOutScale"),
                      EventFloat(6, "fInTimeSpan"), EventFloat(7, "fLiveTimeSpan"), EventFloat(8, "fOutTimeSpan")},
                     {EventCheck(0, "AddMarge")}});
}

// The floats run on across the first two inner lists, offsets at 0 to 2, then degree and speed at
// 3 and 4, while the checks start at 0.
std::vector<EventArgument> Spin()
{
    return InGroups({{EventFloat(0, "fOffsetX"), EventFloat(1, "fOffsetY"), EventFloat(2, "fOffsetZ")},
                     {EventFloat(3, "fDegree"), EventFloat(4, "fSpeed")},
                     {EventCheck(0, "bSync"), EventCheck(1, "bRelative")}});
}

}  // namespace

const std::vector<EventKeyword>& ObjectFunctionVisibleKeywords()
{
    // [Texture] takes a plain text, whereas [BacklightTexture] uses the Texture() helper and so
    // carries the texture reference type. [AmbientEx] has a speed as its fourth float, after the
    // colors at 0 to 2.
    static const std::vector<EventKeyword> table = {
        {"[Visible]", {EventCheck(0, "bVisible")}},
        {"[Backlight]", Backlight()},
        {"[BacklightBlink]", {EventFloat(0, "Power"), EventFloat(1, "Interval"), EventFloat(2, "Rotate")}},
        {"[BacklightFade]", BacklightFade()},
        {"[BacklightTexture]", {Texture(0, "strTexture")}},
        {"[Effect]", Effect(EffectTypes())},
        {"[EffectEx]", EffectEx()},
        {"[EffectEx2]", EffectEx2()},
        {"[Particle]", Particle()},
        {"[RemoveAllEffect]", {}},
        {"[Alpha]", {EventFloat(0, "fAlpha"), EventFloat(1, "fTime")}},
        {"[Ambient]",
         InGroups({{EventCheck(0, "bAddMarge"), EventCheck(1, "bAmbient")},
                   {EventFloat(0, "fR"), EventFloat(1, "fG"), EventFloat(2, "fB")}})},
        {"[AmbientEx]", {EventFloat(0, "fR"), EventFloat(1, "fG"), EventFloat(2, "fB"), EventFloat(3, "fSpeed")}},
        {"[PickupAmbient]", {}},
        {"[SpinX]", Spin()},
        {"[SpinY]", Spin()},
        {"[SpinZ]", Spin()},
        {"[SpinComfirm]", {}},
        {"[PresetItemAmbient]",
         InGroups({{EventCheck(0, "m_bItemTransparent"), EventCheck(1, "m_bItemAreaDisposeArrange"),
                    EventCheck(2, "m_bItemReflectAmbient"), EventCheck(3, "m_bItemReflectShade"),
                    EventCheck(4, "m_bItemAddMarge"), EventCheck(5, "m_bItemAmbientUse")},
                   {EventFloat(0, "fColorR"), EventFloat(1, "fColorG"), EventFloat(2, "fColorB")}})},
        {"[ItemAmbient]", {}},
        {"[Texture]", {EventString(0, "Texture")}},
    };
    return table;
}
