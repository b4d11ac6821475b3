// The map-edit menu's map file commands on a fixture stage in the real object tree, with the
// scripted dialog host choosing the files: Load and Save As go through the file dialog with
// the map filter and the proposed folder and file, Save writes every object read from the map
// (none a mission made) and reads back the same, a save that cannot be written says so and
// leaves the old file with no temporary behind and the map file as it was, New empties the tree and keeps the map file,
// and Info names the folders and the map file.

#include "editor/CMenuHighEditMapEdit.h"

#include "editor/CMapEditor.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/fs/HostFileWriter.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFileDialog.h"
#include "platform/mfc/CMemFile.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/EditorCommandsTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/world/FieldTestSupport.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using script_test::Define;
using script_test::Place;
using script_test::ScriptStage;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

// A fresh folder inside the program folder, removed with everything in it: the map dialogs
// take only files inside the program folder.
struct ProgramSubfolder {
    ProgramSubfolder()
    {
        std::string pattern = ProgramFolderEnvironment::Folder() + "/files-XXXXXX";
        const char* made = ::mkdtemp(pattern.data());
        path = made ? made : "";
    }
    ~ProgramSubfolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    ProgramSubfolder(const ProgramSubfolder&) = delete;
    ProgramSubfolder& operator=(const ProgramSubfolder&) = delete;

    std::string path;
};

constexpr const char* kMapFilter = "テキストMAP(*.map)|*.map|すべてのファイル(*.*)|*.*||";
constexpr DWORD kSaveFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

std::string Str(const CString& text)
{
    return std::string(text.GetString());
}

