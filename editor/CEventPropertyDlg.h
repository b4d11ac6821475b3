#pragma once
// The form in which one event line of a mission is edited: its category (the target, such
// as "<Camera>") and its keyword (the request) with the keyword's arguments in labelled
// slots. The keywords of every category are the tables of EventKeywordTables.h; a target
// that is no category tag but an active entity's name shows the entity's kind as its type
// and builds the entity keywords. A line whose keyword no table lays out (a label, a message
// line) opens as its text, and OK writes that text as typed.
//
// Caller: set m_categoryIn to the category the event reports and m_lineIn to its text,
// DoModal; on IDOK the category is m_target and the text m_resultLine.

#include <vector>

#include "editor/CKeywordTableDlg.h"

class CEventPropertyDlg : public CKeywordTableDlg {
public:
    explicit CEventPropertyDlg(CWnd* parent = nullptr);

protected:
    void SetupTargets() override;
    std::span<const EventTarget> Targets() const override;
    void TargetToType() override;
    void FillRequests() override;
    void ParseLine() override;
    void BuildLine() override;

    // One setup per category: lays out the keyword of the request and reads the fields.
    void SetupCamera(const CStringArray& fields);
    void SetupFrame(const CStringArray& fields);
    void SetupMission(const CStringArray& fields);
    void SetupCheat(const CStringArray& fields);
    void SetupState(const CStringArray& fields);
    void SetupLiving(const CStringArray& fields);
    void SetupObject(const CStringArray& fields);
    void SetupItem(const CStringArray& fields);
    void SetupMissionFile(const CStringArray& fields);

private:
    // The table of the current type: a category's, the comment's, or the entity keywords
    // for any other type (never null).
    const std::vector<EventKeyword>* CurrentTable() const override;
    CString Build(const EventKeyword& keyword) const;
    // The text of line in after its field `index`, from the separator that ends that field;
    // empty when the line has no more fields.
    CString RawTextAfterField(int index) const;
};
