#pragma once
// The map-edit menu: the map editor's widgets over the stage. While it exists the editor is
// active, the camera is under manual control and no mission runs. Its widgets come from
// "menu_mapedit.txt" or, when that file cannot be opened, from the built-in layout.
//
// Once a frame the menu runs the keyboard shortcuts, hands the pointer to its widgets, turns
// the clicks of named buttons into editor commands and refreshes which widgets are shown and
// usable from the editor's selection state. While a test play runs (TESTPILOT on) it runs the
// game's play part instead, until Escape ends the test play.
//
// Unsaved edits are asked for before they are dropped: the map's before Map-> Load, a file's
// before its own Load (missions, living types, field materials, object definitions, the model
// table), the stage's files' before a stage change (the scenario-edit menu), every file's before Quit and
// the window's close (through the program's close): save, drop, or go back. The files are
// those the data commands edit in memory (CEditorUnsavedFiles).
//
// Which command may run depends on the selection: nothing selected, one or several objects in
// the selection box, records on the clipboard, an area selection being made. The operation
// table holds, per operation, its keyboard shortcut and the states it is allowed in; the
// buttons are enabled from the same table, so a command cannot start in the wrong state.

#include "core/CFloatRect.h"
#include "editor/CEditorUnsavedFiles.h"
#include "editor/CMenuHighEdit.h"
#include "ui/THighEditDesc.h"

#include "platform/mfc/CString.h"

#include <cstdint>
#include <vector>

class CMenuHighEditMapEdit : public CMenuHighEdit {
public:
    // Lays out the widgets, switches MANUALCAMERA on, points the camera at the caret, resets
    // the stage's and the scenario's missions and marks the map editor as editing.
    CMenuHighEditMapEdit();
    // The map editor stops editing.
    ~CMenuHighEditMapEdit() override;

    // Nothing while a test play runs or Action is held, else the title and the widgets.
    void Render() override;
    // One frame of the test play while TESTPILOT is on, else one frame of editing. Answers 1
    // once the menu is closed.
    int Update(float step) override;

    // One row of the operation table: the operation, its shortcut key (0: none) with the exact
    // Ctrl, Shift and Alt state it needs (1 held, 0 not), and the selection states it is
    // allowed in.
    struct TMapEditOperation {
        int32_t op;
        int32_t key;
        int32_t ctrl;
        int32_t shift;
        int32_t alt;
        int32_t nothing;    // no object in the selection box and an empty clipboard
        int32_t one;        // exactly one object in the selection box
        int32_t several;    // more than one
        int32_t clipboard;  // the clipboard holds records
        int32_t area;       // an area selection is being made
    };
    static constexpr int kMapEditOperationCount = 42;
    static const TMapEditOperation MapEditOperations[kMapEditOperationCount];

    // The operation numbers with a command or a widget.
    enum Operation : int {
        OP_COPY = 1,
        OP_CUT = 2,
        OP_PASTE = 3,
        OP_DELETE = 4,
        OP_BEGIN_AREA = 5,
        OP_CLEAR_SELECTION = 6,
        OP_ROTATE_LEFT = 10,
        OP_ROTATE_RIGHT = 11,
        OP_PLACED_OBJECTS = 14,
        OP_VISIBLE_ROTATE_X = 16,  // 16 to 30: L, R, N, 45, 5 for X, then Y, then Z
        OP_PATH_EDIT = 31,
        OP_PATH_ADD = 32,
        OP_PATH_DELETE = 33,
        OP_PATH_PREVIOUS = 34,
        OP_PATH_NEXT = 35,
        OP_NEXT_WIDGET = 41,
        OP_PREVIOUS_WIDGET = 42,
        OP_FOCUS_CARET = 43,
        OP_FOCUS_VIEW = 44,
        OP_SAVE_MAP = 45,
        OP_TEST_PLAY = 50,
        OP_QUIT = 52,
    };

    // 1 when a row of the operation table with that number allows it in the current
    // selection state; 0 for a number no row has. Within a pass of the shortcuts or of the
    // widget refresh the state taken at the pass's start (and after each operation that ran)
    // is used; outside one it is taken anew.
    int IsOperationAllowed(int op);
    // The keyboard shortcuts: for every key pressed since the frame before, in order (the
    // window's presses, so a tap between two frames counts), the row of that key whose
    // modifiers match the ones held at the press exactly and whose operation is allowed runs.
    // While an edit field is being typed into, rows without Ctrl or Alt stay quiet (Tab and
    // Shift+Tab excepted), so that the field gets its keys.
    void RunShortcuts();
    // The command of an operation number; numbers without one do nothing.
    void RunOperation(int op);
    // One frame of editing: rebuild on a changed BUTTONSCALE, shortcuts, pointer, widgets,
    // widget commands, Quit, refresh. Answers 1 once the menu is closed.
    int DispatchCommands(float step);
    // One frame of a test play: the game's play part runs; Escape (without F11 held) ends the
    // test play and puts the world back. Answers 0.
    int UpdateTestPilot(float step);
    // Shows the widgets of the open groups, enables each from its operation and mirrors the
    // shade, fog and area state on their buttons; the editor shows the camera path while the
    // Path group is open.
    void UpdateWidgetStates() override;

    // Starts an area selection at the caret and empties the clipboard; nothing while one is
    // being made.
    void BeginArea();
    // Without an area selection the clipboard is emptied; with one only the selection ends.
    void ClearSelection();
    // Tab and Shift+Tab: the keyboard selection moves through the widgets, wrapping at the
    // ends.
    void SelectNextWidget();
    void SelectPreviousWidget();
    // The named widget (the caret or the view control) gets the keyboard; nothing when the
    // layout lacks it.
    void FocusWidget(const char* name);

