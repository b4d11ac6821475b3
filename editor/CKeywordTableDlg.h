#pragma once
// A script line form whose keywords are the declarative tables of EventKeywordTables.h: finds
// a request's row, lays its slots out, reads a line's fields into them by the row's groups
// and writes the row's arguments again. The forms of the event lines build on it and supply
// their tags and tables as Target rows; the Target list, a tag's type and the Request list
// follow from those rows.

#include <span>
#include <vector>

#include "editor/CCommonPropertyDlg.h"
#include "editor/EventKeywordTables.h"

class CKeywordTableDlg : public CCommonPropertyDlg {
public:
    explicit CKeywordTableDlg(CWnd* parent = nullptr);

protected:
    // The form's Target list in its order, each tag with its type word and keywords.
    virtual std::span<const EventTarget> Targets() const = 0;
    // Offers the tags of Targets in the Target combo.
    void AddTargets();
    // The type of the target's row, "(unknown)" for a target no row has; clears the request.
    void TargetToType() override;
    // The offered keywords of the current table.
    void FillRequests() override;
    // The keywords of the current type's row; null for a type no row gives.
    virtual const std::vector<EventKeyword>* CurrentTable() const;

    static const EventKeyword* FindKeyword(const std::vector<EventKeyword>& table, const CString& request);
    // Offers the slots of `keyword` and reads them from `fields` (field 0 is the keyword).
    void LayOutKeyword(const EventKeyword& keyword, const CStringArray& fields);
    // The request's row of `table`, laid out; nothing for a request the table lacks.
    void SetupFrom(const std::vector<EventKeyword>& table, const CStringArray& fields);
    // "keyword, a1, a2, ..." from the slots, without the row's tail.
    CString BuildArguments(const EventKeyword& keyword) const;
    // "a1, a2, ..." from the slots: the arguments alone, without the keyword or the tail.
    CString JoinArguments(const EventKeyword& keyword) const;
    void EnableItem(int id, bool enable = true);

private:
    void Offer(const EventArgument& argument);
    void Read(const EventArgument& argument, const CString& field);
};
