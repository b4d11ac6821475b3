// The keywords of "<Living>" and "<Object>" events, and those of events whose target names
// an entity.

#include "editor/EventKeywordTables.h"

const std::vector<EventKeyword>& LivingEventKeywords()
{
    static const std::vector<EventKeyword> table = {};
    return table;
}

const std::vector<EventKeyword>& ObjectEventKeywords()
{
    static const std::vector<EventKeyword> table = {};
    return table;
}

const std::vector<EventKeyword>& EntityEventKeywords()
{
    static const std::vector<EventKeyword> table = {};
    return table;
}
