#pragma once
// A script line form whose keywords are the declarative tables of EventKeywordTables.h: finds
// a request's row, lays its slots out, reads a line's fields into them by the row's groups
// and writes the row's arguments again. The forms of the event lines build on it and supply
// their tags and tables as Target rows; the Target list, a tag's type and the Request list
// follow from those rows.
//
// OK with nothing changed on the form gives back the line passed in, byte for byte, unless
// the form laid that line out whole: its keyword laid out, every slot read from the line
// (or given the row's default) and no field left over. A short line, one whose fields land
// in another group's slots, or one with fields the row has no slot for would otherwise be
// written with values it never held or without those it held. A line laid out whole, or any
// line once something on the form changed, is built from the slots.

#include <span>
#include <vector>

#include "editor/CCommonPropertyDlg.h"
#include "editor/EventKeywordTables.h"

class CKeywordTableDlg : public CCommonPropertyDlg {
public:
    // A line whose keyword the form has no layout for (a label, a message line, a keyword of
    // a newer program) is shown here as its text, editable, and OK writes it as it stands.
    static constexpr int IDC_RAW_LINE = 2156;
    static constexpr int IDC_RAW_LINE_LABEL = 2157;

    explicit CKeywordTableDlg(CWnd* parent = nullptr);

    // The text of the line-as-text edit; used only while IsRawLineShown.
    CString m_rawLine;
    bool IsRawLineShown() const { return m_rawShown; }

protected:
    const CDialogTemplate* GetTemplate() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // OK with no line built: the line as typed into the line-as-text edit while it is shown,
    // else the base's rule.
    void KeepUnbuiltLine() override;

    // ClearParams, and nothing laid out yet: every ParseLine starts with it.
    void ClearSlots();
    // Every ParseLine ends with it: when no keyword was laid out for a request, the line
    // passed in is offered as its text; otherwise the text edit is disabled.
    void ShowRawLine();
    // The label of the line-as-text edit.
    virtual const char* RawLineLabel() const { return "Line (as written)"; }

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
    // Whether the value of a text or list slot came in quotes from the line it was read from.
    bool m_stringQuoted[kStringSlots] = {};
    bool m_listQuoted[kListSlots] = {};
    bool m_laidOut = false;
    // Whether the last keyword laid out took every field of line in and filled every slot.
    bool m_lineFits = false;
    // Set at opening: OK with nothing changed gives back line in.
    bool m_keepUnchangedLine = false;
    // What the value controls showed at opening.
    std::vector<CString> m_shownAtOpen;
    bool m_rawShown = false;
    CString m_rawLabel;

    // The texts of the Target and Request boxes, of every slot and of the line-as-text edit,
    // and the check boxes' states.
    std::vector<CString> ShownValues() const;

    void Offer(const EventArgument& argument);
    void Read(const EventArgument& argument, const CString& field, bool quoted);
    CString Written(const EventArgument& argument, const CString& text, bool quoted) const;
};
