#pragma once
// The state of one control of a dialog (or of the dialog itself): what a window of that kind
// would hold. Texts are Shift-JIS bytes. Hosts read it to draw; the control classes change it.

#include <vector>

#include "platform/dialog/DialogControlKind.h"
#include "platform/dialog/DialogTypes.h"
#include "platform/mfc/CString.h"

class CDialogItem {
public:
    struct ComboEntry {
        CString text;
        DWORD_PTR data = 0;
    };
    struct ListColumn {
        CString heading;
        int width = 100;
        int format = LVCFMT_LEFT;
    };
    struct ListRow {
        std::vector<CString> texts;   // one per column; missing ones are empty
        DWORD_PTR data = 0;
        UINT state = 0;               // LVIS_SELECTED | LVIS_FOCUSED
    };

    bool IsEditableCombo() const;
    bool IsMultiSelectList() const;
    // The text of column `column` of a row ("" out of range).
    CString RowText(int row, int column) const;

    DialogControlKind kind = DialogControlKind::Static;
    int id = 0;
    DWORD style = 0;
    CString text;
    bool enabled = true;
    bool visible = true;
    int checked = BST_UNCHECKED;
    RECT rect{0, 0, 0, 0};
    // Counts every change of text or entries made by the program, so a host knows when the
    // copy it shows is stale.
    unsigned revision = 0;

    // Combo box.
    std::vector<ComboEntry> entries;
    int curSel = -1;

    // List control.
    std::vector<ListColumn> columns;
    std::vector<ListRow> rows;
    int selectionMark = -1;
    DWORD extendedStyle = 0;
    int ensureVisibleRow = -1;   // a scroll request for the host; -1 when none

    // Edit.
    int limitText = 0;           // 0: no limit
};
