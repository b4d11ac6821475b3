/*
 * Runs the open and save dialogs and reduces their outcome to a string, empty when nothing was
 * accepted. ToLoad and ToSave answer the full path after CEditorSavePath::CheckChosen has agreed
 * to it, while the three name functions go through ChooseName, which keeps only the file's name
 * and extension.
 */
#include "editor/CEditorFileChoice.h"

#include "core/DataPath.h"
#include "editor/CEditorSavePath.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/win32/MessageBox.h"

namespace {

CString Choose(CFileDialog& dialog, const char* folder)
{
    // Null leaves the dialog's own setting. Only the pointer is stored, so the text must outlive
    // DoModal.
    if (folder != nullptr)
        dialog.m_ofn.lpstrInitialDir = folder;
    if (dialog.DoModal() != IDOK)
        return CString();
    return dialog.GetPathName();
}

CString ChooseName(void* parent, const char* defaultExt, const char* fileName, const char* filter)
{
    CFileDialog dialog(TRUE, defaultExt, fileName, 0, filter, parent);
    // No folder is passed here because fileName already carries one.
    const CString path = Choose(dialog, nullptr);
    if (path.IsEmpty())
        return CString();
    CString name;
    name.Format("%s.%s", GetFileBaseName(path).GetString(), GetFileExtension(path).GetString());
    return name;
}

// "<program folder>\<scenario>\<map folder>\<kind>": where a stage's own data files lie (the
// scenario folder's or the program folder's kind folder when the stage's folder is not one to
// open).
CString MapKindFolder(const char* kind)
{
    return CEditorSavePath::DialogFolder(CEditorSavePath::Place::Stage) + "\\" + kind;
}

}  // namespace

CString CEditorFileChoice::ToLoad(const char* filter, const char* folder, const char* fileName)
{
    CFileDialog dialog(TRUE, nullptr, fileName, OFN_FILEMUSTEXIST, filter);
    const CString path = Choose(dialog, folder);
    // Cancel is tested first, so CheckChosen sees only real choices; its second argument tells a
    // load from a save.
    if (path.IsEmpty() || !CEditorSavePath::CheckChosen(path, false))
        return CString();
    return path;
}

CString CEditorFileChoice::ToSave(const char* filter, const char* folder, const char* fileName)
{
    CFileDialog dialog(FALSE, nullptr, fileName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
    const CString path = Choose(dialog, folder);
    if (path.IsEmpty() || !CEditorSavePath::CheckChosen(path, true))
        return CString();
    return path;
}

CString CEditorFileChoice::TextureName(void* parent)
{
    // The wildcard stands where a file name would. The temporary path lives until ChooseName
    // returns, so the pointer holds while the dialog is open.
    return ChooseName(parent, "*.bmp", MapKindFolder("texture") + "\\*.*",
                      "画像ファイル|*.bmp;*.dds|ビットマップ(*.bmp)|*.bmp|透過画像(*.dds)|*.dds|"
                      "すべてのファイル(*.*)|*.*||");
}

CString CEditorFileChoice::SoundName(void* parent)
{
    return ChooseName(parent, "*.wav", MapKindFolder("sound"),
                      "サウンドファイル|*.wav;*.mp3|効果音(*.wav)|*.wav|BGM(*.mp3)|*.mp3|"
                      "すべてのファイル(*.*)|*.*||");
}

CString CEditorFileChoice::FileName(void* parent, const char* pattern, const char* filter)
{
    CString initial;
    // A null pattern leaves just the program folder and a trailing backslash.
    initial.Format("%s\\%s", GetExeFolder().GetString(), pattern ? pattern : "");
    return ChooseName(parent, pattern, initial, filter);
}
