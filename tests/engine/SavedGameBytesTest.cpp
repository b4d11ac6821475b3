// A whole saved game of a small stage, byte for byte: the companion of a stage with one
// object, one living and one state value against tests/fixtures/savebytes/golden_save.savbin,
// whose bytes write_golden_save.py beside it writes field by field from the record layouts
// (not by saving), so a fault of the writer cannot hide in the expectation.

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
#include "mission/CMissionManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CCamera.h"
#include "render/CPartsManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/SavedGameSupport.h"
#include "tests/support/TestFiles.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// A text as the archive stores it: its length in one byte (the texts here are short), then
// its bytes.
std::string ArchiveText(const std::string& text)
{
    EXPECT_LT(text.size(), 255u);
    return std::string(1, static_cast<char>(text.size())) + text;
}

// The stage's map file as the scene manager's record stores it: relative to the program folder.
constexpr const char* kStoredMapFile = "golden\\room\\stage.map";

// The committed bytes.
std::string ExpectedCompanion()
{
    return ReadBytes(std::string(TARVIN_FIXTURES) + "/savebytes/golden_save.savbin");
}

// The committed bytes as an older program saved them: the map file a full path that begins
// with the program folder.
std::string OlderCompanion()
{
    std::string bytes = ExpectedCompanion();
    const std::string stored = ArchiveText(kStoredMapFile);
    const size_t at = bytes.find(stored);
    EXPECT_NE(at, std::string::npos) << "the fixture holds the map file";
    EXPECT_EQ(bytes.find(stored, at + 1), std::string::npos) << "and holds it once";
    if (at != std::string::npos)
        bytes.replace(at, stored.size(), ArchiveText(ProgramFolderEnvironment::Folder() + "\\" + kStoredMapFile));
    return bytes;
}

// One owner's record as the program writes it: only to name the record that holds a
// difference.
template <class Owner>
size_t RecordSize(Owner* owner)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        owner->Serialize(ar);
        ar.Close();
    }
    return file.Data().size();
}

std::string RecordHolding(size_t at)
{
    const std::vector<std::pair<const char*, size_t>> records = {
        {"holder", RecordSize(CGeneral::GetInstance())},
        {"scene manager", RecordSize(CSceneManager::GetInstance())},
        {"stage table", RecordSize(CStageManager::GetInstance())},
        {"play part", RecordSize(CSceneGame_Play::GetInstance())},
        {"pieces", RecordSize(CPartsManager::GetInstance())},
        {"object tree", RecordSize(CCompositeField::GetInstance())},
        {"registry", RecordSize(CEntityManager::GetInstance())},
        {"state store", RecordSize(CStateManager::GetInstance())},
        {"camera", RecordSize(CCamera::GetInstance())},
        {"scenario missions", RecordSize(CMissionManager::GetScenarioInstance())},
        {"stage missions", RecordSize(CMissionManager::GetStageInstance())},
        {"overlay", RecordSize(CFramedMessage::GetInstance())},
        {"switches", RecordSize(CCheat::GetInstance())},
    };
    size_t start = 0;
    for (const auto& [name, size] : records) {
        if (at < start + size)
            return std::string(name) + ", byte " + std::to_string(at - start) + " of " + std::to_string(size);
        start += size;
    }
    return "after the thirteenth record";
}

std::string Hex(const std::string& bytes, size_t at)
{
    std::string text;
    for (size_t i = at; i < bytes.size() && i < at + 16; ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x ", static_cast<unsigned char>(bytes[i]));
        text += byte;
    }
    return text;
}

::testing::AssertionResult SameBytes(const std::string& saved, const std::string& expected)
{
    if (saved == expected)
        return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < saved.size() && at < expected.size() && saved[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure()
           << "saved " << saved.size() << " bytes, expected " << expected.size() << "; first difference at byte "
           << at << " (" << RecordHolding(at) << ")\n  saved:    " << Hex(saved, at) << "\n  expected: "
           << Hex(expected, at);
}

class SavedGameBytesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { StartGoldenScenario(); }
};

TEST_F(SavedGameBytesTest, TheCompanionIsTheCommittedBytes)
{
    // What the fixture's bytes describe: one object, one living, the startup's state value.
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(CEntityManager::GetInstance()->GetCount(), 1);
    ASSERT_NE(dynamic_cast<CEntityLiving*>(CEntityManager::GetInstance()->FindEntity("Guard")), nullptr);
    ASSERT_EQ(std::string(CStateManager::GetInstance()->GetState("door").GetString()), "shut");

    ASSERT_TRUE(CSceneManager::GetInstance()->SaveGame("__SaveSlot01.sav", FALSE));
    const std::string saved = ReadBytes(ProgramFolderEnvironment::Folder() + "/golden/__SaveSlot01.savbin");
    EXPECT_TRUE(SameBytes(saved, ExpectedCompanion()));
}

TEST_F(SavedGameBytesTest, TheCommittedBytesLoadAndSaveAgainUnchanged)
{
    // The fixture as a saved game of its own: the game reads every field of it back, so a
    // second save writes the same bytes. So does an older program's save of the same game,
    // whose map file is a full path under the program folder: it comes back as this
    // program stores it.
    const std::string expected = ExpectedCompanion();
    for (const std::string& companion : {expected, OlderCompanion()}) {
        SCOPED_TRACE(companion == expected ? "this program's save" : "an older program's save");
        WriteBytes(ProgramFolderEnvironment::Folder() + "/golden/__SaveSlot02.savbin", companion);
        CGeneral::GetInstance()->RemoveAllMessages();
        CSceneManager::GetInstance()->SetMapFile("");
        ASSERT_TRUE(CSceneManager::GetInstance()->LoadGame("__SaveSlot02.sav"));
        EXPECT_EQ(CGeneral::GetInstance()->GetMessages().GetSize(), 0);
        EXPECT_EQ(std::string(CSceneManager::GetInstance()->GetMapFile().GetString()),
                  ProgramFolderEnvironment::Folder() + "\\" + kStoredMapFile);

        ASSERT_TRUE(CSceneManager::GetInstance()->SaveGame("__SaveSlot03.sav", FALSE));
        EXPECT_TRUE(SameBytes(ReadBytes(ProgramFolderEnvironment::Folder() + "/golden/__SaveSlot03.savbin"), expected));
    }
}

}  // namespace
