#pragma once
// The map editor. Its services for the running game (loading a whole map, hiding and
// showing the objects of an area) are built; the editing itself (caret, selection,
// clipboard, overlay) is completed by the map-editor subsystem and never edits yet.

#include "core/CDoubleVector.h"
#include "platform/mfc/CString.h"
#include "ui/CCaretParts.h"

#include <vector>

class CSmoothPath;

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

    // --- Services for missions.

    // Replaces every placed object by those of the map file (a full path): the tree goes
    // back to a 1024-unit root, the file's objects are loaded and the scene manager
    // remembers the path. A file that cannot be opened leaves no placed object. During a
    // walk of the tree the load waits for the walk's end. Entities are not filed again
    // here: the caller does that.
    void LoadMap(const char* path);
    // Sets / clears the hidden-by-area flag of every object whose collision volume
    // overlaps the box (world units, minimum corner first), with collision switched off
    // or not; editor-hidden objects and objects without a volume are left alone.
    void HideObjectsInBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner);
    void ShowObjectsInBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner);

    // --- The editor proper (least).

    // Moves the caret by the vector; with Ctrl held the clipboard's records stay where they
    // are in the world (their offsets to the caret take the move back).
    void SetCaretPosition(const CDoubleVector& move);

    // The status line of the editor (caret, selection).
    CString GetStatusText() const { return CString(); }
    // Non-zero while the map-edit menu exists.
    int IsEditing() const { return editing; }
    // Non-zero while the editor edits the camera path; never yet.
    int IsCameraPathMode() const { return 0; }
    // The editor's overlay (caret, area and clipboard boxes) and the keys of the camera path
    // being edited; none yet.
    void Render() {}
    void RenderCameraPath() {}

    // --- State. The map-edit menu, the caret control, the caret jump and the scenario-edit
    // menu read and write these directly.
    int editing = 0;                       // 1 while the map-edit menu exists
    CDoubleVector caretPosition;           // the caret cube's smallest corner
    double caretSize = 1.0;                // the caret cube's edge
    CString statusText;                    // written by the last area collection
    std::vector<CCaretParts> clipboard;   // records pasted at the caret
    int areaActive = 0;                    // an area selection is being made
    CDoubleVector areaAnchor;              // the caret cube's centre when the selection began
    int pathMode = 0;                      // camera-path editing is shown
    CSmoothPath* cameraPath = nullptr;     // the camera path being edited (owned)
    int currentKey = 0;                    // index of the current key of cameraPath

private:
    CMapEditor() = default;
};
