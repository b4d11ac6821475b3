#include "editor/CScenarioEditDlg.h"

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "editor/CEditorFileChoice.h"
#include "editor/CEditorFileWrite.h"
#include "editor/CEditorSavePath.h"
#include "editor/CEditorUnsavedFiles.h"
#include "engine/CGeneral.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "platform/dialog/DDX.h"
#include "platform/mfc/CFileFind.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/win32/MessageBox.h"

namespace {

constexpr const char* kTextFilter = "テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";

struct TColumn {
    const char* header;
    int width;
    int editId;
    const char* label;   // of the edit
};

// In list order; the edits are laid out in the same order.
const TColumn kColumns[CScenarioEditDlg::kColumnCount] = {
    {"Type", 50, CScenarioEditDlg::IDC_TYPE, "Type"},
    {"Folder", 100, CScenarioEditDlg::IDC_FOLDER, "Folder"},
    {"Name", 100, CScenarioEditDlg::IDC_NAME, "Name"},
    {"LoadingImage", 100, CScenarioEditDlg::IDC_LOADING_IMAGE, "Loading Image"},
    {"Map", 100, CScenarioEditDlg::IDC_MAP, "Map"},
    {"Mission(Scenario)", 100, CScenarioEditDlg::IDC_MISSION_SCENARIO, "Mission(Scenario)"},
    {"Mission(Map)", 100, CScenarioEditDlg::IDC_MISSION_MAP, "Mission(Map)"},
    {"ObjDefine(Scenario)", 100, CScenarioEditDlg::IDC_OBJ_DEFINE_SCENARIO, "ObjDefine(Scenario)"},
    {"ObjDefine(Map)", 100, CScenarioEditDlg::IDC_OBJ_DEFINE_MAP, "ObjDefine(Map)"},
    {"FieldMaterial", 100, CScenarioEditDlg::IDC_FIELD_MATERIAL, "FieldMaterial"},
    {"MenuDefine", 100, CScenarioEditDlg::IDC_MENU_DEFINE, "MenuDefine"},
    {"MenuWallPaper", 100, CScenarioEditDlg::IDC_MENU_WALLPAPER, "MenuWallPaper"},
};

// The scenario folder below the program folder; "" when it would lead out of it.
CString ScenarioFolderPath()
{
    return CEditorSavePath::Folder(CEditorSavePath::Place::Scenario);
}

// Every value is written between quotes in scenario.txt: a quote typed into one is refused,
// one that was there when the edit was filled (read from the file) is not.
void RefuseTypedQuote(CDataExchange* pDX, const CString& value, const CString& shown)
{
    if (value != shown)
        DDV_RefuseChars(pDX, value, "\"");
}

// Checks a value of the table before anything is written; notes the one that would not
// read back, with its field.
bool CheckReadBack(const CString& value, const char* field)
{
    if (ReadsBackQuoted(value))
        return true;
    NoteRefusedRow(field);
    return false;
}

}  // namespace

int CScenarioEditDlg::s_currentRow = -1;

int CScenarioEditDlg::EditIdOfColumn(int column)
{
    return column >= 0 && column < kColumnCount ? kColumns[column].editId : 0;
}

CScenarioEditDlg::CScenarioEditDlg(CWnd* parent) : CDialog(IDD, parent)
{
    MapCommand(IDC_EDIT_STAGE, BN_CLICKED, &CScenarioEditDlg::OnEditStage);
    MapCommand(IDC_UP, BN_CLICKED, &CScenarioEditDlg::OnStageUp);
    MapCommand(IDC_DOWN, BN_CLICKED, &CScenarioEditDlg::OnStageDown);
    MapCommand(IDC_SAVE, BN_CLICKED, &CScenarioEditDlg::OnSave);
    MapCommand(IDC_APPLY, BN_CLICKED, &CScenarioEditDlg::OnApply);
    MapNotify(IDC_STAGES, LVN_ITEMCHANGED, &CScenarioEditDlg::OnStageChanged);
    MapNotify(IDC_STAGES, NM_DBLCLK, &CScenarioEditDlg::OnStageDoubleClick);
}

