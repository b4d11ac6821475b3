/*
 * Edits the table of models (name, file, scale, offset and size) as text in a list control. While
 * the dialog is open the list is the working copy: OnInitDialog fills it from the rows held by
 * CEditorUnsavedFiles, and GetRows turns it back into records. The edit fields work on one row at
 * a time through member variables and UpdateData; selecting a row loads them, and Apply or Insert
 * writes them to the list. s_currentRow tells which row the fields were loaded from, so code that
 * moves rows must adjust it. Save writes the list to a file, while Load starts the model loader
 * and ends the dialog.
 */
#include "editor/CModelzEditDlg.h"

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "editor/CCommonEntryDlg.h"
#include "editor/CEditorFileChoice.h"
#include "editor/CEditorFileWrite.h"
#include "editor/CEditorSavePath.h"
#include "editor/CEditorUnsavedFiles.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "editor/CNameUsers.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "platform/dialog/CDataExchange.h"
#include "platform/dialog/DDX.h"
#include "render/TModelFile.h"

#include <utility>
#include <vector>

// The row the fields were last loaded from, or -1 for none. It is static and outlives a dialog, so
// OnInitDialog resets it.
int CModelzEditDlg::s_currentRow = -1;

// Gives one name per row, empty ones included, so that an index in the result is also a row
// number. OnApply relies on this when it passes its row to RefuseTakenName as the entry that may
// keep its name.
CStringArray CModelzEditDlg::RowNames() const
{
    CStringArray names;
    for (int row = 0; row < m_modelList.GetItemCount(); ++row)
        names.Add(m_modelList.GetItemText(row, COL_NAME));
    return names;
}

CModelzEditDlg::CModelzEditDlg(CWnd* parent) : CDialog(IDD, parent)
{
    MapCommand(IDC_APPLY, BN_CLICKED, &CModelzEditDlg::OnApply);
    MapCommand(IDC_INSERT, BN_CLICKED, &CModelzEditDlg::OnInsert);
    MapCommand(IDC_REMOVE, BN_CLICKED, &CModelzEditDlg::OnRemove);
    MapCommand(IDC_UP, BN_CLICKED, &CModelzEditDlg::OnModelUp);
    MapCommand(IDC_DOWN, BN_CLICKED, &CModelzEditDlg::OnModelDown);
    MapCommand(IDC_MODEL_FILE_REF, BN_CLICKED, &CModelzEditDlg::OnRefModelFile);
    MapCommand(IDC_SAVE, BN_CLICKED, &CModelzEditDlg::OnSave);
    MapCommand(IDC_LOAD, BN_CLICKED, &CModelzEditDlg::OnLoad);
    MapNotify(IDC_MODEL_LIST, LVN_ITEMCHANGED, &CModelzEditDlg::OnModelChanged);
}

