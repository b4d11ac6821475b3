#pragma once
// The base of the dialogs that edit one named unit made of a condition list and an event list
// (a mission, a control of a living's action): its name and description and two lists of
// script lines, one row per line with its category tag, the mark "o" (enabled) or "x"
// (commented out) and the rest of the line. Lines are added, edited, duplicated, moved,
// removed and commented out in the lists only; one line is edited in the script line dialog
// the subclass opens. On OK the subclass rebuilds the unit from the lists (Apply); Cancel
// throws every change away. The dialog is resizable: the lists and the edits widen, only the
// event list grows taller, the buttons follow the right edge and OK / Cancel the corner.

#include <array>

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CEdit.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/mfc/CString.h"

class CControlPropertyDlg : public CDialog {
public:
    enum { IDD = 238 };
    static constexpr int IDC_NAME = 2079;
    static constexpr int IDC_NAME_REF = 2080;
    static constexpr int IDC_DESCRIPTION = 2093;
    static constexpr int IDC_CONDITIONS = 2081;
    static constexpr int IDC_EVENTS = 2082;
    // Comment, Add, Duplicate, Edit, Up, Down, Remove.
    static constexpr int kConditionButtons[7] = {2094, 2083, 2096, 2084, 2085, 2086, 2087};
    static constexpr int kEventButtons[7] = {2095, 2088, 2097, 2089, 2090, 2091, 2092};
    enum ButtonIndex { kComment, kAdd, kDuplicate, kEdit, kUp, kDown, kRemove };
    // List columns.
    enum { kColumnTarget, kColumnEnable, kColumnParameter };

    // Where the resizing controls are: the lists, the edits, the name's Ref... button and the
    // fourteen list buttons (conditions, then events, each in kConditionButtons order), OK
    // and Cancel.
    struct Layout {
        RECT conditionList{};
        RECT eventList{};
        RECT nameEdit{};
        RECT descriptionEdit{};
        std::array<RECT, 15> buttons{};
        RECT ok{};
        RECT cancel{};
    };
    // The layout after the client area grew by (dx, dy) from its size when `initial` was
    // measured (negative when it shrank; widths and heights stop at zero).
    static Layout AnchorLayout(const Layout& initial, int dx, int dy);

    explicit CControlPropertyDlg(CWnd* parent = nullptr);

    // The unit's name before editing (empty for a new one): a uniqueness check accepts it.
    CString m_previousName;
    CString m_name;
    CString m_description;

protected:
    const CDialogTemplate* GetTemplate() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT type, int cx, int cy) override;

    // Rebuilds the unit from the name, the description and the lists; FALSE keeps the dialog
    // open (the subclass tells the user why).
    virtual BOOL Apply() { return FALSE; }
    // Copies the unit's name and description into the members and fills both lists.
    virtual void FillLists() {}
    // Lets the user pick a name; answers `name` when nothing was picked.
    virtual CString BrowseName(const CString& name) { return name; }
    // Edits one line in its dialog; TRUE with the new category and line on OK.
    virtual BOOL EditCondition(CString& category, CString& line) { (void)category; (void)line; return FALSE; }
    virtual BOOL EditEvent(CString& category, CString& line) { (void)category; (void)line; return FALSE; }

    // Inserts a row of (category, mark, line) at `row` (clamped); answers its index.
    static int InsertRow(CListCtrl& list, int row, const CString& category, const CString& mark, const CString& line);

    CEdit m_descriptionEdit;
    CEdit m_nameEdit;
    CListCtrl m_conditionList;
    CListCtrl m_eventList;

private:
    Layout MeasureLayout();
    void ApplyLayout(const Layout& layout);

    // The row operations of either list.
    void AddRow(CListCtrl& list, bool conditions);
    void EditRow(CListCtrl& list, bool conditions);
    void DuplicateRow(CListCtrl& list);
    void MoveRowUp(CListCtrl& list);
    void MoveRowDown(CListCtrl& list);
    void RemoveRow(CListCtrl& list, const char* question);
    void CommentRows(CListCtrl& list);

    void OnNameRef();
    void OnConditionComment() { CommentRows(m_conditionList); }
    void OnConditionAdd() { AddRow(m_conditionList, true); }
    void OnConditionDuplicate() { DuplicateRow(m_conditionList); }
    void OnConditionEdit() { EditRow(m_conditionList, true); }
    void OnConditionUp() { MoveRowUp(m_conditionList); }
    void OnConditionDown() { MoveRowDown(m_conditionList); }
    void OnConditionRemove() { RemoveRow(m_conditionList, "Condition Remove?"); }
    void OnEventComment() { CommentRows(m_eventList); }
    void OnEventAdd() { AddRow(m_eventList, false); }
    void OnEventDuplicate() { DuplicateRow(m_eventList); }
    void OnEventEdit() { EditRow(m_eventList, false); }
    void OnEventUp() { MoveRowUp(m_eventList); }
    void OnEventDown() { MoveRowDown(m_eventList); }
    void OnEventRemove() { RemoveRow(m_eventList, "Event Remove?"); }
    void OnConditionDoubleClick(NMHDR*, LRESULT*) { OnConditionEdit(); }
    void OnEventDoubleClick(NMHDR*, LRESULT*) { OnEventEdit(); }

    BOOL m_layoutCaptured = FALSE;
    int m_initialWidth = 0;
    int m_initialHeight = 0;
    Layout m_initialLayout;
};
