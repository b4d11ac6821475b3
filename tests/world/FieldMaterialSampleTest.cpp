// The bundled sample started headless through the real stage loader: its first stage's
// fieldmaterial.txt gives grass, stone and water with their footsteps and landings (and the
// icy slope's ice, which has none), every file those name is there, and the map's floors and
// the pool name the materials that match what they look like.

#include "world/CFieldMaterialManager.h"

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CStageManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterial.h"
#include "world/CMaterialAction.h"
#include "world/CMaterialEffect.h"
#include "world/CObjParts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The keywords of an action's effects, in order.
std::vector<std::string> Kinds(const CFieldMaterial& material, const char* action)
{
    std::vector<std::string> kinds;
    const CMaterialAction* found = material.FindAction(action);
    if (found == nullptr)
        return {"(no action)"};
    for (int i = 0; i < found->GetEffectCount(); ++i) {
        const std::string text = found->GetEffect(i)->ToString().GetString();
        kinds.push_back(text.substr(0, text.find(',')));
    }
    return kinds;
}

// The quoted file name an effect's text starts with.
std::string FileOf(const CMaterialEffect& effect)
{
    const std::string text = effect.ToString().GetString();
    const size_t open = text.find('"');
    return text.substr(open + 1, text.find('"', open + 1) - open - 1);
}

// Every texture, sound and force-feedback definition the material's effects name is in the
// sample, where the stage being played looks for it.
void ExpectEveryFileNamedIsThere(const CFieldMaterial& material)
{
    for (int i = 0; i < material.GetActionCount(); ++i) {
        const CMaterialAction* action = material.GetAction(i);
        for (int j = 0; j < action->GetEffectCount(); ++j) {
            const CMaterialEffect& effect = *action->GetEffect(j);
            const std::string kind = effect.ToString().GetString();
            const std::string file = FileOf(effect);
            CString path;
            if (kind.rfind("[Play3D]", 0) == 0)
                path = ResolveSoundPath(file.c_str());
            else if (kind.rfind("[ForceFeedBack]", 0) == 0)
                path = ResolveDataPath(file.c_str(), "forcefeedback", TRUE, TRUE);
            else
                path = ResolveTexturePath(file.c_str());
            EXPECT_FALSE(path.IsEmpty()) << kind;
        }
    }
}

// Starts the copied sample's scenario at the stage `key` through the real stage loader.
void StartSampleStage(const std::string& key)
{
    CopySampleInto(ProgramFolderEnvironment::Folder());
    ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(ProgramFolderEnvironment::Folder(), key));
    CCheat::GetInstance()->LoadCheatFile();
    CGeneral::GetInstance()->SetScenarioFolder("sample");
    CSceneManager* scenes = CSceneManager::GetInstance();
    scenes->WaitForLoaders();
    ASSERT_TRUE(CStageManager::GetInstance()->Load());
    scenes->SetRequest(CSceneManager::RequestStartScenario, -1);
    scenes->ProcessRequest();
    scenes->WaitForLoaders();
    ASSERT_EQ(CGeneral::GetInstance()->GetMapFolder(), key.c_str());
}

TEST(FieldMaterialSample, TheSampleStageStartsWithGrassStoneAndWaterOnItsFloorsAndPool)
{
    ASSERT_NO_FATAL_FAILURE(StartSampleStage("stage1"));

    const CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
    struct Expected {
        const char* name;
        std::vector<std::string> walk;
        std::vector<std::string> land;
    };
    const Expected expected[] = {
        {"grass", {"[DustCloud]", "[Play3D]"}, {"[DustCloud]"}},
        {"stone", {"[Play3D]"}, {"[Tinkerbell]", "[Play3D]", "[ForceFeedBack]"}},
        {"water", {"[Ripple]"}, {"[Splash]"}},
        {"ice", {"(no action)"}, {"(no action)"}},
    };
    ASSERT_EQ(materials->GetCount(), 4);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const CFieldMaterial* material = materials->FindMaterial(e.name);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(Kinds(*material, "walk"), e.walk);
        EXPECT_EQ(Kinds(*material, "land"), e.land);
        EXPECT_GT(material->GetGripFactor(), 0.0f);
        EXPECT_GT(material->GetSlipFallDegree(), 0.0f);
        ExpectEveryFileNamedIsThere(*material);
    }
    // Water is slipperier than the floors, and the ice slipperier still.
    EXPECT_LT(materials->FindMaterial("water")->GetGripFactor(), materials->FindMaterial("grass")->GetGripFactor());
    EXPECT_LT(materials->FindMaterial("ice")->GetGripFactor(), materials->FindMaterial("water")->GetGripFactor());

    // The floors name the material their texture shows, the pool its water.
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    const std::map<std::string, std::string> byTexture = {{"grass.bmp", "grass"}, {"floor.bmp", "stone"}};
    int floors = 0;
    bool pool = false;
    for (const CObjParts* object : objects) {
        const std::string name = object->GetName().GetString();
        const std::string material = object->GetFieldMaterial().GetString();
        SCOPED_TRACE(name);
        if (name.rfind("floor_", 0) == 0) {
            ++floors;
            EXPECT_EQ(material, byTexture.at(object->GetTexture().GetString()));
        }
        if (name == "pool") {
            pool = true;
            EXPECT_EQ(material, "water");
        }
        if (!material.empty()) {
            EXPECT_NE(materials->FindMaterial(material.c_str()), nullptr) << "names a material the stage has";
        }
    }
    EXPECT_EQ(floors, 10);
    EXPECT_TRUE(pool);
}

// The second stage replaces the first one's materials with its own two, grass and tile, and
// each floor of both its maps (the room and the hall its mission swaps in) names the one its
// texture shows.
TEST(FieldMaterialSample, TheSecondStageHasGrassAndTileOfItsOwnOnTheFloorsOfBothMaps)
{
    ASSERT_NO_FATAL_FAILURE(StartSampleStage("stage2"));
    const CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
    ASSERT_EQ(materials->GetCount(), 2);
    for (const char* name : {"grass", "tile"}) {
        SCOPED_TRACE(name);
        const CFieldMaterial* material = materials->FindMaterial(name);
        ASSERT_NE(material, nullptr);
        EXPECT_NE(Kinds(*material, "walk"), std::vector<std::string>{"(no action)"});
        EXPECT_NE(Kinds(*material, "land"), std::vector<std::string>{"(no action)"});
        ExpectEveryFileNamedIsThere(*material);
    }

    const std::map<std::string, std::string> byTexture = {{"grass.bmp", "grass"}, {"floor.bmp", "tile"}};
    for (const char* map : {"stage.map", "stage_swap.map"}) {
        SCOPED_TRACE(map);
        CCompositeField* field = CCompositeField::GetInstance();
        const CString path = ResolveRootDataPath(map);
        ASSERT_FALSE(path.IsEmpty());
        field->LoadObjectFile(path);
        std::vector<CObjParts*> objects;
        field->CollectAllObjects(objects);
        int floors = 0;
        for (const CObjParts* object : objects) {
            const std::string name = object->GetName().GetString();
            if (name.rfind("floor_", 0) != 0)
                continue;
            ++floors;
            EXPECT_EQ(object->GetFieldMaterial().GetString(), byTexture.at(object->GetTexture().GetString())) << name;
        }
        EXPECT_EQ(floors, 12);
    }
}

}  // namespace
