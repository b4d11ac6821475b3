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

namespace {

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

struct ConditionRow {
    const char* tag;
    CCondition* (*make)();
};

struct EventRow {
    const char* tag;
    CEvent* (*make)();
};

// ---- The command classes by category tag: add a row here for a new class. ----
// Tags not listed here make a plain CCondition / a CEventFrame.

const ConditionRow kConditionRows[] = {
    {"<Item>", &MakeCondition<CConditionItem>},
    {"<State>", &MakeCondition<CConditionState>},
    {"<Mission>", &MakeCondition<CConditionMission>},
    {"<Living>", &MakeCondition<CConditionMissionLiving>},
    {"<Cheat>", &MakeCondition<CConditionCheat>},
};

const EventRow kEventRows[] = {
    {"<Item>", &MakeEvent<CEventItem>},
    {"<State>", &MakeEvent<CEventState>},
    {"<Mission>", &MakeEvent<CEventMission>},
    {"<Living>", &MakeEvent<CEventMissionLiving>},
    {"<Enemy>", &MakeEvent<CEventMissionLiving>},   // written back as "<Living>"
    {"<Cheat>", &MakeEvent<CEventCheat>},
    {"<Camera>", &MakeEvent<CEventCamera>},
    {"<Frame>", &MakeEvent<CEventFrame>},
    {"<Furniture>", &MakeEvent<CEventFurniture>},
    {"<Object>", &MakeEvent<CEventObject>},
    {"<MissionFile>", &MakeEvent<CEventMissionFile>},
    {"<Macro>", &MakeEvent<CEventMacro>},
};

// ---- end of the tables ----

bool IsBlank(char c)
{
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

}  // namespace

CCondition* CreateCondition(const char* tag)
{
    const char* key = tag ? tag : "";
    for (const ConditionRow& row : kConditionRows) {
        if (std::strcmp(row.tag, key) == 0)
            return row.make();
    }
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
    if (key[0] == '@')
        return new CEventMacro;
    if (std::strcmp(key, "<----->") == 0) {
        auto* entity = new CEventEntity;
        entity->SetEntityName(key);
        return entity;
    }
    for (const EventRow& row : kEventRows) {
        if (std::strcmp(row.tag, key) == 0)
            return row.make();
    }
    return new CEventFrame;
}

CString GetCommandTextAfterTag(const CString& line)
{
    const int comma = TagCommaPosition(line);
    if (comma < 0)
        return CString();
    return TrimLeadingBlanks(line.Mid(comma + 1));
}

BOOL SplitTaggedLine(const CString& line, CString& tag, CString& text)
{
    const int comma = TagCommaPosition(line);
    if (comma < 0)
        return FALSE;
    CStringArray fields;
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
    const int comma = text.Find(',');
    const CString command = TrimLeadingBlanks(text.Mid(comma + 1));
    if (command.IsEmpty())
        return FALSE;
    CEvent* event = CreateEvent(fields[0]);
    event->SetText(command);
    event->Execute(0.0f);
    delete event;
    return TRUE;
}
