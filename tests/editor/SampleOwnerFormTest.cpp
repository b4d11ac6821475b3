// The bundled sample's files that an editor saves are kept in the form their owners write
// (CR LF lines, no comment lines, the owners' number forms and order), so that an editor's
// save of untouched data changes no byte: each file, loaded as the game loads it and saved
// once through its owner, comes back byte for byte. The stage maps are written by the object
// tree, the definitions by the definition registry and the field materials by their manager;
// the scenario table and the model table by their dialogs' Save, on the scripted host.
//
// After a change to an owner's writer, set TARVIN_REWRITE_SAMPLE_FORMS=1 when running this
// test to write the owners' output over the bundled files that are written by hand; a file a
// data/tools script makes is mended in its script instead (the failure names it). Read the
// difference and run the sample's tests before committing it.

#include "editor/CModelzEditDlg.h"
#include "editor/CScenarioEditDlg.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "core/DataPath.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/window/CIconImage.h"
#include "platform/window/WinWindow.h"
#include "render/CBoneManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/SampleAtStartUp.h"
#include "tests/support/TestFiles.h"
#include "world/CCompositeField.h"
#include "world/CFieldMaterialManager.h"
#include "world/CObjPartsManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Bundled(const std::string& file)
{
    return std::string(TARVIN_DATA) + "/sample/" + file;
}

std::string Copied(const std::string& file)
{
    return ProgramFolderEnvironment::Folder() + "/sample/" + file;
}

std::string Out(const std::string& file)
{
    std::string flat = file;
    for (char& c : flat) {
        if (c == '/')
            c = '_';
    }
    return ProgramFolderEnvironment::Folder() + "/saved_" + flat;
}

// The stage row whose folder is `folder`, as the stage loader reads it.
const CStage& Row(const char* folder)
{
    const CStage* stage = CStageManager::GetInstance()->FindStageByFolder(folder);
    EXPECT_NE(stage, nullptr) << folder;
    static const CStage none;
    return stage != nullptr ? *stage : none;
}

// For a map, the names of its objects in the order its owner wrote them: the order a script
// that makes the map keeps.
std::string ObjectOrder(const std::string& file, const std::string& saved)
{
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".map") != 0)
        return {};
    std::string names = "\n  the objects in the order the tree writes them:";
    for (size_t line = 0; line < saved.size();) {
        const size_t open = saved.find('"', line);
        const size_t close = open == std::string::npos ? open : saved.find('"', open + 1);
        if (close == std::string::npos)
            break;
        names += " " + saved.substr(open + 1, close - open - 1);
        line = saved.find('\n', close);
        line = line == std::string::npos ? saved.size() : line + 1;
    }
    return names;
}

