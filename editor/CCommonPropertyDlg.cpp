/*
 * Runs a form over one script line, whose values exist in the controls, in the members and in the
 * line itself. On opening, the subclass hooks fill the members from the incoming line and
 * UpdateData shows them. A change of target, request or reference then follows one cycle: ReadData
 * takes the controls into the members, the change is applied there, and UpdateData(FALSE) shows
 * the result. Without the first step, older member values would overwrite typed text. OK reads
 * once more and has the subclass build the new line.
 */
#include "editor/CCommonPropertyDlg.h"

#include <algorithm>
#include <iterator>

#include "core/DataLine.h"
#include "editor/CCheatListDlg.h"
#include "editor/CEditorFileChoice.h"
#include "editor/CEntityListDlg.h"
#include "editor/CFurnitureListDlg.h"
#include "editor/CItemListDlg.h"
#include "editor/CLivingStateListDlg.h"
#include "editor/CLivingTypeListDlg.h"
#include "editor/CMaterialEffectListDlg.h"
#include "editor/CMissionListDlg.h"
#include "editor/CMissionStateListDlg.h"
#include "editor/PickName.h"
#include "platform/dialog/DDX.h"

namespace {

constexpr int kRow = 26;
constexpr int kTop = 100;
// Texts written between quotes may not hold a quote: the line splitter could not read it back.
constexpr const char* kQuote = "\"";

}  // namespace

// Handlers take no argument, so the number of a string slot is passed as the template argument of
// OnBrowse.
CCommonPropertyDlg::CCommonPropertyDlg(CWnd* parent) : CDialog(IDD, parent)
{
    // The Target box can be typed into, so it needs two notifications: picking from the list
    // raises a selection change, while typed text is taken up when the box loses the focus.
    MapCommand(IDC_TARGET, CBN_SELCHANGE, &CCommonPropertyDlg::OnTargetSelChange);
    MapCommand(IDC_TARGET, CBN_KILLFOCUS, &CCommonPropertyDlg::OnTargetKillFocus);
    MapCommand(IDC_REQUEST, CBN_SELCHANGE, &CCommonPropertyDlg::OnRequestSelChange);
    // One line per string slot: raising kStringSlots calls for another line here, or the new
    // slot's button does nothing.
    MapCommand(kStringRefIds[0], BN_CLICKED, &CCommonPropertyDlg::OnBrowse<0>);
    MapCommand(kStringRefIds[1], BN_CLICKED, &CCommonPropertyDlg::OnBrowse<1>);
    MapCommand(kStringRefIds[2], BN_CLICKED, &CCommonPropertyDlg::OnBrowse<2>);
    MapCommand(kStringRefIds[3], BN_CLICKED, &CCommonPropertyDlg::OnBrowse<3>);
    MapCommand(kStringRefIds[4], BN_CLICKED, &CCommonPropertyDlg::OnBrowse<4>);
    MapCommand(kStringRefIds[5], BN_CLICKED, &CCommonPropertyDlg::OnBrowse<5>);
}

