// Saved games on the first stage of the two-room fixture scenario, played for a while in this
// process: every record owner comes back from a save, a damaged companion is refused with the
// game kept as it was, failing writes keep the previous pair, and the slot files read as the
// menus and the system save read them.

#include "app/CSceneGame_Play.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "entity/CEntityLiving.h"
#include "entity/CEntityManager.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/fs/HostFileWriter.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SavedGameSupport.h"
#include "tests/support/TestFiles.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Registered while the program's globals are initialised, so the folder is set up before the first
// suite starts its scenario. GoogleTest owns the object and deletes it.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

constexpr const char* kSlot = "__SaveSlot03.sav";

std::string ScenarioFolder()
{
    return ProgramFolderEnvironment::Folder() + "/sample";
}

std::string SlotPath(const char* name = kSlot)
{
    return ScenarioFolder() + "/" + name;
}

// The companion's name is the slot file's name with "bin" appended, so "__SaveSlot03.sav" goes
// with "__SaveSlot03.savbin". A search for the slot file's name therefore finds the companion too.
std::string CompanionPath(const char* name = kSlot)
{
    return SlotPath(name) + "bin";
}

// Names in the scenario folder that start with "." (the writers' temporaries).
std::vector<std::string> Temporaries()
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(ScenarioFolder())) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name[0] == '.')
            names.push_back(name);
    }
    return names;
}

// Reads `bytes` as the owner's record.
template <class Owner>
void LoadRecord(Owner* owner, const std::string& bytes)
{
    // The bytes are copied into a memory file and read through the owner's own Serialize, the same
    // way a load reads them. The ASSERT leaves this helper alone: a caller goes on after a
    // failure, which is still recorded.
    CMemFile file(std::vector<BYTE>(bytes.begin(), bytes.end()));
    CArchive ar(&file, CArchive::load);
    ASSERT_TRUE(owner->Serialize(ar));
}

// Lowest byte first, whatever the host's own order: 7 becomes 07 00 00 00 and 0x7FFFFFF0 becomes
// F0 FF FF 7F.
std::string Le32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// Declared ahead because SameBytes names the record of a difference, while the definition stands
// with the damage tests that use it most.
std::vector<size_t> RecordEnds();

// Byte strings compared without printing them: the size and the first difference, with the
// record of the game as it is now that holds that byte.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    // The ends come from the game as it stands at the failure, not from either string, so the
    // record named is a hint that holds as long as the record sizes still agree.
    const std::vector<size_t> ends = RecordEnds();
    size_t record = 0;
    // An end equal to the position belongs to the next record. With ends 10 and 25, a difference
    // at byte 10 is reported as byte 0 of record 2, one at byte 9 as byte 9 of record 1. A
    // difference past the last end is counted as one record more than there are.
    while (record < ends.size() && ends[record] <= at)
        ++record;
    const size_t start = record == 0 ? 0 : ends[record - 1];
    return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                         << ", first difference at byte " << at << ", byte " << at - start
                                         << " of record " << record + 1;
}

std::string Text(const CString& text)
{
    return text.GetString();
}

// Rounded to four decimals, so a comparison of these texts passes over smaller differences. The
// byte comparison of two saves is what catches those.
std::string Vector(const CDoubleVector& v)
{
    char text[128];
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f", v.x, v.y, v.z);
    return text;
}

// The tests share one running game, started once for the suite, because the managers are
// singletons. A test that changes something a later one relies on, such as the stage name or the
// map file, has to put it back itself.
class SavedGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        CopyTwoRoomsInto(ProgramFolderEnvironment::Folder());
        CCheat::GetInstance()->LoadCheatFile();
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("sample");
        general->SetModFolder("");
        CSceneManager* scenes = CSceneManager::GetInstance();
        // The scene manager starts the model loader when it is made: a stage start must not
        // reset the pieces under it.
        scenes->WaitForLoaders();
        // SetRequest notes what is wanted and ProcessRequest carries it out. The loaders are
        // waited for again afterwards, so the frames below do not run beside a load that is still
        // going on.
        scenes->SetRequest(CSceneManager::RequestStartScenario, -1);
        scenes->ProcessRequest();
        scenes->WaitForLoaders();
        // Played a while, frames counted as the frame loop counts them so the livings run their
        // controls too: the opening's framed message with its picture stands, its mission waits
        // mid-script, the player has landed and the enemy has turned to it.
        CScene* scene = scenes->GetScene();
        // Forty frames of 0.05 make 2 seconds of play. Clock, frame counter and FrameMove have to
        // advance together here, since this loop stands in for the frame loop that would otherwise
        // do the counting.
        for (int i = 0; i < 40; ++i) {
            general->SetGameClock(general->GetGameClock() + 0.05f);
            scene->SetFrameCounter(scene->GetFrameCounter() + 1);
            scene->FrameMove(0.05f);
        }
    }

    void SetUp() override
    {
        m_scenes = CSceneManager::GetInstance();
        CGeneral::GetInstance()->RemoveAllMessages();
        // Each test starts without these slots, so an expectation that a file is missing cannot be
        // upset by the test before. A file that is not there makes std::remove fail, which does
        // not matter.
        for (const char* name : {kSlot, "__SaveSlot04.sav", "__SystemSaveSlot.sav"}) {
            std::remove(SlotPath(name).c_str());
            std::remove(CompanionPath(name).c_str());
        }
    }

    void TearDown() override
    {
        // These failures and the hook are set for the whole process. Clearing them here also
        // covers a test that an ASSERT ended before its own clean-up, which would otherwise make
        // later saves fail.
        HostFileWriter::FailWritesOfForTests("");
        HostFileWriter::FailCommitOfForTests("");
        CSceneManager::SetSaveRenameHook(nullptr);
    }

    // Saves the slot and answers its companion's bytes.
    std::string Save(const char* name = kSlot)
    {
        // The second argument is FALSE for an ordinary save, which writes a pair of files. The
        // system save passes TRUE and leaves no companion.
        EXPECT_TRUE(m_scenes->SaveGame(name, FALSE)) << name;
        return ReadBytes(CompanionPath(name));
    }

    CSceneManager* m_scenes = nullptr;
};

// --- Every record owner.

struct OwnerRow {
    const char* owner;
    // Reads the owner's present value as text. It has to show what `change` alters, or the round
    // trip would prove nothing for that owner.
    std::function<std::string()> value;
    std::function<void()> change;
};

