#pragma once
// What a dialog resource describes: caption, size and the controls with their ids, texts,
// styles and places. Templates are registered by resource id; CDialog builds its controls
// from the one of its id.

#include <string>
#include <vector>

#include "platform/dialog/DialogControlKind.h"
#include "platform/win32/WinTypes.h"

class CDialogTemplate {
public:
    struct Control {
        DialogControlKind kind = DialogControlKind::Static;
        int id = 0;
        std::string text;                 // Shift-JIS bytes
        int x = 0;                        // pixels in the client area; all zero: laid out in order
        int y = 0;
        int width = 0;
        int height = 0;
        DWORD style = 0;
        std::vector<std::string> entries; // initial combo entries (resource data)
    };

    CDialogTemplate() = default;
    CDialogTemplate(const char* caption, int width, int height);

    CDialogTemplate& SetResizable(bool resizable = true);
    CDialogTemplate& Add(DialogControlKind kind, int id, const char* text, int x = 0, int y = 0, int width = 0,
                         int height = 0, DWORD style = 0);
    // Initial entries of the control added last (a combo box).
    CDialogTemplate& WithEntries(std::vector<std::string> entries);

    // The registry of templates by resource id (a later registration replaces an earlier one).
    static void Register(UINT id, const CDialogTemplate& dialogTemplate);
    static const CDialogTemplate* Find(UINT id);

    std::string caption;
    int width = 0;
    int height = 0;
    bool resizable = false;
    std::vector<Control> controls;
};
