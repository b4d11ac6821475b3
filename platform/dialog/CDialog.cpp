/*
 * Keeps a dialog's controls as pairs of a state record and a window handle object, and runs its
 * behaviour without drawing anything. BeginModal builds the pairs from the template and lets
 * OnInitDialog fill them; after that the driving calls change an item's state first and then
 * report it through SendCommand or SendNotify, which look up the mapped handler. Handlers may move
 * the focus, end the dialog or rebuild its controls, so state is looked up again after calls that
 * can run them. EndDialog only sets a flag and a result, which the host reads.
 */
#include "platform/dialog/CDialog.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "platform/dialog/CButton.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/CEdit.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CStatic.h"
#include "platform/dialog/DDX.h"
#include "platform/dialog/IDialogHost.h"
#include "platform/win32/MessageBox.h"

CDialog::CDialog(UINT templateId, CWnd*)
    : m_templateId(templateId)
{
    // The dialog is a window under its own reserved id, for which FindItem answers m_self, so it
    // has a state record just as its controls do.
    Attach(this, kSelfId);
    m_self.id = kSelfId;
}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal()
{
    return GetDialogHost()->RunModal(*this);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result)
{
    // Nothing is torn down here: the calling handler runs on with its controls intact, and a
    // second call replaces the result.
    m_ended = true;
    m_result = result;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.HasFailed() ? FALSE : TRUE;
}

void CDialog::DoDataExchange(CDataExchange*)
{
}

void CDialog::OnSize(UINT, int, int)
{
}

BOOL CDialog::PreTranslateKeyDown(UINT)
{
    return FALSE;
}

const CDialogTemplate* CDialog::GetTemplate() const
{
    return CDialogTemplate::Find(m_templateId);
}

CWnd* CDialog::GetDlgItem(int id) const
{
    // The first control with the id wins, so of several labels sharing -1 only the first can be
    // reached. Unlike FindItem, this answers null for kSelfId.
    for (const Control& c : m_controls) {
        if (c.item->id == id)
            return c.handle.get();
    }
    return nullptr;
}

int CDialog::GetDlgItemText(int id, CString& text) const
{
    const CDialogItem* item = FindItem(id);
    text = item ? item->text : CString();
    return text.GetLength();
}

int CDialog::GetDlgItemText(int id, char* buffer, int size) const
{
    CWnd* w = GetDlgItem(id);
    if (!w) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return w->GetWindowText(buffer, size);
}

void CDialog::SetDlgItemText(int id, const char* text)
{
    if (CWnd* w = GetDlgItem(id))
        w->SetWindowText(text);
}

UINT CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const
{
    const CDialogItem* item = FindItem(id);
    int value = 0;
    // A 0 answer can be a real zero or a failure; only `translated` tells them apart. With
    // isSigned FALSE, "-5" fails; with TRUE it comes back as the UINT that casts to -5.
    const bool ok = item && ParseDialogInt(item->text, value) && (isSigned || value >= 0);
    if (translated)
        *translated = ok ? TRUE : FALSE;
    return ok ? static_cast<UINT>(value) : 0;
}

void CDialog::SetDlgItemInt(int id, UINT value, BOOL isSigned)
{
    CString text;
    if (isSigned)
        text.Format("%d", static_cast<int>(value));
    else
        text.Format("%u", value);
    SetDlgItemText(id, text);
}

void CDialog::CheckDlgButton(int id, UINT check)
{
    // Any non-zero value becomes BST_CHECKED, so no third state is kept. No notification is sent,
    // unlike ClickButton.
    if (CDialogItem* item = FindItem(id))
        item->checked = check ? BST_CHECKED : BST_UNCHECKED;
}

UINT CDialog::IsDlgButtonChecked(int id) const
{
    const CDialogItem* item = FindItem(id);
    return item ? static_cast<UINT>(item->checked) : 0;
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    // A control of another dialog is ignored, since its id could match an unrelated control here.
    if (control && control->GetOwnerDialog() == this)
        SetFocusTo(control->GetDlgCtrlID());
}

void CDialog::SetDefID(UINT id)
{
    m_defId = static_cast<int>(id);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(DefaultButtonId());
}

int CDialog::DefaultButtonId() const
{
    // 0 stands for "none set", so SetDefID(0) brings back the search for a button styled as
    // default.
    if (m_defId != 0)
        return m_defId;
    for (const Control& c : m_controls) {
        if (c.item->kind == DialogControlKind::PushButton && (c.item->style & BS_DEFPUSHBUTTON))
            return c.item->id;
    }
    return IDOK;
}

