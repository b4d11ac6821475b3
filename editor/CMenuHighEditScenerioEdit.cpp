#include "editor/CMenuHighEditScenerioEdit.h"

#include "core/DataPath.h"
#include "editor/CEditorUnsavedFiles.h"
#include "editor/CMapEditor.h"
#include "editor/CMenuHighEditMapEdit.h"
#include "editor/CScenarioEditDlg.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CMp3.h"
#include "engine/CSoundEffect.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMissionManager.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsManager.h"

namespace {

constexpr const char* kTitle = "シナリオ編集";

}  // namespace

CMenuHighEditScenerioEdit::CMenuHighEditScenerioEdit()
{
    title = kTitle;
}

CMenuHighEditScenerioEdit::~CMenuHighEditScenerioEdit()
{
    delete stageMenu;
}

void CMenuHighEditScenerioEdit::Render()
{
    if (stageMenu != nullptr)
        stageMenu->Render();
    else
        CMenuHighEdit::Render();
}

int CMenuHighEditScenerioEdit::Update(float step)
{
    title.Format("%s : %s / ", kTitle, CGeneral::GetInstance()->GetScenarioFolder().GetString());
    bool leftWithoutStage = false;

    if (stageMenu != nullptr) {
        stageMenu->Update(step);
        if (!stageMenu->IsOpen()) {
            delete stageMenu;
            stageMenu = nullptr;
        }
    } else {
        // OK and "Edit..." put the table into the game, and so does a Save, also when the
        // dialog is then cancelled: what it left there is an edit when it differs.
        CEditorUnsavedFiles* files = CEditorUnsavedFiles::GetInstance();
        const uint64_t before = files->Digest(CEditorUnsavedFiles::SCENARIO_TABLE);
        CScenarioEditDlg dialog;
        const INT_PTR result = dialog.DoModal();
        files->NoteEdit(CEditorUnsavedFiles::SCENARIO_TABLE, before);
        if (result == IDOK && !dialog.m_resultFolder.IsEmpty())
            StartStageEdit(dialog.m_resultFolder);
        leftWithoutStage = stageMenu == nullptr;
    }

    if (stageMenu != nullptr) {
        // The map-edit menu sets no title of its own and draws this one, so that the title
        // stays at the top left while a stage is edited.
        stageMenu->SetTitle(title);
    } else {
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::SCENARIOEDITMENU, FALSE);
        cheat->SetEnabled(CheatId::MENUAPPLYDELAY, FALSE);
        cheat->SetEnabled(CheatId::MENUENABLE, TRUE);
        // Only the value: applying GOTOTITLE would send the game back to the title.
        cheat->StoreValue(CheatId::GOTOTITLE, 0);
        CSoundEffect::GetInstance()->Play2D("input_cancel.wav", 0, -1);
        m_bOpen = FALSE;
        // Left from the table on a scene without a player (the title), where nothing else
        // answers the user: the game menu it was chosen from opens again, in the same frame.
        if (leftWithoutStage && !CEntityManager::GetInstance()->IsPlayerInField())
            cheat->SetEnabled(CheatId::OPENMENU, TRUE);
    }
    return m_bOpen ? 0 : 1;
}

BOOL CMenuHighEditScenerioEdit::StartStageEdit(const char* folder)
{
    // The stage's data are loaded anew: their unsaved edits are asked for first.
    if (!CMenuHighEditMapEdit::AskToKeepEdits(CMenuHighEditMapEdit::EditScope::Stage))
        return FALSE;
    CFramedMessage::GetInstance()->Reset();
    CMp3::GetInstance()->Stop();
    CMapEditor* editor = CMapEditor::GetInstance();
    editor->SetMapFolder(folder);

    // Looked up after the map folder changed, so that the stage's own files are found first.
    // A folder no stage row names yet is a new stage's: its files are those a row takes by
    // default, found as that row would find them, and the scenario's definitions and
    // missions stay as they are.
    const CStage* stage = CStageManager::GetInstance()->FindStageByFolder(folder);
    const CStage newStage;
    const CStage& files = stage != nullptr ? *stage : newStage;
    CObjPartsManager* defines = CObjPartsManager::GetInstance();
    if (stage != nullptr)
        defines->LoadScenarioDefine(ResolveRootDataPath(stage->GetObjDefineScenario()));
    defines->LoadStageDefine(ResolveRootDataPath(files.GetObjDefineMap()));
    editor->LoadStageMap(files.GetMap());
    // The materials as the stage's start reads them.
    CFieldMaterialManager::GetInstance()->LoadStageFile(&files);
    CMissionManager* stageMissions = CMissionManager::GetStageInstance();
    stageMissions->Clear();
    stageMissions->Load(ResolveDataPath(files.GetMissionMap(), nullptr, TRUE, TRUE));
    if (stage != nullptr) {
        // The scenario's missions are not the map's: the map folder is not searched.
        CMissionManager* scenarioMissions = CMissionManager::GetScenarioInstance();
        scenarioMissions->Clear();
        scenarioMissions->Load(ResolveDataPath(stage->GetMissionScenario(), nullptr, FALSE, TRUE));
    }
    // What was loaded is what the files hold.
    CEditorUnsavedFiles* unsaved = CEditorUnsavedFiles::GetInstance();
    for (const CEditorUnsavedFiles::File file :
         {CEditorUnsavedFiles::STAGE_DEFINES, CEditorUnsavedFiles::STAGE_MISSIONS, CEditorUnsavedFiles::FIELD_MATERIALS})
        unsaved->KeepAsSaved(file);
    if (stage != nullptr) {
        unsaved->KeepAsSaved(CEditorUnsavedFiles::SCENARIO_DEFINES);
        unsaved->KeepAsSaved(CEditorUnsavedFiles::SCENARIO_MISSIONS);
    }

    // The stage in the first view: the caret where the player starts, or among the objects.
    editor->caretPosition = editor->FindStageStart();
    delete stageMenu;
    stageMenu = nullptr;
    stageMenu = new CMenuHighEditMapEdit;
    return TRUE;
}
