#pragma once
// One function of an object definition: its name and its script, shown as a list of events,
// one per request keyword with the parameter text of the arguments that follow it. Events
// are edited one at a time in the object-function event dialog.
//
// Caller: copy the function into m_function (or only set its name for a new one), DoModal;
// on IDOK m_function holds the edited name and tokens. Cancel leaves it as it was. Opened
// again on the function its OK wrote (a caller that refused what was entered), the dialog
// shows the rows as they stood at that OK, not the tokens grouped anew: an argument that is
// itself a keyword would start a row of its own, and a parameter text would be quoted anew.

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "world/CObjFunction.h"

#include <vector>

class CObjectDefineFunctionPropertyDlg : public CDialog {
public:
    enum { IDD = 278 };
    static constexpr int IDC_EVENTS = 2170;
    static constexpr int IDC_NAME = 2169;
    static constexpr int IDC_NAME_REF = 2168;
    static constexpr int IDC_INSERT = 2167;
    static constexpr int IDC_EDIT = 2166;
    static constexpr int IDC_UP = 2165;
    static constexpr int IDC_DOWN = 2164;
    static constexpr int IDC_DUPLICATE = 2163;
    static constexpr int IDC_REMOVE = 2162;

    // One row of the event list: a request keyword and the parameter text of its arguments,
    // each in double quotes, joined by ", ".
    struct TEvent {
        CString request;
        CString parameter;
    };

    explicit CObjectDefineFunctionPropertyDlg(CWnd* parent = nullptr);

    // Groups a function's tokens into events: every keyword token starts one, the tokens
    // after it are its arguments. Argument tokens ahead of the first keyword make a first
    // event with an empty request, so that no token is lost.
    static std::vector<TEvent> SplitEvents(const CStringArray& tokens);
    // The tokens of the events again: each request (none for an empty one), then the fields
    // of its parameter text split at "," with quotes grouping.
    static void JoinEvents(const std::vector<TEvent>& events, CStringArray& tokens);

    const std::vector<TEvent>& GetEvents() const { return m_events; }
    // The first selected row, or -1.
    int GetSelectedEvent() const;

    CObjFunction m_function;

protected:
    const CDialogTemplate* GetTemplate() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnInsertEvent();
    void OnEditEvent();
    void OnEventUp();
    void OnEventDown();
    void OnDuplicateEvent();
    void OnRemoveEvent();

    CString m_name;
    int m_selectedEvent = -1;
    CListCtrl m_eventList;
    // The events being edited, filled from the function's tokens each time the dialog opens
    // (from the rows of the last OK while the function still holds the tokens they gave).
    std::vector<TEvent> m_events;

private:
    // The rows as they stood at the last OK and the tokens that OK wrote from them.
    std::vector<TEvent> m_okEvents;
    CStringArray m_okTokens;
    bool m_okTaken = false;

    void OnNameRef() {}
    void OnEventChanged(NMHDR*, LRESULT*);
    void OnEventDblClk(NMHDR*, LRESULT*) { OnEditEvent(); }
    void InsertRow(int row, const TEvent& event);
};
