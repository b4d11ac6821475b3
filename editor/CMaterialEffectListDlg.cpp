/*
 * Lists the action names that the field material manager collects, emptying both arrays first so
 * that a second fill starts without the rows of the first.
 */
#include "editor/CMaterialEffectListDlg.h"

#include "world/CFieldMaterialManager.h"

CMaterialEffectListDlg::CMaterialEffectListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CMaterialEffectListDlg::~CMaterialEffectListDlg() = default;

void CMaterialEffectListDlg::FillList()
{
    InsertColumns({{"Action", 200}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    CFieldMaterialManager::GetInstance()->CollectActionNames(m_names);
    SetTitleWithArgument("LivingState List (%s)");
}