const CDialogTemplate* CCommonPropertyDlg::GetTemplate() const
{
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("Event Property", 760, 540);
        t.Add(DialogControlKind::Static, -1, "Target", 8, 11, 70, 18)
            .Add(DialogControlKind::ComboBox, IDC_TARGET, "", 80, 8, 230, 22, CBS_DROPDOWN)
            .Add(DialogControlKind::PushButton, IDC_TARGET_REF, "Ref...", 316, 8, 60, 22)
            .Add(DialogControlKind::Static, -1, "Type", 8, 39, 70, 18)
            .Add(DialogControlKind::Static, IDC_TYPE, "", 80, 39, 230, 18)
            .Add(DialogControlKind::Static, -1, "Request", 8, 67, 70, 18)
            .Add(DialogControlKind::ComboBox, IDC_REQUEST, "", 80, 64, 296, 22, CBS_DROPDOWN);
        // The left column runs on through both loops: floats start at rows 100 to 308, strings at
        // 334 to 464, so the last one ends at 486, above the buttons at 506. The right column
        // restarts at 100.
        int y = kTop;
        for (int i = 0; i < kFloatSlots; ++i, y += kRow) {
            t.Add(DialogControlKind::Static, kFloatLabelIds[i], "", 8, y + 3, 150, 18)
                .Add(DialogControlKind::Edit, kFloatIds[i], "", 160, y, 150, 22);
        }
        for (int i = 0; i < kStringSlots; ++i, y += kRow) {
            t.Add(DialogControlKind::Static, kStringLabelIds[i], "", 8, y + 3, 150, 18)
                .Add(DialogControlKind::Edit, kStringIds[i], "", 160, y, 150, 22)
                .Add(DialogControlKind::PushButton, kStringRefIds[i], "Ref...", 316, y, 60, 22);
        }
        y = kTop;
        for (int i = 0; i < kCheckSlots; ++i, y += kRow) {
            t.Add(DialogControlKind::CheckBox, kCheckIds[i], "", 400, y, 22, 22)
                .Add(DialogControlKind::Static, kCheckLabelIds[i], "", 426, y + 3, 320, 18);
        }
        for (int i = 0; i < kListSlots; ++i, y += kRow) {
            t.Add(DialogControlKind::Static, kListLabelIds[i], "", 400, y + 3, 150, 18)
                .Add(DialogControlKind::ComboBox, kListIds[i], "", 554, y, 196, 22, CBS_DROPDOWN);
        }
        t.Add(DialogControlKind::PushButton, IDOK, "OK", 554, 506, 94, 26, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 656, 506, 94, 26);
        return t;
    }();
    return &dialogTemplate;
}

void CCommonPropertyDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TARGET, m_targetCombo);
    DDX_Control(pDX, IDC_REQUEST, m_requestCombo);
    for (int i = 0; i < kListSlots; ++i)
        DDX_Control(pDX, kListIds[i], m_listCombos[i]);

    // The target and the request select only the entry of exactly their text: a tag or a
    // keyword the list lacks (another letter case, a keyword cut short) is shown as it is and
    // read back unchanged, never taken for an entry it happens to begin.
    if (pDX->m_bSaveAndValidate) {
        DDX_CBString(pDX, IDC_TARGET, m_target);
        DDX_CBString(pDX, IDC_REQUEST, m_request);
    } else {
        ShowComboText(m_targetCombo, m_target);
        ShowComboText(m_requestCombo, m_request);
    }
    DDX_Text(pDX, IDC_TYPE, m_type);
    for (int i = 0; i < kFloatSlots; ++i) {
        DDX_Text(pDX, kFloatLabelIds[i], m_floatLabels[i]);
        DDX_Text(pDX, kFloatIds[i], m_floats[i]);
    }
    for (int i = 0; i < kStringSlots; ++i) {
        DDX_Text(pDX, kStringLabelIds[i], m_stringLabels[i]);
        DDX_Text(pDX, kStringIds[i], m_strings[i]);
        // This check follows directly after the exchange of its own control, since a failure puts
        // the focus on the control exchanged last.
        DDV_RefuseChars(pDX, m_strings[i], kQuote);
    }
    for (int i = 0; i < kCheckSlots; ++i) {
        DDX_Text(pDX, kCheckLabelIds[i], m_checkLabels[i]);
        DDX_Check(pDX, kCheckIds[i], m_checks[i]);
    }
    for (int i = 0; i < kListSlots; ++i) {
        DDX_Text(pDX, kListLabelIds[i], m_listLabels[i]);
        DDX_CBString(pDX, kListIds[i], m_lists[i]);
        DDV_RefuseChars(pDX, m_lists[i], kQuote);
    }
}

// The base call attaches the combos, SetupTargets then fills them and the members, and only the
// final UpdateData brings those members to the screen.
BOOL CCommonPropertyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    Enable(IDC_TARGET_REF, false);
    SetupTargets();
    UpdateData(FALSE);
    return TRUE;
}

// A failed read returns before the base call, so the dialog stays open and its values are as
// before.
void CCommonPropertyDlg::OnOK()
{
    if (!ReadData())
        return;
    // Emptied first because an empty line after BuildLine is the sign that nothing was built; a
    // leftover text would hide that.
    m_resultLine.Empty();
    BuildLine();
    if (m_resultLine.IsEmpty())
        KeepUnbuiltLine();
    CDialog::OnOK();
}

