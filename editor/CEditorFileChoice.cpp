#include "editor/CEditorFileChoice.h"

#include "platform/mfc/CFileDialog.h"
#include "platform/win32/MessageBox.h"

namespace {

CString Choose(CFileDialog& dialog, const char* folder)
{
    if (folder != nullptr)
        dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return CString();
    return dialog.GetPathName();
}

}  // namespace

CString CEditorFileChoice::ToLoad(const char* filter, const char* folder, const char* fileName)
{
    CFileDialog dialog(TRUE, nullptr, fileName, OFN_FILEMUSTEXIST, filter);
    return Choose(dialog, folder);
}

CString CEditorFileChoice::ToSave(const char* filter, const char* folder, const char* fileName)
{
    CFileDialog dialog(FALSE, nullptr, fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
    return Choose(dialog, folder);
}
