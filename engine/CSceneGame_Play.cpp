/*
 * Runs one frame of play by calling the singletons that own the data, in a fixed order: render
 * groups, world objects, camera, textures and parts, missions, then messages. Two steps run side
 * by side: the world's, which WORLDSTOP sets to 0, and the frame's own, which the camera, missions
 * and messages get. The only state kept here is the reserved value that Serialize stores.
 */
#include "engine/CSceneGame_Play.h"

#include "engine/CCheat.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMissionManager.h"
#include "platform/mfc/CArchive.h"
#include "render/CBillboardManager.h"
#include "render/CCamera.h"
#include "render/CDynamicModelManager.h"
#include "render/CPartsManager.h"
#include "render/CPartsRenderer.h"
#include "render/CTextureManager.h"
#include "world/CCompositeField.h"

#include <cmath>

namespace {

// Below this size a world step moves nothing.
constexpr float kMinWorldStep = 0.000125f;

}  // namespace

CSceneGame_Play* CSceneGame_Play::GetInstance()
{
    static CSceneGame_Play instance;
    return &instance;
}

BOOL CSceneGame_Play::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_nReserved;
        return TRUE;
    }
    int32_t reserved = 0;
    ar >> reserved;
    if (ar.IsFailed())
        return FALSE;
    m_nReserved = reserved;
    return TRUE;
}

void CSceneGame_Play::Render()
{
    // The world passes and the HUD come with the renderer.
}

int CSceneGame_Play::FrameMove(float step)
{
    CCheat* cheat = CCheat::GetInstance();
    // Message recording takes the whole frame: nothing below runs, so world, camera and missions
    // stay as they are.
    if (cheat->IsEnabled(CheatId::MESSAGERECORD)) {
        CFramedMessage::GetInstance()->FrameMoveMessageRecord(step);
        return 0;
    }

    // The world may stand still while the camera, the missions and the messages go on.
    const float world = cheat->IsEnabled(CheatId::WORLDSTOP) ? 0.0f : step;

    // A still world keeps what its static groups registered earlier.
    CPartsRenderer* groups = CPartsRenderer::GetInstance();
    if (world > 0.0f) {
        groups->RemoveAll();
    } else if (world == 0.0f) {
        // Only the sorted, static and additive entries are dropped here, as the object pass that
        // follows a moving world is skipped at step 0.
        groups->RemoveSortedAndStatic();
        groups->RemoveAdditive();
    }

    CCamera* camera = CCamera::GetInstance();
    if (std::fabs(world) >= kMinWorldStep) {
        const float distance = static_cast<float>(cheat->GetValue(CheatId::VISIBLEDISTANCE));
        // The eye is read before the camera moves, so the distance is measured from where the last
        // update left it.
        CCompositeField::GetInstance()->FrameMoveObjects(camera->GetEye(), distance, world);
        // With STATISTIC off the entities are still called, but with step 0, even while the
        // objects move.
        CEntityManager::GetInstance()->FrameMove(cheat->IsEnabled(CheatId::STATISTIC) ? world : 0.0f);
        CBillboardManager::GetInstance()->FrameMove(world);
    }

    // MANUALCAMERA stops only the target update; the camera's own FrameMove still runs.
    if (!cheat->IsEnabled(CheatId::MANUALCAMERA))
        camera->UpdateTarget(step);
    camera->FrameMove(step);

    CTextureManager::GetInstance()->FrameMove(world);
    CPartsManager::GetInstance()->FrameMove(world);
    CDynamicModelManager::GetInstance()->RemoveUnused();

    // The stage's missions run before the scenario's, and each manager checks its conditions
    // before it runs its events.
    CMissionManager* stage = CMissionManager::GetStageInstance();
    stage->CheckAllConditions(step);
    stage->RunAllEvents(step);
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    scenario->CheckAllConditions(step);
    scenario->RunAllEvents(step);

    CFramedMessage::GetInstance()->FrameMove(step);
    return 0;
}