void CDialog::CreateControls()
{
    // Destroys the old items and handles: pointers taken from GetDlgItem, FindItem or Items before
    // this call are no longer valid. The focus and default button start afresh too.
    m_controls.clear();
    m_focusId = kSelfId;
    m_defId = 0;
    const CDialogTemplate* t = GetTemplate();
    // Stands in when GetTemplate answers null, which gives a dialog without controls.
    CDialogTemplate empty;
    if (!t)
        t = &empty;
    m_self.kind = DialogControlKind::Static;
    m_self.text = t->caption.c_str();
    m_self.rect = RECT{0, 0, t->width, t->height};
    m_resizable = t->resizable;
    for (const CDialogTemplate::Control& control : t->controls) {
        Control c;
        c.item = std::make_unique<CDialogItem>();
        CDialogItem& item = *c.item;
        item.kind = control.kind;
        item.id = control.id;
        item.style = control.style;
        item.enabled = (control.style & WS_DISABLED) == 0;
        // The template holds position and size, the item holds edges: x 125 with width 250 gives a
        // right edge of 375.
        item.rect = RECT{control.x, control.y, control.x + control.width, control.y + control.height};
        switch (control.kind) {
        case DialogControlKind::PushButton:
        case DialogControlKind::CheckBox:
            c.handle = std::make_unique<CButton>();
            item.text = control.text.c_str();
            break;
        case DialogControlKind::Edit:
            c.handle = std::make_unique<CEdit>();
            item.text = control.text.c_str();
            break;
        case DialogControlKind::ComboBox:
            c.handle = std::make_unique<CComboBox>();
            break;
        case DialogControlKind::ListCtrl:
            c.handle = std::make_unique<CListCtrl>();
            break;
        case DialogControlKind::Static:
        case DialogControlKind::GroupBox:
            c.handle = std::make_unique<CStatic>();
            item.text = control.text.c_str();
            break;
        }
        c.handle->Attach(this, control.id);
        // Item and handle live on the heap, so pointers to them stay good when the vector grows
        // and moves its elements.
        m_controls.push_back(std::move(c));
        // Entries go in through AddString, so a combo with CBS_SORT puts its template entries in
        // order as well.
        if (control.kind == DialogControlKind::ComboBox) {
            auto* combo = static_cast<CComboBox*>(m_controls.back().handle.get());
            for (const std::string& e : control.entries)
                combo->AddString(e.c_str());
        }
    }
    m_created = true;
    // Windows sizes a dialog as it creates it, before OnInitDialog.
    OnSize(SIZE_RESTORED, m_self.rect.right, m_self.rect.bottom);
}

BOOL CDialog::BeginModal()
{
    // Clearing the outcome of an earlier run lets the same dialog object be shown again.
    m_ended = false;
    m_result = 0;
    CreateControls();
    // The hold begins after CreateControls and ends before the focus is placed, so the first focus
    // does send its set-focus notification to an edit or combo.
    SuppressNotifications(true);
    const BOOL placeFocus = OnInitDialog();
    SuppressNotifications(false);
    if (m_ended)
        return FALSE;
    if (placeFocus && m_focusId == kSelfId)
        PlaceInitialFocus();
    return TRUE;
}

void CDialog::PlaceInitialFocus()
{
    // Windows gives it to the first tab stop. Our templates carry no tab stops, and a focused
    // push button would take Enter from the default button, so buttons are passed over.
    for (const Control& c : m_controls) {
        const CDialogItem& item = *c.item;
        if (!item.enabled || !item.visible)
            continue;
        switch (item.kind) {
        case DialogControlKind::Edit:
        case DialogControlKind::ComboBox:
        case DialogControlKind::ListCtrl:
        case DialogControlKind::CheckBox:
            SetFocusTo(item.id);
            return;
        default:
            break;
        }
    }
}

void CDialog::ClickButton(int id)
{
    CDialogItem* item = FindItem(id);
    if (!item || !item->enabled || !item->visible)
        return;
    if (item->kind != DialogControlKind::PushButton && item->kind != DialogControlKind::CheckBox)
        return;
    // Moving the focus first lets the kill-focus handler of the field being left run before the
    // click. That handler may rebuild the controls, so the item is looked up again.
    MoveFocus(id);
    item = FindItem(id);
    if (!item)
        return;
    // The box toggles before BN_CLICKED goes out, so the handler reads the new state.
    if (item->kind == DialogControlKind::CheckBox)
        item->checked = item->checked ? BST_UNCHECKED : BST_CHECKED;
    SendCommand(id, BN_CLICKED);
}

void CDialog::TypeText(int id, const char* text)
{
    CDialogItem* item = FindItem(id);
    if (!item || !item->enabled)
        return;
    // A read-only edit and a plain drop-down list take no typing.
    const bool edit = item->kind == DialogControlKind::Edit && !(item->style & ES_READONLY);
    if (!edit && !item->IsEditableCombo())
        return;
    MoveFocus(id);
    item = FindItem(id);
    if (!item)
        return;
    // `text` replaces the whole content; a caller that wants to append passes the old text along,
    // as PressKey does for Return.
    item->text = text;
    ++item->revision;
    SendCommand(id, edit ? EN_CHANGE : CBN_EDITCHANGE);
}

