// The living's record in a saved game and its copies: the bytes of one living in their
// order, a round trip that keeps every field, a load that does not pile onto what the living
// held, targets held (and counted) again, and livings that share a name each getting their
// own runner and demo effects back.

#include "entity/CEntityLiving.h"

#include "entity/CDemoEffect.h"
#include "entity/CDemoEffectManager.h"
#include "entity/CEntityManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs during static initialisation, before any test starts. GoogleTest takes ownership of the
// environment, so nothing here deletes it; the variable exists only to make the call happen.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Str(const CString& text)
{
    return text.GetString();
}

std::string Store(const std::function<void(CArchive&)>& write)
{
    // The archive lives in an inner block so that it is destroyed, and anything it still buffers
    // flushed, before the file's bytes are read.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    const std::vector<BYTE> data = file.Data();
    return std::string(data.begin(), data.end());
}

std::string Store(CEntityLiving& living)
{
    return Store([&](CArchive& ar) { living.Serialize(ar); });
}

BOOL Load(CEntityLiving& living, const std::string& bytes)
{
    CMemFile file(std::vector<BYTE>(bytes.begin(), bytes.end()));
    CArchive ar(&file, CArchive::load);
    return living.Serialize(ar);
}

// One length byte, then the characters without a terminator: "foe" becomes 03 66 6F 65 and an
// empty text a single 00. That form only suits texts shorter than 255 characters.
void PutString(std::string& bytes, const char* text)
{
    bytes += static_cast<char>(std::strlen(text));
    bytes += text;
}

void PutFloat(std::string& bytes, float v)
{
    // memcpy takes the bit pattern without breaking the aliasing rules; 1.0f is written as
    // 0x3F800000.
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    Put32(bytes, bits);
}

void PutDouble(std::string& bytes, double v)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &v, 8);
    // The low half goes first, to match a little-endian 8-byte value: 0.25 is 0x3FD0000000000000,
    // so 0 is put before 0x3FD00000.
    Put32(bytes, static_cast<uint32_t>(bits));
    Put32(bytes, static_cast<uint32_t>(bits >> 32));
}

void PutVector(std::string& bytes, double x, double y, double z)
{
    PutDouble(bytes, x);
    PutDouble(bytes, y);
    PutDouble(bytes, z);
}

void PutMatrix(std::string& bytes, const D3DXMATRIX& m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            PutFloat(bytes, m.m[r][c]);
}

class LivingArchiveTest : public ::testing::Test {
protected:
    // The registry outlives a test, so it is reset here, even after a failed ASSERT. Livings local
    // to the test body are already destroyed by then.
    void TearDown() override
    {
        ResetGameSingletons();
    }

    // A registered entity for livings to target.
    CEntityLiving* AddFoe(const char* name = "foe")
    {
        auto* foe = new CEntityLiving;
        foe->SetName(name);
        foe->SetClan(2);
        // Fixed positions count 4096 to the unit, so the foe stands one unit along x from the
        // origin.
        foe->SetFixedPosition(CDoubleVector(1, 0, 0) * 4096.0);
        CEntityManager::GetInstance()->Add(foe);
        return foe;
    }

    // A living with something in every part of its record.
    static void Fill(CEntityLiving& living)
    {
        living.SetName("hero");
        living.SetPlayer(TRUE);
        living.SetLivingType("Hero");
        living.SetTargetMask(6);
        // Works only if AddFoe ran first: the target comes from the registered livings, and
        // without one the record would carry no target name.
        living.FindTarget(5.0f);
        living.SetIllusion(TRUE);
        living.SetDistanceTransparent(FALSE);
        living.SetPreviousCenter(CDoubleVector(1, 2, 3));
        living.SetPathStep(0.25);
        living.SetFollowDistance(4.0f);
        living.SetFollowEyeHeight(1.5f);
        living.SetCockpitAngles(80.0f, 100.0f);
        living.SetCockpitParts("head", CDoubleVector(0, 1.5, 0));
        living.AddCustomParts("", "", "sword.bmp", 1, 2, 3, 0.5f, 0, 0, 0, 90, 0, "weapon");
        living.HideParts("");
        living.AddShadowParts("", "", 1, 1, 1, 0, 0, 0, 0, 0, 0, "shade");
        living.AddCustomTexture("", "skin.bmp");
        living.SetFixYPosture(TRUE);
        living.SetTint(1.0f, 0.5f, 0.25f, 1.0f);
        living.GetDemoEffects().Add("flash.txt");
        living.SetCameraTimer(2.5f);
    }
};