// Every object of the tree as "name@x,y,z", sorted.
Strings Objects()
{
    std::vector<CObjParts*> all;
    CCompositeField::GetInstance()->CollectAllObjects(all);
    Strings out;
    for (const CObjParts* object : all) {
        std::ostringstream text;
        const CDoubleVector p = object->GetPosition();
        text << Str(object->GetName()) << "@" << p.x << "," << p.y << "," << p.z;
        out.push_back(text.str());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The lines of a text file; every line must end in CR LF.
Strings CrlfLines(const std::string& text)
{
    Strings lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a line without CR LF: " << text.substr(from);
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

// The names of the entries of a folder, sorted.
Strings Entries(const std::string& folder)
{
    Strings names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class MapFileCommandsTest : public ::testing::Test {
protected:
    // The map loader tells the scene manager which map it read.
    static void SetUpTestSuite() { CSceneManager::GetInstance()->WaitForLoaders(); }

    void SetUp() override
    {
        editor_commands_test::UseStoryRoomFolders();
        stage.Load({Define("box", "")}, {Place("a", "box", 1, 0, 2), Place("@marker", "box", 3, 0, 0),
                                         Place("b", "box", 40, 8, 16), Place("c", "box", 700, 0, 300)});
        menu = std::make_unique<CMenuHighEditMapEdit>();
    }

    void TearDown() override
    {
        EXPECT_EQ(host.PendingResponders(), 0u);
        HostFileWriter::FailCommitsForTests(false);
        menu.reset();
        CSceneManager* scene = CSceneManager::GetInstance();
        scene->SetMapFile("");
        scene->SetStageName("");
        CStageManager::GetInstance()->RemoveAll();
    }

    static std::string MapFile() { return Str(CSceneManager::GetInstance()->GetMapFile()); }

    ScriptStage stage;
    std::unique_ptr<CMenuHighEditMapEdit> menu;
    CScriptedDialogHost host;
    ProgramSubfolder folder;
};

TEST_F(MapFileCommandsTest, LoadAndSaveAsGoThroughTheFileDialogWithTheMapFilter)
{
    const std::string loaded = stage.folder.path + "/stage.map";
    ASSERT_EQ(MapFile(), loaded);
    const Strings before = Objects();

    // Cancelled dialogs change nothing and write nothing.
    host.QueueFilePath("");
    menu->LoadMapFile();
    host.QueueFilePath("");
    menu->SaveMapAs();
    EXPECT_EQ(Objects(), before);
    EXPECT_EQ(MapFile(), loaded);
    EXPECT_TRUE(Entries(folder.path).empty());

    const std::string other = folder.path + "/other.map";
    WriteBytes(other, Place("x", "box", 5, 5, 5) + "\r\n" + Place("y", "box", 6, 0, 6) + "\r\n");
    host.QueueFilePath(other);
    menu->LoadMapFile();
    EXPECT_EQ(Objects(), (Strings{"x@5,5,5", "y@6,0,6"}));
    EXPECT_EQ(MapFile(), other);

    const std::string written = folder.path + "/written.map";
    host.QueueFilePath(written);
    menu->SaveMapAs();
    EXPECT_EQ(MapFile(), written);
    host.QueueFilePath(written);
    menu->LoadMapFile();
    EXPECT_EQ(Objects(), (Strings{"x@5,5,5", "y@6,0,6"}));

    struct Wanted {
        bool open;
        std::string initialDir;
        std::string fileName;
        DWORD flags;
    };
    const std::string scenario = ProgramFolderEnvironment::Folder() + "\\story";
    const Wanted wanted[] = {
        {true, scenario, "", OFN_FILEMUSTEXIST},
        // The loaded file is proposed as it is.
        {false, "", loaded, kSaveFlags},
        {true, scenario, "", OFN_FILEMUSTEXIST},
        {false, "", other, kSaveFlags},
        {true, scenario, "", OFN_FILEMUSTEXIST},
    };
    const std::vector<FileDialogRequest>& requests = host.FileRequests();
    ASSERT_EQ(requests.size(), std::size(wanted));
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].open, wanted[i].open);
        EXPECT_EQ(requests[i].filter, kMapFilter);
        EXPECT_EQ(requests[i].initialDir, wanted[i].initialDir);
        EXPECT_EQ(requests[i].fileName, wanted[i].fileName);
        EXPECT_EQ(requests[i].flags, wanted[i].flags);
    }
    EXPECT_TRUE(host.MessageTexts().empty());
}

TEST_F(MapFileCommandsTest, SaveAsWithoutAMapFileProposesTheStagesMapOrNewMapInTheMapFolder)
{
    CStageManager* stages = CStageManager::GetInstance();
    stages->RemoveAll();
    CStage* first = stages->AddStage();
    first->SetType("entrance");
    first->SetFolder("hall");
    first->SetMap("hall.map");
    CStage* second = stages->AddStage();
    second->SetType("hall");
    second->SetFolder("cellar");
    second->SetMap("cellar.map");

    struct Row {
        const char* what;
        const char* stageName;
        const char* fileName;
    };
    // The stage name is looked up among the folders, not the keys.
    const Row rows[] = {
        {"a row whose folder is the stage name", "hall", "hall.map"},
        {"the stage name only a row's key", "entrance", "new_map.map"},
        {"no stage name", "", "new_map.map"},
    };
    const std::string mapFolder = ProgramFolderEnvironment::Folder() + "\\story\\room";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CSceneManager::GetInstance()->SetStageName(row.stageName);
        CSceneManager::GetInstance()->SetMapFile("");
        host.QueueFilePath("");
        menu->SaveMapAs();
        ASSERT_FALSE(host.FileRequests().empty());
        const FileDialogRequest& request = host.FileRequests().back();
        EXPECT_FALSE(request.open);
        EXPECT_EQ(request.filter, kMapFilter);
        EXPECT_EQ(request.flags, kSaveFlags);
        EXPECT_EQ(request.initialDir, mapFolder);
        EXPECT_EQ(request.fileName, row.fileName);
        // Cancelled: no map file is taken on.
        EXPECT_EQ(MapFile(), "");
    }
    EXPECT_EQ(host.FileRequests().size(), std::size(rows));
}

// What a map line keeps of an object, field by field.
std::string Fields(const CObjParts& object)
{
    std::ostringstream text;
    const CDoubleVector p = object.GetStoredPosition();
    const CObjParts::TLineValues& line = object.GetLineValues();
    const CRoomLight& reflect = object.GetReflectLight();
    text << "define=" << Str(object.GetDefineName()) << " at=" << p.x << "," << p.y << "," << p.z
         << " texture=" << Str(object.GetStoredTexture()) << " material=" << Str(object.GetOwnFieldMaterial())
         << " climb=" << object.IsClimbable() << " push=" << object.IsPushable() << " pull=" << object.IsPullable()
         << " posture=" << object.GetPostureX() << "," << object.GetPostureY() << "," << object.GetPostureZ()
         << " translucent=" << line.translucent << " lighting=" << line.stageLighting << " ambient=" << line.ambient.r
         << "," << line.ambient.g << "," << line.ambient.b << " additive=" << line.additive
         << " turn=" << line.visibleRotate[0] << "," << line.visibleRotate[1] << "," << line.visibleRotate[2]
         << " camera=" << object.IsCamera() << " byArea=" << line.arrangeByArea << " reflect=" << line.reflect
         << " light=" << reflect.nStageLighting << "," << reflect.nMode << "," << reflect.nOwnLight << ","
         << reflect.colLight.a << "," << reflect.colLight.r << "," << reflect.colLight.g << "," << reflect.colLight.b
         << "," << reflect.vecDirection.x << "," << reflect.vecDirection.y << "," << reflect.vecDirection.z;
    return text.str();
}

