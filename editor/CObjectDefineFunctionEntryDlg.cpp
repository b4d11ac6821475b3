/*
 * Edits the working copy m_functions and keeps the base dialog's m_entryNames parallel to it, so
 * each change to one list is followed by the same change to the other. Insert and edit both go
 * through RunFunctionDialog, which returns TRUE only for a function that passed the name and file
 * checks. The dialog works on its own CObjFunction, and the list is touched only after that
 * result.
 */
#include "editor/CObjectDefineFunctionEntryDlg.h"

#include "core/DataLine.h"
#include "editor/CObjectDefineFunctionPropertyDlg.h"
#include "platform/win32/MessageBox.h"
#include "world/CObjFunction.h"

#include <memory>

namespace {

// Runs `dlg` for entry `entry` of `names` (-1: a new function) until it ends with Cancel
// (FALSE) or with a function whose name CCommonEntryDlg::IsNameTaken lets through and which
// the definition file reads back as it is (TRUE); what is refused is told, and the dialog
// opens again on what was entered.
BOOL RunFunctionDialog(CObjectDefineFunctionPropertyDlg& dlg, const CStringArray& names, int entry)
{
    for (;;) {
        if (dlg.DoModal() != IDOK)
            return FALSE;
        // The entry's own index is passed along, so that an edited function can keep its name; -1
        // exempts none. Since dlg lives outside the loop, a retry still holds what was entered.
        if (CCommonEntryDlg::RefuseTakenName(names, dlg.m_function.GetName(), entry))
            continue;
        if (dlg.m_function.IsWritable()) {
            TakeRefusedValue();
            return TRUE;
        }
        // Holds the value that made IsWritable fail and what is wrong with it, for the message
        // below.
        const TRefusedValue refused = TakeRefusedValue();
        CString text;
        text.Format("Value: %s\nThe definition file cannot keep %s.", refused.text.GetString(),
                    refused.what.GetString());
        AfxMessageBox(text, MB_ICONEXCLAMATION);
    }
}

}  // namespace

CObjectDefineFunctionEntryDlg::CObjectDefineFunctionEntryDlg(CWnd* parent) : CCommonEntryDlg(parent) {}

void CObjectDefineFunctionEntryDlg::Setup()
{
    SetWindowText("ObjectDefine Function Entry");
    m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 200);
    // A gap gets a placeholder name instead of being skipped, since skipping it would shift the
    // names behind it away from their functions.
    for (int i = 0; i < m_functions.GetSize(); ++i) {
        const CObjFunction* function = m_functions.GetAt(i);
        m_entryNames.Add(function ? function->GetName() : CString("(broken data)"));
    }
}

void CObjectDefineFunctionEntryDlg::OnInsertEntry(int index)
{
    CObjectDefineFunctionPropertyDlg dlg;
    dlg.m_function.SetName("(new Function)");
    if (!RunFunctionDialog(dlg, m_entryNames, -1))
        return;
    auto function = std::make_unique<CObjFunction>();
    function->CopyFrom(dlg.m_function);
    // Taken before the move below, after which function is null.
    const CString name = function->GetName();
    m_functions.InsertAt(index, std::move(function));
    InsertEntryName(index, name);
}

void CObjectDefineFunctionEntryDlg::OnRemoveEntry(int index)
{
    if (index < 0)
        return;
    // Asks without counting users, unlike the list of definitions.
    if (AfxMessageBox("Function Remove?", MB_OKCANCEL) != IDOK)
        return;
    m_functions.RemoveAt(index);
    RemoveEntryName(index);
}

void CObjectDefineFunctionEntryDlg::OnEditEntry(int index)
{
    CObjFunction* function = m_functions.GetAt(index);
    if (!function)
        return;
    CObjectDefineFunctionPropertyDlg dlg;
    // The dialog gets a copy, so Cancel leaves the listed function as it was.
    dlg.m_function.CopyFrom(*function);
    if (!RunFunctionDialog(dlg, m_entryNames, index))
        return;
    function->CopyFrom(dlg.m_function);
    SetEntryName(index, function->GetName());
}

void CObjectDefineFunctionEntryDlg::OnDuplicateEntry(int index)
{
    const CObjFunction* function = m_functions.GetAt(index);
    if (!function)
        return;
    auto copy = std::make_unique<CObjFunction>();
    copy->CopyFrom(*function);
    copy->SetName(FreeCopyName(m_entryNames, function->GetName()));
    const CString name = copy->GetName();
    // Inserting at index puts the copy ahead of the original, which moves down by one.
    m_functions.InsertAt(index, std::move(copy));
    InsertEntryName(index, name);
}

void CObjectDefineFunctionEntryDlg::OnSwapEntries(int a, int b)
{
    // Both indexes are checked before either list changes: with 3 functions, swapping 0 and 3 does
    // nothing.
    if (a < 0 || b < 0 || a >= m_functions.GetSize() || b >= m_functions.GetSize())
        return;
    m_functions.Swap(a, b);
    SwapEntryNames(a, b);
}
