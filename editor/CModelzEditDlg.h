#pragma once
// The root model table: one row per modelz.txt record the bone manager read (name, model
// file, scale, offset and size). The rows are a working copy that only Save writes, to a
// modelz.txt of the author's choice; Load (once the kept rows below, when there are any,
// are saved or dropped: CMenuHighEditMapEdit::AskToKeepEdits; Cancel keeps the dialog open)
// reloads every model from the data folders on the model loader thread and ends the dialog
// with IDOK, so the caller waits for the loader
// and lets the placed objects take the new models. OK alone changes nothing in the game: the
// caller keeps rows it changed as the editor's unsaved model table, which the dialog opens
// with until they are saved or dropped (CEditorUnsavedFiles).
// Insert and Apply refuse a name another row has; Remove asks first when object definitions,
// living types, their actions or script lines name the model (CNameUsers::OfModel).

#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "render/TModelFile.h"

#include <vector>

class CModelzEditDlg : public CDialog {
public:
    enum { IDD = 280 };
    static constexpr int IDC_MODEL_LIST = 2029;
    static constexpr int IDC_UP = 2174;
    static constexpr int IDC_DOWN = 2175;
    static constexpr int IDC_INSERT = 2176;
    static constexpr int IDC_SAVE = 2177;
    static constexpr int IDC_APPLY = 2178;
    static constexpr int IDC_SCALE = 2179;
    static constexpr int IDC_NAME = 2180;
    static constexpr int IDC_MODEL_FILE_REF = 2181;
    static constexpr int IDC_MODEL_FILE = 2182;
    static constexpr int IDC_OFFSET_Y = 2183;
    static constexpr int IDC_OFFSET_Z = 2184;
    static constexpr int IDC_OFFSET_X = 2185;
    static constexpr int IDC_SIZE_Y = 2186;
    static constexpr int IDC_SIZE_Z = 2187;
    static constexpr int IDC_SIZE_X = 2188;
    static constexpr int IDC_LOAD = 2189;
    static constexpr int IDC_REMOVE = 2190;

    // The list's columns, in order.
    enum Column { COL_NAME, COL_FILE, COL_SCALE, COL_OFFSET_X, COL_OFFSET_Y, COL_OFFSET_Z, COL_SIZE_X, COL_SIZE_Y,
                  COL_SIZE_Z, COLUMN_COUNT };

    static constexpr const char* kFileName = "modelz.txt";
    static constexpr const char* kTextFilter = "テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";
    static constexpr const char* kModelFilter = "モデルファイル(*.x)|*.x|すべてのファイル(*.*)|*.*||";

    explicit CModelzEditDlg(CWnd* parent = nullptr);

    // Writes the rows, in list order, as modelz.txt lines to `path` (a new file replaces the
    // old one only once it is complete). FALSE when it could not be written, or a name or
    // file holds a quote (it would not read back) and nothing was written.
    BOOL WriteModelzFile(const char* path) const;
    // The rows, in list order, as records (numbers read back from their cells).
    std::vector<TModelFile> GetRows() const;
    // Load ended the dialog.
    bool IsLoadStarted() const { return m_loadStarted; }

    // The row whose values the fields show; -1 when the dialog opens.
    static int s_currentRow;

    CListCtrl m_modelList;
    CString m_strName;
    CString m_strModelFile;
    float m_fScale = 0.0f;
    float m_fOffsetX = 0.0f;
    float m_fOffsetY = 0.0f;
    float m_fOffsetZ = 0.0f;
    float m_fSizeX = 0.0f;
    float m_fSizeY = 0.0f;
    float m_fSizeZ = 0.0f;

protected:
    const CDialogTemplate* GetTemplate() const override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnApply();
    void OnInsert();
    void OnRemove();
    void OnModelUp();
    void OnModelDown();
    void OnRefModelFile();
    void OnSave();
    void OnLoad();
    void OnModelChanged(NMHDR* header, LRESULT* result);

private:
    // The fields into the cells of `row`, numbers as "%0.04f".
    void SetRowFromFields(int row);
    // The cells of `row` into the fields.
    void LoadFieldsFromRow(int row);
    // The names of the rows, in list order.
    CStringArray RowNames() const;
    // Swaps every cell of two rows; the selection and the mark go to `markRow`.
    void SwapRows(int a, int b, int markRow);

    bool m_loadStarted = false;
};
