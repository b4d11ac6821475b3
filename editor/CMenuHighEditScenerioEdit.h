#pragma once
// The scenario-edit menu, the way from the game into the editors. It shows the scenario's
// stage table dialog at once; "Edit..." on a stage loads that stage (definitions, map, the
// stage's and the scenario's missions) and runs a map-edit menu on it inside this menu, which
// closes together with it. Leaving the dialog any other way closes this menu in the same
// update and gives the game menus back; on a scene without a player (the title) the game
// menu it was chosen from opens again by itself.

#include "editor/CMenuHighEdit.h"

class CMenuHighEditMapEdit;

class CMenuHighEditScenerioEdit : public CMenuHighEdit {
public:
    CMenuHighEditScenerioEdit();
    ~CMenuHighEditScenerioEdit() override;

    // The map-edit menu while a stage is edited, else the title.
    void Render() override;
    // The title is made anew ("シナリオ編集 : <scenario folder> / "). While a stage is edited
    // the map-edit menu runs, and is deleted once it has closed; otherwise the stage table
    // dialog runs. With no stage being edited after that, the menu closes: SCENARIOEDITMENU
    // and MENUAPPLYDELAY off, MENUENABLE on, GOTOTITLE's value 0, the cancel sound. Answers 1
    // once closed.
    int Update(float step) override;

    // Makes `folder` the map folder and loads the stage of the row that has that folder: its
    // definitions, map, field materials and missions, as its start finds them (files the data
    // roots do not hold are loaded as empty names, which leave the tables empty). A folder
    // without a row is a new stage's: its map, map definitions, field materials and map
    // missions are those a row names by default ("stage.map", ...), the scenario's
    // definitions and missions stay. A map not found leaves the map empty, with the file of
    // its name in the folder as the current map file. The caret goes where the stage is
    // (CMapEditor::FindStageStart) and a new map-edit menu starts. Unsaved edits of the map
    // and of the files it loads anew are asked for first (CMenuHighEditMapEdit::AskToKeepEdits):
    // Cancel, or a save that fails, leaves everything as it was and answers FALSE.
    BOOL StartStageEdit(const char* folder);

    CMenuHighEditMapEdit* GetStageMenu() const { return stageMenu; }

private:
    CMenuHighEditMapEdit* stageMenu = nullptr;   // owned
};
