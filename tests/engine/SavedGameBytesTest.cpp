// A whole saved game of a small stage, byte for byte: the companion of a stage with one
// object, one living and one state value, against the bytes laid out here record by record,
// down to the object's and the living's own records (not by saving). Values the stage
// computes (matrices, the pieces' built vertices, the switch table, the living's state map,
// the mission texts) are read from their owners; everything the fixture fixes is written as
// the fixture gives it; the order, the widths and the encodings are written out.

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CScene.h"
#include "engine/CSceneGame.h"
#include "engine/CSmoothPath.h"
#include "engine/TCheat.h"
#include "engine/CSceneGame_Play.h"
#include "engine/CSceneManager.h"
#include "engine/CStageManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CActionLiving.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingDefine.h"
#include "entity/TActionAnimation.h"
#include "entity/TActionAnimationDefine.h"
#include "render/CRoomLight.h"
#include "mission/CEvent.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/CStateManager.h"
#include "render/CCamera.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"
#include "world/CCompositeField.h"
#include "world/CBacklightParameter.h"
#include "world/CObjParts.h"
#include "world/CObjPartsFunctional.h"
#include "entity/TPartsNode.h"
#include "core/CIdentify.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

class SavedGameBytesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fs::copy(fs::path(TARVIN_FIXTURES) / "savegolden", ProgramFolderEnvironment::Folder(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("golden");
        general->SetModFolder("");
        CSceneManager* scenes = CSceneManager::GetInstance();
        // The scene manager starts the model loader when it is made: a stage start must not
        // reset the pieces under it.
        scenes->WaitForLoaders();
        scenes->SetRequest(CSceneManager::RequestStartScenario, -1);
        scenes->ProcessRequest();
        scenes->WaitForLoaders();
        CScene* scene = scenes->GetScene();
        scene->SetFrameCounter(scene->GetFrameCounter() + 1);
        scene->FrameMove(0.0f);
    }
};

// Bytes laid out in archive order: little-endian numbers, strings with their length first
// (one byte below 255, else 0xFF and 16 bits).
class Bytes {
public:
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Bytes& U32(uint32_t v)
    {
        Put32(m_bytes, v);
        return *this;
    }
    Bytes& U16(uint32_t v)
    {
        Put16(m_bytes, v);
        return *this;
    }
    Bytes& F(float v)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return U32(bits);
    }
    Bytes& D(double v)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        U32(static_cast<uint32_t>(bits));
        return U32(static_cast<uint32_t>(bits >> 32));
    }
    Bytes& Str(const CString& text)
    {
        const size_t n = std::strlen(text.GetString());
        if (n < 0xFF) {
            m_bytes += static_cast<char>(n);
        } else {
            m_bytes += '\xFF';
            U16(static_cast<uint32_t>(n));
        }
        m_bytes += text.GetString();
        return *this;
    }
    Bytes& V3(const CDoubleVector& v) { return D(v.x).D(v.y).D(v.z); }
    Bytes& M(const D3DXMATRIX& m)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                F(m.m[r][c]);
        return *this;
    }
    Bytes& Raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    const std::string& Get() const { return m_bytes; }

private:
    std::string m_bytes;
};

// 1: three vectors of four floats (their defaults), a reserved value, the game clock, two
// reserved values, the scenario and map folders.
std::string HolderRecord()
{
    CGeneral* general = CGeneral::GetInstance();
    Bytes b;
    b.F(1).F(1).F(1).F(1);
    for (int i = 0; i < 8; ++i)
        b.F(0);
    b.U32(0).F(general->GetGameClock()).U32(0).U32(0);
    b.Str("golden").Str("room");
    return b.Get();
}

// 2: the request, the scene kind and occurrence, the stage key and wallpaper, the game scene
// (its two names, passed and left time, frame count; sub-state, saved sub-state, reserved),
// the map file and the reserved text.
std::string SceneManagerRecord()
{
    CSceneManager* scenes = CSceneManager::GetInstance();
    auto* scene = dynamic_cast<CSceneGame*>(scenes->GetScene());
    EXPECT_NE(scene, nullptr);
    Bytes b;
    b.I32(scenes->GetRequestCode()).I32(scenes->GetRequestArgument()).I32(2).I32(0);
    b.Str("room").Str(scenes->GetWallpaper());
    b.U32(1);
    b.Str("").Str("").F(scene->GetPassedTime()).F(scene->GetLeftTime()).I32(scene->GetFrameCounter());
    b.I32(scene->GetSubState()).I32(scene->GetSavedSubState()).I32(0);
    b.Str(scenes->GetMapFile()).Str("");
    return b.Get();
}

