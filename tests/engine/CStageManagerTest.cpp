// The stage table: reading scenario.txt (header forms, stage rows, malformed lines), the
// lookups the scene manager, map editor and scenario editor use, the saved-game record,
// and the bundled sample scenario read through the real data roots.

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "platform/fs/HostPath.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const auto* const g_programFolder =
    ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string Str(const CString& text)
{
    return std::string(text.View());
}

// Loads `bytes` as a scenario.txt of its own into `manager`.
BOOL LoadBytes(CStageManager& manager, const std::string& bytes)
{
    TempFolder folder;
    const std::string path = folder.path + "/scenario.txt";
    WriteBytes(path, bytes);
    return manager.LoadFile(path.c_str());
}

// The twelve fields of a row in the order of a stage line.
std::vector<std::string> LineFields(const CStage& stage)
{
    return {Str(stage.GetType()),          Str(stage.GetName()),
            Str(stage.GetLoadingImage()),  Str(stage.GetFolder()),
            Str(stage.GetObjDefineScenario()), Str(stage.GetObjDefineMap()),
            Str(stage.GetMap()),           Str(stage.GetMissionScenario()),
            Str(stage.GetMissionMap()),    Str(stage.GetFieldMaterial()),
            Str(stage.GetMenuDefine()),    Str(stage.GetMenuWallPaper())};
}

const std::vector<std::string> kDefaultFields = {
    "", "", "splash.bmp", "", "obj_define.txt", "obj_define.txt", "stage.map",
    "stage.mapmission", "stage.mapmission", "fieldmaterial.txt", "", ""};

const char* const kFullRow =
    "\"s1\", \"Stage, one\", \"load1.bmp\", \"map1\", \"sdef.txt\", \"mdef.txt\", \"a.map\", "
    "\"scen.mapmission\", \"map.mapmission\", \"fm.txt\", \"menu.txt\", \"wall.bmp\"";

struct TableCase {
    const char* what;
    std::string bytes;
    std::string title;
    std::string startKey;
    std::string icon;                         // the icon before the load is "old.ico"
    std::vector<std::vector<std::string>> rows;  // the twelve line fields of each row
};

TEST(CStageManagerTest, ReadsHeaderAndRowsOfScenarioText)
{
    const std::vector<TableCase> cases = {
        {"four-field header sets all three values and adds no row",
         "\"__scenario\", \"Title\", \"s1\", \"icon.ico\"\r\n", "Title", "s1", "icon.ico", {}},
        {"three-field header, as older editors wrote it, keeps title and key but names no icon",
         "\"__scenario\", \"Title\", \"s1\"\r\n", "Title", "s1", "", {}},
        {"a longer header takes its first four fields",
         "__scenario, Title, s1, icon.ico, extra, more\n", "Title", "s1", "icon.ico", {}},
        {"a two-field header is dropped whole: no title and no row",
         "\"__scenario\", \"Title\"\r\n", "", "", "old.ico", {}},
        {"a twelve-field line: third field is the loading image, fourth the folder; quoted "
         "commas stay in their field",
         std::string(kFullRow) + "\r\n", "", "", "old.ico",
         {{"s1", "Stage, one", "load1.bmp", "map1", "sdef.txt", "mdef.txt", "a.map",
           "scen.mapmission", "map.mapmission", "fm.txt", "menu.txt", "wall.bmp"}}},
        {"eleven and thirteen fields still make rows, with every default",
         "a, b, c, d, e, f, g, h, i, j, k\r\na, b, c, d, e, f, g, h, i, j, k, l, m\r\n", "", "",
         "old.ico", {kDefaultFields, kDefaultFields}},
        {"comments and blank lines are skipped; LF and CRLF lines both read; Shift-JIS "
         "bytes (a trailing 0x5C) pass untouched",
         "// stage table\r\n\r\n   \r\n  // indented comment\n"
         "\"__scenario\", \"表示ソフト\", \"s2\", \"\"\r\n\r\n"
         "s2, 表, splash2.bmp, m2, o, o, s.map, sm, mm, f, , \"\"\n",
         "表示ソフト", "s2", "",
         {{"s2", "表", "splash2.bmp", "m2", "o", "o", "s.map", "sm", "mm", "f", "", ""}}},
    };

    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.what);
        CStageManager manager;
        manager.SetIconFile("old.ico");
        ASSERT_TRUE(LoadBytes(manager, c.bytes));
        EXPECT_EQ(Str(manager.GetTitle()), c.title);
        EXPECT_EQ(Str(manager.GetStartStageKey()), c.startKey);
        EXPECT_EQ(Str(manager.GetIconFile()), c.icon);
        ASSERT_EQ(manager.GetStageCount(), static_cast<int>(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(LineFields(*manager.GetStage(static_cast<int>(i))), c.rows[i]) << "row " << i;
            EXPECT_EQ(Str(manager.GetStage(static_cast<int>(i))->GetSaveFile()), "");
        }
    }
}

