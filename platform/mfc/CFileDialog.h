#pragma once
// The common open/save dialog. The choice comes from a replaceable IFileDialogHost.

#include "platform/mfc/IFileDialogHost.h"
#include "platform/win32/WinTypes.h"

#include <string>

class CString;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

class CFileDialog {
public:
    // The part of the Windows dialog settings the game may fill in before DoModal.
    struct OpenFileName {
        const char* lpstrInitialDir = nullptr;
        const char* lpstrTitle = nullptr;
        DWORD Flags = 0;
    };

    CFileDialog(BOOL openFileDialog, const char* defExt = nullptr, const char* fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                const char* filter = nullptr, void* parent = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK with a path chosen, IDCANCEL otherwise. A chosen name without an extension
    // gets the default extension.
    virtual int DoModal();

    CString GetPathName() const;   // the whole path
    CString GetFileName() const;   // the last component
    CString GetFileExt() const;    // the extension without the dot
    CString GetFileTitle() const;  // the last component without its extension

    OpenFileName m_ofn;

private:
    bool m_open;
    std::string m_defExt;
    std::string m_fileName;
    std::string m_filter;
    std::string m_pathName;
};

// Installs the host that answers file dialogs; nullptr restores the default (cancel).
// Answers the host that was installed before.
IFileDialogHost* SetFileDialogHost(IFileDialogHost* host);
