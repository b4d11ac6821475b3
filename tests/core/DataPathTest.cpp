#include "core/DataPath.h"

#include "core/CDataFolders.h"
#include "platform/fs/HostPath.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One program folder per test program: the program folder is cached on first use.
// Content lives one level down, so a name that climbs out of the program folder has a
// real file to reach.
const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment("program"));
const std::string& g_exe = ProgramFolderEnvironment::Folder();

// Creates a file below the program folder; `relative` uses "/" and host bytes.
void TouchProgramFile(const std::string& relative)
{
    Touch(g_exe + "/" + relative);
    HostPath::InvalidateCache();
}

// What the resolver answers for a file found at `relative` (Windows form).
std::string Expected(const std::string& relative)
{
    return relative.empty() ? std::string() : g_exe + "\\" + relative;
}

class DataPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Refused names are reported to the sink; the tests that read the reports set their own.
        SetMessageLineSink([](const char*) {});
        ASSERT_FALSE(g_exe.empty());
        ASSERT_EQ(std::string(GetExeFolder().View()), g_exe);
        // Empty the program folder and whatever a test put beside it.
        std::error_code ignored;
        const fs::path exe(g_exe);
        for (const fs::directory_entry& entry : fs::directory_iterator(exe.parent_path())) {
            if (entry.path() != exe) {
                fs::remove_all(entry.path(), ignored);
            }
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(exe)) {
            fs::remove_all(entry.path(), ignored);
        }
        HostPath::InvalidateCache();
        CDataFolders* folders = CDataFolders::GetInstance();
        folders->SetScenarioFolder("scen");
        folders->SetMapFolder("stage1");
        folders->SetModFolder("");
    }
    void TearDown() override
    {
        SetMessageLineSink(nullptr);
        CDataFolders* folders = CDataFolders::GetInstance();
        folders->SetScenarioFolder("");
        folders->SetMapFolder("!");
        folders->SetModFolder("");
    }
};

}  // namespace

TEST_F(DataPathTest, SearchesMapRootAndCommonFoldersOfEachRootInOrder)
{
    const std::string modMap = "mymod/stage1/texture/a.bmp";
    const std::string modRoot = "mymod/texture/a.bmp";
    const std::string scenMap = "scen/stage1/texture/a.bmp";
    const std::string scenRoot = "scen/texture/a.bmp";
    const std::string common = "__common/texture/a.bmp";
    const std::string programRoot = "texture/a.bmp";  // the program folder is no data root

    struct Case {
        bool mod;
        std::vector<std::string> files;
        BOOL searchMap;
        BOOL searchRoot;
        std::string expected;  // Windows form below the program folder; "" for none
    };
    const Case cases[] = {
        // No MOD: scenario map folder, scenario kind folder, common kind folder.
        {false, {scenMap}, TRUE, TRUE, "scen\\stage1\\texture\\a.bmp"},
        {false, {scenMap}, TRUE, FALSE, "scen\\stage1\\texture\\a.bmp"},
        {false, {scenMap}, FALSE, TRUE, ""},
        {false, {scenRoot}, TRUE, TRUE, "scen\\texture\\a.bmp"},
        {false, {scenRoot}, FALSE, TRUE, "scen\\texture\\a.bmp"},
        {false, {scenRoot}, TRUE, FALSE, ""},
        {false, {common}, TRUE, TRUE, "__common\\texture\\a.bmp"},
        {false, {common}, FALSE, TRUE, "__common\\texture\\a.bmp"},
        {false, {common}, TRUE, FALSE, ""},
        {false, {scenMap, scenRoot, common}, FALSE, FALSE, ""},
        {false, {modMap, modRoot}, TRUE, TRUE, ""},  // MOD folder not in use
        {false, {programRoot}, TRUE, TRUE, ""},
        {false, {scenMap, scenRoot, common}, TRUE, TRUE, "scen\\stage1\\texture\\a.bmp"},
        {false, {scenRoot, common}, TRUE, TRUE, "scen\\texture\\a.bmp"},
        // With a MOD: its map and kind folders, common, then the scenario's.
        {true, {modMap}, TRUE, TRUE, "mymod\\stage1\\texture\\a.bmp"},
        {true, {modMap}, FALSE, TRUE, ""},
        {true, {modRoot}, TRUE, TRUE, "mymod\\texture\\a.bmp"},
        {true, {modRoot}, TRUE, FALSE, ""},
        {true, {common}, TRUE, TRUE, "__common\\texture\\a.bmp"},
        {true, {scenMap}, TRUE, TRUE, "scen\\stage1\\texture\\a.bmp"},
        {true, {scenMap}, TRUE, FALSE, "scen\\stage1\\texture\\a.bmp"},
        {true, {scenRoot}, TRUE, TRUE, "scen\\texture\\a.bmp"},
        {true, {scenRoot}, TRUE, FALSE, ""},
        {true, {modMap, scenMap}, TRUE, TRUE, "mymod\\stage1\\texture\\a.bmp"},
        {true, {modMap, scenMap}, FALSE, TRUE, ""},
        {true, {scenMap, common}, TRUE, TRUE, "__common\\texture\\a.bmp"},
        {true, {scenRoot, common}, TRUE, TRUE, "__common\\texture\\a.bmp"},
        {true, {modRoot, common}, TRUE, TRUE, "mymod\\texture\\a.bmp"},
        {true, {scenMap, modRoot}, FALSE, TRUE, "mymod\\texture\\a.bmp"},
    };
    for (const Case& c : cases) {
        SetUp();
        CDataFolders::GetInstance()->SetModFolder(c.mod ? "mymod" : "");
        std::string files;
        for (const std::string& file : c.files) {
            TouchProgramFile(file);
            files += file + " ";
        }
        const CString found = ResolveDataPath("a.bmp", "texture", c.searchMap, c.searchRoot);
        EXPECT_EQ(std::string(found.View()), Expected(c.expected))
            << (c.mod ? "MOD, " : "no MOD, ") << "files " << files << "flags " << c.searchMap
            << "," << c.searchRoot;
    }
}