const CDialogTemplate* CModelzEditDlg::GetTemplate() const
{
    // Built on the first call and kept for the life of the program, so the returned pointer stays
    // valid after the call.
    static const CDialogTemplate dialogTemplate = [] {
        CDialogTemplate t("Modelz Edit", 640, 470);
        t.Add(DialogControlKind::ListCtrl, IDC_MODEL_LIST, "", 8, 8, 624, 250, LVS_SINGLESEL | LVS_SHOWSELALWAYS)
            .Add(DialogControlKind::Static, -1, "Name", 8, 271, 70, 18)
            .Add(DialogControlKind::Edit, IDC_NAME, "", 80, 268, 180, 22)
            .Add(DialogControlKind::Static, -1, "ModelFile", 266, 271, 76, 18)
            .Add(DialogControlKind::Edit, IDC_MODEL_FILE, "", 344, 268, 180, 22)
            .Add(DialogControlKind::PushButton, IDC_MODEL_FILE_REF, "Ref...", 528, 268, 60, 22)
            .Add(DialogControlKind::Static, -1, "Scale", 8, 299, 70, 18)
            .Add(DialogControlKind::Edit, IDC_SCALE, "", 80, 296, 80, 22)
            .Add(DialogControlKind::Static, -1, "OffsetX", 8, 327, 70, 18)
            .Add(DialogControlKind::Edit, IDC_OFFSET_X, "", 80, 324, 80, 22)
            .Add(DialogControlKind::Static, -1, "OffsetY", 170, 327, 60, 18)
            .Add(DialogControlKind::Edit, IDC_OFFSET_Y, "", 232, 324, 80, 22)
            .Add(DialogControlKind::Static, -1, "OffsetZ", 322, 327, 60, 18)
            .Add(DialogControlKind::Edit, IDC_OFFSET_Z, "", 384, 324, 80, 22)
            .Add(DialogControlKind::Static, -1, "SizeX", 8, 355, 70, 18)
            .Add(DialogControlKind::Edit, IDC_SIZE_X, "", 80, 352, 80, 22)
            .Add(DialogControlKind::Static, -1, "SizeY", 170, 355, 60, 18)
            .Add(DialogControlKind::Edit, IDC_SIZE_Y, "", 232, 352, 80, 22)
            .Add(DialogControlKind::Static, -1, "SizeZ", 322, 355, 60, 18)
            .Add(DialogControlKind::Edit, IDC_SIZE_Z, "", 384, 352, 80, 22)
            .Add(DialogControlKind::PushButton, IDC_APPLY, "Apply", 8, 390, 70, 24)
            .Add(DialogControlKind::PushButton, IDC_INSERT, "Insert", 84, 390, 70, 24)
            .Add(DialogControlKind::PushButton, IDC_REMOVE, "Remove", 160, 390, 70, 24)
            .Add(DialogControlKind::PushButton, IDC_UP, "Up", 236, 390, 70, 24)
            .Add(DialogControlKind::PushButton, IDC_DOWN, "Down", 312, 390, 70, 24)
            .Add(DialogControlKind::PushButton, IDC_SAVE, "Save", 400, 390, 70, 24)
            .Add(DialogControlKind::PushButton, IDC_LOAD, "Load", 476, 390, 70, 24)
            .Add(DialogControlKind::PushButton, IDOK, "OK", 432, 436, 96, 26, BS_DEFPUSHBUTTON)
            .Add(DialogControlKind::PushButton, IDCANCEL, "Cancel", 536, 436, 96, 26);
        return t;
    }();
    return &dialogTemplate;
}

// Moves values between the controls and the members: UpdateData(TRUE) reads the controls,
// UpdateData(FALSE) writes them. Handlers that use typed values stop when the TRUE direction
// fails, before they touch the list.
void CModelzEditDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MODEL_LIST, m_modelList);
    DDX_Text(pDX, IDC_NAME, m_strName);
    // Both are written between double quotes: a quote inside would end the value early.
    DDV_RefuseChars(pDX, m_strName, "\"");
    DDX_Text(pDX, IDC_MODEL_FILE, m_strModelFile);
    DDV_RefuseChars(pDX, m_strModelFile, "\"");
    DDX_Text(pDX, IDC_SCALE, m_fScale);
    DDX_Text(pDX, IDC_OFFSET_X, m_fOffsetX);
    DDX_Text(pDX, IDC_OFFSET_Y, m_fOffsetY);
    DDX_Text(pDX, IDC_OFFSET_Z, m_fOffsetZ);
    DDX_Text(pDX, IDC_SIZE_X, m_fSizeX);
    DDX_Text(pDX, IDC_SIZE_Y, m_fSizeY);
    DDX_Text(pDX, IDC_SIZE_Z, m_fSizeZ);
}

