/*
 * Fills a one-column list with the names of the manager's field materials, skipping null items.
 * m_details is emptied and stays empty, as there is no column beside the name.
 */
#include "editor/CFieldMaterialListDlg.h"

#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"

CFieldMaterialListDlg::CFieldMaterialListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CFieldMaterialListDlg::~CFieldMaterialListDlg() = default;

void CFieldMaterialListDlg::FillList()
{
    InsertColumns({{"Name", 150}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    const CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
    for (int i = 0; i < materials->GetCount(); ++i) {
        if (const CFieldMaterial* material = materials->GetItemByIndex(static_cast<WORD>(i)))
            m_names.Add(material->GetName());
    }
    SetTitleWithArgument("FieldMaterial List (%s)");
}
