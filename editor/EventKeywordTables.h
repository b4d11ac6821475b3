#pragma once
// The keyword tables of the mission event form: for every event category the keywords it
// offers and, per keyword, its arguments in line order, each with the parameter slot it goes
// into, the slot's label, how the slot's Ref... button behaves, the list choices and the
// group it is read in. One table drives laying a keyword out, reading a line's fields into
// its slots and writing the line again.

#include <vector>

#include "editor/CCommonPropertyDlg.h"

struct EventArgument {
    // What the Ref... button of a string slot does.
    enum class Ref {
        None,        // stays disabled, the slot's reference type is left as it is
        Set,         // enabled, the reference type set to `refType`
        Keep,        // enabled, the reference type left as an earlier keyword set it
        Clear,       // stays disabled, the reference type set to none
        ClearButOn,  // enabled, the reference type set to none (a button that opens nothing)
    };

    CCommonPropertyDlg::Slot slot;
    Ref ref = Ref::None;
    // A text written as it stands and skipped on reading ("[LivingType]"); no slot then.
    const char* fixed = nullptr;
    // Arguments of one group are read together, only when the line holds all of them.
    int group = 0;
    // Given to a float slot once the group before it was read; its own group is then read
    // only after that group (a path's speed, -1 unless the line gives one).
    bool hasPreset = false;
    float preset = 0.0f;
    // A text or list value written as the line had it: in quotes when it came in quotes (or
    // needs them), bare otherwise, as authors write these arguments.
    bool asWritten = false;
};

struct EventKeyword {
    const char* keyword = "";
    std::vector<EventArgument> arguments;
    // Shown in the Request list; a keyword that is not is still read and built when typed.
    bool offered = true;
    // An older spelling of the keyword, read as this one and written as `keyword`.
    const char* alsoRead = nullptr;
    // Written after the last argument with no blank before it; a line that carried more
    // after its last argument keeps that text instead (set, even empty, on the keywords
    // whose run-time form takes more than the table lays out).
    const char* tail = nullptr;
    // False for a keyword offered with no slots and no line form of its own: its line is
    // kept as it came, a new one is the keyword alone.
    bool written = true;
    // The written arguments begin with one blank (a few object-function keywords, as the
    // run-time reader has always been given them).
    bool leadingBlank = false;
};

// One tag of a form's Target list: the type word it gives and the keywords of that type.
struct EventTarget {
    const char* tag;
    const char* type;
    const std::vector<EventKeyword>& (*table)();
};

// Argument builders for the tables.
EventArgument EventFloat(int slot, const char* label, int group = 0);
EventArgument EventCheck(int slot, const char* label, int group = 0);
EventArgument EventString(int slot, const char* label, int group = 0);
EventArgument EventStringRef(int slot, const char* label, int refType, int group = 0);
EventArgument EventStringRefKept(int slot, const char* label, int group = 0);
EventArgument EventStringNoRef(int slot, const char* label, int group = 0);
EventArgument EventStringDeadRef(int slot, const char* label, int group = 0);
EventArgument EventList(int slot, const char* label, std::vector<const char*> choices, int group = 0);
EventArgument EventFixed(const char* text, int group = 0);
// The argument, its text written as the line had it (see EventArgument::asWritten).
EventArgument AsWritten(EventArgument argument);
// The arguments of a row in line order, one entry per reading group: an entry of one
// argument is read alone, an entry of several is read whole or not at all.
std::vector<EventArgument> InGroups(std::vector<std::vector<EventArgument>> groups);

// The keyword tables by type word.
const std::vector<EventKeyword>& CameraEventKeywords();
const std::vector<EventKeyword>& FrameEventKeywords();
const std::vector<EventKeyword>& MissionEventKeywords();
const std::vector<EventKeyword>& CheatEventKeywords();
const std::vector<EventKeyword>& StateEventKeywords();
const std::vector<EventKeyword>& ItemEventKeywords();
const std::vector<EventKeyword>& MissionFileEventKeywords();
const std::vector<EventKeyword>& LivingEventKeywords();
const std::vector<EventKeyword>& ObjectEventKeywords();
// Built for any target that is none of the tags (an entity's name, or an unknown text).
const std::vector<EventKeyword>& EntityEventKeywords();
// The keywords of a living's control events; "<Cheat>" shares the mission's table. The two
// state tags share one layout and differ in the state picker of their own slots and in
// which keywords they list.
const std::vector<EventKeyword>& LivingTargetEventKeywords();
const std::vector<EventKeyword>& LivingOwnerEventKeywords();
const std::vector<EventKeyword>& LivingMoveEventKeywords();
const std::vector<EventKeyword>& LivingMissionStateEventKeywords();
const std::vector<EventKeyword>& LivingLivingStateEventKeywords();
const std::vector<EventKeyword>& LivingEffectEventKeywords();
// The keywords of an object function's events, by type word; the function's parameter
// texts hold the arguments alone, without the keyword.
const std::vector<EventKeyword>& ObjectFunctionMoveKeywords();
const std::vector<EventKeyword>& ObjectFunctionControlKeywords();
const std::vector<EventKeyword>& ObjectFunctionLivingKeywords();
const std::vector<EventKeyword>& ObjectFunctionMissionKeywords();
const std::vector<EventKeyword>& ObjectFunctionSoundKeywords();
const std::vector<EventKeyword>& ObjectFunctionVisibleKeywords();
// The comment line "[-----]".
const std::vector<EventKeyword>& CommentEventKeywords();
