// A MOD folder's mod.txt comes from whoever made the MOD: whatever the files hold, start-up
// must list the MODs, the MOD Selector must show them, sort them by each column and answer
// the folder of a picked row, and the data paths must resolve in the MOD picked.
//
// An input holds up to three mod.txt files, split at form feeds ("\f"), for the MOD folders
// "modA", "modB" and "modC".
#include "fuzz/FuzzGame.h"

#include "app/CAppForm.h"
#include "app/CModSelectorDlg.h"
#include "core/DataPath.h"
#include "platform/mfc/CStringArray.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::Reset();
    const char* const folders[] = {"modA", "modB", "modC"};
    size_t at = 0;
    for (const char* folder : folders) {
        const std::string file = std::string(folder) + "/mod.txt";
        if (at > size) {
            fuzz_game::RemoveFile(file);
            continue;
        }
        const void* feed = std::memchr(data + at, '\f', size - at);
        const size_t end = feed != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(feed) - data) : size;
        fuzz_game::WriteFile(file, data + at, end - at);
        at = end + 1;
    }

    // Start-up without a MOD named: two MODs or more open the selector (no one answers it
    // here, so it is cancelled).
    CStringArray arguments;
    arguments.Add("tarvin");
    CAppForm::ChooseModFolder(arguments);

    CModSelectorDlg dialog;
    if (dialog.BeginModal()) {
        for (int column = 0; column < 3; ++column)
            dialog.ClickListHeader(CModSelectorDlg::IDC_MODLIST, column);
        dialog.ClickListRow(CModSelectorDlg::IDC_MODLIST, 0);
        dialog.ClickButton(IDOK);
    }
    CGeneral* general = CGeneral::GetInstance();
    general->SetModFolder(dialog.GetChosenFolder());
    ResolveDataPath("modelz.txt", nullptr, FALSE, TRUE);
    ResolveTexturePath("splash.bmp");
    general->SetModFolder("");
    return 0;
}