void CCommonPropertyDlg::KeepUnbuiltLine()
{
    // A line this dialog cannot lay out is kept as it came, or as the request typed for it,
    // rather than lost (the event forms show such a line as its text instead).
    CStringArray fields;
    // Only the keyword is compared. With "[A], 1, 2" coming in, request "[A]" gives back the whole
    // line with its arguments, while request "[B]" gives just "[B]".
    SplitLineIn(fields);
    if (fields.GetSize() > 0 && m_request == fields[0])
        m_resultLine = m_lineIn;
    else if (!m_request.IsEmpty())
        m_resultLine = m_request;
}

// Reads the controls as all or nothing: it copies the values, lets UpdateData overwrite them one
// control at a time, and puts the copies back on failure. A bad float therefore cannot leave a new
// target beside old arguments, and callers may simply return on FALSE.
BOOL CCommonPropertyDlg::ReadData()
{
    const CString target = m_target, type = m_type, request = m_request;
    float floats[kFloatSlots];
    CString strings[kStringSlots], lists[kListSlots];
    BOOL checks[kCheckSlots];
    std::copy(std::begin(m_floats), std::end(m_floats), floats);
    std::copy(std::begin(m_strings), std::end(m_strings), strings);
    std::copy(std::begin(m_lists), std::end(m_lists), lists);
    std::copy(std::begin(m_checks), std::end(m_checks), checks);
    if (UpdateData(TRUE))
        return TRUE;
    m_target = target;
    m_type = type;
    m_request = request;
    std::copy(std::begin(floats), std::end(floats), m_floats);
    std::copy(std::begin(strings), std::end(strings), m_strings);
    std::copy(std::begin(lists), std::end(lists), m_lists);
    std::copy(std::begin(checks), std::end(checks), m_checks);
    return FALSE;
}

void CCommonPropertyDlg::ShowComboText(CComboBox& combo, const CString& text)
{
    // Entries are compared here one by one because the combo's own string search ignores letter
    // case and accepts an entry that merely begins with the text. Empty text skips the search and
    // just clears the box.
    if (!text.IsEmpty()) {
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString entry;
            combo.GetLBText(i, entry);
            if (entry == text) {
                combo.SetCurSel(i);
                return;
            }
        }
    }
    // Clearing the selection also clears the edit field, so the text has to be written after it.
    combo.SetCurSel(-1);
    combo.SetWindowText(text);
}

void CCommonPropertyDlg::Enable(int id, bool enable)
{
    if (CWnd* w = GetDlgItem(id))
        w->EnableWindow(enable ? TRUE : FALSE);
}

// Labels change in the members only and reach the screen at the next UpdateData(FALSE), whereas
// enabling and combo entries change at once. It has to run before a new layout, or slots of the
// previous request stay enabled.
void CCommonPropertyDlg::ClearParams()
{
    for (int i = 0; i < kFloatSlots; ++i) {
        m_floatLabels[i].Empty();
        Enable(kFloatLabelIds[i], false);
        Enable(kFloatIds[i], false);
    }
    for (int i = 0; i < kStringSlots; ++i) {
        m_stringLabels[i].Empty();
        Enable(kStringLabelIds[i], false);
        Enable(kStringIds[i], false);
        Enable(kStringRefIds[i], false);
    }
    for (int i = 0; i < kCheckSlots; ++i) {
        m_checkLabels[i].Empty();
        Enable(kCheckIds[i], false);
    }
    for (int i = 0; i < kListSlots; ++i)
        Enable(kListLabelIds[i], false);
    for (int i = 0; i < kListSlots; ++i) {
        if (m_listCombos[i].GetSafeHwnd()) {
            // Emptying the entries must not empty the value shown behind them.
            const CString kept = m_lists[i];
            m_listCombos[i].ResetContent();
            m_listCombos[i].SetWindowText(kept);
        }
        Enable(kListIds[i], false);
    }
}

void CCommonPropertyDlg::SplitLineIn(CStringArray& fields) const
{
    SplitFields(m_lineIn, fields, ",", TRUE);
}

// Each step needs the one before: the type comes from the target and the request list from the
// type. The request is set after TargetToType, which empties it, and ParseLine needs both type and
// request.
void CCommonPropertyDlg::TakeLineIn()
{
    TargetToType();
    FillRequests();
    CStringArray fields;
    SplitLineIn(fields);
    if (fields.GetSize() > 0)
        m_request = fields[0];
    ParseLine();
}