// The rows stand in the order of the records in the companion, and the test below reads some by
// index: 10 is the stage's missions, 11 the framed message. A new row in the middle shifts those
// numbers. The lambdas copy the singleton pointers, so they can still be called after this
// function returns and after a load.
std::vector<OwnerRow> OwnerRows()
{
    CGeneral* general = CGeneral::GetInstance();
    CSceneManager* scenes = CSceneManager::GetInstance();
    CStageManager* stages = CStageManager::GetInstance();
    CSceneGame_Play* play = CSceneGame_Play::GetInstance();
    CPartsManager* parts = CPartsManager::GetInstance();
    CCompositeField* field = CCompositeField::GetInstance();
    CEntityManager* entities = CEntityManager::GetInstance();
    CStateManager* store = CStateManager::GetInstance();
    CCamera* camera = CCamera::GetInstance();
    CMissionManager* scenario = CMissionManager::GetScenarioInstance();
    CMissionManager* stage = CMissionManager::GetStageInstance();
    CFramedMessage* message = CFramedMessage::GetInstance();
    CCheat* cheat = CCheat::GetInstance();
    return {
        {"CGeneral", [=] { return std::to_string(general->GetGameClock()); },
         [=] { general->SetGameClock(general->GetGameClock() + 30.0f); }},
        {"CSceneManager", [=] { return Text(scenes->GetWallpaper() + "|" + scenes->GetReservedText()); },
         [=] {
             scenes->SetWallpaper("changed.bmp");
             scenes->SetReservedText("changed");
         }},
        {"CStageManager",
         [=] { return Text(stages->GetTitle()) + "|" + std::to_string(stages->GetStageCount()); },
         [=] {
             stages->SetTitle("changed");
             stages->RemoveAllStages();
         }},
        // The play part keeps one reserved value and no setter: a record of ours changes it.
        {"CSceneGame_Play", [=] { return RecordOf(play); }, [=] { LoadRecord(play, Le32(7)); }},
        {"CPartsManager",
         [=] { return std::to_string(parts->GetCount()) + "|" + std::to_string(parts->GetReserved()); },
         [=] { LoadRecord(parts, Le32(0) + Le32(7)); }},
        {"CCompositeField",
         [=] {
             // Two things are watched: how many objects the tree holds and where one floor piece
             // lies. A load that brought back the count but not the positions would still be
             // noticed.
             std::vector<CObjParts*> objects;
             field->CollectAllObjects(objects);
             CObjParts* floor = field->FindObject("floor_1_0");
             return std::to_string(objects.size()) + "|" + (floor ? Vector(floor->GetPosition()) : "none");
         },
         [=] { field->FindObject("floor_1_0")->SetPosition(CDoubleVector(50, 60, 70)); }},
        {"CEntityManager", [=] { return Text(entities->GetPlayerName()); },
         [=] { entities->SetPlayerName("changed"); }},
        {"CStateManager", [=] { return Text(store->GetState("stage_name")); },
         [=] { store->SetState("stage_name", "changed"); }},
        {"CCamera", [=] { return Vector(camera->GetEye()); },
         [=] { camera->SetEye(CDoubleVector(-9, 8, -7)); }},
        {"scenario CMissionManager", [=] { return Text(scenario->GetSolo()); },
         [=] { scenario->SetSolo("changed"); }},
        {"stage CMissionManager",
         [=] {
             // The mission is looked up again at each call, because Clear removes it and the load
             // makes it anew. A kept pointer would be stale by then.
             CMission* opening = stage->FindMission("opening");
             return opening ? std::to_string(opening->IsEnabled()) + "|" +
                                  std::to_string(opening->GetCurrentEvent())
                            : std::string("none");
         },
         [=] { stage->Clear(); }},
        {"CFramedMessage",
         [=] {
             // Begins with the frame flag and the number of pictures, so a visible frame with one
             // picture reads "1|1|" and then its texture.
             return std::to_string(message->IsFrameVisible()) + "|" +
                    std::to_string(message->GetImages().size()) + "|" + Text(message->GetFrameTexture());
         },
         [=] { message->Reset(); }},
        {"CCheat", [=] { return std::to_string(cheat->GetValue(CheatId::STAGEFOGR)); },
         [=] { cheat->SetValue(CheatId::STAGEFOGR, cheat->GetValue(CheatId::STAGEFOGR) + 11); }},
    };
}

// The livings inside the registry's record: one row each for the scenario's player and enemy.
std::string LivingValue(const char* name)
{
    // Looked up by name on each call, since the enemy is deleted and made again between two of
    // them. "none" stands for an entity that is missing as well as for one that is not a living.
    const auto* living = dynamic_cast<const CEntityLiving*>(CEntityManager::GetInstance()->FindEntity(name));
    if (living == nullptr)
        return "none";
    // The target is written by its name, because the entity can be another object at another
    // address after a load. The text thus tells whether the link between two livings was restored,
    // not just that some pointer is set.
    const CEntity* target = living->GetTarget();
    return Vector(living->GetPosition()) + "|" + Vector(living->GetDirection()) + "|" +
           Text(living->GetActionLiving().GetActionName()) + "|" + std::to_string(living->GetHp()) + "|" +
           Text(living->GetStateString("_posx")) + "|" + (target ? Text(target->GetName()) : "no target") + "|" +
           std::to_string(living->IsPlayer());
}

// These two come after the 13 owners and get the indexes 13 and 14. They look inside the
// registry's record, which the registry's own row checks by the player's name alone.
std::vector<OwnerRow> LivingRows()
{
    CEntityManager* entities = CEntityManager::GetInstance();
    return {
        // Moved, hurt and put in another action.
        {"the player living", [] { return LivingValue("Player"); },
         [=] {
             auto* player = dynamic_cast<CEntityLiving*>(entities->FindEntity("Player"));
             player->SetFixedPosition(CDoubleVector(5, -1, 7) * 4096.0);
             player->SetHp(player->GetHp() - 4);
             player->GetActionLiving().SetAction("ActionDamage");
             player->SetPlayer(FALSE);
         }},
        // Gone from the registry altogether: the load makes it anew.
        {"the enemy living", [] { return LivingValue("Enemy"); },
         [=] {
             CEntity* enemy = entities->FindEntity("Enemy");
             // Both calls are needed before the value is read again: the row expects "none", so
             // the enemy has to be out of the registry at once and not at some later frame.
             entities->Remove(enemy);
             entities->DeletePending();
         }},
    };
}

// Notes every value, saves, changes every value, loads and compares. A second save then has to
// match the first byte for byte, which also covers fields that no row reads.
TEST_F(SavedGameTest, EveryRecordOwnerComesBackAndASecondSaveIsByteIdentical)
{
    // Values of our own where the play left defaults.
    m_scenes->SetReservedText("slot text");
    CEntityManager::GetInstance()->SetPlayerName("hero");
    CMissionManager::GetScenarioInstance()->SetSolo("");
    // A tree of map objects and one made while playing.
    ASSERT_TRUE(ExecuteEventLine("<Furniture>, [Profile]"));
    std::vector<OwnerRow> rows = OwnerRows();
    // The indexes used further down depend on this count, so the test stops here when it is off.
    ASSERT_EQ(rows.size(), 13u);
    for (OwnerRow& row : LivingRows())
        rows.push_back(row);
    std::vector<std::string> saved;
    for (const OwnerRow& row : rows)
        saved.push_back(row.value());
    // The opening waits mid-script with its picture up; the player stands on the floor, the
    // enemy has turned to it.
    EXPECT_NE(saved[10], "none");
    // rfind with position 0 asks whether the text begins with "1|1|": the frame is visible and
    // holds one picture.
    EXPECT_EQ(saved[11].rfind("1|1|", 0), 0u) << saved[11];
    EXPECT_NE(saved[13].find("|ActionIdle|"), std::string::npos) << saved[13];
    const CEntity* player = CEntityManager::GetInstance()->FindEntity("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_NEAR(player->GetPosition().y, -1.0, 1e-3) << "born half a unit up, it has landed";
    EXPECT_NE(saved[14].find("|ActionIdle|"), std::string::npos) << saved[14];

    const std::string first = Save();
    ASSERT_FALSE(first.empty());
    // Each change is proved to show before the load. Without this a row whose change had no effect
    // would pass even if the load restored nothing.
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].change();
        EXPECT_NE(rows[i].value(), saved[i]) << rows[i].owner << " did not change";
    }

    EXPECT_TRUE(m_scenes->LoadGame(kSlot));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].value(), saved[i]) << rows[i].owner;
    // Any value the load dropped, rounded or changed appears as a difference here, named by its
    // record and its byte within it.
    EXPECT_TRUE(SameBytes(Save(), first));
    EXPECT_EQ(SaveLines(), std::vector<std::string>{});
}

