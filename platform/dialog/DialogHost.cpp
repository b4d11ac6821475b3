#include "platform/dialog/IDialogHost.h"

#include <atomic>
#include <cstdio>

#include "platform/dialog/CDialog.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/win32/MessageBox.h"

namespace {

// Without a window nobody can answer: dialogs cancel, boxes take their default button.
class HeadlessDialogHost : public IDialogHost {
public:
    int RunModal(CDialog& dialog) override
    {
        if (!dialog.BeginModal())
            return dialog.GetModalResult();
        std::fprintf(stderr, "dialog %s: no dialog host, cancelled\n", dialog.GetClassName().c_str());
        dialog.EndDialog(IDCANCEL);
        return IDCANCEL;
    }
    int Show(const char*, const char*, UINT type) override { return DefaultMessageBoxAnswer(type); }
    std::string ChoosePath(const FileDialogRequest&) override { return {}; }
};

HeadlessDialogHost g_headless;
std::atomic<IDialogHost*> g_host{&g_headless};

}  // namespace

IDialogHost* SetDialogHost(IDialogHost* host)
{
    IDialogHost* previous = g_host.exchange(host ? host : &g_headless);
    // Message boxes and file dialogs follow the dialog host; the default ones stay with
    // their own families.
    SetMessageBoxHost(host);
    SetFileDialogHost(host);
    return previous == &g_headless ? nullptr : previous;
}

IDialogHost* GetDialogHost()
{
    return g_host.load();
}

bool IsDialogHostInstalled()
{
    return g_host.load() != &g_headless;
}

void PrepareDialogs()
{
    g_host.load()->Prepare();
}
