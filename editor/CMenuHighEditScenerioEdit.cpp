#include "editor/CMenuHighEditScenerioEdit.h"

#include "core/DataPath.h"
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
        CScenarioEditDlg dialog;
        if (dialog.DoModal() == IDOK && !dialog.m_resultFolder.IsEmpty())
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

void CMenuHighEditScenerioEdit::StartStageEdit(const char* folder)
{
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

    // The stage in the first view: the caret where the player starts, or among the objects.
    editor->caretPosition = editor->FindStageStart();
    delete stageMenu;
    stageMenu = nullptr;
    stageMenu = new CMenuHighEditMapEdit;
}
