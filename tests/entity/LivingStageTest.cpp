// A living born by a mission line onto the movement stage and updated through the registry
// as the play frame does: falling, it lands on the floor and stays there; pushed towards a
// wall it moves into it and stops; and a living saved in the middle of its walk goes on
// exactly as the one that was never saved.

#include "entity/CEntityLiving.h"

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "entity/CEntityManager.h"
#include "entity/CLivingManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CCamera.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace field_test;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr float kFrame = 1.0f / 60.0f;

// One type, from "ActionNone" straight to "ActionIdle"; the living moves by its inertia
// alone (the runner's physics step).
const char* const kLivingText =
    "\"Faller\"\r\n\"\"\r\n\"\"\r\n"
    "ACTION:\r\n\"ActionNone\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n"
    "ACTION:\r\n\"ActionIdle\"\r\n\"Stand\"\r\n\"\"\r\n\"ActionIdle\"\r\n----- end of action.\r\n"
    "----- end of entity.\r\n";

class LivingStageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetWorld();
        CObjPartsManager::GetInstance()->LoadStageDefine(TARVIN_FIXTURES "/entity/move/obj_define.txt");
        CCompositeField::GetInstance()->LoadObjectFile(TARVIN_FIXTURES "/entity/move/stage.map");
        ASSERT_TRUE(CFieldMaterialManager::GetInstance()->Load(TARVIN_FIXTURES "/entity/move/fieldmaterial.txt"));
        WriteBytes(folder.path + "/living.txt", kLivingText);
        CLivingManager::GetInstance()->LoadFrom((folder.path + "/living.txt").c_str());
        ASSERT_NE(nullptr, CLivingManager::GetInstance()->FindByName("Faller"));
        CCamera::GetInstance()->SetEye(CDoubleVector(20, 5, 20));
    }
    void TearDown() override
    {
        ResetGameSingletons();
        ResetWorld();
    }

    // "<Living>, [Born], name, x, y, z, ..." with a box 0.5 wide and deep and 1 high.
    static CEntityLiving* Born(const char* name, double x, double y, double z)
    {
        char line[256];
        std::snprintf(line, sizeof line,
                      "<Living>, [Born], %s, %g, %g, %g, [EntityCollision], -0.25, 0, -0.25, 0.5, 1, 0.5, "
                      "[LivingType], Faller",
                      name, x, y, z);
        CStringArray fields;
        SplitFields(line, fields, ",", TRUE);
        CEvent* event = CreateEvent(fields[0]);
        event->SetText(GetCommandTextAfterTag(line));
        event->Execute(kFrame);
        delete event;
        return dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity(name));
    }

    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            CEntityManager::GetInstance()->FrameMove(kFrame);
    }

    TempFolder folder;
};

TEST_F(LivingStageTest, ItFallsAndLandsOnTheFloor)
{
    CEntityLiving* living = Born("hero", 20, 3, 20);
    ASSERT_NE(living, nullptr);
    EXPECT_STREQ(living->GetActionLiving().GetActionName().GetString(), "ActionIdle");
    // Falling at 5 units a second it meets the floor within the 2 units above it.
    living->SetInertia(CDoubleVector(0, -5, 0));
    Frames(30);
    EXPECT_NEAR(living->GetPosition().y, 1.0, 1e-3) << "the floor's top";
    EXPECT_TRUE(living->IsGround());
    EXPECT_LT(DoubleVectorLength(living->GetInertia()), 1e-6) << "the floor took its speed";
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        ASSERT_NEAR(living->GetPosition().y, 1.0, 1e-3) << "frame " << i;
    }
    EXPECT_NEAR(living->GetPosition().x, 20.0, 1e-9);
    EXPECT_NEAR(living->GetPosition().z, 20.0, 1e-9);
    // Its mirrors follow its frames.
    EXPECT_NEAR(living->GetStateFloat("_posy"), 1.0f, 1e-3);
}

TEST_F(LivingStageTest, PushedIntoAWallItStopsThere)
{
    CEntityLiving* living = Born("hero", 6, 1, 8);
    ASSERT_NE(living, nullptr);
    Frames(10);
    living->SetInertia(CDoubleVector(0, 0, -4));
    Frames(120);
    // The wall's far face is at z 6; the box reaches 0.25 in front of the position.
    EXPECT_NEAR(living->GetPosition().z, 6.25, 1e-3);
    EXPECT_NEAR(living->GetPosition().y, 1.0, 1e-3);
    EXPECT_LT(DoubleVectorLength(living->GetInertia()), 1e-6);
}

std::vector<BYTE> Store(CEntityLiving& living)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        living.Serialize(ar);
    }
    return file.Data();
}

TEST_F(LivingStageTest, ALivingSavedMidWalkGoesOnAsIfNeverSaved)
{
    CEntityLiving* walker = Born("walker", 20, 1, 20);
    ASSERT_NE(walker, nullptr);
    Frames(20);
    walker->SetInertia(CDoubleVector(1.5, 0, -0.5));
    Frames(10);
    const std::vector<BYTE> saved = Store(*walker);
    Frames(60);
    const CDoubleVector walked = walker->GetPosition();
    const std::vector<BYTE> after = Store(*walker);
    EXPECT_NEAR(walked.x, 20.0 + 1.5 * 70 / 60.0, 1e-3) << "it did walk";

    // The living loaded from the record walks on alone for as long.
    CEntityManager::GetInstance()->RemoveAll();
    CEntityManager::GetInstance()->DeletePending();
    auto* loaded = new CEntityLiving;
    CMemFile file(saved);
    CArchive ar(&file, CArchive::load);
    ASSERT_TRUE(loaded->Serialize(ar));
    CEntityManager::GetInstance()->Add(loaded);
    Frames(60);
    EXPECT_NEAR(loaded->GetPosition().x, walked.x, 1e-6);
    EXPECT_NEAR(loaded->GetPosition().y, walked.y, 1e-6);
    EXPECT_NEAR(loaded->GetPosition().z, walked.z, 1e-6);
    EXPECT_EQ(Store(*loaded), after);
}

}  // namespace