TEST_F(SavedGameTest, TheSlotFileNamesTheStageInOneCrlfLine)
{
    Save();
    EXPECT_EQ(ReadBytes(SlotPath()), "<Scene>, \"stage1\"\r\n");
    EXPECT_TRUE(fs::exists(CompanionPath()));
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});

    // No stage started: an empty quoted key.
    const CString key = m_scenes->GetStageName();
    // The key is kept and put back straight after the save, since the stage name belongs to the
    // game the whole suite shares.
    m_scenes->SetStageName("");
    Save("__SaveSlot04.sav");
    m_scenes->SetStageName(key);
    EXPECT_EQ(ReadBytes(SlotPath("__SaveSlot04.sav")), "<Scene>, \"\"\r\n");
}

// Loads the same slot twice, first with its companion deleted and then with a whole pair, to tell
// apart what the slot file's lines do and what the companion adds.
TEST_F(SavedGameTest, ALoadReplacesTheDefinitionsAndResetsTheMaterialsOnlyWithACompanion)
{
    CObjPartsManager* defines = CObjPartsManager::GetInstance();
    CCheat* cheat = CCheat::GetInstance();
    Save();
    const int stageDefines = defines->GetStageDefineCount();
    ASSERT_GT(stageDefines, 0);

    // Without a companion only the slot file's lines apply.
    std::remove(CompanionPath().c_str());
    // Written over the slot file just saved: the added state line shows that the lines are carried
    // out although there is no companion.
    WriteBytes(SlotPath(), "<Scene>, \"stage1\"\r\n<MissionState>, \"from_slot\", \"yes\"\r\n");
    // Definitions, material switch and stage name are set to values that a companion's load would
    // replace. They have to survive the first load unchanged.
    defines->RemoveAllDefines();
    cheat->SetEnabled(CheatId::RESETMATERIAL, FALSE);
    cheat->SetValue(CheatId::RESETMATERIAL, 5);
    CStateManager::GetInstance()->SetState("stage_name", "unchanged");
    EXPECT_TRUE(m_scenes->LoadGame(kSlot));
    EXPECT_EQ(Text(CStateManager::GetInstance()->GetState("from_slot")), "yes");
    EXPECT_EQ(Text(CStateManager::GetInstance()->GetState("stage_name")), "unchanged");
    EXPECT_EQ(defines->GetStageDefineCount(), 0);
    EXPECT_EQ(cheat->GetValue(CheatId::RESETMATERIAL), 5);

    // With one, the stage row's definitions come back and the materials are reset.
    Save();
    // The save just made was taken while the definitions were empty, and the loaded count is still
    // the one noted at the start. They are therefore read anew from the stage's row and do not
    // come from the saved bytes.
    EXPECT_TRUE(m_scenes->LoadGame(kSlot));
    EXPECT_EQ(defines->GetStageDefineCount(), stageDefines);
    EXPECT_EQ(cheat->GetValue(CheatId::RESETMATERIAL), -1);
    EXPECT_EQ(SaveLines(), std::vector<std::string>{});
}

// The companion's first bytes, made by hand from the record layouts: the holder's record
// first, then the scene manager's.
TEST_F(SavedGameTest, TheCompanionBeginsWithTheHolderAndTheSceneManagerAsLaidOut)
{
    CGeneral* general = CGeneral::GetInstance();
    const float clock = general->GetGameClock();
    general->SetGameClock(12.5f);
    // The request is part of the scene manager's record, so it is set to 0 and 0 to match the
    // bytes below and put back after the save.
    const int code = m_scenes->GetRequestCode();
    const int argument = m_scenes->GetRequestArgument();
    m_scenes->SetRequest(0, 0);
    const CString wallpaper = m_scenes->GetWallpaper();
    m_scenes->SetWallpaper("sky.bmp");

    // The float 1.0 with its lowest byte first. The length is given because the text begins with
    // zero bytes, at which a plain C string would end.
    const std::string one = std::string("\x00\x00\x80\x3F", 4);
    const std::string zero(4, '\0');
    std::string expected;
    // Three vectors of four floats, reserved, the clock (12.5f), two reserved values, the folders.
    expected += one + one + one + one + zero + zero + zero + zero + zero + zero + zero + zero;
    // 12.5 is exact in binary, 0x41480000, so its four bytes 00 00 48 41 can be written out
    // without any rounding.
    expected += zero + std::string("\x00\x00\x48\x41", 4) + zero + zero;
    // Each folder is a length byte and its characters: 1 + 6 for "sample" and 1 + 6 for "stage1"
    // make the 14 given here. With the 16 four-byte values before them the holder's record is 78
    // bytes long.
    expected += std::string("\x06sample\x06stage1", 14);
    // Request code and argument, scene kind 2, occurrence 0; stage key, wallpaper; a scene.
    expected += zero + zero + Le32(2) + zero;
    // 7 bytes for the stage key and 8 for the wallpaper make 15. The expected text ends after the
    // flag for the scene at 113 bytes, 78 of the holder and 35 of the scene manager.
    expected += std::string("\x06stage1\x07sky.bmp", 15) + Le32(1);

    const std::string bytes = Save();
    general->SetGameClock(clock);
    m_scenes->SetRequest(code, argument);
    m_scenes->SetWallpaper(wallpaper);
    // Just the beginning is compared. The rest of the scene manager's record and the records after
    // it depend on how the play went and are not laid out by hand.
    EXPECT_TRUE(SameBytes(bytes.substr(0, expected.size()), expected));
}

// --- Damaged companions.

struct Damage {
    const char* name;
    // The damaged companion made from a good one.
    std::function<std::string(const std::string& good, const std::vector<size_t>& ends)> make;
};

// Where each of the 13 records ends in the companion, from the owners' own records.
std::vector<size_t> RecordEnds()
{
    // The owners are serialised as they are now, so the ends fit a saved companion as long as the
    // game has not changed since it was written.
    const std::vector<std::string> records = CurrentRecords();
    std::vector<size_t> ends;
    size_t at = 0;
    // Pushes the running total: records of 78 and 40 bytes would give the ends 78 and 118. Each
    // end is thus also the start of the next record, and the last one is the companion's size.
    for (const std::string& record : records)
        ends.push_back(at += record.size());
    return ends;
}

