/*
 * Lists the types of the shared living manager, skipping null entries. Each name is added together
 * with one detail text that holds the quoted root model and texture, so both lists keep the same
 * length and index.
 */
#include "editor/CLivingTypeListDlg.h"

#include "core/DataLine.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"

CLivingTypeListDlg::CLivingTypeListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CLivingTypeListDlg::~CLivingTypeListDlg() = default;

void CLivingTypeListDlg::FillList()
{
    InsertColumns({{"Name", 150}, {"RootModel", 150}, {"Texture", 150}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    const CLivingManager* livings = CLivingManager::GetInstance();
    for (int i = 0; i < livings->GetCount(); ++i) {
        const CLivingDefine* define = livings->GetAt(i);
        if (!define)
            continue;
        m_names.Add(define->GetName());
        m_details.Add(QuoteString(define->GetRootModel()) + ", " + QuoteString(define->GetDefaultTexture()));
    }
    SetTitleWithArgument("Living Type List (%s)");
}