TEST_F(DataPathTest, ShortFormsUseTheirKindFolderAndSearchEverywhere)
{
    struct Case {
        CString (*resolve)(const char*);
        const char* kind;
    };
    const Case cases[] = {
        {ResolveTexturePath, "texture"}, {ResolveSoundPath, "sound"},
        {ResolveModelPath, "model"},     {ResolveEffectPath, "effect"},
        {ResolveAnimationPath, "animation"}, {ResolveDemoPath, "demo"},
    };
    for (const Case& c : cases) {
        SetUp();
        TouchProgramFile(std::string("scen/stage1/") + c.kind + "/f.dat");
        EXPECT_EQ(std::string(c.resolve("f.dat").View()),
                  Expected(std::string("scen\\stage1\\") + c.kind + "\\f.dat"))
            << c.kind;
        SetUp();
        TouchProgramFile(std::string("__common/") + c.kind + "/f.dat");
        EXPECT_EQ(std::string(c.resolve("f.dat").View()),
                  Expected(std::string("__common\\") + c.kind + "\\f.dat"))
            << c.kind;
        SetUp();
        TouchProgramFile("scen/texture/f.dat");
        if (std::string(c.kind) != "texture") {
            EXPECT_EQ(c.resolve("f.dat"), "") << c.kind << " does not look in texture";
        }
    }

    // Root data files sit directly in the folders, and so do demo scripts as a fallback.
    SetUp();
    TouchProgramFile("scen/stage1/items.txt");
    TouchProgramFile("scen/items.txt");
    EXPECT_EQ(std::string(ResolveRootDataPath("items.txt").View()),
              Expected("scen\\stage1\\items.txt"));
    EXPECT_EQ(std::string(ResolveDemoPath("items.txt").View()),
              Expected("scen\\stage1\\items.txt"));
    TouchProgramFile("scen/demo/items.txt");
    EXPECT_EQ(std::string(ResolveDemoPath("items.txt").View()), Expected("scen\\demo\\items.txt"));
    EXPECT_EQ(ResolveDemoPath("missing.txt"), "");

    SetUp();
    TouchProgramFile("__common/modelz.txt");
    EXPECT_EQ(std::string(ResolveDataPath("modelz.txt", nullptr, FALSE, TRUE).View()),
              Expected("__common\\modelz.txt"));
}