const CDialogTemplate* CScenarioEditDlg::GetTemplate() const
{
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("Scenario Edit", 760, 470);
        t.Add(DialogControlKind::Static, -1, "Scenario Name", 8, 11, 110, 18)
            .Add(DialogControlKind::Edit, IDC_SCENARIO_NAME, "", 120, 8, 250, 22)
            .Add(DialogControlKind::Static, -1, "Title Stage", 390, 11, 96, 18)
            .Add(DialogControlKind::Edit, IDC_TITLE_STAGE, "", 488, 8, 160, 22)
            .Add(DialogControlKind::ListCtrl, IDC_STAGES, "", 8, 40, 744, 220, LVS_SINGLESEL | LVS_SHOWSELALWAYS);
        // Three columns of four edits, each column's labels as wide as its longest.
        const int labelWidths[] = {108, 156, 116};
        for (int i = 0, x = 8; i < kColumnCount; ++i) {
            const int column = i / 4;
            const int y = 270 + (i % 4) * 28;
            t.Add(DialogControlKind::Static, -1, kColumns[i].label, x, y + 3, labelWidths[column], 18)
                .Add(DialogControlKind::Edit, kColumns[i].editId, "", x + labelWidths[column] + 2, y, 112, 22);
            if (i % 4 == 3)
                x += labelWidths[column] + 2 + 112 + 10;
        }
        t.Add(DialogControlKind::PushButton, IDC_APPLY, "Apply", 8, 392, 90, 26)
            .Add(DialogControlKind::PushButton, IDC_UP, "Up", 104, 392, 90, 26)
            .Add(DialogControlKind::PushButton, IDC_DOWN, "Down", 200, 392, 90, 26)
            .Add(DialogControlKind::PushButton, IDC_SAVE, "Save", 296, 392, 90, 26)
            .Add(DialogControlKind::PushButton, IDC_EDIT_STAGE, "Edit...", 392, 392, 90, 26)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 556, 436, 94, 26, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 658, 436, 94, 26);
        return t;
    }();
    return &dialogTemplate;
}

void CScenarioEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STAGES, m_stageList);
    DDX_Text(pDX, IDC_SCENARIO_NAME, m_scenarioName);
    RefuseTypedQuote(pDX, m_scenarioName, m_scenarioNameShown);
    DDX_Text(pDX, IDC_TITLE_STAGE, m_titleStage);
    RefuseTypedQuote(pDX, m_titleStage, m_titleStageShown);
    for (int i = 0; i < kColumnCount; ++i) {
        DDX_Text(pDX, kColumns[i].editId, m_values[i]);
        RefuseTypedQuote(pDX, m_values[i], m_valuesShown[i]);
    }
}

BOOL CScenarioEditDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    s_currentRow = -1;
    const CStageManager* stages = CStageManager::GetInstance();
    m_scenarioName = m_scenarioNameShown = stages->GetTitle();
    m_titleStage = m_titleStageShown = stages->GetStartStageKey();

    for (int i = 0; i < kColumnCount; ++i)
        m_stageList.InsertColumn(i, kColumns[i].header, LVCFMT_LEFT, kColumns[i].width);
    CString values[kColumnCount];
    for (int i = 0; i < stages->GetStageCount(); ++i) {
        StageToRow(*stages->GetStage(i), values);
        AddRow(values);
    }

    // The map folders no stage uses yet, as rows without a Type.
    const int stageRows = m_stageList.GetItemCount();
    CStringArray folders;
    ScanMapFolders(folders);
    for (int f = 0; f < folders.GetSize(); ++f) {
        bool used = false;
        for (int row = 0; row < stageRows && !used; ++row)
            used = m_stageList.GetItemText(row, COL_FOLDER) == folders[f];
        if (used)
            continue;
        CString folderRow[kColumnCount];
        folderRow[COL_FOLDER] = folders[f];
        AddRow(folderRow);
    }

    m_stageList.SetExtendedStyle(m_stageList.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    UpdateData(FALSE);
    return TRUE;
}

void CScenarioEditDlg::ScanMapFolders(CStringArray& folders)
{
    folders.RemoveAll();
    CFileFind finder;
    const CString scenario = ScenarioFolderPath();
    if (scenario.IsEmpty())
        return;
    BOOL more = finder.FindFile(scenario + "\\*");
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots() || !finder.IsDirectory())
            continue;
        const CString name = finder.GetFileName();
        if (name.IsEmpty() || name[0] == '_')
            continue;
        folders.Add(name);
    }
}

void CScenarioEditDlg::AddRow(const CString (&values)[kColumnCount])
{
    const int row = m_stageList.InsertItem(m_stageList.GetItemCount(), values[0]);
    for (int i = 1; i < kColumnCount; ++i)
        m_stageList.SetItemText(row, i, values[i]);
}

void CScenarioEditDlg::LoadRow(int row)
{
    for (int i = 0; i < kColumnCount; ++i)
        m_values[i] = m_valuesShown[i] = m_stageList.GetItemText(row, i);
    s_currentRow = row;
    UpdateData(FALSE);
}