BOOL CModelzEditDlg::OnInitDialog()
{
    s_currentRow = -1;
    CDialog::OnInitDialog();
    // The position of a heading is its column number, so this order must match the COL_ constants.
    // Columns before COL_SCALE hold text and are made wider than the numeric ones.
    static const char* const kHeadings[COLUMN_COUNT] = {"Name",    "File",  "Scale", "OffsetX", "OffsetY",
                                                        "OffsetZ", "SizeX", "SizeY", "SizeZ"};
    for (int column = 0; column < COLUMN_COUNT; ++column)
        m_modelList.InsertColumn(column, kHeadings[column], LVCFMT_LEFT, column < COL_SCALE ? 100 : 50);

    // The rows of an OK not saved yet, else the bone manager's.
    const std::vector<TModelFile> records = CEditorUnsavedFiles::GetInstance()->GetModelRows();
    // Rows are appended in record order, so row i starts as record i. vFirst supplies the offset
    // columns and vSecond the size columns; GetRows must reverse the same mapping.
    for (const TModelFile& record : records) {
        const int row = m_modelList.InsertItem(m_modelList.GetItemCount(), record.strName);
        m_modelList.SetItemText(row, COL_FILE, record.strFile);
        m_modelList.SetItemText(row, COL_SCALE, FormatFloat(record.fScale));
        m_modelList.SetItemText(row, COL_OFFSET_X, FormatFloat(record.vFirst.x));
        m_modelList.SetItemText(row, COL_OFFSET_Y, FormatFloat(record.vFirst.y));
        m_modelList.SetItemText(row, COL_OFFSET_Z, FormatFloat(record.vFirst.z));
        m_modelList.SetItemText(row, COL_SIZE_X, FormatFloat(record.vSecond.x));
        m_modelList.SetItemText(row, COL_SIZE_Y, FormatFloat(record.vSecond.y));
        m_modelList.SetItemText(row, COL_SIZE_Z, FormatFloat(record.vSecond.z));
    }
    m_modelList.SetExtendedStyle(m_modelList.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    return TRUE;
}

// Overwrites the columns of an existing row from the members, not from the controls, so callers
// run UpdateData(TRUE) first. Numbers go through FormatFloat, the counterpart of the ParseFloat in
// LoadFieldsFromRow and GetRows.
void CModelzEditDlg::SetRowFromFields(int row)
{
    m_modelList.SetItemText(row, COL_NAME, m_strName);
    m_modelList.SetItemText(row, COL_FILE, m_strModelFile);
    m_modelList.SetItemText(row, COL_SCALE, FormatFloat(m_fScale));
    m_modelList.SetItemText(row, COL_OFFSET_X, FormatFloat(m_fOffsetX));
    m_modelList.SetItemText(row, COL_OFFSET_Y, FormatFloat(m_fOffsetY));
    m_modelList.SetItemText(row, COL_OFFSET_Z, FormatFloat(m_fOffsetZ));
    m_modelList.SetItemText(row, COL_SIZE_X, FormatFloat(m_fSizeX));
    m_modelList.SetItemText(row, COL_SIZE_Y, FormatFloat(m_fSizeY));
    m_modelList.SetItemText(row, COL_SIZE_Z, FormatFloat(m_fSizeZ));
}

// Sets the members only; the controls show the row after the caller's UpdateData(FALSE).
void CModelzEditDlg::LoadFieldsFromRow(int row)
{
    m_strName = m_modelList.GetItemText(row, COL_NAME);
    m_strModelFile = m_modelList.GetItemText(row, COL_FILE);
    m_fScale = ParseFloat(m_modelList.GetItemText(row, COL_SCALE));
    m_fOffsetX = ParseFloat(m_modelList.GetItemText(row, COL_OFFSET_X));
    m_fOffsetY = ParseFloat(m_modelList.GetItemText(row, COL_OFFSET_Y));
    m_fOffsetZ = ParseFloat(m_modelList.GetItemText(row, COL_OFFSET_Z));
    m_fSizeX = ParseFloat(m_modelList.GetItemText(row, COL_SIZE_X));
    m_fSizeY = ParseFloat(m_modelList.GetItemText(row, COL_SIZE_Y));
    m_fSizeZ = ParseFloat(m_modelList.GetItemText(row, COL_SIZE_Z));
}

void CModelzEditDlg::OnModelChanged(NMHDR* header, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Only a row that becomes selected is shown; its deselection leaves the fields alone.
    if (change == nullptr || (change->uNewState & LVIS_SELECTED) == 0)
        return;
    UpdateData(TRUE);
    const int row = change->iItem;
    // Selecting the row already loaded returns here, so values typed but not yet applied stay in
    // the fields. An index outside the list is ignored too.
    if (row < 0 || row >= m_modelList.GetItemCount() || row == s_currentRow)
        return;
    LoadFieldsFromRow(row);
    s_currentRow = row;
    UpdateData(FALSE);
}

// Writes the fields over the marked row, after the name has passed two checks: it may not belong
// to another row, and renaming a model in use needs the user's consent.
void CModelzEditDlg::OnApply()
{
    if (!UpdateData(TRUE))
        return;
    const int mark = m_modelList.GetSelectionMark();
    if (mark < 0 || mark >= m_modelList.GetItemCount())
        return;
    // Definitions and living types find their model by name: a row given a new name may not
    // take another row's (CCommonEntryDlg::IsNameTaken); a row that keeps its name may.
    if (CCommonEntryDlg::RefuseTakenName(RowNames(), m_strName, mark))
        return;
    // A used name is renamed only when the user agrees; what uses it is not rewritten.
    const CString name = m_modelList.GetItemText(mark, COL_NAME);
    // Declining restores the old name only. The code goes on, so the other fields are still
    // written: changing both name and scale and then declining the rename applies the new scale
    // under the old name.
    if (!CCommonEntryDlg::ConfirmRename(name, m_strName, CNameUsers::OfModel(name))) {
        m_strName = name;
        UpdateData(FALSE);
    }
    SetRowFromFields(mark);
}

// Adds a row made from the fields. No row is passed to RefuseTakenName as exempt, so inserting
// straight after selecting a row needs a new name first.
void CModelzEditDlg::OnInsert()
{
    if (!UpdateData(TRUE))
        return;
    if (CCommonEntryDlg::RefuseTakenName(RowNames(), m_strName))
        return;
    const int mark = m_modelList.GetSelectionMark();
    // The new row takes the marked row's place, or the top when nothing valid is marked, which
    // also covers an empty list. With row 2 marked and loaded, the new row becomes 2 and
    // s_currentRow goes from 2 to 3.
    const int at = mark >= 0 && mark < m_modelList.GetItemCount() ? mark : 0;
    m_modelList.InsertItem(at, m_strName);
    SetRowFromFields(at);
    // The row the fields came from moved down with the rest.
    if (s_currentRow >= at)
        ++s_currentRow;
}

void CModelzEditDlg::OnRemove()
{
    const int mark = m_modelList.GetSelectionMark();
    if (mark < 0 || mark >= m_modelList.GetItemCount())
        return;
    const CString name = m_modelList.GetItemText(mark, COL_NAME);
    const CNameUsers users = CNameUsers::OfModel(name);
    // A model nothing names goes without a question, as it always did.
    if (users.Total() > 0 && !CCommonEntryDlg::ConfirmRemove("Model Remove?", name, users))
        return;
    // The question has to come before this, since the name and its users are read from the row.
    // Afterwards s_currentRow follows the shift: if it was 4 and row 2 goes, it becomes 3.
    m_modelList.DeleteItem(mark);
    // The fields no longer show a row of the list: the next row selected must load.
    if (s_currentRow == mark)
        s_currentRow = -1;
    else if (s_currentRow > mark)
        --s_currentRow;
}

// Exchanges two rows by swapping their texts, then selects markRow, the place where the moved
// record ends up. Fields are reloaded from that row, so typed values that were not applied are
// replaced.
void CModelzEditDlg::SwapRows(int a, int b, int markRow)
{
    for (int column = 0; column < COLUMN_COUNT; ++column) {
        const CString first = m_modelList.GetItemText(a, column);
        m_modelList.SetItemText(a, column, m_modelList.GetItemText(b, column));
        m_modelList.SetItemText(b, column, first);
    }
    // The fields are loaded below; the selection change itself loads nothing.
    SuppressNotifications(true);
    m_modelList.SetItemState(markRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SuppressNotifications(false);
    m_modelList.SetSelectionMark(markRow);
    m_modelList.EnsureVisible(markRow, FALSE);
    LoadFieldsFromRow(markRow);
    s_currentRow = markRow;
    UpdateData(FALSE);
}

void CModelzEditDlg::OnModelUp()
{
    const int mark = m_modelList.GetSelectionMark();
    // The first row has nothing above it, so a mark of 0 is refused along with no mark. Mark 3
    // swaps rows 2 and 3 and leaves 2 selected.
    if (mark < 1 || mark >= m_modelList.GetItemCount())
        return;
    SwapRows(mark - 1, mark, mark - 1);
}

void CModelzEditDlg::OnModelDown()
{
    // Without a mark nothing moves and the fields keep what was typed into them.
    const int mark = m_modelList.GetSelectionMark();
    // The last row has nothing below it: with five rows, mark 4 gives 5 and stops here.
    if (mark < 0 || mark + 1 >= m_modelList.GetItemCount())
        return;
    SwapRows(mark, mark + 1, mark + 1);
}

void CModelzEditDlg::OnRefModelFile()
{
    // Typed values are read into the members first, because the UpdateData(FALSE) below rewrites
    // all the fields, not just the file name.
    if (!UpdateData(TRUE))
        return;
    const CString chosen = CEditorFileChoice::FileName(this, "*.x", kModelFilter);
    if (chosen.IsEmpty())
        return;
    m_strModelFile = chosen;
    UpdateData(FALSE);
}

// Builds the records from the list's text in row order. Fields not yet applied or inserted are not
// part of the result, and an empty list gives an empty vector.
std::vector<TModelFile> CModelzEditDlg::GetRows() const
{
    const int count = m_modelList.GetItemCount();
    std::vector<TModelFile> records(count);
    for (int row = 0; row < count; ++row) {
        // Parses one numeric column of the current row; it captures row by reference and is made
        // anew in each pass.
        auto number = [&](int column) { return ParseFloat(m_modelList.GetItemText(row, column)); };
        TModelFile& record = records[row];
        record.fScale = number(COL_SCALE);
        record.strName = m_modelList.GetItemText(row, COL_NAME);
        record.strFile = m_modelList.GetItemText(row, COL_FILE);
        record.vFirst = D3DXVECTOR3(number(COL_OFFSET_X), number(COL_OFFSET_Y), number(COL_OFFSET_Z));
        record.vSecond = D3DXVECTOR3(number(COL_SIZE_X), number(COL_SIZE_Y), number(COL_SIZE_Z));
    }
    return records;
}

BOOL CModelzEditDlg::WriteModelzFile(const char* path) const
{
    return CEditorUnsavedFiles::WriteModelRows(GetRows(), path);
}

void CModelzEditDlg::OnSave()
{
    if (!UpdateData(TRUE))
        return;
    // The scenario folder's file, or the file in the program folder when the scenario folder
    // is not one to open.
    const CString proposed = CEditorSavePath::DialogFolder(CEditorSavePath::Place::Scenario) + "\\" + kFileName;
    const CString path = CEditorFileChoice::ToSave(kTextFilter, nullptr, proposed);
    if (path.IsEmpty())
        return;
    // One snapshot serves both the file and the saved state, so what is marked as saved is what
    // was written. When Report answers false, the saved state is not touched and the rows still
    // count as edits.
    const std::vector<TModelFile> rows = GetRows();
    if (CEditorFileWrite::Report(CEditorUnsavedFiles::WriteModelRows(rows, path), path))
        CEditorUnsavedFiles::GetInstance()->KeepModelRowsAsSaved(rows);
}

void CModelzEditDlg::OnLoad()
{
    // The rows kept from an earlier OK are the table's unsaved edits: asked for first, and
    // Cancel leaves the dialog open as it is.
    if (!CMenuHighEditMapEdit::AskToKeepEdits(CEditorUnsavedFiles::MODEL_TABLE))
        return;
    // The loader empties the model registries and takes the GL context for its progress
    // screen, so the dialog ends here, before its host draws again; the caller waits for the
    // loader and hands the new models to the placed objects.
    CSceneManager::GetInstance()->StartModelLoader();
    // Load ends with IDOK like an ordinary OK, so this flag is what lets the caller tell the two
    // apart. It is set before EndDialog for that reason.
    m_loadStarted = true;
    EndDialog(IDOK);
}