void CCommonPropertyDlg::UseFloat(int index, const char* label)
{
    if (index < 0 || index >= kFloatSlots)
        return;
    m_floatLabels[index] = label;
    Enable(kFloatLabelIds[index], true);
    Enable(kFloatIds[index], true);
}

void CCommonPropertyDlg::UseString(int index, const char* label, int refType)
{
    if (index < 0 || index >= kStringSlots)
        return;
    m_stringLabels[index] = label;
    // Remembered for OnBrowseString, which has only the slot number to go by.
    m_refTypes[index] = refType;
    Enable(kStringLabelIds[index], true);
    Enable(kStringIds[index], true);
    Enable(kStringRefIds[index], true);
}

void CCommonPropertyDlg::UseCheck(int index, const char* label)
{
    if (index < 0 || index >= kCheckSlots)
        return;
    m_checkLabels[index] = label;
    Enable(kCheckLabelIds[index], true);
    Enable(kCheckIds[index], true);
}

void CCommonPropertyDlg::UseList(int index, const char* label, const std::vector<const char*>& choices)
{
    if (index < 0 || index >= kListSlots)
        return;
    m_listLabels[index] = label;
    Enable(kListLabelIds[index], true);
    Enable(kListIds[index], true);
    // Choices are added to those already in the combo, so ClearParams must have emptied it first,
    // or they would pile up from request to request.
    for (const char* choice : choices)
        m_listCombos[index].AddString(choice);
}

void CCommonPropertyDlg::UseSlot(const Slot& slot)
{
    switch (slot.kind) {
    case SlotKind::Float: UseFloat(slot.index, slot.label); break;
    case SlotKind::String: UseString(slot.index, slot.label, slot.refType); break;
    case SlotKind::Check: UseCheck(slot.index, slot.label); break;
    case SlotKind::List: UseList(slot.index, slot.label, slot.choices); break;
    }
}

// Offers and fills the slots in one pass. Take "[K], a, 2" and a layout of one string and two
// floats: the string gets field 1, the first float field 2, and the second would need field 3 of a
// line whose last field is 2. That slot is still offered but keeps its earlier value.
void CCommonPropertyDlg::LayOut(const KeywordLayout& layout, const CStringArray& fields)
{
    for (size_t k = 0; k < layout.slots.size(); ++k) {
        const Slot& slot = layout.slots[k];
        UseSlot(slot);
        const int field = static_cast<int>(k) + 1;
        if (field >= fields.GetSize())
            continue;
        const CString& text = fields[field];
        switch (slot.kind) {
        case SlotKind::Float:
            // UseSlot ignores an index outside the frame but does not stop this code, so each
            // store checks the range again.
            if (slot.index >= 0 && slot.index < kFloatSlots)
                m_floats[slot.index] = ParseFloat(text);
            break;
        case SlotKind::String:
            if (slot.index >= 0 && slot.index < kStringSlots)
                m_strings[slot.index] = text;
            break;
        case SlotKind::Check:
            if (slot.index >= 0 && slot.index < kCheckSlots)
                m_checks[slot.index] = ParseBool(text);
            break;
        case SlotKind::List:
            if (slot.index >= 0 && slot.index < kListSlots)
                m_lists[slot.index] = text;
            break;
        }
    }
}

// Every slot index must lie within the array of its kind, as it is used here without a check.
// Keyword [K] with a float of 2.5 and the list text Less gives "[K], 2.5000, Less", in the same
// order LayOut reads.
CString CCommonPropertyDlg::BuildFrom(const KeywordLayout& layout) const
{
    CString line = layout.keyword;
    for (const Slot& slot : layout.slots) {
        line += ", ";
        switch (slot.kind) {
        case SlotKind::Float:
            line += FormatFloat(m_floats[slot.index]);
            break;
        case SlotKind::String:
            line += QuoteString(m_strings[slot.index]);
            break;
        case SlotKind::Check:
            line += FormatBool(m_checks[slot.index]);
            break;
        case SlotKind::List:
            line += m_lists[slot.index];
            break;
        }
    }
    return line;
}