TEST_F(DataPathTest, NamesThatLeaveTheDataRootsOrHoldWildcardsAreNotFound)
{
    // Each of these really exists when the name is taken literally.
    TouchProgramFile("scen/texture/real.bmp");
    TouchProgramFile("../secret.bmp");
    TouchProgramFile("secret.bmp");
    TouchProgramFile("scen/texture/*.bmp");
    TouchProgramFile("scen/texture/re?l.bmp");
    ASSERT_TRUE(FileExists((g_exe + "\\scen\\texture\\..\\..\\secret.bmp").c_str()));
    ASSERT_TRUE(std::filesystem::exists(g_exe + "/../secret.bmp"));
    // The path layer itself finds nothing outside the program folder.
    EXPECT_FALSE(FileExists((g_exe + "\\scen\\texture\\..\\..\\..\\secret.bmp").c_str()));
    ASSERT_TRUE(FileExists((g_exe + "\\scen\\texture\\*.bmp").c_str()));
    ASSERT_TRUE(FileExists((g_exe + "/secret.bmp").c_str()));

    const std::string absolute = g_exe + "/secret.bmp";
    for (const char* name : {"..\\..\\secret.bmp", "..\\..\\..\\secret.bmp",
                             "x\\..\\..\\..\\secret.bmp", "../../secret.bmp", "*.bmp", "re?l.bmp",
                             "*", absolute.c_str(), "/etc/passwd", "\\etc\\passwd",
                             "C:\\secret.bmp", "C:secret.bmp", ""}) {
        EXPECT_EQ(ResolveTexturePath(name), "") << "[" << name << "]";
    }
    EXPECT_EQ(ResolveTexturePath(nullptr), "");
    // A name no file system holds is refused as well, and a name of the longest length is not.
    EXPECT_FALSE(IsDataNameSafe((std::string(256, 'x') + "\\real.bmp").c_str()));
    EXPECT_TRUE(IsDataNameSafe((std::string(255, 'x') + "\\real.bmp").c_str()));
    EXPECT_NE(ResolveTexturePath("real.bmp"), "");
    EXPECT_FALSE(FileExists((g_exe + "\\scen\\texture\\*.dds").c_str())) << "no pattern match";
}

TEST_F(DataPathTest, FoldersThatLeaveTheProgramFolderAreNotSearched)
{
    // "..\\texture" from the map folder would reach the program folder's own texture folder.
    TouchProgramFile("texture/a.bmp");
    TouchProgramFile("__common/texture/b.bmp");
    TouchProgramFile("scen/readme.txt");
    ASSERT_TRUE(FileExists((g_exe + "\\scen\\..\\texture\\a.bmp").c_str()));
    CDataFolders::GetInstance()->SetMapFolder("..");
    EXPECT_EQ(ResolveTexturePath("a.bmp"), "");
    EXPECT_EQ(std::string(ResolveTexturePath("b.bmp").View()),
              Expected("__common\\texture\\b.bmp")) << "the other steps still run";

    CDataFolders::GetInstance()->SetMapFolder("stage1");
    CDataFolders::GetInstance()->SetModFolder("..");
    TouchProgramFile("../texture/c.bmp");
    ASSERT_TRUE(std::filesystem::exists(g_exe + "/../texture/c.bmp"));
    EXPECT_FALSE(FileExists((g_exe + "\\..\\texture\\c.bmp").c_str()));
    EXPECT_EQ(ResolveTexturePath("c.bmp"), "");
    CDataFolders::GetInstance()->SetModFolder("");
    CDataFolders::GetInstance()->SetScenarioFolder("..");
    EXPECT_EQ(ResolveTexturePath("c.bmp"), "");
}

TEST_F(DataPathTest, EachRefusedNameOrFolderIsNamedInOneMessageLine)
{
    // Each case refuses a text no other test uses: a text is named the first time only.
    TouchProgramFile("scen/texture/a.bmp");
    TouchProgramFile("scen/sound/b.wav");
    TouchProgramFile("scen/stage.map");
    struct Case {
        const char* what;
        const char* mod;
        const char* scenario;
        const char* map;
        const char* name;   // looked up besides a.bmp, b.wav and stage.map
        const char* line;
        bool othersFound;   // whether the files of the scenario root are still found
    };
    const Case cases[] = {
        {"a stage folder climbing out", "", "scen", "..\\..\\outside", "x.bmp",
         "Invalid stage folder : ..\\..\\outside", true},
        {"an absolute stage folder", "", "scen", "/srv/stage", "x.bmp", "Invalid stage folder : /srv/stage", true},
        {"a scenario folder on a drive", "", "C:\\games", "stage1", "x.bmp", "Invalid scenario folder : C:\\games",
         false},
        {"a MOD folder climbing out", "..\\mods", "scen", "stage1", "x.bmp", "Invalid MOD folder : ..\\mods", true},
        {"a file name climbing out", "", "scen", "stage1", "..\\..\\..\\outside.bmp",
         "Invalid file name : ..\\..\\..\\outside.bmp", true},
        {"a file name with a wildcard", "", "scen", "stage1", "sky?.dds", "Invalid file name : sky?.dds", true},
    };
    CDataFolders* folders = CDataFolders::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folders->SetModFolder(c.mod);
        folders->SetScenarioFolder(c.scenario);
        folders->SetMapFolder(c.map);
        // The refused text comes up in every lookup, as it does for every file of a stage and
        // for a missing texture in every frame: the sink names it each time (the game's
        // message lines show it once a stage).
        std::vector<std::string> seen;
        SetMessageLineSink([&seen](const char* line) { seen.emplace_back(line); });
        for (int round = 0; round < 3; ++round) {
            EXPECT_EQ(ResolveTexturePath(c.name), "");
            EXPECT_EQ(ResolveTexturePath("a.bmp") != "", c.othersFound);
            EXPECT_EQ(ResolveSoundPath("b.wav") != "", c.othersFound);
            EXPECT_EQ(ResolveRootDataPath("stage.map") != "", c.othersFound);
        }
        SetMessageLineSink([](const char*) {});
        ASSERT_FALSE(seen.empty());
        for (const std::string& line : seen)
            EXPECT_EQ(line, c.line);
    }
    // Lookups that refuse nothing add no line.
    folders->SetModFolder("");
    folders->SetScenarioFolder("scen");
    folders->SetMapFolder("stage1");
    std::vector<std::string> seen;
    SetMessageLineSink([&seen](const char* line) { seen.emplace_back(line); });
    EXPECT_EQ(ResolveTexturePath("missing.bmp"), "");
    EXPECT_NE(ResolveTexturePath("a.bmp"), "");
    SetMessageLineSink([](const char*) {});
    EXPECT_TRUE(seen.empty());
}