// A damaged table is named in one line saying what is wrong; a table cut short names its cut
// line. What is read of it stays as it was.
TEST(CStageManagerTest, ADamagedTableIsNamedInOneLine)
{
    const std::string header = "\"__scenario\", \"Title\", \"s1\", \"icon.ico\"\r\n";
    const std::string good = header + kFullRow + "\r\n" + kFullRow + "\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : good) {
        utf16 += c;
        utf16 += '\0';
    }
    const std::string full(kFullRow);
    struct Case {
        const char* what;
        std::string bytes;
        int rows;  // -1: not checked
        std::vector<std::string> lines;  // one ending " : " only starts its line
    };
    const std::vector<Case> cases = {
        {"a good table", "// stages\r\n\r\n" + good, 2, {}},
        {"its last line cut", good + full.substr(0, full.size() / 2), 3,
         {"Scenario line not usable : scenario.txt line 4 : 7 fields, not 12"}},
        // Its only line of no use: the table as a whole.
        {"cut in the header", header.substr(0, 20), 0, {"Scenario table not usable : scenario.txt : 1 of 1 lines"}},
        {"a short header", header.substr(0, 20) + "\r\n" + kFullRow + "\r\n" + kFullRow + "\r\n", 2,
         {"Scenario line not usable : scenario.txt line 1 : 2 fields, not 3 or 4"}},
        {"UTF-8", header + "s2, \xE3\x81\xAF, splash2.bmp, m2, o, o, s.map, sm, mm, f, , \"\"\r\n", 1,
         {"Scenario table not Shift-JIS : scenario.txt : UTF-8"}},
        {"UTF-16", utf16, -1, {"Scenario table not Shift-JIS : scenario.txt : UTF-16"}},
        {"random bytes", NoiseBytes(4000, 2026), -1, {"Scenario table not usable : scenario.txt : "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGeneral::GetInstance()->ForgetReportedOnce();
        AddedMessageLines added;
        CStageManager manager;
        ASSERT_TRUE(LoadBytes(manager, c.bytes));
        if (c.rows >= 0)
            EXPECT_EQ(manager.GetStageCount(), c.rows);
        ASSERT_EQ(added.Lines().size(), c.lines.size()) << (added.Count() ? added.Lines()[0] : "");
        for (size_t i = 0; i < c.lines.size(); ++i) {
            if (c.lines[i].back() == ' ')
                EXPECT_EQ(added.Lines()[i].rfind(c.lines[i], 0), 0u) << added.Lines()[i];
            else
                EXPECT_EQ(added.Lines()[i], c.lines[i]);
        }
    }
    // The rows before the cut read as they did.
    CStageManager manager;
    ASSERT_TRUE(LoadBytes(manager, good + full.substr(0, full.size() / 2)));
    EXPECT_EQ(Str(manager.GetStartStageKey()), "s1");
    EXPECT_NE(manager.FindStage("s1", 0), nullptr);
}

TEST(CStageManagerTest, ReloadReplacesTheTableButKeepsTheIcon)
{
    CStageManager manager;
    ASSERT_TRUE(LoadBytes(manager, "__scenario, Old, s1, icon.ico\r\n" + std::string(kFullRow) + "\r\n"));
    ASSERT_EQ(manager.GetStageCount(), 1);

    // A file without a header: no title or key survive from before, the icon does.
    ASSERT_TRUE(LoadBytes(manager, "x, y\r\n"));
    EXPECT_EQ(Str(manager.GetTitle()), "");
    EXPECT_EQ(Str(manager.GetStartStageKey()), "");
    EXPECT_EQ(Str(manager.GetIconFile()), "icon.ico");
    ASSERT_EQ(manager.GetStageCount(), 1);
    EXPECT_EQ(LineFields(*manager.GetStage(0)), kDefaultFields);

    // A file that cannot be read empties the table.
    EXPECT_FALSE(manager.LoadFile("/nonexistent/scenario.txt"));
    EXPECT_EQ(manager.GetStageCount(), 0);
    EXPECT_EQ(Str(manager.GetTitle()), "");
}

TEST(CStageManagerTest, FindsRowsByKeyOccurrenceAndFolder)
{
    CStageManager manager;
    ASSERT_TRUE(LoadBytes(manager,
                          "__scenario, T, room\r\n"
                          "room, first, i.bmp, f1, o, o, m, s, s, f, , w\r\n"
                          "hall, other, i.bmp, shared, o, o, m, s, s, f, , w\r\n"
                          "room, second, i.bmp, shared, o, o, m, s, s, f, , w\r\n"
                          "bad line\r\n"));
    ASSERT_EQ(manager.GetStageCount(), 4);

    struct Lookup {
        const char* key;
        int n;
        const char* name;  // null: none
    };
    const Lookup lookups[] = {
        {"room", 0, "first"}, {"room", 1, "second"}, {"room", 2, nullptr},
        {"room", -1, nullptr}, {"ROOM", 0, nullptr},  {"hall", 0, "other"},
        // The malformed row's empty key is not a key to find.
        {"", 0, nullptr},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(std::string(l.key) + " #" + std::to_string(l.n));
        const CStage* stage = manager.FindStage(l.key, l.n);
        if (l.name == nullptr) {
            EXPECT_EQ(stage, nullptr);
        } else {
            ASSERT_NE(stage, nullptr);
            EXPECT_EQ(Str(stage->GetName()), l.name);
        }
    }

    ASSERT_NE(manager.FindStageByFolder("shared"), nullptr);
    EXPECT_EQ(Str(manager.FindStageByFolder("shared")->GetName()), "other");
    EXPECT_EQ(manager.FindStageByFolder("f1"), manager.FindStage("room", 0));
    EXPECT_EQ(manager.FindStageByFolder("SHARED"), nullptr);
    EXPECT_EQ(manager.FindStageByFolder(""), nullptr);  // the malformed row has no folder
    EXPECT_EQ(manager.GetStage(4), nullptr);
    EXPECT_EQ(manager.GetStage(-1), nullptr);
}

// The scenario editor adds rows one by one and fills each after adding the next.
TEST(CStageManagerTest, AddedRowsStayValidAndRebuildFromScratch)
{
    CStageManager manager;
    ASSERT_TRUE(LoadBytes(manager, "__scenario, T, a\r\n" + std::string(kFullRow) + "\r\n"));
    manager.RemoveAllStages();
    EXPECT_EQ(manager.GetStageCount(), 0);
    EXPECT_EQ(Str(manager.GetTitle()), "T");

    std::vector<CStage*> rows;
    for (int i = 0; i < 100; ++i)
        rows.push_back(manager.AddStage());
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(LineFields(*rows[static_cast<size_t>(i)]), kDefaultFields);
        rows[static_cast<size_t>(i)]->SetType(("k" + std::to_string(i)).c_str());
    }
    ASSERT_EQ(manager.GetStageCount(), 100);
    EXPECT_EQ(manager.FindStage("k0", 0), rows[0]);
    EXPECT_EQ(manager.FindStage("k99", 0), rows[99]);
}

