#pragma once
// The form of one mission condition line: the six condition categories, the keywords each
// offers and, per keyword, its slots, how the line's fields fill them and the line built
// from them. One table row per keyword drives all three.
//
// A keyword's slots are read in groups: a group is taken only when the line holds all of
// its fields from the current position on, and a group that is not taken leaves the
// position where it was (a short "[GetStateString]" line thus gives its one argument to
// the comparison). Slots a line does not fill keep their values. A string slot the table
// gives no reference type keeps the one an earlier keyword gave it.
//
// A subclass with other categories and keywords (the living conditions) answers its own
// tables from TargetTable and KeywordTable and runs on the same machinery.

#include <vector>

#include "editor/CCommonPropertyDlg.h"

class CConditionPropertyDlg : public CCommonPropertyDlg {
public:
    // One keyword: its category's type word, its slots in line order and how many of them
    // each reading group takes (the group sizes add up to the slot count).
    struct ConditionKeyword {
        const char* type;
        KeywordLayout layout;
        std::vector<int> groups;
    };
    // The categories in the order the Target combo offers them, with their type words.
    struct ConditionTarget {
        const char* tag;
        const char* type;
    };

    static const std::vector<ConditionTarget>& Targets();
    static const std::vector<ConditionKeyword>& Keywords();

    explicit CConditionPropertyDlg(CWnd* parent = nullptr);

protected:
    void SetupTargets() override;
    void TargetToType() override;
    void FillRequests() override;
    void ParseLine() override;
    void BuildLine() override;

    virtual const std::vector<ConditionTarget>& TargetTable() const { return Targets(); }
    virtual const std::vector<ConditionKeyword>& KeywordTable() const { return Keywords(); }

private:
    // The row of the current type and request; null when they are no pair of the table.
    const ConditionKeyword* Current() const;
};
