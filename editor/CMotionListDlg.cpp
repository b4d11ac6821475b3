/*
 * Rebuilds the base dialog's name list from the motion manager, in the manager's index order.
 */
#include "editor/CMotionListDlg.h"

#include "render/CMotion.h"
#include "render/CMotionManager.h"

CMotionListDlg::CMotionListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CMotionListDlg::~CMotionListDlg() = default;

void CMotionListDlg::FillList()
{
    InsertColumns({{"Name", 200}});
    m_names.RemoveAll();
    // Nothing refills the details, since the single column shows only the name.
    m_details.RemoveAll();
    const CMotionManager* motions = CMotionManager::GetInstance();
    for (int i = 0; i < motions->GetCount(); ++i) {
        const CMotion* motion = motions->GetItemByIndex(static_cast<WORD>(i));
        // An index can yield no motion, so null is tested before the name.
        if (motion && !motion->GetName().IsEmpty())
            m_names.Add(motion->GetName());
    }
    SetTitleWithArgument("Motion List (%s)");
}
