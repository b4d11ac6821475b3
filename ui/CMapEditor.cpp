#include "ui/CMapEditor.h"

#include "core/DebugUtil.h"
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

// TEMPORARY (caret/view panels' branch): a plain version so that the caret panel links; the
// map editor's own version replaces it.
void CMapEditor::SetCaretPosition(const CDoubleVector& move)
{
    caretPosition += move;
    if (!clipboard.empty() && IsKeyDown(17)) {
        for (CCaretParts& record : clipboard)
            record.offset -= move;
    }
}
