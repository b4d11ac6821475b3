/*
 * Fills the string list dialog with the bone manager's root names, in index order.
 */
#include "editor/CRootModelListDlg.h"

#include "render/CBoneManager.h"
#include "render/CBoneNode.h"

CRootModelListDlg::CRootModelListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CRootModelListDlg::~CRootModelListDlg() = default;

void CRootModelListDlg::FillList()
{
    InsertColumns({{"Name", 200}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    const CBoneManager* bones = CBoneManager::GetInstance();
    for (int i = 0; i < bones->GetCount(); ++i) {
        const CBoneNode* root = bones->GetItemByIndex(static_cast<WORD>(i));
        if (!root)
            continue;
        const CString& name = root->strFrameName;
        // The empty test must come first: an empty name has no first character, and its last index
        // would be -1.
        if (name.IsEmpty() || name[0] == '_' || name[name.GetLength() - 1] == ':')
            continue;
        m_names.Add(name);
    }
    SetTitleWithArgument("RootModel List (%s)");
}