// 3: title, start stage key, the rows, each its thirteen texts.
std::string StageTableRecord()
{
    Bytes b;
    b.Str("Golden").Str("room").U32(1);
    // The row as scenario.txt gives it; its save file is empty.
    for (const char* field : {"room", "Room", "room", "", "", "", "stage.map", "", "stage.mapmission", "", "", "", ""})
        b.Str(field);
    return b.Get();
}

// 5: the pieces in id order, each its type name and its record (mode, diagonal, name,
// vertices of position, normal, colour and texture place, type, two vectors), then the
// reserved value.
std::string PiecesRecord()
{
    CPartsManager* pieces = CPartsManager::GetInstance();
    Bytes b;
    b.I32(pieces->GetCount());
    for (int i = 0; i < pieces->GetCount(); ++i) {
        const CParts* piece = pieces->GetPointerAt(i);
        b.Str(piece->GetTypeName()).I32(piece->GetMode()).I32(piece->GetDiagonal()).Str(piece->GetName());
        b.I32(static_cast<int32_t>(piece->GetVertices().size()));
        for (const GRADIENTVERTEX& v : piece->GetVertices())
            b.F(v.x).F(v.y).F(v.z).F(v.nx).F(v.ny).F(v.nz).U32(v.color).F(v.tu).F(v.tv);
        b.I32(piece->GetType());
        for (const D3DXVECTOR3* v : {&piece->GetFirstVector(), &piece->GetSecondVector()})
            b.F(v->x).F(v->y).F(v->z);
    }
    b.I32(pieces->GetReserved());
    return b.Get();
}

Bytes& RoomLight(Bytes& b, const CRoomLight& light)
{
    b.I32(light.nStageLighting).I32(light.nMode);
    b.F(light.colColour.r).F(light.colColour.g).F(light.colColour.b).F(light.colColour.a);
    b.I32(light.nOwnLight).F(light.colLight.r).F(light.colLight.g).F(light.colLight.b).F(light.colLight.a);
    return b.F(light.vecDirection.x).F(light.vecDirection.y).F(light.vecDirection.z);
}

// The fixture's one object, a bare floor piece from its map line (no texture or material of
// its own, not movable, no function): the placed object's fields, then the functional part
// as a reset leaves it, then the furniture's three texts.
std::string ObjectRecord(const CObjPartsFunctional& o)
{
    Bytes b;
    b.Str(o.GetPhase()).M(o.GetBaseMatrix()).Str("slab");
    b.Str("floor/4x4_11").I32(o.GetDefineIdentify().GetId());
    b.U32(1).U32(1);   // arranged by area, reflecting
    RoomLight(b, o.GetReflectLight());
    b.V3(CDoubleVector(0, -2, 0)).V3(o.GetPosition());
    b.Str("").Str("").Str("");   // stored and current texture, field material
    b.U32(o.IsClimbable()).U32(0).U32(0);
    b.F(0).F(0).F(0);
    b.V3(o.GetPivotX()).V3(o.GetPivotY()).V3(o.GetPivotZ());
    b.U32(o.IsTranslucent()).U32(o.IsSorted()).U32(o.IsAdditive());
    RoomLight(b, o.GetAmbientLight());
    b.U32(0);   // camera
    const CBacklightParameter& glow = o.GetBacklight();
    b.F(glow.fSize).F(glow.fRed).F(glow.fGreen).F(glow.fBlue).F(glow.fExtent);
    b.F(0).F(0);   // glow fade time and elapsed
    for (int i = 0; i < 10; ++i)
        b.F(0);   // the glow faded from and to
    b.F(0.25f).F(1.0f).F(0).F(o.GetBacklightSpinAngle());   // pulse, period, spin speed and angle
    b.Str(o.GetBacklightTexture()).F(o.GetAlpha()).Str(o.GetRecordLine());
    const TPartsNode& node = o.GetPartsNode();
    b.Str(node.strPartsName).M(node.matWorld).U16(node.wPartsId).I32(node.nAdditive).Str(node.strTextureName);
    b.I32(node.nDraw).F(node.fDistance);
    for (int i = 0; i < 6; ++i)
        b.F(0);   // visible rotations, current and stored
    b.U32(o.IsActive()).U32(o.IsVisible()).U32(o.IsCollisionEnabled()).U32(o.IsAreaHitCollision());
    b.U32(o.IsEditorHidden()).U32(o.IsHiddenByArea());

    b.U32(o.IsRunning()).Str(o.GetFunctionName()).I32(o.GetScriptPosition()).Str(o.GetCaller());
    b.F(0).F(0).F(0).F(o.GetWaitTime());   // spin rates, wait
    b.U32(0).V3(CDoubleVector()).Str("").F(0).F(0).Str("").U32(0);   // no move
    for (int i = 0; i < 3; ++i)
        b.U32(0).F(0).F(0).U32(0);   // no spins
    b.Str("").F(0);   // no loop sound
    b.V3(o.GetThrowVelocity()).U32(o.IsThrown());
    for (BOOL preset : {FALSE, TRUE, FALSE, FALSE, FALSE, TRUE})
        b.U32(preset);
    b.F(3.5f).F(3.5f).F(3.5f).F(1.0f).U32(0);   // preset colour, motion
    b.U32(0);   // no effects
    b.F(1).F(-1).F(0).F(1);   // alpha: target, fade time (none), elapsed, start
    b.F(1).F(1).F(1).F(1).F(-1).F(0).F(1).F(1).F(1).F(1);   // colour likewise
    b.Str("").Str("").Str("");
    return b.Get();
}