// Every object of the tree as "name: fields", sorted.
Strings ObjectFields()
{
    std::vector<CObjParts*> all;
    CCompositeField::GetInstance()->CollectAllObjects(all);
    Strings out;
    for (const CObjParts* object : all)
        out.push_back(Str(object->GetName()) + ": " + Fields(*object));
    std::sort(out.begin(), out.end());
    return out;
}

// Every object read from the map is written, whatever its name (a leading "@" too) and even
// when its line names no definition; the objects a mission made while the stage ran are not,
// whatever their names. Read back, the objects have the same fields, and a second save writes
// the same bytes.
TEST_F(MapFileCommandsTest, SaveWritesEveryObjectReadFromTheMapAndNoneAMissionMade)
{
    stage.Load({Define("box", "")},
               {Place("a", "box", 1, 0, 2),
                Place("@marker", "box", 3, 0, 0, "[Material], \"mark.dds\", [Posture], 0, 45, 0, "),
                Place("crate", "", 5, 0, 5, "[Material], \"wood.bmp\", [Movable], TRUE, FALSE, [Camera], TRUE, "),
                Place("b", "box", 40, 8, 16), Place("c", "box", 700, 0, 300)});
    const Strings read = ObjectFields();
    ASSERT_EQ(read.size(), 5u);
    ASSERT_TRUE(ExecuteEventLine("<Object>, [TempCreate], \"@made\", \"box\", 8, 0, 8"));
    ASSERT_TRUE(ExecuteEventLine("<Object>, [TempCreate], \"made\", \"box\", 9, 0, 9"));
    CCompositeField* root = CCompositeField::GetInstance();
    ASSERT_NE(root->FindObject("@made"), nullptr);
    ASSERT_NE(root->FindObject("made"), nullptr);

    const std::string first = folder.path + "/first.map";
    CSceneManager::GetInstance()->SetMapFile(first.c_str());
    ASSERT_TRUE(menu->SaveMap());
    const Strings lines = CrlfLines(ReadBytes(first));
    // The map's own order.
    ASSERT_EQ(lines.size(), 5u);
    const char* const starts[] = {"[Profile], \"a\", \"box\", ", "[Profile], \"@marker\", \"box\", ",
                                  "[Profile], \"crate\", \"\", ", "[Profile], \"b\", \"box\", ",
                                  "[Profile], \"c\", \"box\", "};
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << lines[i];
    EXPECT_EQ(MapFile(), first);

    CMapEditor::GetInstance()->LoadMap(first.c_str());
    EXPECT_EQ(ObjectFields(), read);
    const std::string second = folder.path + "/second.map";
    CSceneManager::GetInstance()->SetMapFile(second.c_str());
    ASSERT_TRUE(menu->SaveMap());
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
    EXPECT_EQ(Entries(folder.path), (Strings{"first.map", "second.map"}));
    EXPECT_TRUE(host.MessageTexts().empty());
}

// A saved game keeps no mark of what missions made: brought back by one, an object with a
// map line is the map's whatever its name, and one without, named with a leading "@", is
// taken for a mission's.
TEST_F(MapFileCommandsTest, AfterASavedGameTheMapKeepsItsAtObjectsAndLeavesOutAMissionsOne)
{
    ASSERT_TRUE(ExecuteEventLine("<Object>, [TempCreate], \"@made\", \"box\", 8, 0, 8"));
    CCompositeField* root = CCompositeField::GetInstance();
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        ASSERT_TRUE(root->Serialize(store));
    }
    ScriptStage::Clear();
    CMemFile in(file.Data());
    CArchive load(&in, CArchive::load);
    ASSERT_TRUE(root->Serialize(load));
    ASSERT_NE(root->FindObject("@made"), nullptr);

    const std::string saved = folder.path + "/saved.map";
    CSceneManager::GetInstance()->SetMapFile(saved.c_str());
    ASSERT_TRUE(menu->SaveMap());
    Strings names;
    for (const std::string& line : CrlfLines(ReadBytes(saved)))
        names.push_back(line.substr(0, line.find(", [Position]")));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Strings{"[Profile], \"@marker\", \"box\"", "[Profile], \"a\", \"box\"",
                              "[Profile], \"b\", \"box\"", "[Profile], \"c\", \"box\""}));
}