// Saves one good companion, damages it in many ways and loads each result. A load has to refuse
// the bytes as a whole: no record read before the damage was met may stay in the game.
TEST_F(SavedGameTest, ADamagedCompanionIsRefusedAndTheGameGoesOnAsBefore)
{
    CStateManager::GetInstance()->SetState("damage_probe", "before");
    const std::vector<size_t> ends = RecordEnds();
    const std::string good = Save("__SaveSlot04.sav");
    // The cuts below rely on these ends. If the companion held anything besides the records, they
    // would fall in the wrong places.
    ASSERT_EQ(ends.back(), good.size()) << "the companion is the 13 records and nothing else";

    // Seven damages are written out here. The loop below adds 12 cuts between records and 13
    // inside them, which makes 32 cases.
    std::vector<Damage> cases = {
        {"empty", [](const std::string&, const std::vector<size_t>&) { return std::string(); }},
        {"one byte", [](const std::string& g, const std::vector<size_t>&) { return g.substr(0, 1); }},
        {"a byte short", [](const std::string& g, const std::vector<size_t>&) { return g.substr(0, g.size() - 1); }},
        {"a byte over", [](const std::string& g, const std::vector<size_t>&) { return g + '\0'; }},
        {"a foreign file", [](const std::string&, const std::vector<size_t>&) { return std::string("BM6\0\0\0\0\0\0\0", 10) + std::string(300, 'x'); }},
        // The store's count, then its first key's length, far past the end.
        {"a count of 4 billion",
         [](const std::string& g, const std::vector<size_t>& e) { return g.substr(0, e[6]) + Le32(0xFFFFFFFFu) + g.substr(e[6] + 4); }},
        {"a string length past the end",
         [](const std::string& g, const std::vector<size_t>& e) {
             // A length byte of 0xFF tells the archive that a 16-bit length follows, and 0xFFFF
             // there that a 32-bit one does, here 2147483632. The 7 bytes are replaced by as many,
             // so the file keeps its size and just the claimed length is wrong. ends[6] is where
             // the eighth record, the state store, begins.
             return g.substr(0, e[6] + 4) + std::string("\xFF\xFF\xFF", 3) + Le32(0x7FFFFFF0u) + g.substr(e[6] + 4 + 7);
         }},
    };
    for (size_t record = 0; record < 13; ++record) {
        // Cut at the record's end (all but the last), and in its middle.
        const size_t start = record == 0 ? 0 : ends[record - 1];
        // The last record is left out because a cut at its end is the whole companion, which
        // loads.
        if (record + 1 < 13)
            cases.push_back({"cut after a record", [record](const std::string& g, const std::vector<size_t>& e) { return g.substr(0, e[record]); }});
        // Half of the record's own length, counted from its start: the holder's 78 bytes, which
        // start at 0, are cut at 39. `start` is captured by value because it changes with each
        // turn of the loop.
        cases.push_back({"cut inside a record", [record, start](const std::string& g, const std::vector<size_t>& e) {
                             return g.substr(0, start + (e[record] - start) / 2);
                         }});
    }

    // The good companion holds "before" and the running game now holds "current", so a load that
    // got as far as the state store would show in the probe.
    CStateManager::GetInstance()->SetState("damage_probe", "current");
    const std::string current = Save();
    int index = 0;
    for (const Damage& damage : cases) {
        SCOPED_TRACE(std::string(damage.name) + " #" + std::to_string(index++));
        const std::string bytes = damage.make(good, ends);
        WriteBytes(CompanionPath("__SaveSlot04.sav"), bytes);
        CGeneral::GetInstance()->RemoveAllMessages();

        EXPECT_FALSE(m_scenes->LoadGame("__SaveSlot04.sav"));
        EXPECT_EQ(SaveLines(), std::vector<std::string>{
                                   "LoadGame : damaged saved game __SaveSlot04.savbin (not loaded)"});
        EXPECT_EQ(Text(CStateManager::GetInstance()->GetState("damage_probe")), "current");
        // Saving the game again and comparing all its bytes with the save from before the loop
        // shows a change in any of the records, not just in the probe. Save writes slot 3, so the
        // damaged files of slot 4 are left alone.
        EXPECT_TRUE(SameBytes(Save(), current));
        EXPECT_TRUE(SameBytes(ReadBytes(CompanionPath("__SaveSlot04.sav")), bytes)) << "the damaged file stays as it is";
    }
}

// --- Failing writes.

struct FailingWrite {
    // One way to fail a save. Each row names a file for either the write or the commit and leaves
    // the other text empty, which is also how a failure is switched off again.
    const char* name;
    const char* writesOf;
    const char* commitOf;
};

// Whichever step fails, the slot must still hold two files that belong together: a new slot file
// beside an old companion would name a stage other than the one in the companion.
TEST_F(SavedGameTest, AFailingWriteKeepsThePreviousPairAndLeavesNoTemporary)
{
    CStateManager::GetInstance()->SetState("pair_probe", "old");
    const std::string oldBin = Save();
    const std::string oldSlot = ReadBytes(SlotPath());
    const CString key = m_scenes->GetStageName();
    // The slot file holds nothing but the stage key, so without another stage its old and new
    // bytes would be the same and a lost or wrongly kept file could not be told.
    m_scenes->SetStageName("stage2");
    CStateManager::GetInstance()->SetState("pair_probe", "new");

    for (const FailingWrite& row : {
             FailingWrite{"the companion's write", "/__SaveSlot03.savbin", ""},
             FailingWrite{"the slot file's write", "/__SaveSlot03.sav", ""},
             FailingWrite{"the slot file's commit", "", "/__SaveSlot03.sav"},
             // The slot file is in place by then: the previous one is put back.
             FailingWrite{"the companion's commit", "", "/__SaveSlot03.savbin"},
         }) {
        SCOPED_TRACE(row.name);
        // Puts back the old slot file so that a row which leaves a wrong one behind does not make
        // the rows after it fail as well.
        WriteBytes(SlotPath(), oldSlot);
        CGeneral::GetInstance()->RemoveAllMessages();
        HostFileWriter::FailWritesOfForTests(row.writesOf);
        HostFileWriter::FailCommitOfForTests(row.commitOf);
        EXPECT_FALSE(m_scenes->SaveGame(kSlot, FALSE));
        // Switched off before the checks, so the failure lasts for this one save and cannot reach
        // another.
        HostFileWriter::FailWritesOfForTests("");
        HostFileWriter::FailCommitOfForTests("");

        EXPECT_EQ(SaveLines(), std::vector<std::string>{"SaveGame : __SaveSlot03.sav could not be written"});
        EXPECT_TRUE(SameBytes(ReadBytes(CompanionPath()), oldBin));
        EXPECT_EQ(ReadBytes(SlotPath()), oldSlot);
        EXPECT_EQ(Temporaries(), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(SlotPath() + ".journal"));
    }

    // A first save of the slot whose companion cannot follow its slot file leaves neither.
    CGeneral::GetInstance()->RemoveAllMessages();
    // SetUp removed slot 4, so there is no previous pair to go back to. The slot file is already
    // in place when the companion's commit fails, and undoing the save means deleting it.
    HostFileWriter::FailCommitOfForTests("/__SaveSlot04.savbin");
    EXPECT_FALSE(m_scenes->SaveGame("__SaveSlot04.sav", FALSE));
    HostFileWriter::FailCommitOfForTests("");
    EXPECT_EQ(SaveLines(), std::vector<std::string>{"SaveGame : __SaveSlot04.sav could not be written"});
    EXPECT_FALSE(fs::exists(SlotPath("__SaveSlot04.sav")));
    EXPECT_FALSE(fs::exists(CompanionPath("__SaveSlot04.sav")));
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(SlotPath("__SaveSlot04.sav") + ".journal"));
    m_scenes->SetStageName(key);

    // The previous game still loads.
    EXPECT_TRUE(m_scenes->LoadGame(kSlot));
    // Reading the kept pair back proves that it is usable and not merely unchanged on disk. "old"
    // also shows that none of the failed saves reached the companion.
    EXPECT_EQ(Text(CStateManager::GetInstance()->GetState("pair_probe")), "old");
}