// What the stage loader does with the definitions `scenarioDefine` and `stageDefine` (found
// in the stage's folder first), then the map read and written by the object tree.
void SaveMapWithDefines(const char* folder, const char* scenarioDefine, const char* stageDefine,
                        const std::string& map, const std::string& out)
{
    CGeneral::GetInstance()->SetMapFolder(folder);
    CObjPartsManager* defines = CObjPartsManager::GetInstance();
    defines->RemoveAllDefines();
    defines->LoadScenarioDefine(ResolveRootDataPath(scenarioDefine));
    defines->LoadStageDefine(ResolveRootDataPath(stageDefine));
    ASSERT_GT(defines->GetStageDefineCount(), 0) << stageDefine;
    CCompositeField* root = CCompositeField::GetInstance();
    root->LoadObjectFile(Copied(map).c_str());
    CStdioFile file;
    ASSERT_TRUE(file.Open(out.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
    root->SaveObject(file);
    ASSERT_TRUE(file.Close());
    root->RemoveAll();
    defines->RemoveAllDefines();
}

// The same with the definitions the stage's scenario row names.
void SaveMapThroughTheTree(const char* folder, const std::string& map, const std::string& out)
{
    const CStage& row = Row(folder);
    SaveMapWithDefines(folder, row.GetObjDefineScenario(), row.GetObjDefineMap(), map, out);
}

void SaveDefinesThroughTheRegistry(const std::string& file, const std::string& out)
{
    CObjPartsManager* defines = CObjPartsManager::GetInstance();
    defines->RemoveAllDefines();
    defines->LoadStageDefine(Copied(file).c_str());
    ASSERT_GT(defines->GetStageDefineCount(), 0);
    ASSERT_TRUE(defines->SaveStageDefine(out.c_str()));
    defines->RemoveAllDefines();
}

void SaveMaterialsThroughTheManager(const std::string& file, const std::string& out)
{
    CFieldMaterialManager* materials = CFieldMaterialManager::GetInstance();
    ASSERT_TRUE(materials->Load(Copied(file).c_str()));
    ASSERT_TRUE(materials->Save(out.c_str()));
    materials->RemoveAll();
}

// Opens dialog T on the scripted host and clicks its Save, which writes to `out`; then Cancel.
template <class T>
void SaveThroughTheDialog(int saveButton, const std::string& out)
{
    CScriptedDialogHost host;
    host.QueueFilePath(out);
    host.Expect<T>([saveButton](CDialog& d) {
        d.ClickButton(saveButton);
        d.ClickButton(IDCANCEL);
    });
    T dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(host.PendingResponders(), 0u);
    // A write that failed would have said so in a message box.
    EXPECT_TRUE(host.MessageTexts().empty());
}

class SampleOwnerFormTest : public ::testing::Test {
protected:
    // The sample in the program folder and read as at start-up: the switches, the scenario
    // table and, by the scene manager's model load, the model table.
    static void SetUpTestSuite()
    {
        CopySampleInto(ProgramFolderEnvironment::Folder());
        ReadSampleAsAtStartUp();
        ASSERT_TRUE(CStageManager::GetInstance()->Load());
    }
    static void TearDownTestSuite()
    {
        ResetGameSingletons();
    }
};

TEST_F(SampleOwnerFormTest, EachFileSavedOnceByItsOwnerComesBackByteForByte)
{
    struct Case {
        const char* file;
        const char* script;  // the data/tools script that writes it; nullptr: written by hand
        std::function<void(const std::string& out)> save;
    };
    const Case cases[] = {
        {"stage1/stage.map", "make_sample_map.py",
         [](const std::string& out) { SaveMapThroughTheTree("stage1", "stage1/stage.map", out); }},
        {"stage2/stage.map", "make_stage2_maps.py",
         [](const std::string& out) { SaveMapThroughTheTree("stage2", "stage2/stage.map", out); }},
        {"stage2/stage_swap.map", "make_stage2_maps.py",
         [](const std::string& out) { SaveMapThroughTheTree("stage2", "stage2/stage_swap.map", out); }},
        {"title/stage.map", "make_title_map.py",
         [](const std::string& out) { SaveMapThroughTheTree("title", "title/stage.map", out); }},
        {"title/obj_define.txt", "make_title_map.py",
         [](const std::string& out) { SaveDefinesThroughTheRegistry("title/obj_define.txt", out); }},
        {"stage1/obj_define.txt", nullptr,
         [](const std::string& out) { SaveDefinesThroughTheRegistry("stage1/obj_define.txt", out); }},
        {"stage2/obj_define.txt", nullptr,
         [](const std::string& out) { SaveDefinesThroughTheRegistry("stage2/obj_define.txt", out); }},
        {"stage1/fieldmaterial.txt", nullptr,
         [](const std::string& out) { SaveMaterialsThroughTheManager("stage1/fieldmaterial.txt", out); }},
        {"stage2/fieldmaterial.txt", nullptr,
         [](const std::string& out) { SaveMaterialsThroughTheManager("stage2/fieldmaterial.txt", out); }},
        {"scenario.txt", nullptr,
         [](const std::string& out) { SaveThroughTheDialog<CScenarioEditDlg>(CScenarioEditDlg::IDC_SAVE, out); }},
        {"modelz.txt", "make_models.py",
         [](const std::string& out) { SaveThroughTheDialog<CModelzEditDlg>(CModelzEditDlg::IDC_SAVE, out); }},
    };
    const char* rewrite = std::getenv("TARVIN_REWRITE_SAMPLE_FORMS");
    const bool rewriting = rewrite != nullptr && *rewrite != '\0';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bundled = ReadBytes(Bundled(c.file));
        ASSERT_FALSE(bundled.empty());
        const std::string out = Out(c.file);
        ASSERT_NO_FATAL_FAILURE(c.save(out));
        const std::string saved = ReadBytes(out);
        ASSERT_FALSE(saved.empty());
        if (saved == bundled)
            continue;
        if (rewriting && c.script == nullptr) {
            WriteBytes(Bundled(c.file), saved);
            continue;
        }
        // Where the first difference lies, in the bundled file's line.
        size_t at = 0;
        while (at < saved.size() && at < bundled.size() && saved[at] == bundled[at])
            ++at;
        const size_t line = bundled.rfind('\n', at == 0 ? 0 : at - 1);
        const size_t from = line == std::string::npos ? 0 : line + 1;
        ADD_FAILURE() << c.file << " is not in its owner's form"
                      << (c.script != nullptr ? std::string(" (mend data/tools/") + c.script + ")" : std::string())
                      << "; first difference at byte " << at << ", in the line\n  bundled: "
                      << ShownText(bundled.substr(from, bundled.find('\n', at) - from + 1)) << "\n  saved:   "
                      << ShownText(saved.substr(from, saved.find('\n', at) - from + 1)) << ObjectOrder(c.file, saved);
    }
}

// The scenario's header names the window's icon, which the program finds in the data roots
// and reads as it does at start-up.
TEST_F(SampleOwnerFormTest, TheScenarioHeaderNamesAnIconTheProgramReads)
{
    const CString icon = CStageManager::GetInstance()->GetIconFile();
    ASSERT_FALSE(icon.IsEmpty());
    const CString path = ResolveRootDataPath(icon);
    ASSERT_FALSE(path.IsEmpty()) << icon.GetString();
    HICON handle = ExtractIconA(nullptr, path, 0);
    ASSERT_NE(handle, nullptr) << path.GetString();
    const CIconImage* image = CIconImage::FromHandle(handle);
    ASSERT_NE(image, nullptr);
    const SDL_Surface* surface = image->GetSurface();
    EXPECT_EQ(surface->w, 32);
    EXPECT_EQ(surface->h, 32);
    // Clear at the corners, solid in the middle.
    const auto alpha = [surface](int x, int y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        return row[x] >> 24;
    };
    EXPECT_EQ(alpha(0, 0), 0u);
    EXPECT_EQ(alpha(31, 31), 0u);
    EXPECT_EQ(alpha(16, 16), 255u);
    DestroyIcon(handle);
}

}  // namespace
