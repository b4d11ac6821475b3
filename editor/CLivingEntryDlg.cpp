/*
 * Keeps two parallel lists in step: the living types in m_livings and their names in m_entryNames,
 * where the same index means the same type. Each command changes the types first and then the
 * names at the same index. Adding and editing run the property dialog on its own copy, so a
 * cancelled dialog leaves the list untouched.
 */
#include "editor/CLivingEntryDlg.h"

#include "editor/CLivingPropertyDlg.h"
#include "editor/CNameUsers.h"
#include "entity/CLivingDefine.h"
#include "platform/win32/MessageBox.h"

#include <algorithm>

namespace {

CString NameOf(CLivingPropertyDlg& dlg)
{
    return dlg.m_livingDefine.GetName();
}

}  // namespace

CLivingEntryDlg::CLivingEntryDlg(CWnd* parent) : CCommonEntryDlg(parent) {}

void CLivingEntryDlg::Setup()
{
    SetWindowText("Living Entry");
    m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    for (int i = 0; i < m_livings.GetCount(); ++i)
        m_entryNames.Add(m_livings.GetAt(i)->GetName());
}

void CLivingEntryDlg::OnInsertEntry(int index)
{
    CLivingPropertyDlg dlg(this);
    // The -1 says that no existing entry is being edited, so no name in the list is exempt from
    // the check.
    if (!RunForFreeName(dlg, m_entryNames, -1, NameOf))
        return;
    // With nothing selected the index is negative and the new type goes first; otherwise it takes
    // the selected place and pushes that entry down.
    const int at = std::max(index, 0);
    auto* define = new CLivingDefine;
    define->CopyFrom(dlg.m_livingDefine);
    m_livings.InsertAt(at, define);
    InsertEntryName(at, define->GetName());
}

void CLivingEntryDlg::OnRemoveEntry(int index)
{
    if (index < 0 || !m_livings.GetAt(index))
        return;
    const CString name = m_entryNames[index];
    if (!ConfirmRemove("Living Remove?", name, CNameUsers::OfLivingType(name, m_livings, index)))
        return;
    m_livings.RemoveAt(index);
    RemoveEntryName(index);
}

void CLivingEntryDlg::OnEditEntry(int index)
{
    CLivingDefine* define = m_livings.GetAt(index);
    if (!define)
        return;
    CLivingPropertyDlg dlg(this);
    dlg.m_livingDefine.CopyFrom(*define);
    if (!RunForFreeName(dlg, m_entryNames, index, NameOf))
        return;
    // A used name is renamed only when the user agrees; what uses it is not rewritten.
    const CString name = m_entryNames[index];
    // Declining the rename restores only the old name; the other edits are still copied back
    // below.
    if (!ConfirmRename(name, NameOf(dlg), CNameUsers::OfLivingType(name, m_livings, index)))
        dlg.m_livingDefine.SetName(name);
    define->CopyFrom(dlg.m_livingDefine);
    SetEntryName(index, define->GetName());
}

void CLivingEntryDlg::OnDuplicateEntry(int index)
{
    const CLivingDefine* define = m_livings.GetAt(index);
    if (!define)
        return;
    auto* copy = new CLivingDefine;
    copy->CopyFrom(*define);
    copy->SetName(FreeCopyName(m_entryNames, define->GetName()));
    m_livings.InsertAt(index, copy);
    InsertEntryName(index, copy->GetName());
}

void CLivingEntryDlg::OnSwapEntries(int a, int b)
{
    // The names follow only when the types were really swapped, or the two lists would disagree.
    if (m_livings.Swap(a, b))
        SwapEntryNames(a, b);
}