// --- A save stopped at any point, then a start.

// The files of slot 3 in the scenario folder, its temporaries and journal among them.
using SlotFiles = std::map<std::string, std::string>;

// The name is searched for anywhere, so one map holds the slot file, the companion, the journal
// and the temporaries with their leading dot. Two equal maps mean that the slot's files are the
// same in name and content.
SlotFiles SlotThreeFiles()
{
    SlotFiles files;
    for (const fs::directory_entry& entry : fs::directory_iterator(ScenarioFolder())) {
        const std::string name = entry.path().filename().string();
        if (name.find("__SaveSlot03.sav") != std::string::npos)
            files[name] = ReadBytes(entry.path().string());
    }
    return files;
}

void PutSlotThreeFiles(const SlotFiles& files)
{
    // SlotThreeFiles has finished reading the folder before the first file is removed, so nothing
    // is deleted while the folder is being walked. Files that the wanted state lacks have to go
    // too, or leftovers of one stop would mix with the next.
    for (const auto& [name, bytes] : SlotThreeFiles())
        fs::remove(ScenarioFolder() + "/" + name);
    for (const auto& [name, bytes] : files)
        WriteBytes(ScenarioFolder() + "/" + name, bytes);
}

// The folder as a program killed there would leave it, at every step of one save: before each
// write, flush, rename and folder flush, and between the two renames.
std::vector<SlotFiles> SaveStoppedAtEveryStep(CSceneManager* scenes)
{
    // Runs a single save to its end and photographs the slot's files at every hook call. This
    // gives the states a killed program could leave without killing one.
    std::vector<SlotFiles> stops;
    const auto stop = [&stops] {
        SlotFiles files = SlotThreeFiles();
        // A step that changed no file of the slot would repeat the state before it, so a state
        // equal to the last one is not kept.
        if (stops.empty() || stops.back() != files)
            stops.push_back(std::move(files));
    };
    // The hook answers true at every step, and the save is expected to succeed: the stops are
    // looked at in passing and do not stop it.
    HostFileWriter::SetStepHookForTests([&stop](HostFileWriter::Step, const std::string&) {
        stop();
        return true;
    });
    CSceneManager::SetSaveRenameHook(stop);
    EXPECT_TRUE(scenes->SaveGame(kSlot, FALSE));
    // Both hooks refer to locals of this function and have to be cleared before it returns.
    HostFileWriter::SetStepHookForTests(nullptr);
    CSceneManager::SetSaveRenameHook(nullptr);
    // Adds the state after the last step, when the save is complete and there is nothing left to
    // finish.
    stop();
    return stops;
}

// Puts each recorded state back, runs what a start runs, and accepts two results: the whole new
// pair or the whole state from before the save. Anything between the two is a failure.
TEST_F(SavedGameTest, ASaveStoppedAnywhereIsFinishedOrUndoneWholeAtTheNextStart)
{
    CStateManager::GetInstance()->SetState("pair_probe", "old");
    const std::string oldBin = Save();
    const std::string oldSlot = ReadBytes(SlotPath());
    const CString key = m_scenes->GetStageName();
    m_scenes->SetStageName("stage2");
    CStateManager::GetInstance()->SetState("pair_probe", "new");
    const SlotFiles oldPair = SlotThreeFiles();
    ASSERT_EQ(oldPair.size(), 2u);

    // Over a previous pair, and as the slot's first save.
    for (const bool first : {false, true}) {
        SCOPED_TRACE(first ? "a first save" : "over a previous pair");
        PutSlotThreeFiles(first ? SlotFiles() : oldPair);
        const std::vector<SlotFiles> stops = SaveStoppedAtEveryStep(m_scenes);
        // The save has run to its end by now, so these files are the finished pair. They are read
        // anew for each of the two rounds.
        const SlotFiles newPair = SlotThreeFiles();
        ASSERT_EQ(newPair.size(), 2u);
        ASSERT_NE(newPair.at("__SaveSlot03.sav"), oldSlot);
        // With too few different states the loop below would pass while testing hardly anything.
        ASSERT_GE(stops.size(), 8u);

        int finished = 0;
        int undone = 0;
        int index = 0;
        for (const SlotFiles& stop : stops) {
            SCOPED_TRACE("stop " + std::to_string(index++));
            // The journal stands while the slot file is new and the companion is not.
            if (stop.count("__SaveSlot03.sav") && stop.at("__SaveSlot03.sav") == newPair.at("__SaveSlot03.sav") &&
                (!stop.count("__SaveSlot03.savbin") || stop.at("__SaveSlot03.savbin") != newPair.at("__SaveSlot03.savbin"))) {
                // At this point the two files on disk do not belong together, and just the journal
                // tells a start which renames are still to be done.
                EXPECT_EQ(stop.count("__SaveSlot03.sav.journal"), 1u);
            }
            PutSlotThreeFiles(stop);
            CSceneManager::FinishInterruptedSaves();
            const SlotFiles after = SlotThreeFiles();
            // For a first save the state to go back to is no files at all, otherwise it is the old
            // pair. A state with temporaries or a journal left over equals neither and is
            // reported.
            if (after == newPair)
                ++finished;
            else if (after == (first ? SlotFiles() : oldPair))
                ++undone;
            else
                ADD_FAILURE() << "neither pair whole: " << after.size() << " files";
            EXPECT_EQ(Temporaries(), std::vector<std::string>{});
        }
        // Both outcomes have to occur. A start that always undid a save, or always finished it,
        // would otherwise pass on one of them alone.
        EXPECT_GT(finished, 0);
        EXPECT_GT(undone, 0);

        // Stopped between the two renames, as TARVIN_STOP_BETWEEN_SAVE_RENAMES stops it: the
        // save is finished and its game loads.
        SlotFiles between;
        // The state is taken through the rename hook alone this time, so it is exactly the one
        // between the two renames.
        CSceneManager::SetSaveRenameHook([&between] { between = SlotThreeFiles(); });
        PutSlotThreeFiles(first ? SlotFiles() : oldPair);
        EXPECT_TRUE(m_scenes->SaveGame(kSlot, FALSE));
        CSceneManager::SetSaveRenameHook(nullptr);
        EXPECT_EQ(between.at("__SaveSlot03.sav"), newPair.at("__SaveSlot03.sav"));
        // Over a previous pair the old companion is still there beside the new slot file. For a
        // first save there is no companion yet.
        EXPECT_EQ(between.count("__SaveSlot03.savbin"), first ? 0u : 1u);
        PutSlotThreeFiles(between);
        CSceneManager::FinishInterruptedSaves();
        EXPECT_EQ(SlotThreeFiles(), newPair);
        // The running game holds "new" already, so it is changed first. Otherwise the check after
        // the load would pass even if nothing had been read.
        CStateManager::GetInstance()->SetState("pair_probe", "changed");
        EXPECT_TRUE(m_scenes->LoadGame(kSlot));
        EXPECT_EQ(Text(CStateManager::GetInstance()->GetState("pair_probe")), "new");
    }
    m_scenes->SetStageName(key);
    EXPECT_EQ(SaveLines(), std::vector<std::string>{});
}

