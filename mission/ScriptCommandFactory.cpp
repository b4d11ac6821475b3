/*
 * Turns the category tag that begins a script line into a condition or event object, and cuts such
 * lines into tag and command text. Two tables tie a tag to a maker function and to the bracket
 * keywords its class knows; creation, the tag tests and the unknown-keyword checks search them for
 * an exact match. Macro tags and "<----->" have no row, so event creation and the event tag test
 * handle them first. Running a single line joins the parts: split, create, set the text, execute,
 * delete.
 */
#include "mission/ScriptCommandFactory.h"

#include "core/DataLine.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "mission/CConditionCheat.h"
#include "mission/CConditionItem.h"
#include "mission/CConditionMission.h"
#include "mission/CConditionMissionLiving.h"
#include "mission/CConditionState.h"
#include "mission/CEventCamera.h"
#include "mission/CEventCheat.h"
#include "mission/CEventEntity.h"
#include "mission/CEventFrame.h"
#include "mission/CEventFurniture.h"
#include "mission/CEventItem.h"
#include "mission/CEventMacro.h"
#include "mission/CEventMission.h"
#include "mission/CEventMissionFile.h"
#include "mission/CEventMissionLiving.h"
#include "mission/CEventObject.h"
#include "mission/CEventState.h"

#include <cstring>
#include <span>

