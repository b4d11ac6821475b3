#include "ui/CMapEditor.h"

void CMapEditor::LoadMap(const char* /*path*/) {}

void CMapEditor::HideObjectsInBox(const CDoubleVector& /*minCorner*/, const CDoubleVector& /*maxCorner*/) {}

void CMapEditor::ShowObjectsInBox(const CDoubleVector& /*minCorner*/, const CDoubleVector& /*maxCorner*/) {}