// --- Folders and paths a saved game names.

// A text as the archive stores it (short texts: one length byte).
std::string ArchiveText(const std::string& text)
{
    return std::string(1, static_cast<char>(text.size())) + text;
}

// `bytes` with the archive text `from` (found once) replaced by `to`.
std::string ReplaceText(const std::string& bytes, const std::string& from, const std::string& to)
{
    // The length byte is searched for together with the text, so the bytes of a longer text that
    // merely contains this one do not match.
    const size_t at = bytes.find(ArchiveText(from));
    EXPECT_NE(at, std::string::npos) << from;
    if (at == std::string::npos)
        return bytes;
    // A second occurrence would leave it open which record was meant, so it is reported as a
    // failure, though the first is still replaced.
    EXPECT_EQ(bytes.find(ArchiveText(from), at + 1), std::string::npos) << from;
    // The length byte and the text are replaced together, because the archive would misread
    // everything after a text whose length is wrong. For "sample\stage1\stage.map" that is 1 + 23
    // = 24 bytes, and a longer or shorter text moves the rest of the companion.
    return bytes.substr(0, at) + ArchiveText(to) + bytes.substr(at + 1 + from.size());
}

// The two folders put into the holder's record, and what the load has to make of them.
struct FolderRow {
    const char* scenario;
    const char* stage;
    // The line of a refused load; none when the load is taken.
    const char* refusal;
};

TEST_F(SavedGameTest, ASavedGameOfAnotherScenarioOrAnInvalidStageFolderIsRefused)
{
    CStateManager::GetInstance()->SetState("folder_probe", "saved");
    const std::string good = Save("__SaveSlot04.sav");
    // The 14 bytes that hold both folders in the holder's record. Each row cuts them out and puts
    // its own two texts in their place.
    const std::string holder = std::string("\x06sample\x06stage1", 14);
    ASSERT_NE(good.find(holder), std::string::npos);
    CStateManager::GetInstance()->SetState("folder_probe", "current");
    const std::string current = Save();
    CGeneral* general = CGeneral::GetInstance();

    const char* other = "LoadGame : __SaveSlot04.sav is a saved game of another scenario (not loaded)";
    const char* invalid = "LoadGame : __SaveSlot04.sav names an invalid stage folder (not loaded)";
    // The rows that expect `other` keep a valid stage folder and those that expect `invalid` keep
    // the right scenario, so each row has one reason to be refused.
    for (const FolderRow& row : {
             FolderRow{"..\\victim", "stage1", other},
             FolderRow{"../sample", "stage1", other},
             FolderRow{"/tmp", "stage1", other},
             FolderRow{"sample\\stage1", "stage1", other},
             FolderRow{"", "stage1", other},
             FolderRow{"sample", "..\\..", invalid},
             FolderRow{"sample", "/tmp", invalid},
             FolderRow{"sample", "stage*", invalid},
             FolderRow{"sample", "stage9", invalid},
             FolderRow{"sample", "", invalid},
             // Folder names compare as the path resolver finds them.
             FolderRow{"SAMPLE", "stage2", nullptr},
             FolderRow{"sample/", "Stage1", nullptr},
         }) {
        SCOPED_TRACE(std::string(row.scenario) + " | " + row.stage);
        const std::string bytes = good.substr(0, good.find(holder)) + ArchiveText(row.scenario) + ArchiveText(row.stage) +
                                  good.substr(good.find(holder) + holder.size());
        WriteBytes(CompanionPath("__SaveSlot04.sav"), bytes);
        general->RemoveAllMessages();

        const BOOL loaded = m_scenes->LoadGame("__SaveSlot04.sav", TRUE);
        // Checked for taken loads too: "SAMPLE" and "sample/" are accepted as the same scenario,
        // but the game keeps its own spelling of the folder.
        EXPECT_EQ(Text(general->GetScenarioFolder()), "sample");
        if (row.refusal != nullptr) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(SaveLines(), std::vector<std::string>{row.refusal});
            EXPECT_EQ(Text(CStateManager::GetInstance()->GetState("folder_probe")), "current");
            EXPECT_TRUE(SameBytes(Save(), current)) << "the game changed";
        } else {
            EXPECT_TRUE(loaded);
            EXPECT_EQ(SaveLines(), std::vector<std::string>{});
            EXPECT_EQ(Text(CStateManager::GetInstance()->GetState("folder_probe")), "saved");
            // Unlike the scenario folder, the stage folder is taken over as the saved game spells
            // it, so "Stage1" stays "Stage1".
            EXPECT_EQ(Text(general->GetMapFolder()), row.stage);
            // The next row expects the game as it was before this one, so the stage folder is set
            // back and the `current` companion is loaded.
            general->SetMapFolder("stage1");
            // Back to the game before the row.
            WriteBytes(CompanionPath("__SaveSlot04.sav"), current);
            ASSERT_TRUE(m_scenes->LoadGame("__SaveSlot04.sav"));
        }
    }
}

struct MapFileRow {
    const char* what;
    // Put into the companion in place of the stage's map file, exactly as an archive text would
    // hold it.
    std::string stored;
    // The map file after the load, relative to the program folder; "" for the stage's own.
    std::string restored;
};

// A map file is kept as a full path in memory and as a path from the program folder in the
// companion. A stored path that the scenario does not cover does not make the load fail: the
// stage's own map is used and no message is written.
TEST_F(SavedGameTest, TheMapFileIsStoredRelativeAndTakenBackOnlyInsideTheScenario)
{
    const std::string exe = ProgramFolderEnvironment::Folder();
    const std::string stageMap = Text(m_scenes->GetMapFile());
    ASSERT_EQ(stageMap, exe + "\\sample\\stage1\\stage.map");
    const std::string good = Save();
    ASSERT_NE(good.find(ArchiveText("sample\\stage1\\stage.map")), std::string::npos) << "stored relative";
    // A saved game that held the host path would tie it to one place on one machine, and it could
    // not be moved with the program folder.
    EXPECT_EQ(good.find(exe), std::string::npos) << "no host path in the saved game";

    for (const MapFileRow& row : {
             MapFileRow{"another map of the scenario", "sample\\stage2\\stage.map", "sample\\stage2\\stage.map"},
             MapFileRow{"an older save's full path", exe + "\\sample\\stage2\\stage.map", "sample\\stage2\\stage.map"},
             MapFileRow{"an older save's full path with /", exe + "/sample/stage2/stage.map", "sample/stage2/stage.map"},
             MapFileRow{"a file outside", ProgramFolderEnvironment::Root() + "/victim.map", ""},
             MapFileRow{"a full path of another program folder", "/opt/game\\sample\\stage1\\stage.map", ""},
             MapFileRow{"a name up", "sample\\..\\..\\victim.map", ""},
             MapFileRow{"a drive letter", "C:\\victim.map", ""},
             MapFileRow{"the shared folder", "__common\\stage.map", ""},
             MapFileRow{"the scenario folder itself", "sample", ""},
             MapFileRow{"a wildcard", "sample\\stage1\\*.map", ""},
             MapFileRow{"none", "", ""},
         }) {
        SCOPED_TRACE(row.what);
        WriteBytes(CompanionPath(), ReplaceText(good, "sample\\stage1\\stage.map", row.stored));
        // A value that no row expects, so a load that left the map file alone cannot pass for one
        // that chose the stage's own.
        m_scenes->SetMapFile("changed");
        CGeneral::GetInstance()->RemoveAllMessages();
        ASSERT_TRUE(m_scenes->LoadGame(kSlot));
        // Separators come back as they were stored: the row with "/" expects
        // "sample/stage2/stage.map" after the program folder and the joining backslash.
        EXPECT_EQ(Text(m_scenes->GetMapFile()), row.restored.empty() ? stageMap : exe + "\\" + row.restored);
        EXPECT_EQ(SaveLines(), std::vector<std::string>{});
    }
    // The last row's companion, with its empty map file, is still in place. The map file is then
    // set to the stage's own by hand, so the quick load below starts from a known value.
    ASSERT_TRUE(m_scenes->LoadGame(kSlot));
    m_scenes->SetMapFile(stageMap.c_str());

    // A kept game (the quick load) comes back with the same map file.
    m_scenes->KeepQuickLoadGame();
    m_scenes->SetMapFile("changed");
    EXPECT_TRUE(m_scenes->LoadQuickLoadGame());
    EXPECT_EQ(Text(m_scenes->GetMapFile()), stageMap);
    m_scenes->ForgetQuickLoadGame();
}

