#pragma once
// The map editor that runs inside the game: the caret (a cube in the world where objects
// are placed, which the editor camera looks at), the area selection (a box from the caret
// cube where it began to the caret cube now), the clipboard (objects copied relative to the
// caret, or a new object to be placed) and the camera path being edited. Its commands copy,
// cut, paste, delete, hide, show and turn the placed objects of the object tree, and it
// draws its own overlay over the game picture. It also serves the mission events that load
// a whole map and hide or show the objects of an area.
//
// One instance for the whole run; its state outlives the map-edit menu that drives it.
// Positions and sizes are world units, angles degrees. Main thread only.

#include "core/CDoubleVector.h"
#include "editor/CCaretParts.h"
#include "editor/CEditorHighlight.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <vector>

class CObjParts;
class CSmoothPath;

class CMapEditor {
public:
    static CMapEditor* GetInstance()
    {
        static CMapEditor instance;
        return &instance;
    }

    virtual ~CMapEditor();
    CMapEditor(const CMapEditor&) = delete;
    CMapEditor& operator=(const CMapEditor&) = delete;

    // The axes of the turn commands.
    enum Axis : int { AXIS_X = 0, AXIS_Y = 1, AXIS_Z = 2 };

    // --- Services for missions.

    // Replaces every placed object by those of the map file (a full path): the tree goes
    // back to a 1024-unit root, the file's objects are loaded and the scene manager
    // remembers the path. A file that cannot be opened leaves no placed object. During a
    // walk of the tree the load waits for the walk's end. Entities are not filed again
    // here: the caller does that. Caret, clipboard and selection stay.
    void LoadMap(const char* path);
    // Opens the map of a stage being edited: the file `name`, looked up as a stage's start
    // looks it up (the data roots, the map folder first), is loaded. When none is found the
    // map is empty and the current map file is `name` in the map folder, so that a save
    // makes the stage's own file there and never writes over the map loaded before. An
    // empty name, or one that would leave the map folder, leaves no current map file (a
    // save then asks for one).
    void LoadStageMap(const char* name);
    // Sets / clears the hidden-by-area flag of every object whose collision volume
    // overlaps the box (world units, minimum corner first), with collision switched off
    // or not; editor-hidden objects and objects without a volume are left alone.
    void HideObjectsInBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner);
    void ShowObjectsInBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner);

    // --- Selection.

    // The selection box: the caret cube, or, while an area selection is made, the box
    // holding the caret cube where the selection began (its centre is the anchor, its edge
    // the caret size now) and the caret cube now.
    void GetAreaBox(CDoubleVector& outMin, CDoubleVector& outMax) const;
    // The anchor becomes the centre of the caret cube. (The menu sets areaActive itself.)
    void BeginAreaSelect();
    // Empties `out` and fills it with the objects whose volume overlaps the selection box
    // (collision switched off or not; editor-hidden objects and objects without a volume
    // never), then, with `withModels`, every object whose model is no map piece, wherever
    // it stands. Writes the status text "Area Start=x,y,z End=x,y,z".
    void CollectAreaObjects(std::vector<CObjParts*>& out, BOOL withModels);
    // 0 while the clipboard holds a record; else the number of objects of the selection.
    int CountAreaObjects();

    // --- Clipboard and object commands.

    // Deletes every record; the records' array is released with them and the freed memory
    // handed back to the system.
    void ClearClipboard();
    // Appends a copy of the record.
    void AddToClipboard(const CCaretParts& record);
    // The clipboard becomes the objects of the selection as they were placed (their stored
    // position relative to the caret, their map line), whatever the stage's run moved or
    // turned meanwhile.
    void CopyArea();
    // CopyArea, then DeleteArea.
    void CutArea();
    // A new object for every record at the caret plus its offset, appended to the root of
    // the tree, with every value of the object it was copied from. It keeps that object's
    // instance name unless an object of the tree has it already (the one it was copied from,
    // or an earlier paste): then it gets a new one, as an object placed without a name does.
    // The clipboard stays filled.
    void PasteClipboard();
    // Deletes the objects of the selection from the tree; the freed memory is handed back to
    // the system.
    void DeleteArea();
    // Sets the editor-hidden flag of the objects of the selection: they are no longer drawn
    // nor found by area searches until ShowAllObjects.
    void HideArea();
    void ShowAllObjects();
    // Asks for an instance name with the placed-object picker and hides every object of
    // that name. Cancel, or OK without a picked name, changes nothing.
    void HideObjectsByName();

    // Quarter turns of a point about the vertical axis through `centre`.
    static CDoubleVector RotatePointLeft(const CDoubleVector& point, const CDoubleVector& centre);
    static CDoubleVector RotatePointRight(const CDoubleVector& point, const CDoubleVector& centre);
    // The objects of the selection, and the anchor, a quarter turn about the centre of the
    // caret cube; each object's posture Y turns with them (left -90, right +90).
    void RotateAreaLeft();
    void RotateAreaRight();
    // Every record's offset a quarter turn about the centre of the caret cube, as the area
    // turns, its posture Y with it: the records turn in place, and what lay on the caret cube
    // lies on it after the turn.
    void RotateClipboardLeft();
    void RotateClipboardRight();
    // Adds `degrees` to the visible rotation of that axis of every record (wrapped into
    // -180..180); the one-argument form sets it to 0.
    void TurnClipboard(int axis, float degrees);
    void TurnClipboard(int axis);
    // Adds `degrees` to the posture of that axis of every object of the selection; the
    // one-argument form sets it to 0.
    void TurnArea(int axis, float degrees);
    void TurnArea(int axis);

    // --- Caret.

    // Moves the caret. With Ctrl held and a filled clipboard the records' offsets move the
    // other way, so the clipboard objects stay where they are in the world.
    void SetCaretPosition(const CDoubleVector& move);
    // The caret position at an object: the smallest corner of the caret cube that stands at
    // the object's position, turned with the object's posture Y about that position, so that
    // the caret cube lies on the object as it lay on the cube it was placed from (a turned
    // object turns about its position, a corner of its box). For an unturned object its
    // position.
    CDoubleVector GetCaretAt(const CObjParts& object) const;

    // --- Unsaved edits.
    //
    // The map as it was when the map-edit menu opened, or as the editor last loaded or saved
    // it, is kept as a digest of the lines a save would write: the map has unsaved edits
    // while a save would write other lines. What the stage's functions change is no part of
    // the lines, so it is no edit.

    // The map as it is now counts as saved.
    void KeepMapAsSaved();
    // TRUE while the map-edit menu is open and a save would write other lines than the map
    // kept by KeepMapAsSaved.
    BOOL HasUnsavedEdits() const;

    // --- Other services.

    // Where an editor opened on a stage puts its caret, so that the stage is in the first
    // view: where the player is born (the first "[Born]" of the player's name in the stage's
    // missions, then the scenario's), else the centre of the box round the placed objects'
    // positions, else (an empty stage) the origin.
    CDoubleVector FindStageStart() const;

    // A copy of the status text.
    CString GetStatusText() const { return statusText; }
    // Makes `folder` the map folder; textures and sound effects are loaded again from it on
    // next use.
    void SetMapFolder(const char* folder);
    // Non-zero while the map-edit menu exists.
    int IsEditing() const { return editing; }
    // Non-zero while the camera path is edited.
    int IsCameraPathMode() const { return pathMode; }

    // --- Drawing (after the game picture).

    // The caret axes; with an empty clipboard the highlight of the selected objects and,
    // during an area selection, the area box; then the clipboard (or the caret box when it
    // is empty), solid where it is visible and faintly through walls.
    void Render();
    // The highlights of the selected objects and of the clipboard are kept between frames
    // and worked out again when what they show has changed: the selection box (caret, its
    // size, the area selection), the clipboard (through the commands here), the placed objects
    // (CObjParts::GetChangeRevision), the piece registry or the object definitions. A caller
    // that changes what they show in another way (writing `clipboard` directly) calls
    // InvalidateHighlight.
    void InvalidateHighlight();
    // Frees the kept highlights (the map-edit menu closes).
    void ReleaseHighlight();
    // How many times a highlight was worked out, and the kept drawings, for tests.
    int GetHighlightBuilds() const { return m_highlightBuilds; }
    const CEditorHighlight& GetSelectionHighlight() const { return m_selectionHighlight; }
    const CEditorHighlight& GetClipboardHighlight() const { return m_clipboardHighlight; }
    // The camera path being edited, in green, and a small white box at its current key
    // (at the origin when there is no such key). Drawn while pathMode is set.
    void RenderCameraPath();

    // --- Camera path editing.
    //
    // The editor keeps one camera path (cameraPath) built key by key at the caret; one key is
    // current (currentKey) and can be nudged. The path is edited as text lines of the
    // mission's camera events, so that the author can paste them into a mission once the
    // keyword "[]" is filled in. It is not saved with the map and moves no camera.

    // The fields of a key that MovePathKey nudges: position x, y, z, then tangent x, y, z.
    enum PathField : int { PATH_X = 0, PATH_Y, PATH_Z, PATH_HX, PATH_HY, PATH_HZ };

    // Appends a key at the caret (no tangent, its length measured from the key before) and
    // makes it current. A path of CSmoothPath::kMaxKeys keys takes no more: it stays as it
    // is and a message line says so.
    void AddPathKey();
    // The key before / after the current one, wrapping at the ends; -1 with no keys.
    void SelectPreviousPathKey();
    void SelectNextPathKey();
    // Adds `delta` to one field (PathField) of the current key; nothing without a current
    // key. The lengths of the segments stay as they are.
    void MovePathKey(int field, float delta);
    // Shows the path as text in the text dialog. OK replaces every key by the key lines of
    // the text (the first kMaxKeys of them; a message box tells that the rest were dropped)
    // and makes key 0 current; Cancel changes nothing.
    void EditPathText();

    // --- Test play.
    //
    // A test play runs the map being edited as the game, from the stage's own test
    // mission: the mission named "__testpilot" in the stage's or the scenario's mission
    // file, which bears the test character (named "TestPilot", found when the player is
    // asked for) and hands it the camera and the keys. The map-edit menu runs its frames
    // and ends it with Escape.
    //
    // For stage authors: the end of a test play puts the placed objects back, removes the
    // characters the test made, clears the overlay's messages and pictures and stops the
    // music. It does NOT roll back what the missions changed meanwhile (the state store,
    // item counts, which missions are enabled or done, the player name, switches other than
    // those named below): a test mission that sets states leaves them set for the editing
    // and for the game that goes on when the editor is closed. The characters that were
    // there before the test play were removed at its start and do not come back.

    // Starts a test play: switch TESTPILOT on; the overlay cleared; every mission of the
    // stage, then of the scenario, reset and disabled; every entity removed; every placed
    // object back to its stored state and filed again; the camera reset; "__testpilot"
    // enabled in both mission sets; the living and object sounds unmuted; the scene's play
    // state reset (MANUALCAMERA and WORLDSTOP off, passed time 0, the save-state key
    // emptied). Without a "__testpilot" mission in either set the stage runs all the same,
    // with nobody in it, and a message line says that no player is born.
    void TestPilot();
    // Ends a test play: switch TESTPILOT off; the camera looks at the caret; every placed
    // object back to its stored state and filed again; the entities made during the test
    // removed and the others reset; the overlay cleared; the music stopped; MANUALCAMERA on
    // again, since the editor keeps the camera under manual control.
    void EndTestPilot();

    // --- Editor data commands (the dialogs that edit, load and save the data files).

    // Each works on a copy of its data in its dialog, or loads or saves the data through a
    // file dialog. An OK that changed the data gives their file unsaved edits until a save or
    // a load (CEditorUnsavedFiles).
    // Each Load below asks about its own file's unsaved edits once a file is chosen
    // (CMenuHighEditMapEdit::AskToKeepEdits) and reads nothing on Cancel.
    // Living types: the living list dialog, "living.txt" in the scenario folder.
    void EditLivingDefines();
    void LoadLivingDefines();
    void SaveLivingDefines();
    // Field materials: the field material list, "fieldmaterial.txt" in the map folder. An
    // empty list is not saved over a file that holds materials unless the user confirms it.
    void EditFieldMaterials();
    void LoadFieldMaterials();
    void SaveFieldMaterials();
    // The scenario's missions: the mission list, "scenario.mapmission".
    void EditScenarioMissions();
    void LoadScenarioMissions();
    void SaveScenarioMissions();
    // The map's missions: the mission list, "stage.mapmission" in the map folder.
    void EditMapMissions();
    void LoadMapMissions();
    void SaveMapMissions();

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
    CMapEditor();

    // The objects of the selection box, without the model objects.
    std::vector<CObjParts*> CollectArea();
    // The status text of an area collection over that box.
    void WriteAreaStatus(const CDoubleVector& lo, const CDoubleVector& hi);
    void RotateArea(bool left);

    void RenderCaretAxes();
    void RenderClipboard(float alpha, BOOL overlay);
    void RenderAreaBox();
    void RenderAreaObjects();
    // Work the highlights out again when what they show has changed since.
    void UpdateSelectionHighlight();
    void UpdateClipboardHighlight();

    // What a kept highlight was worked out from.
    struct THighlightKey {
        bool valid = false;
        CDoubleVector first;       // the selection box's corners, or the caret position
        CDoubleVector second;
        unsigned objects = 0;      // CObjParts::GetChangeRevision, or the clipboard revision
        size_t records = 0;        // the clipboard's records
        unsigned pieces = 0;       // CPartsManager::GetRevision
        unsigned shapes = 0;       // CCollision::GetShapeRevision
        unsigned invalidations = 0;
        bool operator==(const THighlightKey&) const = default;
    };
    CEditorHighlight m_selectionHighlight;
    CEditorHighlight m_clipboardHighlight;
    THighlightKey m_selectionKey;
    THighlightKey m_clipboardKey;
    unsigned m_clipboardRevision = 0;   // moves on with every change of the records
    unsigned m_invalidations = 0;
    int m_highlightBuilds = 0;
    int m_selectionCount = 0;           // the objects of the kept selection highlight
    uint64_t m_savedMapDigest = 0;      // CCompositeField::GetMapDigest of the saved map
};
