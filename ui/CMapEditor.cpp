#include "ui/CMapEditor.h"

#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <vector>

namespace {

// The objects whose volume overlaps the box, switched-off collision included.
std::vector<CObjParts*> CollectInBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner)
{
    static const int force = 1;
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectObjectsInBox(minCorner, maxCorner, &force, &objects, 0, nullptr);
    return objects;
}

}  // namespace

void CMapEditor::LoadMap(const char* path)
{
    CCompositeField::GetInstance()->LoadObjectFile(path);
}

void CMapEditor::HideObjectsInBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner)
{
    for (CObjParts* object : CollectInBox(minCorner, maxCorner))
        object->SetHiddenByArea(TRUE);
}

void CMapEditor::ShowObjectsInBox(const CDoubleVector& minCorner, const CDoubleVector& maxCorner)
{
    for (CObjParts* object : CollectInBox(minCorner, maxCorner))
        object->SetHiddenByArea(FALSE);
}
