/*
 * Fills two columns from the guide file, emptying both inherited lists first so that filling again
 * does not repeat entries.
 */
#include "editor/CLivingStateListDlg.h"


CLivingStateListDlg::CLivingStateListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CLivingStateListDlg::~CLivingStateListDlg() = default;

void CLivingStateListDlg::FillList()
{
    InsertColumns({{"State", 150}, {"Usage", 400}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    AddGuideFile("guide_livingstate.txt");
    SetTitleWithArgument("LivingState List (%s)");
}
