// modelz.txt on the model loader thread: which entries it records and with which values,
// the rink and mirror pieces it makes itself, which modelz.txt it reads, and the loading
// screen's steps (one per line the reader delivers), through the real CFieldLoader.

#include "render/CBoneManager.h"

#include "engine/CGeneral.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/window/WinWindow.h"
#include "render/CFieldLoader.h"
#include "render/CMotionManager.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Text(const D3DXVECTOR3& v)
{
    return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
}

class ModelList : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("models");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        general->SetModelLoaderRunning(FALSE);
        general->RemoveAllMessages();
        std::filesystem::remove_all(Folder() + "/models");
        std::filesystem::remove(Folder() + "/__common/modelz.txt");
    }

    void TearDown() override
    {
        CBoneManager::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CMotionManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->RemoveAllMessages();
    }

    static std::string Folder() { return ProgramFolderEnvironment::Folder(); }

    // Runs the loader as the program does and waits for it the way the main thread does:
    // by the flag alone, which is already set when LoadModels offers the context (it does so
    // only with a device; this one records, and the context is kept).
    static void Load()
    {
        CGeneral* general = CGeneral::GetInstance();
        CRecordingDevice* device = new CRecordingDevice(640, 480);
        general->SetDevice(device);
        bool flagSetBeforeTheThread = false;
        std::thread loader = CBoneManager::GetInstance()->LoadModels([&] {
            flagSetBeforeTheThread = general->IsModelLoaderRunning() != FALSE;
            return FALSE;
        });
        EXPECT_TRUE(flagSetBeforeTheThread);
        while (general->IsModelLoaderRunning())
            Sleep(1);
        loader.join();
        general->SetDevice(nullptr);
        device->Release();
    }

    // The loading screen's step total, read from the real CFieldLoader: after the load its
    // ratio is done / total, and one step more tells the total.
    static int StepTotal()
    {
        CFieldLoader* screen = CFieldLoader::GetInstance();
        const float done = screen->GetRatio();
        EXPECT_FLOAT_EQ(done, 1.0f) << "steps taken differ from the total";
        screen->Step(1);
        const float after = screen->GetRatio();
        return after > done ? static_cast<int>(1.0f / (after - done) + 0.5f) : 0;
    }
};

TEST_F(ModelList, EntriesAreRecordedWithTheirFieldsAndRinksAndMirrorsBecomePieces)
{
    Touch(Folder() + "/models/modelz.txt",
          "// the test's models\r\n"
          "1.5, \"man\", \"man.x\"\r\n"
          "2, \"box\", \"box.x\", 1, 2, 3, 4, 5\r\n"
          "0.5, \"tree\", \"tree.x\", 1, 2, 3, 4, 5, 6\r\n"
          "   \r\n"
          "1, \"a,b\", \"c d.x\", 1.5, 2, 3, 4, 5, 6.25, 7\r\n"
          "1, \"short\"\r\n"
          "1, \"!rink_1_2_1.0_0.0_1.0\", \"!rink_1_2_1.0_0.0_1.0\"\r\n"
          "1, \"!mirror_2_1_1.0_0.0_1.0\", \"!mirror_2_1_1.0_0.0_1.0\"\r\n");
    Load();

    struct Entry {
        float scale;
        const char* name;
        const char* file;
        D3DXVECTOR3 first;
        D3DXVECTOR3 second;
    };
    const D3DXVECTOR3 zero(0, 0, 0);
    const D3DXVECTOR3 one(1, 1, 1);
    const Entry want[] = {
        {1.5f, "man", "man.x", zero, one},
        {2.0f, "box", "box.x", zero, one},          // eight fields: neither vector
        {0.5f, "tree", "tree.x", D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(4, 5, 6)},
        {1.0f, "a,b", "c d.x", D3DXVECTOR3(1.5f, 2, 3), D3DXVECTOR3(4, 5, 6.25f)},
        {1.0f, "!rink_1_2_1.0_0.0_1.0", "!rink_1_2_1.0_0.0_1.0", zero, one},
        {1.0f, "!mirror_2_1_1.0_0.0_1.0", "!mirror_2_1_1.0_0.0_1.0", zero, one},
    };
    const std::vector<TModelFile>& files = CBoneManager::GetInstance()->GetModelFiles();
    ASSERT_EQ(files.size(), std::size(want));
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(files[i].fScale, want[i].scale);
        EXPECT_EQ(files[i].strName, want[i].name);
        EXPECT_EQ(files[i].strFile, want[i].file);
        EXPECT_EQ(Text(files[i].vFirst), Text(want[i].first));
        EXPECT_EQ(Text(files[i].vSecond), Text(want[i].second));
    }

    // The rink and the mirror are the only pieces; no model file was there to read, and a
    // missing one is not reported. The short line is named.
    CPartsManager* parts = CPartsManager::GetInstance();
    ASSERT_EQ(parts->GetCount(), 2);
    EXPECT_STREQ(parts->GetPartsName(0), "!rink_1_2_1.0_0.0_1.0:");
    EXPECT_STREQ(parts->GetPartsName(1), "!mirror_2_1_1.0_0.0_1.0:");
    EXPECT_EQ(CBoneManager::GetInstance()->GetCount(), 0);
    ASSERT_EQ(CGeneral::GetInstance()->GetMessages().GetSize(), 1);
    EXPECT_STREQ(CGeneral::GetInstance()->GetMessages()[0], "Model line not usable : modelz.txt line 7 : fewer than 3 fields");

    // Eight lines reach the reader: the comment does not, the blank line does.
    EXPECT_EQ(StepTotal(), 8);
    EXPECT_EQ(CBoneManager::GetInstance()->GetLoadedPartsCount(), 2);
}