// What the editor writes reads back field for field, quoted commas and Shift-JIS included.
TEST(CStageManagerTest, WrittenLinesReadBack)
{
    CStageManager written;
    written.SetTitle("タイトル, 二");
    written.SetStartStageKey("start");
    written.SetIconFile("app.ico");
    CStage* first = written.AddStage();
    ASSERT_TRUE(first->ParseLine(kFullRow));
    CStage* second = written.AddStage();
    second->SetType("start");
    second->SetName("表, ソ");
    second->SetFolder("f2");
    second->SetMenuDefine("menu.txt");

    std::string bytes = Str(written.FormatHeaderLine()) + "\r\n\r\n";
    for (int i = 0; i < written.GetStageCount(); ++i)
        bytes += Str(written.GetStage(i)->FormatLine()) + "\r\n";

    CStageManager read;
    ASSERT_TRUE(LoadBytes(read, bytes));
    EXPECT_EQ(Str(read.GetTitle()), "タイトル, 二");
    EXPECT_EQ(Str(read.GetStartStageKey()), "start");
    EXPECT_EQ(Str(read.GetIconFile()), "app.ico");
    ASSERT_EQ(read.GetStageCount(), 2);
    EXPECT_EQ(LineFields(*read.GetStage(0)), LineFields(*first));
    EXPECT_EQ(LineFields(*read.GetStage(1)), LineFields(*second));
}

