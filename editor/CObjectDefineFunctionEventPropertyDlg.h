#pragma once
// The form in which one event of an object function is edited: its keyword (the request)
// and the keyword's arguments in labelled slots. The category (the target) follows from the
// keyword; the keywords of every category are the object-function tables of
// EventKeywordTables.h.
//
// Caller: to edit an event set m_request to its keyword and m_lineIn to its parameter text
// (the arguments without the keyword); to insert one set nothing. DoModal; on IDOK the
// event's keyword is m_request and its parameter text m_resultLine. An event whose keyword no
// table knows shows its parameter text, editable, and OK takes it as typed.

#include <vector>

#include "editor/CKeywordTableDlg.h"
#include "platform/mfc/CString.h"

class CObjectDefineFunctionEventPropertyDlg : public CKeywordTableDlg {
public:
    explicit CObjectDefineFunctionEventPropertyDlg(CWnd* parent = nullptr);

protected:
    void SetupTargets() override;
    std::span<const EventTarget> Targets() const override;
    void ParseLine() override;
    void BuildLine() override;
    void KeepUnbuiltLine() override;
    const char* RawLineLabel() const override { return "Parameters (as written)"; }

    // One setup per type: lays out the keyword of the request and reads the fields, the
    // parameter text's fields behind the keyword as field 0.
    void SetupMove(const CStringArray& fields);
    void SetupControl(const CStringArray& fields);
    void SetupLiving(const CStringArray& fields);
    void SetupMission(const CStringArray& fields);
    void SetupSound(const CStringArray& fields);
    void SetupVisible(const CStringArray& fields);

private:
    // The keyword the event came with.
    CString m_requestIn;
};

// The category tag of an object-function keyword: "<Move>" for "[Move]" and so on,
// "<Function>" for "[Function]", empty for any other text (the comparison is exact).
CString GetFunctionCategory(const CString& keyword);
