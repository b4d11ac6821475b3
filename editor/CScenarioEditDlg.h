#pragma once
// The scenario's stage table: its name, the key of the stage it starts with, and one row of
// twelve values per stage, as scenario.txt holds them. The rows are the stage manager's
// stages, followed by every map folder of the scenario that no stage uses yet (with an empty
// Type). The list is a working copy: Save writes it to a file of the author's choice, and
// OK, "Edit..." and a Save that wrote its file put it back into the stage manager, so that
// what was saved is what the game and the next opening of the dialog use. "Edit..." then
// hands the marked row's folder to the caller (the scenario-edit menu opens that stage).
// The caller tells whether the table it leaves in the stage manager differs from what was
// last saved (CEditorUnsavedFiles); a Save here makes it the saved one.
//
// Only rows with a Type are stages: the others are written nowhere and not kept on OK.
//
// A double quote is refused only where the user typed it: a value read from scenario.txt
// that holds one (a title "The "big" one", which the game reads as it stands) passes Apply,
// Edit..., OK and Save while it is not edited, and Save writes it back between quotes as it
// was read. A value that would not read back so is named in the box of the save that wrote
// nothing.

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"

class CStage;

class CScenarioEditDlg : public CDialog {
public:
    enum { IDD = 279 };
    static constexpr int IDC_EDIT_STAGE = 3;
    static constexpr int IDC_UP = 4;
    static constexpr int IDC_DOWN = 5;
    static constexpr int IDC_SAVE = 6;
    static constexpr int IDC_APPLY = 7;
    static constexpr int IDC_NAME = 2160;
    static constexpr int IDC_STAGES = 2171;
    static constexpr int IDC_SCENARIO_NAME = 2172;
    static constexpr int IDC_TITLE_STAGE = 2173;
    static constexpr int IDC_LOADING_IMAGE = 2174;
    static constexpr int IDC_FOLDER = 2175;
    static constexpr int IDC_OBJ_DEFINE_SCENARIO = 2176;
    static constexpr int IDC_MAP = 2177;
    static constexpr int IDC_MISSION_MAP = 2178;
    static constexpr int IDC_TYPE = 2179;
    static constexpr int IDC_FIELD_MATERIAL = 2180;
    static constexpr int IDC_MISSION_SCENARIO = 2181;
    static constexpr int IDC_OBJ_DEFINE_MAP = 2182;
    static constexpr int IDC_MENU_DEFINE = 2183;
    static constexpr int IDC_MENU_WALLPAPER = 2184;

    // The list's columns; each has an edit of its own.
    enum Column {
        COL_TYPE,
        COL_FOLDER,
        COL_NAME,
        COL_LOADING_IMAGE,
        COL_MAP,
        COL_MISSION_SCENARIO,
        COL_MISSION_MAP,
        COL_OBJ_DEFINE_SCENARIO,
        COL_OBJ_DEFINE_MAP,
        COL_FIELD_MATERIAL,
        COL_MENU_DEFINE,
        COL_MENU_WALLPAPER,
        kColumnCount
    };
    // The edit that shows a column's value.
    static int EditIdOfColumn(int column);

    explicit CScenarioEditDlg(CWnd* parent = nullptr);

    // The row whose values the edits show (-1: none yet).
    static int s_currentRow;

    // After IDOK: the folder of the stage to edit ("Edit..."), empty after OK.
    CString m_resultFolder;

    // The map folders of the scenario a new stage could use, sorted by name: folders of
    // "<program>\<scenario>" whose names do not start with "_".
    static void ScanMapFolders(CStringArray& folders);

    // Writes the table as the list and the edits hold it now: the "__scenario" line (name,
    // title stage, the stage manager's icon file), an empty line, then one line per row with
    // a Type, in list order. FALSE when the file could not be written, or a value would not
    // read back from between its quotes (a quote in it followed by a comma, a line break)
    // and nothing was written: the old file stays, and the value and its field are noted
    // for the box (TakeRefusedValue).
    BOOL WriteScenarioFile(const char* path);
    // Whether scenario.txt reads a stage written with the key `type` back under that same
    // key. When it does not, `message` says what the reader takes it for (its own
    // "__scenario" line, or another key such as an empty one).
    static BOOL IsKeyReadBack(const CString& type, CString* message);

protected:
    const CDialogTemplate* GetTemplate() const override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnEditStage();
    void OnStageUp();
    void OnStageDown();
    void OnSave();
    void OnApply();
    void OnStageChanged(NMHDR* header, LRESULT* result);

    CListCtrl m_stageList;
    CString m_scenarioName;
    CString m_titleStage;
    CString m_values[kColumnCount];

private:
    // What the edits held when they were last filled from the table: a double quote in
    // them came from scenario.txt, not from the user.
    CString m_scenarioNameShown;
    CString m_titleStageShown;
    CString m_valuesShown[kColumnCount];

    void OnStageDoubleClick(NMHDR*, LRESULT*) { OnEditStage(); }
    void AddRow(const CString (&values)[kColumnCount]);
    // Shows row `row`'s values in the edits and makes it the current row.
    void LoadRow(int row);
    // Row `from` is taken out and put back at `to`, next to the marked row, which so changes
    // places with it and keeps its selection.
    void MoveRow(int from, int to);
    // The values of a row as a stage, and a stage's values as a row.
    void RowToStage(int row, CStage& stage) const;
    // The stage manager takes the scenario name, the title stage and the rows with a Type,
    // in list order.
    void PutTableIntoGame();
    static void StageToRow(const CStage& stage, CString (&values)[kColumnCount]);
};
