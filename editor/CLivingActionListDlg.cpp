/*
 * Adds the name of each action of the chosen living type in index order after emptying both
 * inherited lists; null actions are skipped, so a row number need not equal the action's index.
 */
#include "editor/CLivingActionListDlg.h"

#include "entity/CLivingAction.h"
#include "entity/CLivingDefine.h"

CLivingActionListDlg::CLivingActionListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CLivingActionListDlg::~CLivingActionListDlg() = default;

void CLivingActionListDlg::FillList()
{
    InsertColumns({{"Name", 150}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    if (m_pLivingDefine) {
        for (int i = 0; i < m_pLivingDefine->GetActionCount(); ++i) {
            if (const CLivingAction* action = m_pLivingDefine->GetAction(i))
                m_names.Add(action->GetName());
        }
    }
    SetTitleWithArgument("Living Action List (%s)");
}
