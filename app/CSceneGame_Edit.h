#pragma once
// The edit part of the game scene: the play picture with the map editor's overlay on top.
// Its update is the play part's. The report lines are not part of its picture: the map-edit
// menu draws them where its widgets leave room.

#include "app/CSceneGame_Play.h"

class CSceneGame_Edit : public CSceneGame_Play {
public:
    static CSceneGame_Edit* GetInstance();

    ~CSceneGame_Edit() override = default;

    void Render() override;

protected:
    bool DrawsMessageLines() const override { return false; }

private:
    CSceneGame_Edit() = default;
};
