#pragma once
// The data files whose tables the map editor's dialogs change in memory: the stage's and the
// scenario's missions, the stage's and the scenario's object definitions (with their
// functions), the field materials, the living types, the model table and the scenario's stage
// table. A file has unsaved edits from the OK of a dialog that changed its table until the
// table is saved (its Save command, or a Yes to the question before edits are dropped), loaded
// again, or its edits are dropped.
//
// Whether an OK changed a table is told by what a save would write, as for the map: a digest
// of the bytes the table's own save writes into a file of /dev/shm (or of the temporary folder
// where there is none). An OK after which a save would write what it wrote before is no edit,
// nor is one that brings the table back to the bytes last saved or loaded. What the game's run
// changes in the tables is no edit either: only an OK marks a file.
//
// The map's own edits are the map editor's (CMapEditor::HasUnsavedEdits); the question that
// names the map and these files together is the map-edit menu's
// (CMenuHighEditMapEdit::AskToKeepEdits). Main thread only.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"
#include "render/TModelFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CStageManager;

class CEditorUnsavedFiles {
public:
    // In the order the question names them.
    enum File : int {
        STAGE_MISSIONS,
        SCENARIO_MISSIONS,
        STAGE_DEFINES,
        SCENARIO_DEFINES,
        FIELD_MATERIALS,
        LIVINGS,
        MODEL_TABLE,
        SCENARIO_TABLE,
        kFileCount
    };

    static CEditorUnsavedFiles* GetInstance()
    {
        static CEditorUnsavedFiles instance;
        return &instance;
    }
    CEditorUnsavedFiles(const CEditorUnsavedFiles&) = delete;
    CEditorUnsavedFiles& operator=(const CEditorUnsavedFiles&) = delete;

    // The file a save writes: the one its Save command proposes, in the program folder's
    // scenario folder, or in its map folder for the stage's files; "" when one of those
    // folders would lead out of the program folder (CEditorSavePath).
    static CString GetPath(File file);
    // The same file as the content names it, below the program folder:
    // "sample\stage1\stage.mapmission", whether or not it may be written.
    static CString GetContentName(File file);
    // What the file holds, as the question names it in a sentence: "The stage's missions".
    static const char* GetWhat(File file);
    // The stage's files, which a stage change loads anew: the missions, the object
    // definitions and the field materials.
    static bool IsStageFile(File file);

    // A digest of the bytes a save of the table would write now; 0 when they cannot be
    // written (a value the file cannot keep, or no file to write them into).
    uint64_t Digest(File file) const;

    // After a dialog's OK put its copy of the table back: `before` is the Digest taken before
    // the dialog opened. The file is marked when a save would now write other bytes than
    // before and than at its last save or load.
    void NoteEdit(File file, uint64_t before);
    // The table as it is now is its file's: after a save or a load. Not for the model table,
    // whose rows are the dialog's (KeepModelRowsAsSaved).
    void KeepAsSaved(File file);
    // The edits are let go: the file no longer counts as unsaved; the model table's kept
    // rows are forgotten.
    void Drop(File file);
    BOOL IsUnsaved(File file) const;
    BOOL HasAny() const;

    // Writes the table to `path` as its Save command does once the path is chosen: the field
    // materials first ask before an empty list replaces a file that holds materials; a
    // failure is told with the path (CEditorFileWrite). Written, the file counts as saved.
    // TRUE when it was written.
    BOOL SaveTo(File file, const char* path);
    // SaveTo the file's own path (GetPath). Without one nothing is written: the file is told as
    // not written, with why (CEditorFileWrite::Refuse), and FALSE answered.
    BOOL Save(File file);

    // --- The model table. Its dialog works on rows of its own that reach the game only
    // through a save and a load: the rows of an OK that changed them are kept here until they
    // are saved or dropped, and the dialog opens with them.

    // The rows the model table dialog opens with: those kept from an OK, else the bone
    // manager's records.
    std::vector<TModelFile> GetModelRows() const;
    // After the dialog's OK: its rows; `before` is the Digest of MODEL_TABLE taken before it
    // opened. Rows that changed and differ from those last saved are kept and marked.
    void NoteModelRows(const std::vector<TModelFile>& rows, uint64_t before);
    // The dialog saved `rows`: nothing of the table is unsaved, and no rows are kept.
    void KeepModelRowsAsSaved(const std::vector<TModelFile>& rows);

    // The writers of the two tables without a manager of their own. The model rows as
    // modelz.txt lines; the stage table as scenario.txt: the "__scenario" line, an empty
    // line, then one line per row with a Type. FALSE when the file could not be written, or a
    // text holds a quote (it would not read back) and nothing was written.
    static BOOL WriteModelRows(const std::vector<TModelFile>& rows, const char* path);
    static BOOL WriteStageTable(const CStageManager& table, const char* path);

    // Forgets every mark, kept row and saved digest (a new run of the editor, tests).
    void Reset();

private:
    CEditorUnsavedFiles() = default;

    // The bytes `write` puts into a file of its own, as a digest; 0 when it writes none.
    static uint64_t DigestOfWrite(const std::function<BOOL(const char* path)>& write);
    // Marks the file after an edit that moved its digest from `before` to `after`.
    void Mark(File file, uint64_t before, uint64_t after);

    struct TState {
        bool unsaved = false;
        uint64_t saved = 0;   // the Digest at the last save or load; 0: none known
    };
    TState m_states[kFileCount];
    std::optional<std::vector<TModelFile>> m_modelRows;
};
