// The keywords of "<Mission>", "<Cheat>", "<State>", "<Item>" and "<MissionFile>" events.

#include "editor/EventKeywordTables.h"

const std::vector<EventKeyword>& MissionEventKeywords()
{
    static const std::vector<EventKeyword> table = {};
    return table;
}

const std::vector<EventKeyword>& CheatEventKeywords()
{
    static const std::vector<EventKeyword> table = {};
    return table;
}

const std::vector<EventKeyword>& StateEventKeywords()
{
    static const std::vector<EventKeyword> table = {};
    return table;
}

const std::vector<EventKeyword>& ItemEventKeywords()
{
    static const std::vector<EventKeyword> table = {};
    return table;
}

const std::vector<EventKeyword>& MissionFileEventKeywords()
{
    static const std::vector<EventKeyword> table = {};
    return table;
}