// Puts a link to another folder's file where the slot file belongs. The save has to fail as a
// whole, with the linked file, its folder and the scenario folder left as they were.
TEST_F(SavedGameTest, ASlotFileLinkedIntoAnotherFolderIsNotWrittenThrough)
{
    const std::string other = ProgramFolderEnvironment::Folder() + "/other";
    fs::create_directories(other);
    WriteBytes(other + "/__SaveSlot04.sav", "elsewhere");
    fs::create_symlink(other + "/__SaveSlot04.sav", SlotPath("__SaveSlot04.sav"));

    EXPECT_FALSE(m_scenes->SaveGame("__SaveSlot04.sav", FALSE));
    EXPECT_EQ(SaveLines(), std::vector<std::string>{"SaveGame : __SaveSlot04.sav could not be written"});
    EXPECT_EQ(ReadBytes(other + "/__SaveSlot04.sav"), "elsewhere");
    // The linked file is the one entry there, so the save made no temporary or journal beside the
    // link's target either.
    EXPECT_EQ(std::distance(fs::directory_iterator(other), {}), 1);
    EXPECT_FALSE(fs::exists(SlotPath("__SaveSlot04.sav") + ".journal"));
    EXPECT_FALSE(fs::exists(CompanionPath("__SaveSlot04.sav")));
    EXPECT_EQ(Temporaries(), std::vector<std::string>{});
    // Removes the link itself, since fs::remove does not follow it. The folder it points to is
    // removed after it.
    fs::remove(SlotPath("__SaveSlot04.sav"));
    fs::remove_all(other);
}

// --- The slot files as the menus and the system save read them.

TEST_F(SavedGameTest, TheSaveHeaderGivesTheTimeAndTheLastStageKey)
{
    // Both texts start as "x" and SetUp has removed the slot, so the empty results show that a
    // missing file clears them and does not leave the caller's old values.
    CString key = "x", time = "x";
    CSceneManager::ReadSaveHeader(kSlot, key, time);
    EXPECT_EQ(Text(key), "");
    EXPECT_EQ(Text(time), "");

    struct HeaderRow {
        const char* text;
        const char* key;
    };
    // The last row holds four things at once: a later scene line wins over an earlier one, a
    // commented line does not count, ";" parts fields as "," does, and a scene line without a key
    // leaves the one found before.
    for (const HeaderRow& row : {
             HeaderRow{"<MissionState>, \"a\", \"b\"\r\n", ""},
             HeaderRow{"<Scene>, \"stage2\"\r\n", "stage2"},
             HeaderRow{"<Scene>, \"stage1\"\n// <Scene>, \"comment\"\r\n<Scene>; \"stage 2\"\r\n<Scene>\r\n", "stage 2"},
         }) {
        SCOPED_TRACE(row.text);
        WriteBytes(SlotPath(), row.text);
        const time_t stamp = 1700000000 + 3723;   // any fixed moment
        // The first entry is the time of access and the second that of modification. Both are set,
        // so the expected text does not depend on when the test runs.
        struct timespec times[2] = {{stamp, 0}, {stamp, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, SlotPath().c_str(), times, 0), 0);
        struct tm local;
        // The expected text is built in the machine's own time zone and so holds wherever the test
        // runs. 3723 seconds are 1 hour, 2 minutes and 3 seconds, which keeps the clock's three
        // parts from being those of the round number.
        localtime_r(&stamp, &local);
        char expected[64];
        // tm_year counts from 1900 and tm_mon from 0, hence the two additions. An apostrophe
        // stands between minutes and seconds.
        std::snprintf(expected, sizeof expected, "%04d/%02d/%02d %02d:%02d'%02d", local.tm_year + 1900,
                      local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);

        CSceneManager::ReadSaveHeader(kSlot, key, time);
        EXPECT_EQ(Text(key), row.key);
        EXPECT_EQ(Text(time), expected);
    }
}

