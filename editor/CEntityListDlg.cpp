/*
 * Shows the entities held by the manager, one row each, skipping null entries. FillList puts the
 * name into m_names and the other six columns, as one comma-separated text, into m_details at the
 * same index.
 */
#include "editor/CEntityListDlg.h"

#include "core/DataLine.h"
#include "entity/CEntity.h"
#include "entity/CEntityManager.h"

CEntityListDlg::CEntityListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CEntityListDlg::~CEntityListDlg() = default;

void CEntityListDlg::FillList()
{
    InsertColumns({{"Name", 150}, {"Type", 100}, {"Model", 100}, {"Texture", 100}, {"X", 50}, {"Y", 50}, {"Z", 50}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    for (const CEntity* entity : CEntityManager::GetInstance()->GetEntities()) {
        if (!entity)
            continue;
        const CDoubleVector position = entity->GetPosition();
        CString detail;
        // The six fields stand in the order of the columns after Name, so a column added or moved
        // above needs the same change here.
        detail.Format("%s, %s, %s, %s, %s, %s", QuoteString(entity->GetKind()).GetString(),
                      QuoteString(entity->GetModelName()).GetString(), QuoteString(entity->GetTextureName()).GetString(),
                      FormatFloat(static_cast<float>(position.x)).GetString(),
                      FormatFloat(static_cast<float>(position.y)).GetString(),
                      FormatFloat(static_cast<float>(position.z)).GetString());
        m_names.Add(entity->GetName());
        m_details.Add(detail);
    }
    SetTitleWithArgument("Entity List (%s)");
}
