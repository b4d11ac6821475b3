// A whole saved game of a small stage, byte for byte: the companion of a stage with one
// object, one living and one state value, against the bytes laid out here record by record
// (not by saving). Values the stage computes (matrices, the pieces' built vertices, the
// switch table, the mission texts) are read from their owners; the order, the widths and the
// encodings of every record are written out. The one object's and the one living's own
// records go in as they write themselves: their layouts are pinned by the object's and the
// living's own record tests.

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
#include "entity/CEntityManager.h"
#include "mission/CEvent.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/CStateManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CCamera.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

template <class Owner>
std::string RecordOf(Owner* owner)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(owner->Serialize(ar));
        ar.Close();
    }
    return std::string(file.Data().begin(), file.Data().end());
}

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

// 6: a node: origin, size, reserved, each child behind a presence flag, the six counters,
// the objects (each its own record, which the objects' own tests pin).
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
    for (CObjParts* object : node->GetObjects())
        b.Raw(RecordOf(object));
    return b.Get();
}

// 7: the entities (each its own record, which the living's own tests pin), the player name.
std::string RegistryRecord()
{
    CEntityManager* registry = CEntityManager::GetInstance();
    Bytes b;
    b.U32(static_cast<uint32_t>(registry->GetEntities().size()));
    for (CEntity* entity : registry->GetEntities())
        b.Raw(RecordOf(entity));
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
