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
//
// The line keeps the bytes it was read with. OK with nothing changed on the form gives back
// the line passed in, byte for byte, whatever the form made of it (a line short of its
// keyword's fields, one with a field more, a keyword cut short or in another letter case, a
// decimal comma that split a number in two). After an edit only what changed is written
// anew: a slot still showing what it was read from its field keeps that field's bytes, and
// when every argument of the keyword was read from the line, the changed fields are
// replaced in place and everything else of the line (separators, fields the keyword has no
// slot for) stays. A slot that took nothing from the line, or a keyword other than the
// line's, is written in the form's own way ("%0.04f", quoted texts, TRUE / FALSE).

#include <utility>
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
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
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
    // The value control of a slot.
    static int ControlOf(const Slot& slot);
    // What the control of `id` shows: its text, or "1" / "0" for a check box.
    CString ShownText(int id) const;
    // What the Target and Request boxes and every slot show.
    std::vector<CString> ShownValues() const;
    // A slot's value as the form writes it.
    CString Formatted(const Slot& slot) const;

    // Set at opening: OK with nothing changed gives back line in.
    std::vector<CString> m_shownAtOpen;
    // Per argument of the keyword laid out last: the field of line in it was read from (-1:
    // none), and what its control showed once laid out.
    std::vector<int> m_fieldOfArgument;
    std::vector<CString> m_shownWhenRead;
    bool m_takeShownWhenRead = false;
};
