/*
 * Tells the user in a message box when an editor's file was not written or not read. Report
 * handles an attempted write, Refuse a file that was turned down, which it also adds to the
 * message list.
 */
#include "editor/CEditorFileWrite.h"

#include "core/DataLine.h"
#include "engine/CGeneral.h"
#include "platform/mfc/CString.h"
#include "platform/win32/MessageBox.h"

BOOL CEditorFileWrite::Report(BOOL written, const char* path)
{
    // The value a writer's check refused, if that is why nothing was written.
    const TRefusedValue refused = TakeRefusedValue();
    if (!written) {
        CString text;
        text.Format("Cannot write %s.", path != nullptr ? path : "");
        if (!refused.what.IsEmpty()) {
            CString value;
            // The comma appears only with an entry: row "A" gives "A, value: ...", an empty row
            // just "value: ...".
            value.Format("\n%s%svalue: %s\nThe file cannot keep %s.", refused.row.GetString(),
                         refused.row.IsEmpty() ? "" : ", ", refused.text.GetString(), refused.what.GetString());
            text += value;
        }
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    return written;
}

void CEditorFileWrite::Refuse(const char* name, const char* reason, bool save)
{
    CString line;
    line.Format("%s : %s : %s", save ? "Not written" : "Not read", name != nullptr ? name : "",
                reason != nullptr ? reason : "");
    // Added before the box, which waits for the user. Null texts were replaced by empty ones.
    CGeneral::GetInstance()->AddMessage(line);
    CString text;
    text.Format("Cannot %s %s : %s.", save ? "write" : "read", name != nullptr ? name : "", reason != nullptr ? reason : "");
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