// 6: a node: origin, size, reserved, each child behind a presence flag, the six counters,
// the objects (here the one object, laid out above).
std::string NodeRecord(CCompositeField* node)
{
    Bytes b;
    b.V3(node->GetOrigin()).V3(node->GetSize()).I32(0);
    for (CCompositeField* child : {node->GetFirstChild(), node->GetSecondChild()}) {
        b.I32(child != nullptr ? 1 : 0);
        if (child != nullptr)
            b.Raw(NodeRecord(child));
    }
    for (int i = 0; i < 6; ++i)
        b.I32(node->GetCounter(i));
    b.U32(static_cast<uint32_t>(node->GetObjects().size()));
    for (CObjParts* object : node->GetObjects()) {
        const auto* furniture = dynamic_cast<const CObjPartsFunctional*>(object);
        EXPECT_NE(furniture, nullptr);
        if (furniture != nullptr)
            b.Raw(ObjectRecord(*furniture));
    }
    return b.Get();
}

// The entity's part of a record, as the fixture's living holds it: read from "[Born]" with an
// "[EntityCollision]" group and "[HPType]" only, so of the has-flags only collision is set.
std::string EntityPart(const CEntityLiving& e)
{
    const CDoubleVector boxOffset(-0.25, 0.0, -0.25);
    const CDoubleVector boxSize(0.5, 1.5, 0.5);
    Bytes b;
    b.Str(e.GetKind()).Str(e.GetName());
    b.U32(0).Str(e.GetModelName()).Str(e.GetTextureName()).V3(e.GetModelScale());
    b.U32(0).Str(e.GetMaterialName());
    b.U32(1).V3(boxOffset).V3(boxSize);
    b.U32(0).Str("");
    b.U32(e.IsFadeRunning()).F(1).F(0).F(0).F(0);   // no fade: target, start, elapsed, duration
    b.V3(e.GetPlacedPosition()).Str("");
    b.V3(boxOffset).V3(boxSize);
    b.U32(0).V3(CDoubleVector());
    // No state group: visible, translucent, additive, solid, moving, immortal as by default.
    b.U32(0).U32(1).U32(e.IsRecordTranslucent()).U32(e.IsRecordAdditive()).U32(1).U32(1).U32(0);
    b.F(e.GetTimeFactor());
    for (int i = 0; i < 5; ++i)
        b.F(e.GetPostureTimeFactor(i));
    b.F(e.GetAlpha());
    b.U32(e.GetClan()).U32(e.GetTargetClan()).U32(e.GetSlipFallReflection());
    b.F(e.GetHp()).F(e.GetMaxHp()).F(e.GetDamageFactor()).F(e.GetDamageDisplayTimer()).F(e.GetHpBeforeHit());
    b.Str(e.GetFaceImage());
    b.F(e.GetClock()).U32(e.GetLastUpdateFrame()).U32(e.IsCreatedInTestRun());
    b.U32(e.CEntity::IsInvisible()).U32(e.CEntity::IsFrozen()).U32(e.CEntity::IsGhost());
    b.U32(e.CEntity::IsImmortal()).U32(e.CEntity::IsShadowEnabled()).U32(e.CEntity::IsSimpleShadow());
    b.V3(e.GetFixedPosition()).M(e.GetMatrix());
    b.U32(0).U32(0).V3(e.GetInertia());
    const CRoomLight& light = e.GetRoomLight();
    b.I32(light.nStageLighting).I32(light.nMode);
    b.F(light.colColour.r).F(light.colColour.g).F(light.colColour.b).F(light.colColour.a);
    b.I32(light.nOwnLight).F(light.colLight.r).F(light.colLight.g).F(light.colLight.b).F(light.colLight.a);
    b.F(light.vecDirection.x).F(light.vecDirection.y).F(light.vecDirection.z);
    b.U32(0).U32(255).U32(e.IsVisibleThisFrame());
    b.Str(e.GetTextProfile()).Str(e.GetTextParameters());
    const D3DXVECTOR3& low = e.GetModelBoundsMin();
    const D3DXVECTOR3& size = e.GetModelBoundsSize();
    b.F(low.x).F(low.y).F(low.z).F(size.x).F(size.y).F(size.z);
    b.U32(e.IsAttached());
    return b.Get();
}

