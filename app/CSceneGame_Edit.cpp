/*
 * Runs the play part's Render first, so that the map editor's overlay and, in camera path mode,
 * the path land on top of its picture.
 */
#include "app/CSceneGame_Edit.h"

#include "editor/CMapEditor.h"
#include "engine/CInput.h"

CSceneGame_Edit* CSceneGame_Edit::GetInstance()
{
    static CSceneGame_Edit instance;
    return &instance;
}

void CSceneGame_Edit::Render()
{
    CSceneGame_Play::Render();
    // Holding Action hides the editor's overlay for the frame.
    if (IsActionDown(ActionSlot::ACTION))
        return;
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->Render();
    if (editor->IsCameraPathMode())
        editor->RenderCameraPath();
}