namespace {

// Gives the classes makers of one signature, so that a table row can hold the address; T needs a
// default constructor and CCondition as a base.
template <class T>
CCondition* MakeCondition()
{
    return new T;
}

template <class T>
CEvent* MakeEvent()
{
    return new T;
}

// The bracket keywords a class's interpreter knows; null for a class that takes any.
using KeywordsOf = std::span<const char* const> (*)();

struct ConditionRow {
    const char* tag;
    CCondition* (*make)();
    KeywordsOf keywords;
};

struct EventRow {
    const char* tag;
    CEvent* (*make)();
    KeywordsOf keywords;
};

// ---- The command classes by category tag: add a row here for a new class. ----
// Tags not listed here make a plain CCondition / a CEventFrame.

const ConditionRow kConditionRows[] = {
    {"<Item>", &MakeCondition<CConditionItem>, &CConditionItem::Keywords},
    {"<State>", &MakeCondition<CConditionState>, &CConditionState::Keywords},
    {"<Mission>", &MakeCondition<CConditionMission>, &CConditionMission::Keywords},
    {"<Living>", &MakeCondition<CConditionMissionLiving>, &CConditionMissionLiving::Keywords},
    {"<Cheat>", &MakeCondition<CConditionCheat>, &CConditionCheat::Keywords},
};

const EventRow kEventRows[] = {
    {"<Item>", &MakeEvent<CEventItem>, &CEventItem::Keywords},
    {"<State>", &MakeEvent<CEventState>, &CEventState::Keywords},
    {"<Mission>", &MakeEvent<CEventMission>, &CEventMission::Keywords},
    {"<Living>", &MakeEvent<CEventMissionLiving>, &CEventMissionLiving::Keywords},
    {"<Enemy>", &MakeEvent<CEventMissionLiving>, &CEventMissionLiving::Keywords},   // written back as "<Living>"
    {"<Cheat>", &MakeEvent<CEventCheat>, &CEventCheat::Keywords},
    {"<Camera>", &MakeEvent<CEventCamera>, &CEventCamera::Keywords},
    {"<Frame>", &MakeEvent<CEventFrame>, &CEventFrame::Keywords},
    // Reads only the groups it knows, whatever the line's first keyword.
    {"<Furniture>", &MakeEvent<CEventFurniture>, nullptr},
    {"<Object>", &MakeEvent<CEventObject>, &CEventObject::Keywords},
    {"<MissionFile>", &MakeEvent<CEventMissionFile>, &CEventMissionFile::Keywords},
    // Runs the script's own macros by any name.
    {"<Macro>", &MakeEvent<CEventMacro>, nullptr},
};

// ---- end of the tables ----

bool IsBlank(char c)
{
    // Compared byte by byte because isspace is undefined for a negative char, which a byte of
    // Shift-JIS text can be.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

CString TrimLeadingBlanks(const CString& text)
{
    const std::string_view bytes = text.View();
    size_t first = 0;
    while (first < bytes.size() && IsBlank(bytes[first]))
        ++first;
    return text.Mid(static_cast<int>(first));
}

// The position of the comma that ends the tag field: the first comma outside the double
// quotes that may open the field, the same rule by which the line is split; -1 for none.
int TagCommaPosition(const CString& line)
{
    const std::string_view bytes = line.View();
    size_t i = 0;
    while (i < bytes.size() && IsBlank(bytes[i]))
        ++i;
    // Only a quote that opens the field protects commas: in "<A,B>", [X] with the tag quoted, the
    // comma at 3 is passed over and 7 is returned. A quote further on in an unquoted field changes
    // nothing.
    bool quoted = false;
    if (i < bytes.size() && bytes[i] == '"') {
        quoted = true;
        ++i;
    }
    for (; i < bytes.size(); ++i) {
        if (bytes[i] == '"')
            quoted = false;
        if (!quoted && bytes[i] == ',')
            return static_cast<int>(i);
    }
    return -1;
}

// The text's first field, as the interpreters split it, when it is a bracket keyword;
// "" otherwise (a message line, a label, a jump).
CString BracketKeyword(const CString& text)
{
    CStringArray fields;
    // The emptiness test must come before the look at the first character. The text [Load],
    // "a.txt" gives [Load], brackets included, which is the form compared with the keyword lists.
    if (SplitFields(text, fields, ";,", TRUE) < 1 || fields[0].IsEmpty() || fields[0][0] != '[')
        return CString();
    return fields[0];
}

bool IsListed(KeywordsOf keywords, const CString& keyword)
{
    // True here means there is nothing to report: the class takes any keyword, or the text does
    // not begin with one.
    if (keywords == nullptr || keyword.IsEmpty())
        return true;
    for (const char* known : keywords()) {
        if (keyword == known)
            return true;
    }
    return false;
}

}  // namespace

CString FindUnknownConditionKeyword(const char* tag, const CString& text)
{
    const char* key = tag ? tag : "";
    for (const ConditionRow& row : kConditionRows) {
        if (std::strcmp(row.tag, key) == 0) {
            const CString keyword = BracketKeyword(text);
            return IsListed(row.keywords, keyword) ? CString() : keyword;
        }
    }
    // An unknown tag has no keyword list to check against, so the result is empty, the same as for
    // a known keyword.
    return CString();
}

CString FindUnknownEventKeyword(const char* tag, const CString& text)
{
    const char* key = tag ? tag : "";
    for (const EventRow& row : kEventRows) {
        if (std::strcmp(row.tag, key) == 0) {
            const CString keyword = BracketKeyword(text);
            return IsListed(row.keywords, keyword) ? CString() : keyword;
        }
    }
    return CString();
}

CCondition* CreateCondition(const char* tag)
{
    const char* key = tag ? tag : "";
    for (const ConditionRow& row : kConditionRows) {
        if (std::strcmp(row.tag, key) == 0)
            return row.make();
    }
    // A caller cannot see from the pointer that the tag was unknown; IsConditionTag tells.
    return new CCondition;
}

BOOL IsConditionTag(const char* tag)
{
    const char* key = tag ? tag : "";
    for (const ConditionRow& row : kConditionRows) {
        if (std::strcmp(row.tag, key) == 0)
            return TRUE;
    }
    return FALSE;
}

BOOL IsEventTag(const char* tag)
{
    const char* key = tag ? tag : "";
    // These two forms must stay in step with the early cases of CreateEvent, or a tag that makes
    // its own event would be reported as unknown.
    if (key[0] == '@' || std::strcmp(key, "<----->") == 0)
        return TRUE;
    for (const EventRow& row : kEventRows) {
        if (std::strcmp(row.tag, key) == 0)
            return TRUE;
    }
    return FALSE;
}

CEvent* CreateEvent(const char* tag)
{
    const char* key = tag ? tag : "";
    // A null tag has become "" above, so reading the first character is valid and finds the
    // terminator.
    if (key[0] == '@')
        return new CEventMacro;
    if (std::strcmp(key, "<----->") == 0) {
        auto* entity = new CEventEntity;
        // The other events get no tag from here; this one is told its tag as the entity name.
        entity->SetEntityName(key);
        return entity;
    }
    for (const EventRow& row : kEventRows) {
        if (std::strcmp(row.tag, key) == 0)
            return row.make();
    }
    // "<Frame>" makes the same class, so the object's type does not tell an unknown tag from that
    // one.
    return new CEventFrame;
}

CString GetCommandTextAfterTag(const CString& line)
{
    const int comma = TagCommaPosition(line);
    if (comma < 0)
        return CString();
    // For <Camera>, [Set] the comma is at 8, and the blank after it is dropped, leaving [Set].
    return TrimLeadingBlanks(line.Mid(comma + 1));
}

BOOL SplitTaggedLine(const CString& line, CString& tag, CString& text)
{
    const int comma = TagCommaPosition(line);
    if (comma < 0)
        return FALSE;
    CStringArray fields;
    // The comma stays in the piece that is split, so the tag field is still ended by its
    // separator. Both outputs are written only past the test above, which keeps them untouched on
    // FALSE.
    SplitFields(line.Left(comma + 1), fields, ",", TRUE);
    tag = fields.GetSize() > 0 ? fields[0] : CString();
    text = TrimLeadingBlanks(line.Mid(comma + 1));
    return TRUE;
}

BOOL ExecuteEventLine(const char* line)
{
    const CString text(line);
    CStringArray fields;
    if (SplitFields(text, fields, ",", TRUE) < 2)
        return FALSE;
    // Two fields need a comma between them, so the search finds one. The command is cut from the
    // whole text, not taken from the fields, because its own commas and quotes must reach the
    // event's parser.
    const int comma = text.Find(',');
    const CString command = TrimLeadingBlanks(text.Mid(comma + 1));
    if (command.IsEmpty())
        return FALSE;
    CEvent* event = CreateEvent(fields[0]);
    event->SetText(command);
    // The event gets this one call and is then deleted, so an action spread over several frames
    // has no later step.
    event->Execute(0.0f);
    delete event;
    return TRUE;
}