// The first exact match wins. The result points into the table, so it is good only as long as the
// table is; null means an unknown keyword.
const CCommonPropertyDlg::KeywordLayout* CCommonPropertyDlg::FindLayout(const std::vector<KeywordLayout>& table,
                                                                         const CString& keyword)
{
    for (const KeywordLayout& layout : table) {
        if (keyword == layout.keyword)
            return &layout;
    }
    return nullptr;
}

void CCommonPropertyDlg::OnTargetSelChange()
{
    TargetChanged(true);
}

void CCommonPropertyDlg::OnTargetKillFocus()
{
    TargetChanged(false);
}

void CCommonPropertyDlg::TargetChanged(bool fromList)
{
    // A failed read moves the focus, which reports the combo's kill-focus once more.
    if (m_inTargetChange)
        return;
    m_inTargetChange = true;
    // Taken before the read, which already stores typed text in m_target.
    const CString remembered = m_target;
    // After a failed read m_target is the old tag again. A picked entry is set back to it, while
    // typed text stays in the box to be corrected.
    if (!ReadData()) {
        if (fromList)
            ShowComboText(m_targetCombo, m_target);
    } else {
        // At a selection change the edit field may still hold the former text, so the tag is
        // fetched from the list entry instead.
        const int selected = m_targetCombo.GetCurSel();
        if (fromList && selected >= 0)
            m_targetCombo.GetLBText(selected, m_target);
        // Leaving the box without a new tag must not rebuild anything: ParseLine fills the slots
        // from the incoming line and would discard values typed since.
        if (m_target != remembered) {
            TargetToType();
            FillRequests();
            ParseLine();
        }
        UpdateData(FALSE);
    }
    m_inTargetChange = false;
}

void CCommonPropertyDlg::OnRequestSelChange()
{
    if (!ReadData()) {
        // The choice is not taken: the combo shows the request the slots are laid out for.
        ShowComboText(m_requestCombo, m_request);
        return;
    }
    // The entry's text is used here too, not the edit field's. ParseLine then replaces values
    // typed into the new request's slots wherever the line supplies them.
    const int selected = m_requestCombo.GetCurSel();
    if (selected >= 0)
        m_requestCombo.GetLBText(selected, m_request);
    ParseLine();
    UpdateData(FALSE);
}

// Reading first keeps what was typed in the other controls, which the closing UpdateData would
// otherwise replace; if it fails, no picker opens.
void CCommonPropertyDlg::OnBrowseString(int slot)
{
    if (!ReadData())
        return;
    BrowseRef(m_refTypes[slot], m_strings[slot]);
    UpdateData(FALSE);
}

void CCommonPropertyDlg::BrowseRef(int type, CString& slot)
{
    CString chosen;
    switch (type) {
    case kRefMission:
        chosen = PickName<CMissionListDlg>(this, "Event Property");
        break;
    case kRefSwitch:
        chosen = PickName<CCheatListDlg>(this, "Event Property");
        break;
    case kRefEntity:
        chosen = PickName<CEntityListDlg>(this, "Event Property");
        break;
    case kRefFurniture:
        chosen = PickName<CFurnitureListDlg>(this, "Event Property");
        break;
    case kRefItem:
        chosen = PickName<CItemListDlg>(this, "Item Property");
        break;
    case kRefMissionState:
        chosen = PickName<CMissionStateListDlg>(this, "Mission State");
        break;
    case kRefLivingState:
        chosen = PickName<CLivingStateListDlg>(this, "Living State");
        break;
    case kRefMaterialEffect:
        chosen = PickName<CMaterialEffectListDlg>(this, "Material Effect");
        break;
    case kRefLivingType:
        chosen = PickName<CLivingTypeListDlg>(this, "Event Property");
        break;
    case kRefTexture:
        chosen = CEditorFileChoice::TextureName(this);
        break;
    case kRefSound:
        chosen = CEditorFileChoice::SoundName(this);
        break;
    case kRefText:
        chosen = CEditorFileChoice::FileName(this, "*.txt",
                            "テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*||");
        break;
    case kRefCustom:
        RefCustom(chosen);
        break;
    // kRefNone and unlisted numbers open nothing, so the slot stays as it is.
    default:
        break;
    }
    // Nothing chosen (cancelled, or a list with no names) leaves the slot as it was.
    if (!chosen.IsEmpty())
        slot = chosen;
}