TEST(CStageManagerTest, SavedGameRecordRoundTripsWithoutTheIcon)
{
    CStageManager saved;
    ASSERT_TRUE(LoadBytes(saved, "__scenario, Title, s1, icon.ico\r\n" + std::string(kFullRow) +
                                     "\r\nbad\r\n"));
    saved.GetStage(0)->SetSaveFile("__SaveSlot03.sav");

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(saved.Serialize(ar));
        ar.Close();
    }
    const std::vector<BYTE> bytes = file.Data();

    CStageManager loaded;
    loaded.SetIconFile("kept.ico");
    loaded.AddStage()->SetType("stale");
    {
        CMemFile in(bytes);
        CArchive ar(&in, CArchive::load);
        ASSERT_TRUE(loaded.Serialize(ar));
    }
    EXPECT_EQ(Str(loaded.GetTitle()), "Title");
    EXPECT_EQ(Str(loaded.GetStartStageKey()), "s1");
    EXPECT_EQ(Str(loaded.GetIconFile()), "kept.ico");
    ASSERT_EQ(loaded.GetStageCount(), 2);
    EXPECT_EQ(LineFields(*loaded.GetStage(0)), LineFields(*saved.GetStage(0)));
    EXPECT_EQ(Str(loaded.GetStage(0)->GetSaveFile()), "__SaveSlot03.sav");
    EXPECT_EQ(LineFields(*loaded.GetStage(1)), kDefaultFields);

    // A cut record or a count no record can hold fails and leaves the table alone.
    std::vector<BYTE> huge = bytes;
    const size_t countAt = 1 + 5 + 1 + 2;  // after the two strings "Title" and "s1"
    huge[countAt + 3] = 0x7F;
    const std::vector<std::vector<BYTE>> broken = {
        std::vector<BYTE>(bytes.begin(), bytes.end() - 3), huge};
    for (const std::vector<BYTE>& record : broken) {
        CStageManager target;
        target.SetTitle("before");
        target.AddStage()->SetType("keep");
        CMemFile in(record);
        CArchive ar(&in, CArchive::load);
        EXPECT_FALSE(target.Serialize(ar));
        EXPECT_EQ(Str(target.GetTitle()), "before");
        ASSERT_EQ(target.GetStageCount(), 1);
        EXPECT_EQ(Str(target.GetStage(0)->GetType()), "keep");
    }
}

// scenario.txt is looked up in the data roots: the MOD folder first, then the scenario.
TEST(CStageManagerTest, LoadFindsScenarioTextInTheDataRoots)
{
    const std::string& exe = ProgramFolderEnvironment::Folder();
    Touch(exe + "/roots-scen/scenario.txt", "__scenario, Scenario, s\r\n");
    Touch(exe + "/roots-mod/scenario.txt", "__scenario, Mod, m\r\n");
    HostPath::InvalidateCache();
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("roots-scen");
    general->SetMapFolder("");

    CStageManager manager;
    general->SetModFolder("roots-mod");
    EXPECT_TRUE(manager.Load());
    EXPECT_EQ(Str(manager.GetTitle()), "Mod");
    general->SetModFolder("");
    EXPECT_TRUE(manager.Load());
    EXPECT_EQ(Str(manager.GetTitle()), "Scenario");

    // No scenario.txt anywhere: an empty table, no stage to start.
    general->SetScenarioFolder("roots-missing");
    EXPECT_FALSE(manager.Load());
    EXPECT_EQ(Str(manager.GetTitle()), "");
    EXPECT_EQ(manager.GetStageCount(), 0);
    EXPECT_EQ(manager.FindStage("s", 0), nullptr);
}