// The runner: the base record (no demo effects, attacks, script lines or profile; the action
// table), the type copy (its actions without controls), LivingState in key order, the three
// labels, the action definitions.
std::string RunnerPart(const CActionLiving& r)
{
    Bytes b;
    EXPECT_TRUE(r.GetDemoEffects().empty());
    EXPECT_EQ(r.GetScriptLines().GetSize(), 0);
    b.U32(0).U32(0).U16(0);
    b.U16(r.GetProgramCounter()).Str("").F(r.GetMoveTimeLeft()).V3(r.GetMoveVelocity());
    b.U32(r.IsTimeWaiting()).F(r.GetTimeWaitLeft()).U32(r.IsMotionWaiting());
    b.U32(static_cast<uint32_t>(r.GetProfileLog().size()));
    for (const CString& line : r.GetProfileLog())
        b.Str(line);
    b.U32(static_cast<uint32_t>(r.GetActionTable().size()));
    for (const TActionAnimation& row : r.GetActionTable())
        b.Str(row.Name).Str(row.Category).F(row.fLength).U32(row.dwMotionId).Str(row.NextAction);
    b.U16(r.GetMotionId()).Str(r.GetActionName()).Str(r.GetCategory());
    b.F(r.GetAnimationClock()).F(r.GetActionClock()).F(r.GetTurnAngle());
    b.Str("Guard");

    // The type as living.txt gives it.
    const CLivingDefine& type = r.GetLivingDefine();
    b.Str("Guard").Str("").Str("").U32(2);
    for (const char* name : {"ActionNone", "ActionIdle"}) {
        b.Str(name).Str("Stand").Str("").Str("ActionIdle").U32(0);
    }
    EXPECT_EQ(type.GetActionCount(), 2);

    b.U32(static_cast<uint32_t>(r.GetStates().size()));
    for (const auto& [key, value] : r.GetStates())
        b.Str(key).Str(value);
    b.Str(r.GetTouchedLabel()).Str(r.GetGroundLabel()).Str(r.GetHitAnyKeyLabel());
    b.U32(static_cast<uint32_t>(type.GetActionCount()));
    for (const TActionAnimationDefine& define : r.GetActionDefines())
        b.Str(define.Name).Str(define.Category).Str(define.Motion).Str(define.NextAction);
    return b.Get();
}