// What a slot's two files tell before the game is read, and what a load the player asked for
// makes of them: a slot file deleted, emptied, cut or of random bytes beside a whole companion
// is named and refused as a damaged companion is, with the game and both files as they were.
TEST_F(SavedGameTest, ASlotFileMissingOrDamagedBesideAWholeCompanionIsNamedAndNotLoaded)
{
    using State = CSceneManager::SlotState;
    constexpr const char* kName = "__SaveSlot04.sav";
    CStateManager* store = CStateManager::GetInstance();
    store->SetState("slot_probe", "saved");
    const std::string companion = Save(kName);
    const std::string slot = ReadBytes(SlotPath(kName));
    ASSERT_EQ(slot, "<Scene>, \"stage1\"\r\n");
    // The companion on disk holds "saved" and the running game "current", so the probe tells after
    // each row whether the load was carried out.
    store->SetState("slot_probe", "current");
    const std::string current = Save();

    const std::string damagedSlot = "LoadGame : damaged saved game __SaveSlot04.sav (not loaded)";
    const std::string damagedCompanion = "LoadGame : damaged saved game __SaveSlot04.savbin (not loaded)";
    // What a file of the pair is made: its bytes, none (deleted), or a folder.
    const std::string kFolder = "(a folder)";
    // A missing value means that the file is deleted and an empty text that it is there with no
    // bytes. The two are different cases, which is why these members are optional.
    struct Row {
        const char* name;
        std::optional<std::string> slot;
        std::optional<std::string> companion;
        State state;
        std::string line;  // of the refused load; "" when it loads
    };
    // The slot file's line is 19 bytes long. Half of it is the 9 bytes up to the blank after the
    // comma; without its last 2 bytes the line is complete but has no line end, and that too
    // counts as damaged. The row written by hand ends in a bare line feed and is accepted.
    const Row rows[] = {
        {"as a save writes it", slot, companion, State::Saved, ""},
        {"no stage started: an empty key", std::string("<Scene>, \"\"\r\n"), companion, State::Saved, ""},
        {"by hand: a comment, a state line and \";\"",
         std::string("// kept\r\n<MissionState>, \"a\", \"1\"\r\n<Scene>; \"stage1\"\n"), companion, State::Saved, ""},
        {"slot file deleted", std::nullopt, companion, State::Damaged, damagedSlot},
        {"slot file emptied", std::string(), companion, State::Damaged, damagedSlot},
        {"slot file cut in half", slot.substr(0, slot.size() / 2), companion, State::Damaged, damagedSlot},
        {"slot file cut before its line end", slot.substr(0, slot.size() - 2), companion, State::Damaged, damagedSlot},
        {"slot file of random bytes", NoiseBytes(5000, 8080), companion, State::Damaged, damagedSlot},
        {"its line, then random bytes", slot + NoiseBytes(300, 9090) + "\r\n", companion, State::Damaged, damagedSlot},
        {"slot file a folder", kFolder, companion, State::Damaged, damagedSlot},
        // The companion is looked at first: one line names one file.
        {"companion deleted", slot, std::nullopt, State::Damaged, damagedCompanion},
        {"companion emptied, slot file deleted", std::nullopt, std::string(), State::Damaged, damagedCompanion},
        {"both damaged", NoiseBytes(5000, 8080), std::nullopt, State::Damaged, damagedCompanion},
        {"neither there", std::nullopt, std::nullopt, State::Empty, "LoadGame : no saved game __SaveSlot04.savbin"},
    };
    const auto make = [&](const std::string& path, const std::optional<std::string>& bytes) {
        // The row before may have left a folder under this name, which a plain file removal would
        // not clear if it held anything.
        fs::remove_all(path);
        if (bytes && *bytes == kFolder)
            fs::create_directory(path);
        else if (bytes)
            WriteBytes(path, *bytes);
    };
    // The counterpart of `make`: it checks that a path is still what the row made of it, with a
    // folder and a missing file told apart from a file's bytes.
    const auto same = [&](const std::string& path, const std::optional<std::string>& bytes) {
        if (!bytes)
            return !fs::exists(path);
        if (*bytes == kFolder)
            return fs::is_directory(path);
        return fs::is_regular_file(path) && ReadBytes(path) == *bytes;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        make(SlotPath(kName), row.slot);
        make(CompanionPath(kName), row.companion);
        CGeneral::GetInstance()->RemoveAllMessages();

        EXPECT_EQ(CSceneManager::ReadSlotState(kName), row.state);
        EXPECT_EQ(SaveLines(), std::vector<std::string>{}) << "only a report names the file";
        // Asked just where the companion is whole, because there the state depends on the slot
        // file alone and the two answers have to agree. Comparing with FALSE turns the BOOL into a
        // bool for EXPECT_EQ.
        if (row.companion == companion) {
            EXPECT_EQ(CSceneManager::IsSlotFileWhole(kName) != FALSE, row.state == State::Saved);
        }

        // TRUE marks a load the player asked for. With neither file there it fails and says so,
        // whereas the same call without it, at the end of the last test, succeeds in silence.
        const BOOL loaded = m_scenes->LoadGame(kName, TRUE);
        EXPECT_TRUE(same(SlotPath(kName), row.slot)) << "the slot file changed";
        EXPECT_TRUE(same(CompanionPath(kName), row.companion)) << "the companion changed";
        if (!row.line.empty()) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(SaveLines(), std::vector<std::string>{row.line});
            EXPECT_EQ(Text(store->GetState("slot_probe")), "current");
            // Save writes slot 3, so the files of slot 4 that this row made are not touched by the
            // check.
            EXPECT_TRUE(SameBytes(Save(), current)) << "the game changed";
        } else {
            EXPECT_TRUE(loaded);
            EXPECT_EQ(SaveLines(), std::vector<std::string>{});
            EXPECT_EQ(Text(store->GetState("slot_probe")), "saved");
            // Back to the game before the row.
            WriteBytes(CompanionPath(kName), current);
            ASSERT_TRUE(m_scenes->LoadGame(kName));
            // The row written by hand has a line for the state "a", and its slot file is still in
            // place during the reload. The state is removed after that, so it cannot make a later
            // row's game differ from `current`.
            store->RemoveState("a");
        }
    }
    fs::remove_all(SlotPath(kName));
}

TEST_F(SavedGameTest, TheSystemSaveWritesAndReadsOnlySystemValues)
{
    CStateManager* store = CStateManager::GetInstance();
    // The other tests play on the same state store, so the keys used here are cleared before the
    // expected file is compared in full.
    for (const char* key : {"__a", "__", "@x", "b", "__keep"})
        store->RemoveState(key);
    // Of these four just "__a" reaches the file: "__" has nothing after its two underscores, and
    // "@x" and "b" do not begin with them. The comma in the value has to stay inside the quotes.
    store->SetState("__a", "one, two");
    store->SetState("__", "short");
    store->SetState("@x", "internal");
    store->SetState("b", "plain");
    ASSERT_TRUE(m_scenes->SaveGame("__SystemSaveSlot.sav", TRUE));
    // The scenario's start gives the player its three save slots, items whose names are
    // system keys, so they are system values too.
    EXPECT_EQ(ReadBytes(SlotPath("__SystemSaveSlot.sav")),
              "<MissionState>, \"__SaveSlot01\", \"1.0000\"\r\n"
              "<MissionState>, \"__SaveSlot02\", \"1.0000\"\r\n"
              "<MissionState>, \"__SaveSlot03\", \"1.0000\"\r\n"
              "<MissionState>, \"__a\", \"one, two\"\r\n");
    EXPECT_FALSE(fs::exists(CompanionPath("__SystemSaveSlot.sav")));

    // Lines as content writes them by hand.
    WriteBytes(SlotPath("__SystemSaveSlot.sav"),
               "// system values\r\n"
               "<MissionState>, \"__a\", \"back\"\r\n"
               "<MissionState>; __keep; \"x y\", extra\n"
               "<MissionState>, \"two_fields\"\r\n"
               "<Other>, \"other\", \"x\"\r\n"
               "\r\n");
    // Removed before the load so that a value found afterwards can have come from the file alone.
    for (const char* key : {"__a", "__keep", "two_fields", "other"})
        store->RemoveState(key);
    EXPECT_TRUE(m_scenes->LoadGame("__SystemSaveSlot.sav"));
    EXPECT_EQ(Text(store->GetState("__a")), "back");
    // The key stands without quotes, ";" parts the fields and there is one field too many: the
    // quoted value is taken without its quotes and the extra field is passed over.
    EXPECT_EQ(Text(store->GetState("__keep")), "x y");
    // A state line needs a key and a value. With the key alone no state is made, not even an empty
    // one.
    EXPECT_FALSE(store->HasState("two_fields"));
    EXPECT_FALSE(store->HasState("other"));
    // "b" is not in the file, so its value shows that a system load adds to the store and does not
    // replace it.
    EXPECT_EQ(Text(store->GetState("b")), "plain");

    // Neither file: nothing changes, no complaint.
    EXPECT_TRUE(m_scenes->LoadGame("__SaveSlot42.sav"));
    EXPECT_EQ(SaveLines(), std::vector<std::string>{});
}

}  // namespace
