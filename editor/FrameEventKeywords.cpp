// The keywords of "<Frame>" events.

#include "editor/EventKeywordTables.h"

#include <utility>

namespace {

using Dlg = CCommonPropertyDlg;

// A text slot whose Ref... button is set to the mission state. It takes no group, so the keys of a
// row are read together with the other arguments of group 0, or not at all.
EventArgument StateKey(int slot, const char* label)
{
    return EventStringRef(slot, label, Dlg::kRefMissionState);
}

// Marks an argument to keep the quotes, or lack of them, that the line had. It wraps lists as well
// as texts, as the operators of the jump rows show. Checks such as "Loop" are left unwrapped,
// because the mark concerns only text and list values.
EventArgument Text(EventArgument argument)
{
    return AsWritten(std::move(argument));
}

// The label a jump goes to: the text between the colons of a ":label:" line.
EventArgument JumpLabel()
{
    // Takes text slot 0, so further texts in a jump row start at slot 1. In ":JumpIfString" A and
    // B use text slots 1 and 2, while the operator is list slot 0, because lists are counted on
    // their own.
    return Text(EventString(0, "Label"));
}

// Shortens rows made of numbers alone. The labels must stand in line order, since each gets the
// next float slot: {"R", "G", "B", "Alpha"} fills slots 0 to 3. All share group 0, so a colour
// line with just three numbers fills none of them. A row with an optional number has to be written
// out with groups instead.
std::vector<EventArgument> Floats(std::initializer_list<const char*> labels)
{
    std::vector<EventArgument> arguments;
    int slot = 0;
    for (const char* label : labels)
        arguments.push_back(EventFloat(slot++, label));
    return arguments;
}

}  // namespace