TEST_F(DataPathTest, FindsNamesRegardlessOfCaseAndShiftJisNames)
{
    struct Case {
        const char* onDisk;
        const char* scenario;
        const char* map;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"scen/stage1/texture/Tex.BMP", "scen", "stage1", "tex.bmp", "scen\\stage1\\texture\\tex.bmp"},
        {"Scen/STAGE1/Texture/Tex.BMP", "sCEN", "Stage1", "TEX.bmp", "sCEN\\Stage1\\texture\\TEX.bmp"},
        {"SCEN/TEXTURE/a.bmp", "scen", "stage1", "A.BMP", "scen\\texture\\A.BMP"},
        {"__COMMON/Texture/c.bmp", "scen", "stage1", "C.bmp", "__common\\texture\\C.bmp"},
        // Shift-JIS names whose trail bytes are 0x5C, stored on disk as Shift-JIS...
        {"scen/\x83\x5C/texture/\x95\x5C\x8E\xA6.bmp", "scen", "ソ", "表示.bmp",
         "scen\\ソ\\texture\\表示.bmp"},
        // ...or as UTF-8.
        {reinterpret_cast<const char*>(u8"scen/ソ/texture/表示.bmp"), "scen", "ソ", "表示.bmp",
         "scen\\ソ\\texture\\表示.bmp"},
        {reinterpret_cast<const char*>(u8"scen/texture/表示.BMP"), "scen", "ソ", "表示.bmp",
         "scen\\texture\\表示.bmp"},
    };
    for (const Case& c : cases) {
        SetUp();
        TouchProgramFile(c.onDisk);
        CDataFolders::GetInstance()->SetScenarioFolder(c.scenario);
        CDataFolders::GetInstance()->SetMapFolder(c.map);
        const CString found = ResolveTexturePath(c.name);
        EXPECT_EQ(std::string(found.View()), Expected(c.expected)) << c.onDisk;
        EXPECT_EQ(HostPath::Find(found.View()), g_exe + "/" + c.onDisk) << c.onDisk;
    }
}

TEST(DataPathNames, ExtensionAndBaseName)
{
    struct Case {
        const char* path;
        const char* extension;
        const char* base;
    };
    const Case cases[] = {
        {"C:\\game\\scen\\tex.bmp", "bmp", "tex"},
        {"tex.bmp", "bmp", "tex"},
        {"archive.tar.gz", "gz", "archive.tar"},
        {".bmp", "bmp", ""},
        {"noext", "noext", "noext"},
        {"C:\\a.dir\\file", "dir\\file", "file"},
        {"/home/user/Sound.WAV", "WAV", "Sound"},
        {"", "", ""},
        // 0x5C trail bytes are not separators.
        {"C:\\ソ\\表示.bmp", "bmp", "表示"},
        {"表示.dds", "dds", "表示"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetFileExtension(c.path), c.extension) << "[" << c.path << "]";
        EXPECT_EQ(GetFileBaseName(c.path), c.base) << "[" << c.path << "]";
    }
    EXPECT_EQ(GetLongPath("C:\\PROGRA~1\\x"), "C:\\PROGRA~1\\x");
}

TEST(DataPathMessageLines, LinesAddedBeforeASinkIsSetReachItOnceAndInOrder)
{
    std::vector<std::string> seen;
    SetMessageLineSink(nullptr);
    AddMessageOnce("Waiting first : %s", "a");
    AddMessageOnce("Waiting second : %s", "b");
    AddMessageOnce("Waiting first : %s", "a");
    SetMessageLineSink([&seen](const char* line) { seen.emplace_back(line); });
    AddMessageOnce("Reported : %s", "c");
    EXPECT_EQ(seen, (std::vector<std::string>{"Waiting first : a", "Waiting second : b", "Reported : c"}));
    SetMessageLineSink(nullptr);
}
