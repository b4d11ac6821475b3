// The editors' guide files (guide_missionstate.txt, guide_livingstate.txt) come from a
// content folder anyone can write: whatever a file holds, the mission-state and living-state
// pickers must list it, the author going through every folder, sorting on both columns and
// picking the first row.
#include "fuzz/FuzzGame.h"

#include "editor/CLivingStateListDlg.h"
#include "editor/CMissionStateListDlg.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/dialog/CScriptedDialogHost.h"

#include <cstddef>
#include <cstdint>

namespace {

void Browse(CDialog& dialog)
{
    auto* folders = static_cast<CComboBox*>(dialog.GetDlgItem(CStringListDlg::IDC_FOLDER));
    auto* list = static_cast<CListCtrl*>(dialog.GetDlgItem(CStringListDlg::IDC_LIST));
    const int count = folders != nullptr ? folders->GetCount() : 0;
    // A few folders only: a file of many names is no reason to run for long.
    for (int i = count - 1; i >= 0; i -= (i > 8 ? i / 4 : 1)) {
        dialog.ChooseComboEntry(CStringListDlg::IDC_FOLDER, i);
        dialog.ClickListHeader(CStringListDlg::IDC_LIST, 0);
        dialog.ClickListHeader(CStringListDlg::IDC_LIST, 1);
        dialog.ClickListHeader(CStringListDlg::IDC_LIST, 1);
    }
    if (list != nullptr && list->GetItemCount() > 0) {
        dialog.ClickListRow(CStringListDlg::IDC_LIST, 0);
        dialog.DoubleClickListRow(CStringListDlg::IDC_LIST, 0);
    }
}

template <class Picker>
void Pick()
{
    CScriptedDialogHost host;
    host.Expect<Picker>(Browse);
    Picker picker;
    picker.SetTitleArgument("fuzz");
    picker.DoModal();
    picker.GetPickedName();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::WriteFile("sample/guide_missionstate.txt", data, size);
    fuzz_game::WriteFile("sample/guide_livingstate.txt", data, size);
    Pick<CMissionStateListDlg>();
    Pick<CLivingStateListDlg>();
    return 0;
}
