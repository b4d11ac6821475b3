/*
 * Fills the picker's rows from the item manager, keeping names and details in two parallel arrays
 * where one index describes one item.
 */
#include "editor/CItemListDlg.h"

#include "core/DataLine.h"
#include "mission/CItem.h"
#include "mission/CItemManager.h"

CItemListDlg::CItemListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CItemListDlg::~CItemListDlg() = default;

void CItemListDlg::FillList()
{
    InsertColumns({{"Name", 150}, {"Detail", 150}, {"Desc", 300}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    const CItemManager* items = CItemManager::GetInstance();
    for (int i = 0; i < items->GetItemCount(); ++i) {
        const CItem* item = items->GetItem(i);
        // An empty slot adds to neither array, so a row's index can be lower than the manager's.
        if (!item)
            continue;
        CString detail;
        detail.Format("%s, %s", QuoteString(item->GetLabel()).GetString(), QuoteString(item->GetDescription()).GetString());
        m_names.Add(item->GetName());
        m_details.Add(detail);
    }
    SetTitleWithArgument("Item List (%s)");
}