TEST_F(LivingArchiveTest, TheBytesOfOneLivingInTheirOrder)
{
    AddFoe();
    CEntityLiving living;
    Fill(living);
    ASSERT_NE(living.GetTarget(), nullptr);
    // These references point into the living's own arrays, so no parts may be added while they are
    // in use. Ids and matrices are taken from the living because this test pins where they stand
    // in the record, not how they are computed.
    const TCustomParts& part = living.GetCustomParts()[0];
    const TCustomParts& shade = living.GetShadowParts()[0];

    // The qualified call bypasses the override and yields the base class's bytes alone. Their
    // layout is not checked here, only that they come first.
    std::string expected = Store([&](CArchive& ar) { living.CEntity::Serialize(ar); });
    Put32(expected, 1);   // player
    Put32(expected, 1);   // has a living type
    PutString(expected, "Hero");
    PutString(expected, "");   // root model: bound by a reset only
    Put16(expected, 0xFFFF);
    expected += Store([&](CArchive& ar) { living.GetActionLiving().Serialize(ar); });
    Put32(expected, 6);
    // The target is saved by name, not by pointer, so a load has to look it up among the
    // registered entities.
    PutString(expected, "foe");
    PutVector(expected, 0, 0, 0);   // spare vector, word
    Put32(expected, 0);
    Put32(expected, 1);   // illusion
    PutFloat(expected, 0.0f);
    for (int i = 0; i < 3; ++i)
        PutFloat(expected, 0.0f);
    Put32(expected, 0);   // distance transparency
    PutVector(expected, 1, 2, 3);
    Put32(expected, 0);
    PutDouble(expected, 0.25);
    PutVector(expected, 0, 0, 0);
    PutFloat(expected, 4.0f);
    PutFloat(expected, 1.5f);
    PutFloat(expected, 80.0f);
    PutFloat(expected, 100.0f);
    PutString(expected, "head");
    PutVector(expected, 0, 1.5, 0);
    // Each array is written as a 32-bit count followed by its elements; with one element apiece,
    // every count here is 1.
    Put32(expected, 1);   // custom parts
    Put32(expected, part.dwBoneId);
    Put32(expected, part.dwPartsId);
    PutString(expected, "sword.bmp");
    Put32(expected, 0);
    PutMatrix(expected, part.matrix);
    PutString(expected, "weapon");
    Put32(expected, 1);   // hidden parts
    Put32(expected, static_cast<uint32_t>(living.GetHiddenParts()[0]));
    Put32(expected, 1);   // shadow parts
    Put32(expected, shade.dwBoneId);
    Put32(expected, shade.dwPartsId);
    PutString(expected, "");
    Put32(expected, 0);
    PutMatrix(expected, shade.matrix);
    PutString(expected, "shade");
    Put32(expected, 1);   // custom textures
    // A texture's part id takes 16 bits, while the ids of custom and shadow parts take 32.
    Put16(expected, living.GetCustomTextures()[0].wPartsId);
    PutString(expected, "skin.bmp");
    Put32(expected, 0);   // attached livings
    Put32(expected, 0);   // fix posture, fix y posture
    Put32(expected, 1);
    PutVector(expected, 0, 0, 0);
    PutString(expected, "");
    Put32(expected, 1);   // tinted
    PutFloat(expected, 1.0f);
    PutFloat(expected, 0.5f);
    PutFloat(expected, 0.25f);
    PutFloat(expected, 1.0f);
    const std::string demo = Store([&](CArchive& ar) { living.GetDemoEffects().Serialize(ar); });
    // The explicit length 9 (4 bytes of number, 1 of length, 4 of name) is needed because a string
    // built from the literal alone would end at its first zero byte.
    ASSERT_EQ(demo.substr(0, 9), std::string("\x01\x00\x00\x00\x04hero", 9)) << "the manager names its living";
    expected += demo;
    PutFloat(expected, 2.5f);

    EXPECT_EQ(Store(living), expected);
    living.ClearTarget();
}