TEST_F(ModelList, TheFirstModelListFoundIsRead)
{
    auto list = [](const char* name) { return std::string("1, \"") + name + "\", \"" + name + ".x\"\r\n"; };
    struct Case {
        const char* name;
        bool inRoot, inCommon, inMapFolder;
        const char* read;  // the entry read, none when null
    };
    const Case cases[] = {
        {"the scenario's own before the common one", true, true, true, "root"},
        {"the common one when the scenario has none", false, true, true, "common"},
        {"the map folder's is never read", false, false, true, nullptr},
        {"none at all", false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.inRoot)
            Touch(Folder() + "/models/modelz.txt", list("root"));
        if (c.inCommon)
            Touch(Folder() + "/__common/modelz.txt", list("common"));
        if (c.inMapFolder)
            Touch(Folder() + "/models/stage1/modelz.txt", list("map"));
        // What a previous load left behind goes first.
        CBoneManager::GetInstance()->AddModelFile(1.0f, "old", "old.x", D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        CBoneManager::GetInstance()->AddRootNode();
        CMotionManager::GetInstance()->AddMotion("old:walk");

        Load();

        const std::vector<TModelFile>& files = CBoneManager::GetInstance()->GetModelFiles();
        if (c.read == nullptr) {
            EXPECT_TRUE(files.empty());
            EXPECT_EQ(CFieldLoader::GetInstance()->GetRatio(), 0.0f);
        } else {
            ASSERT_EQ(files.size(), 1u);
            EXPECT_EQ(files[0].strName, c.read);
            EXPECT_EQ(StepTotal(), 1);
        }
        EXPECT_EQ(CBoneManager::GetInstance()->GetCount(), 0);
        EXPECT_EQ(CMotionManager::GetInstance()->GetCount(), 0);
        EXPECT_FALSE(CGeneral::GetInstance()->IsModelLoaderRunning());
    }
}

// A list that cannot be used as a whole is named in one line with what is wrong, once, and
// only then; the entries it yields are recorded as before, and no line holds a raw byte.
TEST_F(ModelList, AListThatCannotBeUsedIsNamedInOneLine)
{
    const std::string good =
        "// models\r\n"
        "1, \"man\", \"man.x\"\r\n"
        "1, \"box\", \"box.x\"\r\n"
        "1, \"tree\", \"tree.x\"\r\n"
        "1, \"rock\", \"rock.x\"\r\n";
    std::string noise;
    uint32_t x = 7;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(x >> 24));
    }
    std::string utf16 = "\xFF\xFE";
    for (const char c : good) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    struct Case {
        const char* name;
        bool present;
        std::string bytes;
        const char* line;     // the line naming the list (a prefix when it ends in " : "), none when null
        int entries;          // recorded, -1 when any count will do
    };
    const Case cases[] = {
        {"missing", false, "", "Model list not found : modelz.txt", 0},
        {"empty", true, "// nothing\r\n\r\n", "Model list is empty : modelz.txt", 0},
        {"random bytes", true, noise, "Model list not usable : modelz.txt : ", -1},
        {"UTF-16", true, utf16, "Model list not Shift-JIS : modelz.txt : UTF-16", -1},
        {"cut in its last line", true, good.substr(0, good.size() - 12),
         "Model line not usable : modelz.txt line 5 : cut short", 3},
        {"whole", true, good, nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.present)
            Touch(Folder() + "/models/modelz.txt", c.bytes);
        Load();

        const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
        std::vector<std::string> naming;
        for (int i = 0; i < messages.GetSize(); ++i) {
            const std::string message = messages[i].GetString();
            for (const char ch : message)
                EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << message;
            if (message.find("modelz.txt") != std::string::npos)
                naming.push_back(message);
        }
        EXPECT_LE(messages.GetSize(), 3);
        CBoneManager* manager = CBoneManager::GetInstance();
        if (c.line == nullptr) {
            EXPECT_TRUE(naming.empty()) << naming.front();
            EXPECT_FALSE(manager->IsListUnusable());
        } else {
            ASSERT_EQ(naming.size(), 1u);
            const std::string expected = c.line;
            if (expected.back() == ' ')
                EXPECT_EQ(naming[0].rfind(expected, 0), 0u) << naming[0];
            else
                EXPECT_EQ(naming[0], expected);
            EXPECT_EQ(std::string(manager->GetListReport().GetString()), naming[0]);
        }
        if (c.entries >= 0)
            EXPECT_EQ(static_cast<int>(manager->GetModelFiles().size()), c.entries);
    }
}

}  // namespace