// The living's record, item by item.
std::string LivingRecord(const CEntityLiving& living)
{
    Bytes b;
    b.Raw(EntityPart(living));
    b.U32(living.IsPlayer()).U32(1).Str("Guard").Str(living.GetRootModel()).U16(living.GetRootPartsId());
    b.Raw(RunnerPart(living.GetActionLiving()));
    b.U32(living.GetTargetMask()).Str(living.GetTarget() != nullptr ? living.GetTarget()->GetName() : CString());
    b.V3(CDoubleVector()).U32(0).U32(living.IsIllusion()).F(living.GetIllusionLevel()).F(0).F(0).F(0);
    b.U32(living.IsDistanceTransparent());
    b.V3(living.GetPreviousCenter()).U32(0).D(living.GetPathStep()).V3(CDoubleVector());
    b.F(living.GetFollowDistance()).F(living.GetFollowEyeHeight()).F(living.GetCockpitAngleX());
    b.F(living.GetCockpitAngleY());
    b.Str(living.GetCockpitParts()).V3(living.GetCockpitOffset());
    // No custom, hidden or shadow parts, custom textures or carried livings.
    b.U32(0).U32(0).U32(0).U32(0).U32(0);
    b.U32(living.IsFixPosture()).U32(living.IsFixYPosture()).V3(living.GetFloorNormal()).Str(living.GetFloorMaterial());
    const D3DXCOLOR& tint = living.GetTintColour();
    b.U32(living.IsTinted()).F(tint.r).F(tint.g).F(tint.b).F(tint.a);
    // Its demo-effect manager names it and holds no script.
    b.U32(1).Str(living.GetName()).U32(0);
    b.F(living.GetCameraTimer());
    return b.Get();
}

// 7: the entities (here the one living, laid out above), the player name.
std::string RegistryRecord()
{
    CEntityManager* registry = CEntityManager::GetInstance();
    Bytes b;
    b.U32(static_cast<uint32_t>(registry->GetEntities().size()));
    for (CEntity* entity : registry->GetEntities()) {
        const auto* living = dynamic_cast<const CEntityLiving*>(entity);
        EXPECT_NE(living, nullptr);
        if (living != nullptr)
            b.Raw(LivingRecord(*living));
    }
    b.Str(registry->GetPlayerName());
    return b.Get();
}

// 8: the values in key order.
std::string StoreRecord()
{
    const std::map<std::string, std::string>& all = CStateManager::GetInstance()->GetAll();
    Bytes b;
    b.U32(static_cast<uint32_t>(all.size()));
    for (const auto& [key, value] : all)
        b.Str(key.c_str()).Str(value.c_str());
    return b.Get();
}

// 9: the camera as a stage start leaves it: no vibrations, no orbit, no paths.
std::string CameraRecord()
{
    CCamera* camera = CCamera::GetInstance();
    Bytes b;
    b.V3(camera->GetEye()).V3(camera->GetLookAt()).V3(camera->GetTargetEye()).V3(camera->GetTargetLookAt());
    b.I32(0).V3(CDoubleVector());
    b.M(camera->GetDeviceViewMatrix()).M(camera->GetViewMatrix()).M(camera->GetViewRotationMatrix());
    b.M(camera->GetProjectionMatrix());
    b.V3(camera->GetViewDirection());
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    b.M(identity);
    b.U32(0);
    b.I32(camera->GetMoveType()).I32(camera->GetTargetMode()).Str(camera->GetTargetName());
    b.V3(camera->GetTargetEyeOffset());
    b.F(camera->GetEyeSpeed()).F(camera->GetLookAtSpeed());
    for (int ramp = 0; ramp < 2; ++ramp)
        b.F(1).F(0).F(0).F(0);   // target, start, time, elapsed
    b.I32(0);
    for (int i = 0; i < 6; ++i)
        b.F(0);   // orbit elapsed, radius, angle, start angle, speed, height
    for (int path = 0; path < 2; ++path) {
        // Off; finished, time, no keys, Hermite, no loop.
        b.I32(0).U32(1).F(0).U32(0).I32(CSmoothPath::kModeHermite).U32(0);
    }
    return b.Get();
}

