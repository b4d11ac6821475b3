// Content saved with lone CR line ends (classic Mac) loads exactly as the same content with
// CRLF or LF ends: the living types, missions, object definitions and field materials, each
// loaded from its three twins and saved again, give the same bytes.

#include "entity/CLivingManager.h"
#include "mission/CMissionManager.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The text with every line end (CRLF or LF) replaced by `end`.
std::string WithLineEnds(const std::string& text, const std::string& end)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        if (text[i] == '\n')
            out += end;
        else
            out += text[i];
    }
    return out;
}

TEST(CrOnlyLineEnds, ScenarioFilesLoadTheSameWithCrLfOrCrlfEnds)
{
    struct Case {
        const char* file;   // in the two-room fixture scenario
        // Loads `in` and saves what was read to `out`.
        std::function<bool(const std::string& in, const std::string& out)> loadAndSave;
    };
    const Case cases[] = {
        {"living.txt",
         [](const std::string& in, const std::string& out) {
             CLivingManager manager;
             manager.LoadFrom(in.c_str());
             return manager.GetCount() > 0 && manager.Save(out.c_str());
         }},
        {"scenario.mapmission",
         [](const std::string& in, const std::string& out) {
             CMissionManager manager;
             return manager.Load(in.c_str()) && manager.GetCount() > 0 && manager.Save(out.c_str());
         }},
        {"stage1/stage.mapmission",
         [](const std::string& in, const std::string& out) {
             CMissionManager manager;
             return manager.Load(in.c_str()) && manager.GetCount() > 0 && manager.Save(out.c_str());
         }},
        {"stage1/obj_define.txt",
         [](const std::string& in, const std::string& out) {
             CObjPartsManager* objects = CObjPartsManager::GetInstance();
             objects->LoadStageDefine(in.c_str());
             return objects->SaveStageDefine(out.c_str()) != FALSE;
         }},
        {"stage1/fieldmaterial.txt",
         [](const std::string& in, const std::string& out) {
             CFieldMaterialManager materials;
             return materials.Load(in.c_str()) && materials.Save(out.c_str());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = ReadBytes(std::string(TARVIN_FIXTURES) + "/two_rooms/" + c.file);
        ASSERT_FALSE(text.empty());
        TempFolder folder;
        std::string saved[3];
        const char* const ends[3] = {"\r\n", "\n", "\r"};
        for (int i = 0; i < 3; ++i) {
            const std::string in = folder.path + "/in" + std::to_string(i) + ".txt";
            const std::string out = folder.path + "/out" + std::to_string(i) + ".txt";
            WriteBytes(in, WithLineEnds(text, ends[i]));
            ASSERT_TRUE(c.loadAndSave(in, out)) << "line ends " << i;
            saved[i] = ReadBytes(out);
        }
        EXPECT_FALSE(saved[0].empty());
        EXPECT_EQ(saved[1], saved[0]) << "LF";
        EXPECT_EQ(saved[2], saved[0]) << "CR only";
    }
}

}  // namespace
