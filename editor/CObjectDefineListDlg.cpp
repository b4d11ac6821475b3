/*
 * Fills a pick list with the object definitions known to the parts manager, one name and one
 * detail line each. The stage's table is gathered and appended before the scenario's.
 */
#include "editor/CObjectDefineListDlg.h"

#include "core/DataLine.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

CObjectDefineListDlg::CObjectDefineListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CObjectDefineListDlg::~CObjectDefineListDlg() = default;

// Both arrays are emptied first, so filling again does not double the entries.
void CObjectDefineListDlg::FillList()
{
    InsertColumns({{"Name", 150}, {"Model", 150}, {"Texture", 150}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    const CObjPartsManager* defines = CObjPartsManager::GetInstance();
    std::vector<const CObjPartsDefine*> stage;
    for (int i = 0; i < defines->GetStageDefineCount(); ++i)
        stage.push_back(defines->GetStageDefineAt(i));
    AddDefines(stage);
    std::vector<const CObjPartsDefine*> scenario;
    for (int i = 0; i < defines->GetScenarioDefineCount(); ++i)
        scenario.push_back(defines->GetScenarioDefineAt(i));
    AddDefines(scenario);
    SetTitleWithArgument("ObjectDefine List (%s)");
}

void CObjectDefineListDlg::AddDefines(const std::vector<const CObjPartsDefine*>& defines)
{
    for (const CObjPartsDefine* define : defines) {
        if (!define)
            continue;
        // Model and texture are quoted one by one, so that a comma inside either is not taken for
        // the separator. A name and its detail share one index, so both are added or neither.
        CString detail;
        detail.Format("%s,%s", QuoteString(define->GetModelName()).GetString(), QuoteString(define->GetTexture()).GetString());
        m_names.Add(define->GetName());
        m_details.Add(detail);
    }
}