void CDialog::ChooseComboEntry(int id, int index)
{
    CDialogItem* item = FindItem(id);
    if (!item || !item->enabled || item->kind != DialogControlKind::ComboBox)
        return;
    if (index < 0 || index >= static_cast<int>(item->entries.size()))
        return;
    MoveFocus(id);
    if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id))) {
        combo->SetCurSel(index);
        SendCommand(id, CBN_SELCHANGE);
    }
}

void CDialog::ClickListRow(int id, int row, bool ctrl, bool shift)
{
    CDialogItem* item = FindItem(id);
    if (!item || !item->enabled || item->kind != DialogControlKind::ListCtrl)
        return;
    MoveFocus(id);
    auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(id));
    if (!list)
        return;
    // The row is selected before NM_CLICK is sent, so the handler sees the new selection.
    list->ClickRow(row, ctrl, shift);
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = list->GetSafeHwnd();
    nm.hdr.idFrom = static_cast<UINT_PTR>(id);
    nm.hdr.code = NM_CLICK;
    nm.iItem = row;
    LRESULT result = 0;
    SendNotify(id, &nm.hdr, &result);
}

void CDialog::DoubleClickListRow(int id, int row)
{
    // A double click starts with a full single click, whose handler may already end the dialog;
    // then NM_DBLCLK is not sent.
    ClickListRow(id, row);
    if (m_ended)
        return;
    CWnd* list = GetDlgItem(id);
    if (!list)
        return;
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = list->GetSafeHwnd();
    nm.hdr.idFrom = static_cast<UINT_PTR>(id);
    nm.hdr.code = NM_DBLCLK;
    nm.iItem = row;
    LRESULT result = 0;
    SendNotify(id, &nm.hdr, &result);
}

void CDialog::ClickListHeader(int id, int column)
{
    CDialogItem* item = FindItem(id);
    if (!item || !item->enabled || item->kind != DialogControlKind::ListCtrl)
        return;
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = GetDlgItem(id)->GetSafeHwnd();
    nm.hdr.idFrom = static_cast<UINT_PTR>(id);
    nm.hdr.code = LVN_COLUMNCLICK;
    // A header click belongs to no row, hence -1; the column travels in iSubItem. The focus stays
    // where it is.
    nm.iItem = -1;
    nm.iSubItem = column;
    LRESULT result = 0;
    SendNotify(id, &nm.hdr, &result);
}

void CDialog::MoveFocus(int id)
{
    SetFocusTo(id);
}

CWnd* CDialog::SetFocusTo(int id)
{
    const int old = m_focusId;
    CWnd* previous = old == kSelfId ? nullptr : GetDlgItem(old);
    if (id == old)
        return previous;
    if (id != kSelfId && !FindItem(id))
        return previous;
    // The new focus is recorded before any notification, so a kill-focus handler that asks for the
    // focus gets the new control.
    m_focusId = id;
    m_openerButton = 0;
    if (const CDialogItem* was = FindItem(old)) {
        if (was->kind == DialogControlKind::ComboBox)
            SendCommand(old, CBN_KILLFOCUS);
        else if (was->kind == DialogControlKind::Edit)
            SendCommand(old, EN_KILLFOCUS);
    }
    // m_focusId is read again instead of using `id`, because the kill-focus handler may have moved
    // the focus on.
    if (const CDialogItem* now = FindItem(m_focusId)) {
        if (now->kind == DialogControlKind::ComboBox)
            SendCommand(m_focusId, CBN_SETFOCUS);
        else if (now->kind == DialogControlKind::Edit)
            SendCommand(m_focusId, EN_SETFOCUS);
    }
    return previous;
}