// 10 and 11: the missions, each its name, enabled, comment, conditions met, current event
// (16 bits), status, its conditions and events by category and text, then the solo filter.
std::string MissionsRecord(CMissionManager* missions)
{
    Bytes b;
    b.U32(static_cast<uint32_t>(missions->GetCount()));
    for (int i = 0; i < missions->GetCount(); ++i) {
        const CMission* mission = missions->GetMission(i);
        b.Str(mission->GetName()).I32(mission->IsEnabled()).Str(mission->GetComment());
        b.I32(mission->IsConditionsMet()).U16(static_cast<uint32_t>(mission->GetCurrentEvent())).Str(mission->GetStatus());
        EXPECT_EQ(mission->GetConditionCount(), 0);
        b.U32(0);
        b.U32(static_cast<uint32_t>(mission->GetEventCount()));
        for (int e = 0; e < mission->GetEventCount(); ++e) {
            const CEvent* event = mission->GetEvent(e);
            b.Str(event->GetCategory()).Str(event->GetText()).I32(event->IsSkipped());
        }
    }
    b.Str(missions->GetSolo());
    return b.Get();
}

// 12: the overlay as nothing has touched it.
std::string OverlayRecord()
{
    Bytes b;
    b.I32(0).I32(0).I32(0).I32(0);
    b.F(0).F(0).F(1).F(1).F(0).F(0);   // frame area, borders
    b.Str("").F(0.5f).U32(0xFFFFFF).U32(0xFFFFFF);
    b.Str("").F(0.05f).F(0.5f).F(0.4f).I32(0);
    b.Str("").Str("");
    b.U32(0).U32(0).U32(0);   // pictures, models, record lines
    b.I32(0).I32(0);
    b.U32(0);   // storm layers
    for (int i = 0; i < 5; ++i)
        b.F(0);
    b.I32(0);
    for (int i = 0; i < 17; ++i)
        b.F(0);
    b.U32(0).U32(0);   // image-font and private-font texts
    b.Str("").Str("").I32(0);
    b.U32(0).Str("");   // macros, choice
    return b.Get();
}

// 13: the console, then every switch: category, id, name, enabled, value.
std::string SwitchesRecord()
{
    CCheat* cheat = CCheat::GetInstance();
    Bytes b;
    b.U32(cheat->IsConsoleOpen()).U16(cheat->GetConsoleCategory()).I32(cheat->GetConsoleCursor());
    b.Str(cheat->GetConsoleText()).Str(cheat->GetProfileTarget());
    b.U32(cheat->GetCount());
    for (WORD i = 0; i < cheat->GetCount(); ++i) {
        const TCheat* s = cheat->GetAt(i);
        b.I32(s->m_nCategory).I32(s->m_nId).Str(s->m_strName).I32(s->m_bEnabled).I32(s->m_nValue);
    }
    return b.Get();
}

TEST_F(SavedGameBytesTest, TheCompanionIsTheThirteenRecordsAsLaidOut)
{
    // What the stage holds: its one object, its one living, its state value.
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(CEntityManager::GetInstance()->GetCount(), 1);
    ASSERT_NE(dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity("Guard")), nullptr);
    ASSERT_EQ(std::string(CStateManager::GetInstance()->GetState("door").GetString()), "shut");

    const std::vector<std::pair<const char*, std::string>> records = {
        {"holder", HolderRecord()},
        {"scene manager", SceneManagerRecord()},
        {"stage table", StageTableRecord()},
        {"play part", Bytes().I32(0).Get()},
        {"pieces", PiecesRecord()},
        {"object tree", NodeRecord(CCompositeField::GetInstance())},
        {"registry", RegistryRecord()},
        {"state store", StoreRecord()},
        {"camera", CameraRecord()},
        {"scenario missions", MissionsRecord(CMissionManager::GetScenarioInstance())},
        {"stage missions", MissionsRecord(CMissionManager::GetStageInstance())},
        {"overlay", OverlayRecord()},
        {"switches", SwitchesRecord()},
    };

    ASSERT_TRUE(CSceneManager::GetInstance()->SaveGame("__SaveSlot01.sav", FALSE));
    const std::string saved = ReadBytes(ProgramFolderEnvironment::Folder() + "/golden/__SaveSlot01.savbin");
    size_t at = 0;
    for (const auto& [name, expected] : records) {
        SCOPED_TRACE(name);
        ASSERT_LE(at + expected.size(), saved.size()) << "the companion ends early";
        const std::string actual = saved.substr(at, expected.size());
        if (actual != expected) {
            size_t first = 0;
            while (actual[first] == expected[first])
                ++first;
            ADD_FAILURE() << "first difference at byte " << first << " of " << expected.size();
        }
        at += expected.size();
    }
    EXPECT_EQ(at, saved.size()) << "bytes after the thirteenth record";
}

}  // namespace