    // The selection state the availability answers use.
    struct SelectionState {
        int clip = 0;   // the clipboard holds records
        int count = 0;  // objects in the selection box (0 while clip holds)
        int area = 0;   // an area selection is being made
    };
    // Takes the state from the editor now.
    static SelectionState ReadSelectionState();
    // 1 when some edit field, also inside a composite widget, is being typed into.
    int IsTypingIntoField() const;

    // --- Editor data commands: the dialogs on object definitions, the placed objects, the
    // model table, the map file, the caret jump and the information box.

    // The scenario's and the map's object definitions edited in the definition list, loaded
    // from and saved to a file of the author's choice.
    void EditScenarioDefines();
    void EditMapDefines();
    // The definitions loaded once their file's unsaved edits are saved or dropped
    // (AskToKeepEdits); Cancel reads nothing.
    void LoadScenarioDefines();
    void LoadMapDefines();
    void SaveScenarioDefines();
    void SaveMapDefines();
    // A new definition from the generator, or one picked from the definitions, put on the
    // clipboard to be pasted at the caret.
    void GenerateObject();
    void ReferObject();
    // The placed-object table of the selection.
    void EditPlacedObjects();
    // The model table; the placed objects take the reloaded models.
    void EditModelTable();
    // An empty object tree (after "Map New?" was answered OK).
    void NewMap();
    // The map written to a file of the author's choice, or to the current map file; a
    // message line names the file written. TRUE when the map was written. The chosen file
    // becomes the map file only when the map was written to it.
    static BOOL SaveMapAs();
    static BOOL SaveMap();
    // Ctrl+S: SaveMap to the current map file, or SaveMapAs when there is none.
    static BOOL SaveMapToCurrentFile();
    // A map file of the author's choice loaded into the editor, once the map's unsaved edits
    // are saved or dropped (AskToKeepEdits).
    void LoadMapFile();
    // Which unsaved edits a question is about: those that the caller drops. The map's alone
    // (Map-> Load), the map's and the stage's files' (a stage change: missions, object
    // definitions, field materials), or every file's (Quit, the window's close).
    enum class EditScope { Map, Stage, All };
    // The map has unsaved edits while the map-edit menu is open, or a file has them
    // (CEditorUnsavedFiles).
    static BOOL HasUnsavedEdits();
    // Before unsaved edits are dropped: one box names the files of the scope that have them
    // (the map as the program folder shows its file, "sample\stage1\stage.map", and the other
    // files by the path their Save command proposes) and asks whether to save them (Yes saves
    // each as its Save command does, the map as Ctrl+S does), drop them (No) or go back
    // (Cancel, Escape, or a close of the window while it asks). Nothing is asked without
    // unsaved edits. Answers TRUE when the caller may go on: there were none, they were
    // saved, or they are to be dropped; FALSE on Cancel and when a save failed.
    static BOOL AskToKeepEdits(EditScope scope = EditScope::All);
    // The same question about one file's unsaved edits alone, before its Load replaces its
    // table: Yes saves them as the file's Save does (to the file it proposes), No drops them.
    static BOOL AskToKeepEdits(CEditorUnsavedFiles::File file);
    // The caret sent to typed coordinates or to a placed object.
    void CaretJump();
    // Where the stage's data lives.
    void ShowInfo();

    // The widgets from "menu_mapedit.txt" (map folder, data roots, "__common"), one per line
    // in file order, or the built-in layout when the file cannot be opened. Lines from the
    // file are not anchored to any edge.
    void LoadLayout();
    // One line of the layout file: type name, widget name, caption, toggle, x, y, width,
    // height, split at "," and ";" (quotes protect). Fewer than eight fields make nothing;
    // further fields are ignored.
    void ParseLayoutLine(const char* line);

    // Where the message lines stand while the menu is shown: the part of the screen its
    // widgets leave free (every widget counts, shown or not, so the lines stay put when a
    // group opens), less a margin; the whole screen when no part holds two lines of a
    // fifth of the screen's width.
    CFloatRect GetMessageArea() const;

    // The built-in layout: left column, bottom rows and the top right.
    static constexpr int kDefaultMapEditLayoutCount = 90;
    static const THighEditDesc DefaultMapEditLayout[kDefaultMapEditLayoutCount];

    float layoutScale = 1.0f;  // the BUTTONSCALE factor the widgets were last built with
    CString objectName;        // the object definition last chosen to generate or refer to

private:
    // The map written to `path`, which then becomes the map file; TRUE when it was written.
    static BOOL SaveMapTo(const CString& path);
    // The one question of the AskToKeepEdits forms: about the map when `map`, and `unsaved`.
    static BOOL AskToKeepEdits(bool map, const std::vector<CEditorUnsavedFiles::File>& unsaved);
    // Turns the clipboard records when there are any, else the objects of the selection;
    // without `degrees` the axis is set back to 0.
    static void TurnSelection(int axis, float degrees);
    static void ResetSelectionTurn(int axis);
    // The commands of the widgets, in their fixed order.
    void RunWidgetCommands();

    SelectionState selection;  // valid while inPass
    int inPass = 0;            // a shortcut or refresh pass is running
    uint64_t shortcutPresses = 0;  // the newest of the window's presses the shortcuts have read
};
