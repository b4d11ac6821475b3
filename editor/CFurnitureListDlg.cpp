/*
 * Fills a pick list with the placed objects of the composite field and turns the picked row back
 * into its object. FillList starts from empty lists and adds a name, a detail line and a pointer
 * together for each object it keeps, so one index serves all three. GetPickedObject uses that
 * index on the pointers of the last fill.
 */
#include "editor/CFurnitureListDlg.h"

#include <vector>

#include "core/DataLine.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

CFurnitureListDlg::CFurnitureListDlg(CWnd* parent) : CStringListDlg(parent)
{
}

CFurnitureListDlg::~CFurnitureListDlg() = default;

void CFurnitureListDlg::FillList()
{
    InsertColumns({{"Name", 150}, {"Object", 150}, {"Texture", 150}, {"X", 50}, {"Y", 50}, {"Z", 50}});
    m_names.RemoveAll();
    m_details.RemoveAll();
    m_objects.clear();
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    for (CObjParts* object : objects) {
        if (!object)
            continue;
        const CString& name = object->GetName();
        // The length is tested first so that both characters exist; a name of just "__" is left
        // out too.
        if (name.GetLength() >= 2 && name[0] == '_' && name[1] == '_')
            continue;
        const CDoubleVector position = object->GetPosition();
        CString detail;
        // The five values follow the order of the columns after Name.
        detail.Format("%s, %s, %s, %s, %s", QuoteString(object->GetDefineName()).GetString(),
                      QuoteString(object->GetTexture()).GetString(), FormatFloat(static_cast<float>(position.x)).GetString(),
                      FormatFloat(static_cast<float>(position.y)).GetString(),
                      FormatFloat(static_cast<float>(position.z)).GetString());
        m_names.Add(name);
        m_details.Add(detail);
        m_objects.push_back(object);
    }
    SetTitleWithArgument("Furniture List (%s)");
}

CObjParts* CFurnitureListDlg::GetPickedObject() const
{
    const int index = GetPickedIndex();
    return index >= 0 && static_cast<size_t>(index) < m_objects.size() ? m_objects[static_cast<size_t>(index)] : nullptr;
}