// The sample scenario shipped in data/ is read the way the game reads it: from a program
// folder holding a copy, through the data roots.
class SampleScenarioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string& exe = ProgramFolderEnvironment::Folder();
        const fs::path source = fs::path(TARVIN_FIXTURES) / ".." / ".." / "data" / "sample";
        ASSERT_TRUE(fs::is_directory(source)) << source;
        std::error_code error;
        fs::remove_all(exe + "/sample", error);
        fs::copy(source, exe + "/sample", fs::copy_options::recursive, error);
        ASSERT_FALSE(error) << error.message();
        HostPath::InvalidateCache();
        CGeneral* general = CGeneral::GetInstance();
        general->SetModFolder("");
        general->SetScenarioFolder("sample");
        general->SetMapFolder("");
        ASSERT_TRUE(m_stages.Load());
    }

    static std::vector<std::string> Names(const CMissionManager& manager)
    {
        std::vector<std::string> names;
        for (int i = 0; i < manager.GetCount(); ++i)
            names.push_back(Str(manager.GetMission(i)->GetName()));
        return names;
    }

    // Every command of the file is one the game knows: an unknown event tag would come
    // back as a frame event that only prints its text, an unknown condition tag as none.
    // Frame events are only those the file writes with the "<Frame>" tag.
    static void ExpectKnownCommands(const CMissionManager& manager, int frameLines = 0)
    {
        int frames = 0;
        for (int i = 0; i < manager.GetCount(); ++i) {
            const CMission* mission = manager.GetMission(i);
            SCOPED_TRACE(Str(mission->GetName()));
            for (int c = 0; c < mission->GetConditionCount(); ++c)
                EXPECT_FALSE(mission->GetCondition(c)->GetCategory().IsEmpty());
            for (int e = 0; e < mission->GetEventCount(); ++e) {
                if (Str(mission->GetEvent(e)->GetCategory()) == "<Frame>")
                    ++frames;
            }
        }
        EXPECT_EQ(frames, frameLines);
    }

    // Loads both mission files of `stage` as the stage loader does.
    static void LoadMissions(const CStage& stage, CMissionManager& stageMissions,
                             CMissionManager& scenarioMissions)
    {
        CGeneral::GetInstance()->SetMapFolder(stage.GetFolder());
        const CString mapPath = ResolveRootDataPath(stage.GetMissionMap());
        const CString scenarioPath = ResolveRootDataPath(stage.GetMissionScenario());
        ASSERT_FALSE(mapPath.IsEmpty());
        ASSERT_FALSE(scenarioPath.IsEmpty());
        // The stage's own file, not one shared with another stage.
        EXPECT_NE(Str(mapPath).find(Str(stage.GetFolder())), std::string::npos) << Str(mapPath);
        ASSERT_TRUE(stageMissions.Load(mapPath));
        ASSERT_TRUE(scenarioMissions.Load(scenarioPath));
    }

    static void RunFrames(CMissionManager& stageMissions, CMissionManager& scenarioMissions,
                          int frames)
    {
        for (int i = 0; i < frames; ++i) {
            stageMissions.CheckAllConditions(1.0f / 60.0f);
            stageMissions.RunAllEvents(1.0f / 60.0f);
            scenarioMissions.CheckAllConditions(1.0f / 60.0f);
            scenarioMissions.RunAllEvents(1.0f / 60.0f);
        }
    }

    CStageManager m_stages;
};

TEST_F(SampleScenarioTest, TableNamesTheTitleTwoStagesAndTheStartStage)
{
    EXPECT_EQ(Str(m_stages.GetTitle()), "サンプルシナリオ");
    EXPECT_EQ(Str(m_stages.GetIconFile()), "sample.ico");
    ASSERT_EQ(m_stages.GetStageCount(), 3);
    EXPECT_EQ(Str(m_stages.GetStartStageKey()), "title");
    const CStage* start = m_stages.FindStage(m_stages.GetStartStageKey(), 0);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start, m_stages.GetStage(0));
    for (int i = 0; i < m_stages.GetStageCount(); ++i) {
        const CStage* stage = m_stages.GetStage(i);
        SCOPED_TRACE(Str(stage->GetType()));
        EXPECT_FALSE(stage->GetType().IsEmpty());
        EXPECT_EQ(m_stages.FindStage(stage->GetType(), 0), stage);
        EXPECT_EQ(m_stages.FindStageByFolder(stage->GetFolder()), stage);
        EXPECT_EQ(Str(stage->GetMissionScenario()), "scenario.mapmission");
        EXPECT_EQ(Str(stage->GetMissionMap()), "stage.mapmission");
    }
}