// A Save As that fails keeps the map file it had: the next Ctrl+S writes the loaded map file,
// not the path that could not be written.
TEST_F(MapFileCommandsTest, ASaveThatCannotBeWrittenSaysSoAndLeavesTheOldFileAndNoTemporary)
{
    const std::string loaded = stage.folder.path + "/stage.map";
    struct Row {
        const char* what;
        bool failCommits;      // every commit fails as on a full disk
        const char* existing;  // the file already there, below the folder
        const char* target;    // the path chosen, below the folder
    };
    const Row rows[] = {
        {"a full disk", true, "stage.map", "stage.map"},
        {"a folder path that is a regular file", false, "plain", "plain/stage.map"},
        {"a folder that does not exist", false, "stage.map", "missing/stage.map"},
    };
    const std::string old = Place("old", "box", 9, 9, 9) + "\r\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ProgramSubfolder where;
        const std::string existing = where.path + "/" + row.existing;
        const std::string target = where.path + "/" + row.target;
        WriteBytes(existing, old);
        const size_t boxes = host.MessageTexts().size();

        HostFileWriter::FailCommitsForTests(row.failCommits);
        host.QueueFilePath(target);
        menu->SaveMapAs();
        HostFileWriter::FailCommitsForTests(false);

        const std::vector<std::string> texts = host.MessageTexts();
        ASSERT_EQ(texts.size(), boxes + 1);
        EXPECT_EQ(texts.back(), "Cannot write " + target + ".");
        EXPECT_EQ(ReadBytes(existing), old);
        EXPECT_EQ(Entries(where.path), (Strings{row.existing}));
        // The tree is as it was.
        EXPECT_EQ(Objects(), (Strings{"@marker@3,0,0", "a@1,0,2", "b@40,8,16", "c@700,0,300"}));

        EXPECT_EQ(MapFile(), loaded);
        std::filesystem::remove(loaded);
        ASSERT_TRUE(menu->SaveMapToCurrentFile());
        EXPECT_EQ(MapFile(), loaded);
        EXPECT_TRUE(std::filesystem::exists(loaded));
        EXPECT_EQ(ReadBytes(existing), old);
        EXPECT_EQ(Entries(where.path), (Strings{row.existing}));
        EXPECT_EQ(host.MessageTexts().size(), boxes + 1);
    }
}

TEST_F(MapFileCommandsTest, NewEmptiesTheTreeToTheDefaultBoundsAndKeepsTheMapFile)
{
    const std::string loaded = stage.folder.path + "/stage.map";
    ASSERT_EQ(MapFile(), loaded);
    CCompositeField* root = CCompositeField::GetInstance();
    root->ResetBounds(CDoubleVector(-8, 0, -8), CDoubleVector(256, 128, 256));
    field_test::Add("p", "box", 1, 0, 1);
    field_test::Add("q", "box", 100, 0, 1);
    ASSERT_EQ(Objects().size(), 2u);

    menu->NewMap();
    EXPECT_TRUE(Objects().empty());
    EXPECT_EQ(root->GetFirstChild(), nullptr);
    EXPECT_EQ(root->GetSecondChild(), nullptr);
    const CDoubleVector origin = root->GetOrigin();
    const CDoubleVector size = root->GetSize();
    EXPECT_EQ(origin.x, 0.0);
    EXPECT_EQ(origin.y, 0.0);
    EXPECT_EQ(origin.z, 0.0);
    EXPECT_EQ(size.x, 1024.0);
    EXPECT_EQ(size.y, 1024.0);
    EXPECT_EQ(size.z, 1024.0);
    EXPECT_EQ(MapFile(), loaded);

    // Save As still proposes the loaded file, and Save writes the empty map over it.
    host.QueueFilePath("");
    menu->SaveMapAs();
    ASSERT_EQ(host.FileRequests().size(), 1u);
    EXPECT_EQ(host.FileRequests()[0].fileName, loaded);
    ASSERT_FALSE(ReadBytes(loaded).empty());
    menu->SaveMap();
    EXPECT_TRUE(std::filesystem::exists(loaded));
    EXPECT_EQ(ReadBytes(loaded), "");
    EXPECT_TRUE(host.MessageTexts().empty());
}

TEST_F(MapFileCommandsTest, InfoShowsTheFoldersAndTheMapFileInOneInformationBox)
{
    CSceneManager::GetInstance()->SetMapFile("D:\\game\\story\\room\\stage.map");
    menu->ShowInfo();
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    const CScriptedDialogHost::MessageBoxCall& box = host.MessageBoxes()[0];
    EXPECT_EQ(box.text, "Folder : story / room\nMapFile: D:\\game\\story\\room\\stage.map");
    EXPECT_EQ(box.type & MB_ICONMASK, MB_ICONINFORMATION);
    EXPECT_EQ(box.type & 0x0Fu, static_cast<UINT>(MB_OK));
}

}  // namespace
