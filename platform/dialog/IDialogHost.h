#pragma once
// Runs modal dialogs, message boxes and file dialogs. The ImGui host shows them in the
// window; the scripted host answers them in tests.

#include "platform/mfc/IFileDialogHost.h"
#include "platform/win32/IMessageBoxHost.h"

class CDialog;

class IDialogHost : public IMessageBoxHost, public IFileDialogHost {
public:
    // Runs `dialog` until it ends (BeginModal first: it may end before it is shown) and
    // answers its result.
    virtual int RunModal(CDialog& dialog) = 0;
    // A dialog may open soon (an editor or the console became reachable): the host makes
    // ready, in the background, what the first dialog needs, so that it opens without a
    // wait. Nothing for a host that needs nothing made.
    virtual void Prepare() {}
};

// Installs the host for dialogs, message boxes and file dialogs together; nullptr restores
// the default host (dialogs end with IDCANCEL after OnInitDialog, boxes answer their default
// button, file dialogs cancel). Answers the dialog host installed before (nullptr for the
// default).
IDialogHost* SetDialogHost(IDialogHost* host);
// The host that runs dialogs now: the default one until somebody installs another.
IDialogHost* GetDialogHost();
// Somebody installed a host of their own: a program with a window, or a test with its
// scripted answers. False while the default host (no window: nobody can answer) serves.
bool IsDialogHostInstalled();
// Prepare on the host that runs dialogs now.
void PrepareDialogs();