// Arguments a line may lack sit in a later group than the required ones. "[FrameArea]" reads its
// four edges as group 0 and the two inner spans as group 1, so a line of four or five numbers
// gives the edges alone and one of six gives everything. "[AddPrivateFont]" does the same with its
// two checks after ten required values. Adding a new argument to group 0 would stop older, shorter
// lines from being read.
const std::vector<EventKeyword>& FrameEventKeywords()
{
    // Slot numbers count per kind of control, while the order in a row is the order on the line.
    // In "[AddStorm]" float slots 0 to 5 come first, then text slots 1 to 4, then float slots 6 to
    // 8. Moving an entry therefore changes how lines are read and written, whereas changing its
    // slot number only moves it in the form. Two arguments of the same kind in one row must not
    // share a slot number.
    static const std::vector<EventKeyword> table = {
        {"[TimeWait]", {EventFloat(0, "Time")}},
        {"[TimeWaitEx]", {EventFloat(0, "Time"), EventCheck(0, "Abort")}},
        {"[FrameVisible]", {EventCheck(0, "Frame"), EventCheck(1, "Text"), EventCheck(2, "Image")}},
        {"[FrameArea]",
         {EventFloat(0, "Left"), EventFloat(1, "Top"), EventFloat(2, "Right"), EventFloat(3, "Bottom"),
          EventFloat(4, "InnerSpanX", 1), EventFloat(5, "InnerSpanY", 1)}},
        {"[Texture]", {EventStringRef(0, "Texture", Dlg::kRefTexture)}},
        {"[FrameColor]", Floats({"R", "G", "B", "Alpha"})},
        {"[Text]", {EventString(0, "Text")}},
        {"[TextColor]", Floats({"ColorR", "ColorG", "ColorB"})},
        {"[TextScale]", Floats({"Scale", "Pitch", "RubyScale"})},
        {"[TextAlign]", {EventList(0, "Align", {"DT_LEFT", "DT_CENTER", "DT_RIGHT"})}},
        {"[ImageSet]",
         {EventStringNoRef(0, "LayerName"), EventStringRef(1, "Texture", Dlg::kRefTexture),
          EventFloat(0, "DstCenterX"), EventFloat(1, "DstCenterY"), EventFloat(2, "Scale"), EventFloat(3, "Alpha"),
          EventFloat(4, "Rotate"), EventFloat(5, "Time"), EventCheck(0, "Aspect Width")}},
        {"[ImageMorph]",
         {EventStringNoRef(0, "LayerName"), EventFloat(0, "DstCenterX"), EventFloat(1, "DstCenterY"),
          EventFloat(2, "Scale"), EventFloat(3, "Alpha"), EventFloat(4, "Time")}},
        {"[ImageRotate]", {EventStringNoRef(0, "LayerName"), EventFloat(0, "Rotate"), EventFloat(1, "Time")}},
        {"[ImageReverse]", {EventStringNoRef(0, "LayerName"), EventCheck(0, "Reverse")}},
        {"[ImageZOrder]",
         {EventStringNoRef(0, "Name"), EventList(0, "ZOrder to", {"Top", "Up", "Down", "Bottom"})}},
        {"[ImageRemove]", {EventStringNoRef(0, "Name")}},
        // The model's Ref... is there but has nothing to open.
        {"[ModelSet]",
         {EventStringNoRef(0, "LayerName"), EventStringRef(1, "Texture", Dlg::kRefTexture),
          EventStringDeadRef(2, "Model"), EventFloat(0, "DstCenterX"), EventFloat(1, "DstCenterY"),
          EventFloat(2, "DstCenterZ"), EventFloat(3, "Scale"), EventFloat(4, "Alpha"), EventFloat(5, "Rotate"),
          EventFloat(6, "Time")}},
        {"[ModelRemove]", {EventStringNoRef(0, "Name")}},
        {"[SoundEffect]", {EventStringRef(0, "wave", Dlg::kRefSound)}},
        {"[BGMPlay]", {EventStringRef(0, "mp3", Dlg::kRefSound)}},
        {"[BGMFadeOut]", {EventFloat(0, "Time")}},
        {"[DirectionalLight]", Floats({"X", "Y", "Z"})},
        {"[FogColor]", Floats({"R", "G", "B", "TimeSpan"})},
        {"[FogColorEx]", Floats({"R", "G", "B", "Min", "Max", "TimeSpan"})},
        {"[WallPaper]", {EventStringRef(0, "texture", Dlg::kRefTexture)}},
        {"[WorldStop]", {EventCheck(0, "Stop")}},
        // Does nothing in the game; offered as authors know it.
        {"[ResetPassedTime]", {}},
        {"[HitAnyKey]", {}},
        {"[KeyUpWait]", {}},
        {"[AddStorm]",
         {EventStringRef(0, "strTexture", Dlg::kRefTexture), EventFloat(0, "fVisibleY_deg"),
          EventFloat(1, "fVisibleX_deg"), EventFloat(2, "fOffsetY_deg"), EventFloat(3, "fOffsetX_deg"),
          EventFloat(4, "fYSpeed"), EventFloat(5, "fXSpeed"), EventStringRefKept(1, "fExpandSpan"),
          EventStringRefKept(2, "fShrinkSpan"), EventStringRefKept(3, "fShrinkScale"),
          EventStringRefKept(4, "fExpandScale"), EventFloat(6, "fMinAlpha"), EventFloat(7, "fMaxAlpha"),
          EventFloat(8, "fAlphaSpan")}},
        {"[RemoveAllStorm]", {}},
        {"[StormAlpha]", Floats({"Alpha", "Time"})},
        {"[Illumination]", Floats({"Emmisive", "Time"})},
        {"[CreateImageFont]", {EventStringRef(0, "strFontFile", Dlg::kRefText)}},
        {"[AddImageFont]",
         {EventString(0, "strMsg"), EventFloat(0, "fStartX"), EventFloat(1, "fWidth"), EventFloat(2, "fStartY"),
          EventFloat(3, "fHeight"), EventFloat(4, "fAlpha"), EventFloat(5, "fR"), EventFloat(6, "fG"),
          EventFloat(7, "fB")}},
        {"[RemoveAllImageFont]", {}},
        {"[CreatePrivateFont]",
         {EventStringRef(0, "strFontFile", Dlg::kRefText), EventString(1, "strFontName"),
          EventString(2, "iCharSet")}},
        {"[AddPrivateFont]",
         {EventString(0, "strMsg"), EventString(1, "strAlign"), EventFloat(0, "fStartX"), EventFloat(1, "fWidth"),
          EventFloat(2, "fStartY"), EventFloat(3, "fScale"), EventFloat(4, "fRubyScale"), EventFloat(5, "fR"),
          EventFloat(6, "fG"), EventFloat(7, "fB"), EventCheck(0, "Bold", 1), EventCheck(1, "Itilic", 1)}},
        {"[RemoveAllPrivateFont]", {}},
        // The game takes an optional state key that learns the chosen slot; the editor has no
        // slot for it and writes back whatever followed the keyword.
        {"[Save]", {}, true, nullptr, ""},
        {"[QuickSave]", {}},
        {"[QuickLoad]", {}},
        // These are written as authors write them: a text comes back bare or quoted as it came.
        // The items are one text, split at "/"; the chosen item's text goes into the variable.
        {"[RadioButton]", {Text(StateKey(0, "Variable")), Text(EventString(1, "Items (a/b/...)"))}},
        // The numbers are read through the mission state: a variable's name or a number.
        {"[ForceFeedback]",
         {Text(EventString(0, "Name")), Text(EventList(0, "Motor", {"Low", "High"})), Text(StateKey(1, "Start")),
          Text(StateKey(2, "From")), Text(StateKey(3, "To")), Text(StateKey(4, "Length")), EventCheck(0, "Loop")}},
        {"[RemoveFeedback]", {Text(EventString(0, "Name"))}},
        {"[Statistics]", {Text(StateKey(0, "Variable"))}},
        {":Jump", {JumpLabel()}},
        {":JumpIfString",
         {JumpLabel(), Text(StateKey(1, "A")), Text(StateKey(2, "B")),
          Text(EventList(0, "Operator", {"Equal", "NotEqual"}))}},
        {":JumpIfFloat",
         {JumpLabel(), Text(StateKey(1, "A")), Text(StateKey(2, "B")),
          Text(EventList(0, "Operator", {"Equal", "NotEqual", "Less", "LessEqual", "More", "MoreEqual"}))}},
        {":JumpIfBool", {JumpLabel(), Text(StateKey(1, "A")), Text(StateKey(2, "B"))}},
        {":JumpIfHitAnyKey", {JumpLabel()}},
        {":JumpIfMenu", {JumpLabel()}},
        // The key is optional: without it any action held jumps.
        {":JumpIfPressKey", {Text(EventString(0, "Label", 0)), Text(EventString(1, "Key", 1))}},
        {":JumpIfArea",
         {JumpLabel(), Text(EventStringRef(1, "Entity", Dlg::kRefEntity)),
          Text(EventStringRef(2, "Object", Dlg::kRefFurniture))}},
    };
    // The table is made once, on the first call, and callers share it. The tail of "[Save]" is an
    // empty text and not null: that difference is what keeps the rest of its line, while
    // "[QuickSave]" has no tail set. A new keyword with an optional part the table does not lay
    // out needs the same.
    return table;
}