void CScenarioEditDlg::MoveRow(int from, int to)
{
    CString values[kColumnCount];
    for (int i = 0; i < kColumnCount; ++i)
        values[i] = m_stageList.GetItemText(from, i);
    m_stageList.DeleteItem(from);
    const int row = m_stageList.InsertItem(to, values[0]);
    for (int i = 1; i < kColumnCount; ++i)
        m_stageList.SetItemText(row, i, values[i]);
}

void CScenarioEditDlg::OnStageChanged(NMHDR* header, LRESULT* /*result*/)
{
    UpdateData(TRUE);
    // Only a row that became selected loads; the other row's deselection and focus changes
    // come through here too.
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if (change == nullptr || !(change->uNewState & LVIS_SELECTED) || (change->uOldState & LVIS_SELECTED))
        return;
    if (change->iItem != s_currentRow && change->iItem >= 0 && change->iItem < m_stageList.GetItemCount())
        LoadRow(change->iItem);
}

void CScenarioEditDlg::OnApply()
{
    if (!UpdateData(TRUE))
        return;
    const int row = m_stageList.GetSelectionMark();
    if (row < 0) {
        // The values stay typed in the fields for the row the user picks next.
        AfxMessageBox("Select the row to apply the values to.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A Type the table's reader would take for something else never reaches the row: the
    // values stay typed in the fields.
    CString refusal;
    if (!IsKeyReadBack(m_values[COL_TYPE], &refusal)) {
        AfxMessageBox(refusal, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // A stage whose Type is emptied leaves the table: asked for, since Save then writes no
    // line for it.
    const CString oldType = m_stageList.GetItemText(row, COL_TYPE);
    if (!oldType.IsEmpty() && m_values[COL_TYPE].IsEmpty()) {
        CString question;
        question.Format("The stage \"%s\" gets no Type: a row without one is no stage, and Save writes no "
                        "line for it.",
                        oldType.GetString());
        if (AfxMessageBox(question, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
    }
    for (int i = 0; i < kColumnCount; ++i)
        m_stageList.SetItemText(row, i, m_values[i]);
}

BOOL CScenarioEditDlg::IsKeyReadBack(const CString& type, CString* message)
{
    // A row without a Type is no stage and is not written.
    if (type.IsEmpty())
        return TRUE;
    CStage stage;
    stage.SetType(type);
    CStageManager table;
    table.ReadLine(stage.FormatLine());
    if (table.GetStageCount() == 1 && table.GetStage(0)->GetType() == type)
        return TRUE;
    if (message) {
        // The reader takes a line that begins with its tag for the table's own line, and a
        // quote in the key ends its field early.
        if (table.GetStageCount() == 0) {
            message->Format("\"%s\" cannot be a stage's Type: scenario.txt reads a line that begins with it "
                            "as its own \"__scenario\" line.",
                            type.GetString());
        } else {
            message->Format("\"%s\" cannot be a stage's Type: scenario.txt would read it back as \"%s\".",
                            type.GetString(), table.GetStage(0)->GetType().GetString());
        }
    }
    return FALSE;
}

void CScenarioEditDlg::OnStageUp()
{
    if (!UpdateData(TRUE))
        return;
    const int row = m_stageList.GetSelectionMark();
    if (row < 1)
        return;
    MoveRow(row - 1, row);
    m_stageList.SetSelectionMark(row - 1);
    LoadRow(row - 1);
}

void CScenarioEditDlg::OnStageDown()
{
    if (!UpdateData(TRUE))
        return;
    const int row = m_stageList.GetSelectionMark();
    // Without a mark nothing moves, and the edits keep what was typed into them.
    if (row < 0 || row + 1 >= m_stageList.GetItemCount())
        return;
    MoveRow(row + 1, row);
    m_stageList.SetSelectionMark(row + 1);
    LoadRow(row + 1);
}

void CScenarioEditDlg::OnEditStage()
{
    // The stage is opened from the table as the list holds it.
    if (!UpdateData(TRUE))
        return;
    const int row = m_stageList.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        // Nothing to open: the table stays, as it was left.
        AfxMessageBox("Select the stage to edit.", MB_OK | MB_ICONINFORMATION);
        return;
    }
    PutTableIntoGame();
    m_resultFolder = m_stageList.GetItemText(row, COL_FOLDER);
    EndDialog(IDOK);
}

void CScenarioEditDlg::OnSave()
{
    if (!UpdateData(TRUE))
        return;
    const CString proposed = CEditorSavePath::DialogFolder(CEditorSavePath::Place::Scenario) + "\\scenario.txt";
    const CString path = CEditorFileChoice::ToSave(kTextFilter, nullptr, proposed);
    if (path.IsEmpty())
        return;
    // What was saved is what the game and the next opening of this dialog use.
    if (CEditorFileWrite::Report(WriteScenarioFile(path), path)) {
        PutTableIntoGame();
        CEditorUnsavedFiles::GetInstance()->KeepAsSaved(CEditorUnsavedFiles::SCENARIO_TABLE);
    }
}

BOOL CScenarioEditDlg::WriteScenarioFile(const char* path)
{
    // The header as the stage manager writes it, with this dialog's name and title stage;
    // the icon file, which the dialog does not show, stays the scenario's.
    CStageManager table;
    table.SetTitle(m_scenarioName);
    table.SetStartStageKey(m_titleStage);
    table.SetIconFile(CStageManager::GetInstance()->GetIconFile());
    for (int row = 0; row < m_stageList.GetItemCount(); ++row) {
        if (!m_stageList.GetItemText(row, COL_TYPE).IsEmpty())
            RowToStage(row, *table.AddStage());
    }
    // A value with a quote can only have come from the file (a typed one is refused): it is
    // written back between quotes, as it stood there, when it reads back so; one that would
    // not is named with its field before anything is written.
    bool readsBack = CheckReadBack(table.GetTitle(), "Scenario Name") &&
                     CheckReadBack(table.GetStartStageKey(), "Title Stage") &&
                     CheckReadBack(table.GetIconFile(), "the scenario's icon file");
    for (int i = 0; readsBack && i < table.GetStageCount(); ++i) {
        CString values[kColumnCount];
        StageToRow(*table.GetStage(i), values);
        for (int c = 0; readsBack && c < kColumnCount; ++c) {
            CString field;
            field.Format("%s of stage %s", kColumns[c].label, values[COL_TYPE].GetString());
            readsBack = CheckReadBack(values[c], field);
        }
    }
    if (!readsBack)
        return FALSE;
    return CEditorUnsavedFiles::WriteStageTable(table, path);
}

void CScenarioEditDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    PutTableIntoGame();
    m_resultFolder.Empty();
    EndDialog(IDOK);
}

void CScenarioEditDlg::PutTableIntoGame()
{
    CStageManager* stages = CStageManager::GetInstance();
    stages->SetTitle(m_scenarioName);
    stages->SetStartStageKey(m_titleStage);
    // A row without a Type is a map folder no stage uses: as a stage it would have an empty
    // key, which the stage count of the scenario and the saved games would take in.
    stages->RemoveAllStages();
    for (int row = 0; row < m_stageList.GetItemCount(); ++row) {
        if (m_stageList.GetItemText(row, COL_TYPE).IsEmpty())
            continue;
        RowToStage(row, *stages->AddStage());
    }
}

void CScenarioEditDlg::RowToStage(int row, CStage& stage) const
{
    const auto cell = [&](int column) { return m_stageList.GetItemText(row, column); };
    stage.SetType(cell(COL_TYPE));
    stage.SetName(cell(COL_NAME));
    stage.SetLoadingImage(cell(COL_LOADING_IMAGE));
    stage.SetFolder(cell(COL_FOLDER));
    stage.SetObjDefineScenario(cell(COL_OBJ_DEFINE_SCENARIO));
    stage.SetObjDefineMap(cell(COL_OBJ_DEFINE_MAP));
    stage.SetMap(cell(COL_MAP));
    stage.SetMissionScenario(cell(COL_MISSION_SCENARIO));
    stage.SetMissionMap(cell(COL_MISSION_MAP));
    stage.SetFieldMaterial(cell(COL_FIELD_MATERIAL));
    stage.SetMenuDefine(cell(COL_MENU_DEFINE));
    stage.SetMenuWallPaper(cell(COL_MENU_WALLPAPER));
}

void CScenarioEditDlg::StageToRow(const CStage& stage, CString (&values)[kColumnCount])
{
    values[COL_TYPE] = stage.GetType();
    values[COL_FOLDER] = stage.GetFolder();
    values[COL_NAME] = stage.GetName();
    values[COL_LOADING_IMAGE] = stage.GetLoadingImage();
    values[COL_MAP] = stage.GetMap();
    values[COL_MISSION_SCENARIO] = stage.GetMissionScenario();
    values[COL_MISSION_MAP] = stage.GetMissionMap();
    values[COL_OBJ_DEFINE_SCENARIO] = stage.GetObjDefineScenario();
    values[COL_OBJ_DEFINE_MAP] = stage.GetObjDefineMap();
    values[COL_FIELD_MATERIAL] = stage.GetFieldMaterial();
    values[COL_MENU_DEFINE] = stage.GetMenuDefine();
    values[COL_MENU_WALLPAPER] = stage.GetMenuWallPaper();
}
