#pragma once
// A modal dialog: its controls' state kept by control id, data exchange with members
// (DoDataExchange / UpdateData), handlers mapped by control id and notification, and
// DoModal run by the installed dialog host. Nothing here draws: a host shows the dialog and
// turns what the user does into the calls of the "driving" section, which tests call directly.

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/CDialogItem.h"
#include "platform/dialog/CDialogTemplate.h"
#include "platform/dialog/CWnd.h"
#include "platform/win32/MessageBox.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Shows the dialog through the dialog host and answers the code EndDialog was given.
    virtual INT_PTR DoModal();
    // Fills the controls from the members (UpdateData(FALSE)); TRUE lets the host place the
    // focus.
    virtual BOOL OnInitDialog();
    // Reads and checks the members; ends with IDOK when they are good.
    virtual void OnOK();
    virtual void OnCancel();
    // Ends the dialog once the current handler returns (also from OnInitDialog, before the
    // dialog is ever shown).
    void EndDialog(int result);
    // TRUE: controls -> members (with checks); FALSE: members -> controls. FALSE when a check
    // failed (the user was told, the focus is on the control at fault).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    CWnd* GetDlgItem(int id) const;
    int GetDlgItemText(int id, CString& text) const;
    int GetDlgItemText(int id, char* buffer, int size) const;
    void SetDlgItemText(int id, const char* text);
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    void GotoDlgCtrl(CWnd* control);
    // The default button (Enter). Without one set, the button styled BS_DEFPUSHBUTTON, else IDOK.
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    UINT GetTemplateId() const { return m_templateId; }

    // ---- Driving the dialog: what hosts do for the user, and what tests call ----

    // Builds the controls from the template (again) and sends the first OnSize.
    void CreateControls();
    // CreateControls and OnInitDialog, with notifications held back while the dialog fills
    // itself. When OnInitDialog answers TRUE and put the focus nowhere, the first enabled,
    // visible control that takes input (edit, combo box, list control, check box) gets it.
    // FALSE when the dialog ended during OnInitDialog.
    BOOL BeginModal();
    bool IsEnded() const { return m_ended; }
    int GetModalResult() const { return m_result; }

    // A click on a button (a check box toggles first). Disabled or hidden buttons ignore it.
    void ClickButton(int id);
    // The user typed `text` into an edit or an editable combo (Shift-JIS bytes).
    void TypeText(int id, const char* text);
    // The user picked entry `index` of a combo (CBN_SELCHANGE).
    void ChooseComboEntry(int id, int index);
    void ClickListRow(int id, int row, bool ctrl = false, bool shift = false);
    void DoubleClickListRow(int id, int row);
    void ClickListHeader(int id, int column);
    // The user moved the focus to control `id` (kill-focus goes to the one that had it).
    void MoveFocus(int id);
    // A key the dialog handles itself: VK_RETURN presses the default button (a multi-line
    // edit with ES_WANTRETURN takes it instead), VK_ESCAPE sends IDCANCEL, VK_UP / VK_DOWN
    // move the selection of a focused list control.
    void PressKey(UINT vk);
    // The window was closed (or the program asked to end) while the dialog was open: the
    // dialog ends as Escape ends it, and with IDCANCEL where Escape ends nothing. Nothing the
    // user had not applied is kept.
    virtual void AnswerWindowClose();
    // The client area got this size (resizable dialogs).
    void Resize(int width, int height);
    // A dialog or box opened over this one has closed (hosts call it). A push button that
    // has the focus opened it: Return goes to the default button until the focus moves, so
    // a Return meant for this dialog does not open the same picker again.
    void NestedModalClosed();

    // Runs the handler mapped to (id, code); IDOK / IDCANCEL clicks fall back to OnOK /
    // OnCancel. FALSE when nothing handled it or notifications are held back.
    BOOL SendCommand(int id, UINT code);
    BOOL SendNotify(int id, NMHDR* header, LRESULT* result);
    // Holds notifications back while > 0 (nesting counts).
    void SuppressNotifications(bool suppress);
    bool AreNotificationsSuppressed() const { return m_suppress > 0; }

    CDialogItem* FindItem(int id);
    const CDialogItem* FindItem(int id) const;
    // Every control in template order.
    std::vector<CDialogItem*> Items();
    int GetFocusId() const { return m_focusId; }
    bool IsResizable() const { return m_resizable; }
    int GetClientWidth() const { return m_self.rect.right; }
    int GetClientHeight() const { return m_self.rect.bottom; }
    // The class name of the dialog, for hosts that answer dialogs by class.
    std::string GetClassName() const;

    static constexpr int kSelfId = INT_MIN;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnSize(UINT type, int cx, int cy);
    // The keys of PressKey come here first; TRUE when the dialog used the key itself.
    virtual BOOL PreTranslateKeyDown(UINT vk);
    // The template of the controls; by default the one registered under the template id.
    virtual const CDialogTemplate* GetTemplate() const;

    // The message map: handlers are member functions, mapped by control id and notification
    // code (BN_CLICKED, CBN_SELCHANGE, CBN_KILLFOCUS, NM_DBLCLK, LVN_ITEMCHANGED, ...).
    // A later mapping of the same pair wins, so a subclass overrides its base.
    template <class T>
    void MapCommand(int id, UINT code, void (T::*handler)())
    {
        m_handlers.push_back({id, code, false, [this, handler](NMHDR*, LRESULT*) {
                                  (static_cast<T*>(this)->*handler)();
                              }});
    }
    template <class T>
    void MapNotify(int id, UINT code, void (T::*handler)(NMHDR*, LRESULT*))
    {
        m_handlers.push_back({id, code, true, [this, handler](NMHDR* header, LRESULT* result) {
                                  (static_cast<T*>(this)->*handler)(header, result);
                              }});
    }

private:
    friend class CWnd;

    struct Control {
        std::unique_ptr<CDialogItem> item;
        std::unique_ptr<CWnd> handle;
    };
    struct Handler {
        int id;
        UINT code;
        bool notify;
        std::function<void(NMHDR*, LRESULT*)> call;
    };

    const Handler* FindHandler(int id, UINT code, bool notify) const;
    CWnd* SetFocusTo(int id);
    void PlaceInitialFocus();
    int DefaultButtonId() const;

    UINT m_templateId;
    CDialogItem m_self;
    std::vector<Control> m_controls;
    std::vector<Handler> m_handlers;
    bool m_created = false;
    bool m_ended = false;
    bool m_resizable = false;
    int m_result = 0;
    int m_focusId = kSelfId;
    int m_defId = 0;
    int m_suppress = 0;
    // The focused push button that opened the last nested dialog; 0 for none.
    int m_openerButton = 0;
};
