/*
 * Fills a picker with the registered part names that end in a colon, walking the parts manager by
 * index.
 */
#include "editor/CModelListDlg.h"

#include <cstring>

#include "render/CPartsManager.h"

CModelListDlg::CModelListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CModelListDlg::~CModelListDlg() = default;

void CModelListDlg::FillList()
{
    InsertColumns({{"Name", 200}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    const CPartsManager* parts = CPartsManager::GetInstance();
    for (int i = 0; i < parts->GetCount(); ++i) {
        const char* name = parts->GetPartsName(static_cast<WORD>(i));
        // A null or empty name gets length 0, which keeps length - 1 from wrapping below.
        const size_t length = name ? std::strlen(name) : 0;
        if (length > 0 && name[length - 1] == ':')
            m_names.Add(name);
    }
    SetTitleWithArgument("Model List (%s)");
}
