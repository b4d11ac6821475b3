// The keywords of "<Frame>" events.

#include "editor/EventKeywordTables.h"

const std::vector<EventKeyword>& FrameEventKeywords()
{
    static const std::vector<EventKeyword> table = {};
    return table;
}
