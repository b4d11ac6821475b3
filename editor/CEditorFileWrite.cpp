#include "editor/CEditorFileWrite.h"

#include "platform/mfc/CString.h"
#include "platform/win32/MessageBox.h"

BOOL CEditorFileWrite::Report(BOOL written, const char* path)
{
    if (!written) {
        CString text;
        text.Format("Cannot write %s.", path != nullptr ? path : "");
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    return written;
}
