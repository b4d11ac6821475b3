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
    // Non-zero while the editor edits the camera path; never yet.
    int IsCameraPathMode() const { return 0; }
    // The editor's overlay (caret, area and clipboard boxes) and the keys of the camera path
    // being edited; none yet.
    void Render() {}
    void RenderCameraPath() {}

private:
    CMapEditor() = default;
};
