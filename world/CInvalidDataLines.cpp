/*
 * Groups reports of objects without a model in a vector, one entry for each pair of definition and
 * model, and formats the entries as text on request.
 */
#include "world/CInvalidDataLines.h"

void CInvalidDataLines::Add(const CString& object, const CString& define, const CString& model)
{
    AddCount(object, define, model, 1);
}

void CInvalidDataLines::AddCount(const CString& first, const CString& define, const CString& model, int count)
{
    // A map has few definitions: a look along them costs less than any index would.
    for (TGroup& group : m_groups) {
        // Both texts must match. The first object's name stays: adding "a" and then "b" of one
        // definition leaves count 2 and firstObject "a".
        if (group.define == define && group.model == model) {
            group.count += count;
            return;
        }
    }
    m_groups.push_back(TGroup{define, model, first, count});
}

std::vector<CString> CInvalidDataLines::GetLines() const
{
    std::vector<CString> lines;
    lines.reserve(m_groups.size());
    for (const TGroup& group : m_groups) {
        CString line;
        // The stored name is printed only for a count of exactly 1.
        if (group.count == 1)
            line.Format("Invalid Data : %s (%s) [%s]", group.firstObject.GetString(), group.define.GetString(),
                        group.model.GetString());
        else
            line.Format("Invalid Data : %d objects of %s [%s]", group.count, group.define.GetString(),
                        group.model.GetString());
        lines.push_back(line);
    }
    return lines;
}