TEST_F(LivingArchiveTest, ARoundTripKeepsTheFieldsAndHoldsTheTargetAgain)
{
    CEntityLiving* foe = AddFoe();
    CEntityLiving living;
    Fill(living);
    // The one reference is the hold taken by FindTarget in Fill.
    ASSERT_EQ(foe->GetRefCount(), 1);
    const std::string bytes = Store(living);

    CEntityLiving loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    // Storing again compares every saved field at once. A field missing from both directions would
    // go unnoticed here, which is why the byte order has its own test.
    EXPECT_EQ(Store(loaded), bytes);
    EXPECT_EQ(loaded.GetTarget(), foe);
    EXPECT_EQ(foe->GetRefCount(), 2) << "the loaded living holds the target as well";
    // Addresses are not in the record: the action and its owner must belong to the loaded living,
    // not to the one that was saved.
    EXPECT_EQ(&loaded.GetActionLiving(), loaded.GetAction());
    EXPECT_EQ(loaded.GetActionLiving().GetOwnerLiving(), &loaded);
    EXPECT_EQ(loaded.GetDemoEffects().GetOwner(), &loaded);
    ASSERT_EQ(loaded.GetDemoEffects().GetCount(), 1);
    EXPECT_EQ(loaded.GetDemoEffects().GetAt(0)->GetOwner(), &loaded);

    // Loaded again over itself: the arrays are refilled, not appended to; the target it
    // held is let go first.
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_EQ(loaded.GetCustomParts().size(), 1u);
    EXPECT_EQ(loaded.GetHiddenParts().size(), 1u);
    EXPECT_EQ(loaded.GetShadowParts().size(), 1u);
    EXPECT_EQ(loaded.GetCustomTextures().size(), 1u);
    // One hold each for the two livings. A second load that took the target without releasing the
    // earlier hold would make this 3.
    EXPECT_EQ(foe->GetRefCount(), 2);
    EXPECT_EQ(Store(loaded), bytes);

    loaded.ClearTarget();
    living.ClearTarget();
    EXPECT_EQ(foe->GetRefCount(), 0);

    // A target that has gone since: no target.
    CEntityManager::GetInstance()->RemoveAll();
    CEntityManager::GetInstance()->DeletePending();
    CEntityLiving orphan;
    ASSERT_TRUE(Load(orphan, bytes));
    EXPECT_EQ(orphan.GetTarget(), nullptr);

    // A short record fails wherever it ends.
    for (size_t keep = 0; keep < bytes.size(); keep += 7) {
        // Steps of 7 share no factor with the 4- and 8-byte fields, so the cuts fall inside values
        // as well as between them. A fresh living each time keeps one failed load from affecting
        // the next.
        CEntityLiving shortened;
        EXPECT_FALSE(Load(shortened, bytes.substr(0, keep))) << keep;
    }
}

TEST_F(LivingArchiveTest, ACopyIsItsOwnLivingAndHoldsTheTargetToo)
{
    CEntityLiving* foe = AddFoe();
    CEntityLiving living;
    Fill(living);
    CEntityLiving copy;
    copy.CopyFrom(living);
    EXPECT_EQ(Store(copy), Store(living));
    EXPECT_EQ(copy.GetTarget(), foe);
    // The copy takes a hold of its own, so clearing its target below drops the count to 1 and
    // leaves the source's hold in place.
    EXPECT_EQ(foe->GetRefCount(), 2);
    EXPECT_EQ(copy.GetAction(), &copy.GetActionLiving());
    EXPECT_EQ(copy.GetActionLiving().GetOwnerLiving(), &copy);
    EXPECT_EQ(copy.GetDemoEffects().GetOwner(), &copy);
    EXPECT_TRUE(copy.GetTrail().empty());
    copy.ClearTarget();
    EXPECT_EQ(foe->GetRefCount(), 1);
    living.ClearTarget();
    EXPECT_EQ(foe->GetRefCount(), 0);
}

TEST_F(LivingArchiveTest, LivingsSharingANameGetTheirOwnRunnersAndEffectsBack)
{
    CEntityManager* registry = CEntityManager::GetInstance();
    // With two twins, finding a living by name alone could hand both records to the first one.
    // Their positions, 0 and 1 along x, tell them apart.
    const char* names[] = {"twin", "twin", "third"};
    for (int i = 0; i < 3; ++i) {
        auto* living = new CEntityLiving;
        living->SetName(names[i]);
        living->SetFixedPosition(CDoubleVector(i, 0, 0) * 4096.0);
        living->GetDemoEffects().Add("flash.txt");
        registry->Add(living);
    }
    registry->SetPlayerName("third");
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(registry->Serialize(ar));
    }
    const std::vector<BYTE> bytes = file.Data();
    CMemFile input(bytes);
    CArchive ar(&input, CArchive::load);
    ASSERT_TRUE(registry->Serialize(ar));
    // The load goes into the registry that still holds the three originals, so 3 shows they were
    // replaced; appending would give 6.
    ASSERT_EQ(registry->GetCount(), 3);
    int i = 0;
    for (CEntity* entity : registry->GetEntities()) {
        SCOPED_TRACE(i);
        auto* living = dynamic_cast<CEntityLiving*>(entity);
        ASSERT_NE(living, nullptr);
        EXPECT_EQ(Str(living->GetName()), names[i]);
        // Relies on the entities coming back in the order they were added. Positions read back in
        // whole units: the third is set as 8192 and returned as 2, exact because 4096 is a power
        // of two.
        EXPECT_EQ(living->GetPosition(), CDoubleVector(i, 0, 0));
        EXPECT_EQ(living->GetActionLiving().GetOwnerLiving(), living);
        EXPECT_EQ(living->GetDemoEffects().GetOwner(), living);
        ASSERT_EQ(living->GetDemoEffects().GetCount(), 1);
        EXPECT_EQ(living->GetDemoEffects().GetAt(0)->GetOwner(), living);
        ++i;
    }
}

}  // namespace
