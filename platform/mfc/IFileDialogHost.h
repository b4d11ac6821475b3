#pragma once
// Chooses the file for a CFileDialog. The default host cancels; the UI layer installs the
// real picker and tests install canned answers.

#include "platform/win32/WinTypes.h"

#include <string>

struct FileDialogRequest {
    bool open = true;             // an open dialog (else a save dialog)
    std::string defaultExt;       // without the dot
    std::string fileName;         // the initial file name
    DWORD flags = 0;              // OFN_ flags
    std::string filter;           // "Bitmap (*.bmp)|*.bmp|All (*.*)|*.*||"
    std::string initialDir;
    std::string title;
};

class IFileDialogHost {
public:
    virtual ~IFileDialogHost() = default;
    // The chosen path, or "" when cancelled.
    virtual std::string ChoosePath(const FileDialogRequest& request) = 0;
};
