#pragma once
// The map editor. Completed by the map-editor subsystem; until then it never edits.

#include "platform/mfc/CString.h"

class CMapEditor {
public:
    static CMapEditor* GetInstance()
    {
        static CMapEditor instance;
        return &instance;
    }

    virtual ~CMapEditor() = default;
    CMapEditor(const CMapEditor&) = delete;
    CMapEditor& operator=(const CMapEditor&) = delete;

    // The status line of the editor (caret, selection).
    CString GetStatusText() const { return CString(); }
    // Non-zero while the map-edit menu exists; never yet.
    int IsEditing() const { return 0; }

private:
    CMapEditor() = default;
};