void CDialog::PressKey(UINT vk)
{
    if (vk != VK_RETURN && vk != VK_ESCAPE && vk != VK_UP && vk != VK_DOWN)
        return;
    // The dialog sees the key before any default action, so answering TRUE here can also stop
    // Return and Escape.
    if (PreTranslateKeyDown(vk))
        return;
    if (vk == VK_UP || vk == VK_DOWN) {
        const CDialogItem* focus = FindItem(m_focusId);
        if (focus && focus->kind == DialogControlKind::ListCtrl && focus->enabled) {
            if (auto* list = dynamic_cast<CListCtrl*>(GetDlgItem(m_focusId)))
                list->PressKey(vk);
        }
        return;
    }
    if (vk == VK_ESCAPE) {
        const CDialogItem* cancel = FindItem(IDCANCEL);
        // With no Cancel control the command is still sent and reaches OnCancel unless a handler
        // is mapped; a disabled Cancel button blocks Escape.
        if (!cancel || cancel->enabled)
            SendCommand(IDCANCEL, BN_CLICKED);
        return;
    }
    const CDialogItem* focus = FindItem(m_focusId);
    if (focus && focus->kind == DialogControlKind::Edit && (focus->style & ES_MULTILINE) &&
        (focus->style & ES_WANTRETURN)) {
        // A line break is added at the end of the text. A read-only edit leaves its text alone but
        // still uses up the key, so Return does not press the default button.
        if (!(focus->style & ES_READONLY)) {
            CString text = focus->text;
            text += "\r\n";
            TypeText(m_focusId, text);
        }
        return;
    }
    // A focused push button is the default button while it has the focus, unless it opened
    // the dialog just closed.
    // port: Windows gives Return back to that button, which then opens its dialog again.
    int id = DefaultButtonId();
    // With the focus on Cancel, Return clicks Cancel; with the focus in an edit or a combo, the
    // default button is clicked.
    if (focus && focus->kind == DialogControlKind::PushButton && focus->id != m_openerButton)
        id = focus->id;
    // A disabled or hidden button swallows Return. An id without a control is sent as a command,
    // so IDOK still reaches OnOK in a dialog with no OK button.
    const CDialogItem* button = FindItem(id);
    if (button && (!button->enabled || !button->visible))
        return;
    if (button)
        ClickButton(id);
    else
        SendCommand(id, BN_CLICKED);
}

void CDialog::AnswerWindowClose()
{
    if (!IsEnded())
        PressKey(VK_ESCAPE);
    // Checked again because a handler mapped to IDCANCEL may leave the dialog open; if Escape did
    // end it, that result is kept.
    if (!IsEnded())
        EndDialog(IDCANCEL);
}

void CDialog::NestedModalClosed()
{
    const CDialogItem* focus = FindItem(m_focusId);
    // SetFocusTo clears this mark at the next change of focus.
    m_openerButton = focus && focus->kind == DialogControlKind::PushButton ? m_focusId : 0;
}

void CDialog::Resize(int width, int height)
{
    m_self.rect = RECT{0, 0, width, height};
    OnSize(SIZE_RESTORED, width, height);
}

const CDialog::Handler* CDialog::FindHandler(int id, UINT code, bool notify) const
{
    // Searching from the back makes the latest mapping win. `notify` is part of the key, so a
    // command and a notification with equal codes stay apart.
    for (auto it = m_handlers.rbegin(); it != m_handlers.rend(); ++it) {
        if (it->id == id && it->code == code && it->notify == notify)
            return &*it;
    }
    return nullptr;
}

BOOL CDialog::SendCommand(int id, UINT code)
{
    if (m_suppress > 0)
        return FALSE;
    // A handler mapped to IDOK or IDCANCEL replaces OnOK or OnCancel; it has to call them itself
    // if it wants their work done.
    if (const Handler* h = FindHandler(id, code, false)) {
        // The handler list may grow while the handler runs; call a copy.
        auto call = h->call;
        call(nullptr, nullptr);
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (code == BN_CLICKED && id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

BOOL CDialog::SendNotify(int id, NMHDR* header, LRESULT* result)
{
    if (m_suppress > 0 || !header)
        return FALSE;
    const Handler* h = FindHandler(id, header->code, true);
    if (!h)
        return FALSE;
    // Copied for the same reason as in SendCommand: a mapping added while the handler runs could
    // move the list's elements.
    auto call = h->call;
    LRESULT dummy = 0;
    call(header, result ? result : &dummy);
    return TRUE;
}

void CDialog::SuppressNotifications(bool suppress)
{
    // Each TRUE needs its own FALSE; a surplus FALSE is ignored, so the count never drops below 0.
    if (suppress)
        ++m_suppress;
    else if (m_suppress > 0)
        --m_suppress;
}

CDialogItem* CDialog::FindItem(int id)
{
    if (id == kSelfId)
        return &m_self;
    for (Control& c : m_controls) {
        if (c.item->id == id)
            return c.item.get();
    }
    return nullptr;
}

const CDialogItem* CDialog::FindItem(int id) const
{
    // The cast is sound because the non-const overload only searches and changes nothing.
    return const_cast<CDialog*>(this)->FindItem(id);
}

std::vector<CDialogItem*> CDialog::Items()
{
    std::vector<CDialogItem*> items;
    items.reserve(m_controls.size());
    for (Control& c : m_controls)
        items.push_back(c.item.get());
    return items;
}

std::string CDialog::GetClassName() const
{
    // typeid on *this gives the class of the actual object, so a derived dialog reports its own
    // name.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // __cxa_demangle allocates its answer with malloc, so it is released with free, after the copy
    // into `name`; a null answer is fine for free.
    std::free(demangled);
    return name;
}
