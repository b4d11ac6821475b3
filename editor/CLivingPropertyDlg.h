#pragma once
// One living type: its name, root model, default texture and actions. The actions are
// listed by folder (the folder of a name is its text up to and including the first "/";
// names without one stand in the root) and edited in the living action dialog; a new
// action goes after the selected one; an action's name is refused when another action of
// the type has it; an action that other actions of the type name (as their next action or in
// control lines) is removed only after a question that says so, any other at once. The
// folder list is made when the dialog opens. The caller copies the type
// into m_livingDefine and reads it back on IDOK; the living list refuses a type's name that
// another type has.

#include "entity/CLivingDefine.h"
#include "platform/dialog/CComboBox.h"
#include "platform/dialog/CDialog.h"
#include "platform/dialog/CListCtrl.h"
#include "platform/mfc/CString.h"

class CLivingPropertyDlg : public CDialog {
public:
    enum { IDD = 271 };
    static constexpr int IDC_NAME = 2149;
    static constexpr int IDC_NAME_REF = 2142;
    static constexpr int IDC_ROOT_MODEL = 2137;
    static constexpr int IDC_ROOT_MODEL_REF = 2144;
    static constexpr int IDC_DEFAULT_TEXTURE = 2139;
    static constexpr int IDC_DEFAULT_TEXTURE_REF = 2145;
    static constexpr int IDC_FOLDER = 2146;
    static constexpr int IDC_ACTIONS = 2150;
    static constexpr int IDC_INSERT = 2151;
    static constexpr int IDC_EDIT = 2153;
    static constexpr int IDC_UP = 2154;
    static constexpr int IDC_DOWN = 2155;
    static constexpr int IDC_DUPLICATE = 2156;
    static constexpr int IDC_REMOVE = 2152;

    explicit CLivingPropertyDlg(CWnd* parent = nullptr);

    CLivingDefine m_livingDefine;

    // The action shown on list row `row` in the shown folder; -1 for -1 or a row past the last.
    int ActionOfRow(int row) const;

protected:
    const CDialogTemplate* GetTemplate() const override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnInsertAction();
    void OnEditAction();
    void OnRemoveAction();
    void OnActionUp();
    void OnActionDown();
    void OnDuplicateAction();

    int m_selectedAction = -1;
    CComboBox m_folderCombo;
    CListCtrl m_actionList;
    CString m_name;
    CString m_rootModel;
    CString m_defaultTexture;
    int m_folderIndex = 0;

private:
    void OnNameRef() {}
    void OnRootModelRef();
    void OnDefaultTextureRef();
    void OnFolderChange();
    void OnActionChanged(NMHDR*, LRESULT*);
    void OnActionDoubleClick(NMHDR*, LRESULT*) { OnEditAction(); }
    // Empties the list and shows the actions of the folder at the folder index.
    void RefreshFolder();
    int SelectedRow() const;

    CString m_currentFolder;
};
