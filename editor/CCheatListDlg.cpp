/*
 * Lists the cheat names in index order under a single column. The details array is emptied and
 * left so, as no second column exists.
 */
#include "editor/CCheatListDlg.h"

#include "engine/CCheat.h"

CCheatListDlg::CCheatListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CCheatListDlg::~CCheatListDlg() = default;

void CCheatListDlg::FillList()
{
    InsertColumns({{"Name", 150}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    const CCheat* cheat = CCheat::GetInstance();
    for (WORD i = 0; i < cheat->GetCount(); ++i)
        m_names.Add(cheat->GetNameAt(i));
    SetTitleWithArgument("Cheat List (%s)");
}