TEST_F(SampleScenarioTest, MissionFilesParseIntoTheExpectedMissions)
{
    // Per row: its missions, and the "<Frame>" lines they hold. The title glides and draws its
    // name; the first stage's opening scene is told in frame lines, its save point opens the
    // save menu in one and its enemy and death rest in frame lines; the second stage's room
    // mission waits in 3, its guard and its ending in the rest.
    const struct {
        const char* key;
        std::vector<std::string> missions;
        int frameLines;
    } stages[] = {
        {"title", {"__startup", "__menu_close"}, 7},
        {"stage1",
         {"__startup", "opening", "opening_camera", "greeting", "__menu_close", "demo_spot", "save_point",
          "enemy_attack", "death", "fall", "__testpilot", "goal", "__menu_open"},
         // The opening's two [FrameArea] lines: the question's shorter box and the full one back.
         37},
        {"stage2",
         {"__startup", "__menu_open", "__menu_close", "rooms", "ending", "guard", "guard_attack", "death", "fall"},
         18},
    };
    ASSERT_EQ(m_stages.GetStageCount(), 3);
    for (const auto& expected : stages) {
        SCOPED_TRACE(expected.key);
        const CStage* stage = m_stages.FindStage(expected.key, 0);
        ASSERT_NE(stage, nullptr);
        CMissionManager stageMissions;
        CMissionManager scenarioMissions;
        LoadMissions(*stage, stageMissions, scenarioMissions);
        EXPECT_EQ(Names(stageMissions), expected.missions);
        ExpectKnownCommands(stageMissions, expected.frameLines);
        // The scenario's own: its start, the gem note and the letter's note.
        EXPECT_EQ(Names(scenarioMissions), (std::vector<std::string>{"__startup", "gem_note", "hint_note"}));
        ExpectKnownCommands(scenarioMissions, 14);
    }
}

// The first stage's "__startup" sets the stage's values and switches; "__menu_close" lets a
// menu's change apply by clearing MENUAPPLYDELAY, without which the game would wait for ever.
TEST_F(SampleScenarioTest, StartupAndMenuCloseMissionsDoTheirWork)
{
    // The stage's missions enable each other by name in the two managers of the game.
    CMissionManager& stageMissions = *CMissionManager::GetStageInstance();
    CMissionManager& scenarioMissions = *CMissionManager::GetScenarioInstance();
    CStateManager* store = CStateManager::GetInstance();
    CCheat* cheat = CCheat::GetInstance();
    LoadMissions(*m_stages.FindStage("stage1", 0), stageMissions,
                 scenarioMissions);

    store->RemoveAll();
    cheat->SetEnabled(CheatId::MENUENABLE, FALSE);
    cheat->SetEnabled(CheatId::STATISTIC, FALSE);
    stageMissions.SetEnabled("__startup", TRUE);
    scenarioMissions.SetEnabled("__startup", TRUE);
    RunFrames(stageMissions, scenarioMissions, 3);

    EXPECT_EQ(Str(store->GetState("stage_name")), "はじまりの部屋");
    EXPECT_FLOAT_EQ(store->GetFloat("stage_number"), 1.0f);
    EXPECT_TRUE(store->GetBool("stage_started"));
    EXPECT_TRUE(store->GetBool("scenario_started"));
    EXPECT_EQ(Str(store->GetState("scenario_title")), "サンプルシナリオ");
    EXPECT_TRUE(cheat->IsEnabled(CheatId::MENUENABLE));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::STATISTIC));
    // Enabled by "__startup", it waits on a value that mission set.
    EXPECT_EQ(Str(store->GetState("greeting")), "ようこそ");

    cheat->SetEnabled(CheatId::MENUAPPLYDELAY, TRUE);
    stageMissions.SetEnabled("__menu_close", TRUE);
    RunFrames(stageMissions, scenarioMissions, 1);
    EXPECT_FALSE(cheat->IsEnabled(CheatId::MENUAPPLYDELAY));

    stageMissions.Clear();
    scenarioMissions.Clear();
}

}  // namespace
