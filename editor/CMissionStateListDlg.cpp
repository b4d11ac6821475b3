/*
 * Fills a picker with mission-state keys and their usage, clearing both arrays before the guide
 * file is added to them.
 */
#include "editor/CMissionStateListDlg.h"


CMissionStateListDlg::CMissionStateListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CMissionStateListDlg::~CMissionStateListDlg() = default;

void CMissionStateListDlg::FillList()
{
    InsertColumns({{"State", 150}, {"Usage", 400}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    AddGuideFile("guide_missionstate.txt");
    SetTitleWithArgument("MissionState List (%s)");
}
