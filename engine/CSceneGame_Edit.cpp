#include "engine/CSceneGame_Edit.h"

CSceneGame_Edit* CSceneGame_Edit::GetInstance()
{
    static CSceneGame_Edit instance;
    return &instance;
}

void CSceneGame_Edit::Render()
{
    // The map editor's overlay comes with the editor; the picture is the play part's.
    CSceneGame_Play::Render();
}
