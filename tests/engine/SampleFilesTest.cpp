// Every file the program would look for in the bundled sample is there: the files its
// sources name by a literal (textures, sounds, music, force-feedback files, fonts, menu
// files and the scenario's own tables), and every file the sample's text files name,
// followed from scenario.txt through each stage's row, the definitions, maps, missions,
// livings, items, models, fonts and action scripts they lead to. Each name is found the
// way the program finds it: in the stage's map folder, the scenario folder and "__common",
// in the kind folder of what it is. A missing sound, action script or force file adds no
// message line while the game runs, so this is where such a gap shows.

#include "core/CDataFolders.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/IniFile.h"
#include "engine/CStageManager.h"
#include "platform/fs/HostPath.h"
#include "platform/mfc/CStdioFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/SourceLiterals.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Where the program looks for a file it is given by name.
enum class Kind {
    Texture,        // "texture" kind folder
    Sound,          // "sound" (effects and music)
    Model,          // "model"
    ForceFeedback,  // "forcefeedback" (force definitions and effect files)
    Animation,      // "animation": a living's demo scripts
    Demo,           // "demo", then no kind folder: a mission file
    ItemAction,     // an item's action file: "demo", "animation", then "effect"
    DemoEffect,     // a living's demo effect script: "animation", then "effect"
    Root,           // no kind folder: map folder, scenario folder, "__common"
    DefineTable,    // as Root: an object definition table, empty when it defines nothing
    ScenarioRoot,   // no kind folder and no map folder
    ProgramFolder,  // beside the executable
    // Literals that name no file to find in the sample:
    StageRow,       // a stage row's default file name: the rows are checked instead
    DialogDefault,  // a file dialog's suggested name
    ModFolder,      // read from a MOD folder; the sample ships none
    NotShipped,     // an optional file whose absence the program relies on
};

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Texture: return "texture";
    case Kind::Sound: return "sound";
    case Kind::Model: return "model";
    case Kind::ForceFeedback: return "forcefeedback";
    case Kind::Animation: return "animation";
    case Kind::Demo: return "demo";
    case Kind::ItemAction: return "item action";
    case Kind::Root:
    case Kind::DefineTable: return "data root";
    case Kind::DemoEffect: return "demo effect";
    case Kind::ScenarioRoot: return "scenario root";
    case Kind::ProgramFolder: return "program folder";
    default: return "not looked for";
    }
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string ExtensionOf(const std::string& name)
{
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : Lower(name.substr(dot + 1));
}

// The kind a file name's extension settles; none for text files, whose kind depends on who
// names them.
std::optional<Kind> KindOfExtension(const std::string& name)
{
    const std::string extension = ExtensionOf(name);
    if (extension == "bmp" || extension == "dds" || extension == "png")
        return Kind::Texture;
    if (extension == "wav" || extension == "mp3")
        return Kind::Sound;
    if (extension == "x")
        return Kind::Model;
    if (extension == "ffe")
        return Kind::ForceFeedback;
    if (extension == "map" || extension == "mapmission" || extension == "ttf" || extension == "otf")
        return Kind::Root;
    return std::nullopt;
}

// How the program finds each file its sources name by a literal, where the extension does
// not say (images are textures, .wav and .mp3 sounds). A literal missing here fails the
// literal test, so a new one is looked at.
const std::map<std::string, Kind> kLiteralKinds = {
    {"cheat.txt", Kind::ProgramFolder},
    {"tarvin.ini", Kind::ProgramFolder},
    {"scenario.txt", Kind::ScenarioRoot},
    {"modelz.txt", Kind::ScenarioRoot},
    {"item_define.txt", Kind::Root},
    {"living.txt", Kind::Root},
    {"font_alphabeta.txt", Kind::Root},
    {"menu_input.txt", Kind::Root},
    {"menu_screen.txt", Kind::Root},
    {"menu_sound.txt", Kind::Root},
    {"guide_missionstate.txt", Kind::Root},
    {"guide_livingstate.txt", Kind::Root},
    {"impact.txt", Kind::ForceFeedback},
    {"texture.txt", Kind::Texture},
    // The defaults of a stage row, and the names the map editor saves a stage's files as.
    {"obj_define.txt", Kind::StageRow},
    {"stage.map", Kind::StageRow},
    {"stage.mapmission", Kind::StageRow},
    {"scenario.mapmission", Kind::StageRow},
    {"fieldmaterial.txt", Kind::StageRow},
    {"scenario_obj_define.txt", Kind::DialogDefault},
    {"new_map.map", Kind::DialogDefault},
    {"mod.txt", Kind::ModFolder},
    // The map-edit menu's built-in layout serves; a shipped file would replace it.
    {"menu_mapedit.txt", Kind::NotShipped},
};

// The keywords before a text file's name that say what kind of file it is.
const std::map<std::string, Kind> kTextFileKeywords = {
    {"[DemoAnimation]", Kind::Animation},
    {"[DemoExecute]", Kind::Animation},
    {"[AddDemoEffect]", Kind::DemoEffect},
    {"JumpToDemo", Kind::Animation},
    {"[ForceFeedBack]", Kind::ForceFeedback},
    {"[Load]", Kind::Demo},
    {"[CreateImageFont]", Kind::Root},
};

// The field of an item_define.txt line that holds the item's action.
constexpr int kItemActionField = 5;

// Files the sample does not hold yet, each named today by a source literal or by the
// sample's own files. Every one must still be missing: a file that arrives leaves this
// table. Stage "*" is every stage. The sample holds every file it names now.
struct ExpectedGap {
    const char* stage;
    const char* name;
    Kind kind;
};
const std::vector<ExpectedGap> kExpectedGaps = {};

bool IsExpectedGap(const std::string& stage, const std::string& name)
{
    for (const ExpectedGap& gap : kExpectedGaps) {
        if ((std::string(gap.stage) == "*" || gap.stage == stage) && Lower(gap.name) == Lower(name))
            return true;
    }
    return false;
}

// The data folders set for one stage of one scenario.
void UseFolders(const std::string& scenario, const std::string& map)
{
    CDataFolders* folders = CDataFolders::GetInstance();
    folders->SetScenarioFolder(scenario.c_str());
    folders->SetMapFolder(map.c_str());
    folders->SetModFolder("");
}

// The path the program would open for `name`, or "" when it finds none.
std::string Resolve(const std::string& name, Kind kind)
{
    switch (kind) {
    case Kind::Texture: return ResolveTexturePath(name.c_str()).GetString();
    case Kind::Sound: return ResolveSoundPath(name.c_str()).GetString();
    case Kind::Model: return ResolveModelPath(name.c_str()).GetString();
    case Kind::ForceFeedback: return ResolveDataPath(name.c_str(), "forcefeedback", TRUE, TRUE).GetString();
    case Kind::Animation: return ResolveAnimationPath(name.c_str()).GetString();
    case Kind::Demo: return ResolveDemoPath(name.c_str()).GetString();
    case Kind::ItemAction: {
        for (CString path : {ResolveDemoPath(name.c_str()), ResolveAnimationPath(name.c_str()),
                             ResolveEffectPath(name.c_str())}) {
            if (!path.IsEmpty())
                return path.GetString();
        }
        return {};
    }
    case Kind::Root:
    case Kind::DefineTable: return ResolveRootDataPath(name.c_str()).GetString();
    case Kind::DemoEffect: {
        const CString path = ResolveAnimationPath(name.c_str());
        return (path.IsEmpty() ? ResolveEffectPath(name.c_str()) : path).GetString();
    }
    case Kind::ScenarioRoot: return ResolveDataPath(name.c_str(), nullptr, FALSE, TRUE).GetString();
    case Kind::ProgramFolder: {
        const std::string path = std::string(GetExeFolder().GetString()) + "\\" + name;
        return FileExists(path.c_str()) ? path : std::string();
    }
    default: return {};
    }
}

// The first bytes a file of its extension starts with; an empty or truncated file, or one
// written in another form, fails it.
bool HasItsFormsMagic(const std::string& path, const std::string& name)
{
    const std::string head = ReadBytes(HostPath::Find(path)).substr(0, 16);
    const std::string extension = ExtensionOf(name);
    if (extension == "bmp")
        return head.rfind("BM", 0) == 0;
    if (extension == "dds")
        return head.rfind("DDS ", 0) == 0;
    if (extension == "wav")
        return head.size() >= 12 && head.rfind("RIFF", 0) == 0 && head.compare(8, 4, "WAVE") == 0;
    if (extension == "mp3")
        return head.rfind("ID3", 0) == 0 ||
               (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
                (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0);
    if (extension == "x")
        return head.rfind("xof ", 0) == 0;
    return !head.empty();
}

// One stage's search: every name it is handed is resolved as the program resolves it, and
// every text file found is read for the names it holds in turn.
class StageFiles {
public:
    StageFiles(std::string scenario, std::string stage, std::set<std::string> stageKeys)
        : m_scenario(std::move(scenario)), m_stage(std::move(stage)), m_stageKeys(std::move(stageKeys))
    {
        UseFolders(m_scenario, m_stage);
        // The model list is the first modelz.txt the model loader finds.
        const std::string modelz = Resolve("modelz.txt", Kind::ScenarioRoot);
        if (!modelz.empty()) {
            ForEachLine(modelz, [&](const CString& line) {
                CStringArray fields;
                if (SplitFields(line, fields, ",", TRUE) >= 3)
                    m_models.insert(fields[1].GetString());
            });
        }
    }

    // Resolves `name`; a text file found is read in turn.
    void Need(const std::string& name, Kind kind, const std::string& namedBy)
    {
        if (name.empty())
            return;
        UseFolders(m_scenario, m_stage);
        const std::string path = Resolve(name, kind);
        if (path.empty()) {
            m_missing[name + " (" + KindName(kind) + ")"].insert(namedBy);
            return;
        }
        m_found.insert(Lower(name));
        // The definition table's owner saves a table of no definitions as an empty file.
        const bool emptyTable = kind == Kind::DefineTable && ReadBytes(HostPath::Find(path)).empty();
        if (!emptyTable && !HasItsFormsMagic(path, name))
            m_malformed.insert(Relative(path));
        const std::string extension = ExtensionOf(name);
        if (kind != Kind::ProgramFolder && (extension == "txt" || extension == "map" || extension == "mapmission"))
            Read(path);
    }

    // The files not found, each with the files (or source lines) that name it.
    const std::map<std::string, std::set<std::string>>& Missing() const { return m_missing; }
    const std::set<std::string>& Found() const { return m_found; }
    // Findings that are faults wherever they show.
    std::vector<std::string> Faults() const
    {
        std::vector<std::string> faults;
        for (const std::string& path : m_malformed)
            faults.push_back("not in its file form: " + path);
        for (const auto& [what, where] : m_unclassified)
            faults.push_back("a text file named where its kind is unknown: " + what + " in " + where);
        for (const auto& [model, where] : m_unknownModels)
            faults.push_back("a model modelz.txt does not list: " + model + " in " + where);
        for (const auto& [key, where] : m_unknownStageKeys)
            faults.push_back("a stage key scenario.txt has no row for: " + key + " in " + where);
        return faults;
    }

private:
    template <typename F>
    static void ForEachLine(const std::string& path, F&& take)
    {
        CStdioFile file;
        if (!file.Open(path.c_str(), CFile::modeRead | CFile::typeText))
            return;
        CString line;
        while (ReadDataLine(file, line, TRUE))
            take(line);
    }

    std::string Relative(const std::string& path) const
    {
        const std::string host = HostPath::Find(path);
        return fs::relative(host, ProgramFolderEnvironment::Folder()).generic_string();
    }

    void Read(const std::string& path)
    {
        if (!m_read.insert(HostPath::Find(path)).second)
            return;
        const std::string label = Relative(path);
        const std::string fileName = Lower(fs::path(HostPath::Find(path)).filename().string());
        // The stage table is followed row by row, through its own reader.
        if (fileName == "scenario.txt")
            return;
        const bool items = fileName == "item_define.txt";
        ForEachLine(path, [&](const CString& line) { ReadFields(line, label, items); });
    }

    void ReadFields(const CString& text, const std::string& label, bool itemLine)
    {
        static const std::regex fileName(R"re([^:*?"<>|,\s]+\.(bmp|dds|png|wav|mp3|x|ffe|txt|map|mapmission|ttf|otf))re",
                                         std::regex::icase);
        static const std::regex modelPart(R"re(([A-Za-z_][A-Za-z0-9_]*):[A-Za-z0-9_]*)re");
        // "CONDITION:", "EVENT:", "IMAGE:": the section lines of the text files.
        static const std::regex sectionHeader(R"re([A-Z]+:)re");
        static const std::regex sequence(R"re(SEQUENCE\(([^)]*)\))re");
        CStringArray fields;
        const int count = SplitFields(text, fields, ",", TRUE);
        for (int i = 0; i < count; ++i) {
            const std::string field = fields[i].GetString();
            std::smatch match;
            if (field.find(',') != std::string::npos) {
                // A script line inside a field (a command, a function's steps).
                ReadFields(fields[i], label, false);
            } else if (std::regex_match(field, match, fileName)) {
                std::optional<Kind> kind = KindOfExtension(field);
                if (!kind && itemLine && i == kItemActionField)
                    kind = Kind::ItemAction;
                for (int j = i - 1; !kind && j >= 0; --j) {
                    const auto known = kTextFileKeywords.find(fields[j].GetString());
                    if (known != kTextFileKeywords.end())
                        kind = known->second;
                }
                if (kind)
                    Need(field, *kind, label);
                else
                    m_unclassified.emplace(field, label);
            } else if (std::regex_match(field, match, modelPart) && !std::regex_match(field, sectionHeader)) {
                NeedModel(match[1].str(), label);
            } else if (std::regex_match(field, match, sequence)) {
                if (m_stageKeys.count(match[1].str()) == 0)
                    m_unknownStageKeys.emplace(match[1].str(), label);
            } else if (field == "[EntityModel]" && i + 1 < count) {
                NeedModel(fields[i + 1].GetString(), label);
            }
        }
    }

    void NeedModel(const std::string& model, const std::string& label)
    {
        if (m_models.count(model) == 0)
            m_unknownModels.emplace(model, label);
    }

    std::string m_scenario;
    std::string m_stage;
    std::set<std::string> m_stageKeys;
    std::set<std::string> m_models;
    std::set<std::string> m_read;
    std::set<std::string> m_found;
    std::map<std::string, std::set<std::string>> m_missing;
    std::set<std::string> m_malformed;
    std::set<std::pair<std::string, std::string>> m_unclassified;
    std::set<std::pair<std::string, std::string>> m_unknownModels;
    std::set<std::pair<std::string, std::string>> m_unknownStageKeys;
};

std::string Describe(const std::map<std::string, std::set<std::string>>& missing)
{
    std::string text;
    for (const auto& [name, namedBy] : missing) {
        text += "  " + name + ", named by";
        for (const std::string& who : namedBy)
            text += " " + who;
        text += "\n";
    }
    return text;
}

class SampleFilesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The program folder holds the sample as the program ships it.
        fs::copy(TARVIN_DATA, ProgramFolderEnvironment::Folder(),
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        HostPath::InvalidateCache();
    }

    // The scenario folders of the program folder: the one tarvin.ini starts, and every
    // other folder that holds a stage table.
    static std::vector<std::string> Scenarios()
    {
        std::vector<std::string> scenarios;
        for (const fs::directory_entry& entry : fs::directory_iterator(ProgramFolderEnvironment::Folder())) {
            if (entry.is_directory() && fs::exists(entry.path() / "scenario.txt"))
                scenarios.push_back(entry.path().filename().string());
        }
        std::sort(scenarios.begin(), scenarios.end());
        return scenarios;
    }

    // The stage table of a scenario, read by the program's own reader.
    static void LoadTable(const std::string& scenario, CStageManager& table)
    {
        UseFolders(scenario, "!");
        const CString path = ResolveRootDataPath("scenario.txt");
        ASSERT_FALSE(path.IsEmpty()) << scenario;
        ASSERT_TRUE(table.LoadFile(path));
    }

    static std::set<std::string> StageKeys(const CStageManager& table)
    {
        std::set<std::string> keys;
        for (int i = 0; i < table.GetStageCount(); ++i)
            keys.insert(table.GetStage(i)->GetType().GetString());
        return keys;
    }

    // The missing files of one stage that are not expected gaps fail, as do the faults.
    static void CheckMissing(const std::string& stage, const StageFiles& files)
    {
        std::map<std::string, std::set<std::string>> unexpected;
        for (const auto& [what, namedBy] : files.Missing()) {
            if (!IsExpectedGap(stage, what.substr(0, what.find(" ("))))
                unexpected.emplace(what, namedBy);
        }
        EXPECT_TRUE(unexpected.empty()) << "stage " << stage << " misses:\n" << Describe(unexpected);
        for (const std::string& fault : files.Faults())
            ADD_FAILURE() << "stage " << stage << ": " << fault;
    }
};

TEST_F(SampleFilesTest, TheDefaultScenarioHasAStageTableWithRows)
{
    const std::string ini = (fs::path(ProgramFolderEnvironment::Folder()) / "tarvin.ini").string();
    const std::string scenario = ReadIniString(ini.c_str(), "Scenario", "Default", "").GetString();
    ASSERT_FALSE(scenario.empty());
    const std::vector<std::string> scenarios = Scenarios();
    ASSERT_NE(std::find(scenarios.begin(), scenarios.end(), scenario), scenarios.end()) << scenario;

    CStageManager table;
    ASSERT_NO_FATAL_FAILURE(LoadTable(scenario, table));
    ASSERT_GT(table.GetStageCount(), 0);
    // The start key names a row, and every row is a well-formed line with a key and a folder.
    EXPECT_NE(table.FindStage(table.GetStartStageKey(), 0), nullptr) << table.GetStartStageKey().GetString();
    for (int i = 0; i < table.GetStageCount(); ++i) {
        const CStage* stage = table.GetStage(i);
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_FALSE(stage->GetType().IsEmpty());
        EXPECT_FALSE(stage->GetFolder().IsEmpty());
        EXPECT_TRUE(fs::is_directory(HostPath::Find(std::string(ProgramFolderEnvironment::Folder()) + "/" + scenario +
                                                    "/" + stage->GetFolder().GetString())))
            << stage->GetFolder().GetString();
    }
}

TEST_F(SampleFilesTest, EveryFileTheSourcesNameByALiteralIsFoundInEveryStage)
{
    const std::map<std::string, std::string> literals = SourceFileLiterals(
        fs::path(TARVIN_DATA).parent_path(), "bmp|dds|png|wav|mp3|txt|ffe|x|map|mapmission|ini");
    // The scan finds what it is meant to: a texture, a sound, a force file, a font and a menu
    // file the program binds by name.
    for (const char* known : {"solid_white.bmp", "input_apply.wav", "impact.txt", "font_alphabeta.txt", "menu_sound.txt"})
        EXPECT_EQ(literals.count(known), 1u) << known;

    for (const std::string& scenario : Scenarios()) {
        CStageManager table;
        ASSERT_NO_FATAL_FAILURE(LoadTable(scenario, table));
        for (int i = 0; i < table.GetStageCount(); ++i) {
            const std::string stage = table.GetStage(i)->GetFolder().GetString();
            SCOPED_TRACE(scenario + "/" + stage);
            StageFiles files(scenario, stage, StageKeys(table));
            for (const auto& [name, where] : literals) {
                std::optional<Kind> kind = KindOfExtension(name);
                const auto listed = kLiteralKinds.find(name);
                if (listed != kLiteralKinds.end())
                    kind = listed->second;
                if (!kind) {
                    ADD_FAILURE() << name << " (" << where << ") is named by a literal that kLiteralKinds does not place";
                    continue;
                }
                if (*kind == Kind::StageRow || *kind == Kind::DialogDefault || *kind == Kind::ModFolder)
                    continue;
                if (*kind == Kind::NotShipped) {
                    UseFolders(scenario, stage);
                    EXPECT_STREQ(ResolveRootDataPath(name.c_str()).GetString(), "") << name << " is shipped";
                    continue;
                }
                files.Need(name, *kind, where);
            }
            CheckMissing(stage, files);
        }
    }
}

TEST_F(SampleFilesTest, EveryFileTheSampleNamesIsFoundWhereTheProgramLooks)
{
    std::set<std::string> found;
    for (const std::string& scenario : Scenarios()) {
        CStageManager table;
        ASSERT_NO_FATAL_FAILURE(LoadTable(scenario, table));
        const std::string tableName = scenario + "/scenario.txt";
        // The window icon is looked for before any stage starts.
        if (!table.GetIconFile().IsEmpty()) {
            UseFolders(scenario, "!");
            EXPECT_STRNE(Resolve(table.GetIconFile().GetString(), Kind::Root).c_str(), "")
                << table.GetIconFile().GetString();
        }
        for (int i = 0; i < table.GetStageCount(); ++i) {
            const CStage* row = table.GetStage(i);
            const std::string stage = row->GetFolder().GetString();
            SCOPED_TRACE(scenario + "/" + stage);
            StageFiles files(scenario, stage, StageKeys(table));
            // The stage's files, as the stage loader, the game menu and the loading screen
            // open them.
            files.Need(row->GetLoadingImage().GetString(), Kind::Texture, tableName);
            files.Need(row->GetObjDefineScenario().GetString(), Kind::DefineTable, tableName);
            files.Need(row->GetObjDefineMap().GetString(), Kind::DefineTable, tableName);
            files.Need(row->GetMap().GetString(), Kind::Root, tableName);
            files.Need(row->GetMissionScenario().GetString(), Kind::Root, tableName);
            files.Need(row->GetMissionMap().GetString(), Kind::Root, tableName);
            files.Need(row->GetFieldMaterial().GetString(), Kind::Root, tableName);
            files.Need(row->GetMenuDefine().GetString(), Kind::Root, tableName);
            files.Need(row->GetMenuWallPaper().GetString(), Kind::Texture, tableName);
            // The scenario's tables the program opens by their fixed names in every stage.
            for (const auto& [name, kind] : kLiteralKinds) {
                if (kind == Kind::Root || kind == Kind::ScenarioRoot || kind == Kind::ForceFeedback)
                    files.Need(name, kind, "a fixed name");
            }
            CheckMissing(stage, files);
            found.insert(files.Found().begin(), files.Found().end());
        }
    }

    // The search goes all the way: through the missions to an action script and the
    // texture it dresses a living in, through a force definition to its effect file, from
    // the font table to its sheet, from a mission to the map it swaps in, and from the
    // model list to a model.
    for (const char* deep : {"dress_walker.txt", "solid_white.bmp", "hit_effect.ffe", "font_alphabeta.bmp",
                             "stage_swap.map", "walker.x", "item_wave.txt", "stage_theme.mp3", "title_theme.mp3"})
        EXPECT_EQ(found.count(deep), 1u) << deep;
}

// An expected gap that has arrived leaves the table, so that the table stays the list of
// what is still to come.
TEST_F(SampleFilesTest, TheExpectedGapsAreStillMissing)
{
    for (const std::string& scenario : Scenarios()) {
        CStageManager table;
        ASSERT_NO_FATAL_FAILURE(LoadTable(scenario, table));
        for (const ExpectedGap& gap : kExpectedGaps) {
            for (int i = 0; i < table.GetStageCount(); ++i) {
                const std::string stage = table.GetStage(i)->GetFolder().GetString();
                if (std::string(gap.stage) != "*" && gap.stage != stage)
                    continue;
                UseFolders(scenario, stage);
                EXPECT_EQ(Resolve(gap.name, gap.kind), "")
                    << gap.name << " is in " << scenario << "/" << stage << " now: take it out of kExpectedGaps";
            }
        }
    }
}

// A small scenario of misplaced and misnamed files: each is found by a looser search, and
// each is reported, because the program would not find it either.
TEST_F(SampleFilesTest, AFileInTheWrongFolderOrAnUnknownNameIsReported)
{
    const std::string root = ProgramFolderEnvironment::Folder() + "/probe";
    Touch(root + "/scenario.txt",
          "\"__scenario\", \"Probe\", \"one\"\r\n"
          "\"one\", \"One\", \"\", \"one\", \"\", \"\", \"\", \"\", \"stage.mapmission\", \"\", \"\", \"\"\r\n"
          "\"two\", \"Two\", \"\", \"two\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"\r\n");
    Touch(root + "/modelz.txt", "1.0, \"walker\", \"walker.x\", 0, 0, 0, 1, 1, 1\r\n");
    Touch(root + "/model/walker.x", "xof 0303txt 0032\r\n");
    Touch(root + "/one/stage.mapmission",
          "\"__startup\"\r\n\"start\"\r\nCONDITION:\r\nEVENT:\r\n"
          // An action script kept among the effects: a living's demo is never looked for there.
          "<Living>, [DemoAnimation], \"Player\", \"bow.txt\"\r\n"
          // The same script as a demo effect: found among the effects.
          "<Living>, [AddDemoEffect], \"Player\", \"bow.txt\"\r\n"
          // A sound only stage two's folder holds.
          "<Frame>, [SoundEffect], \"only_two.wav\"\r\n"
          // A sound in the texture folder.
          "<Frame>, [BGMPlay], \"tune.mp3\"\r\n"
          // A model the model list lacks, and one it holds.
          "<Living>, [Born], \"Player\", \"0\", \"0\", \"0\", [EntityModel], runner, \"\", 1, 1, 1\r\n"
          "<Living>, [Born], \"Enemy\", \"0\", \"0\", \"0\", [EntityModel], walker, \"\", 1, 1, 1\r\n"
          // A text file after a keyword that names no kind, and a stage key with no row.
          "<Frame>, [Mystery], \"notes.txt\"\r\n"
          "<Cheat>, [Command], \"SEQUENCE(three)\"\r\n"
          // A sound named inside a command line.
          "<Object>, [Command], \"<Frame>, [SoundEffect], gone.wav\"\r\n");
    Touch(root + "/effect/bow.txt", "TimeWait, 1\r\n");
    Touch(root + "/two/sound/only_two.wav", std::string("RIFF\0\0\0\0WAVE", 12));
    Touch(root + "/texture/tune.mp3", "ID3");
    HostPath::InvalidateCache();

    StageFiles files("probe", "one", {"one", "two"});
    files.Need("stage.mapmission", Kind::Root, "probe/scenario.txt");
    std::set<std::string> missing;
    for (const auto& [what, namedBy] : files.Missing()) {
        missing.insert(what);
        EXPECT_EQ(namedBy, std::set<std::string>{"probe/one/stage.mapmission"}) << what;
    }
    EXPECT_EQ(missing, (std::set<std::string>{"bow.txt (animation)", "only_two.wav (sound)", "tune.mp3 (sound)",
                                              "gone.wav (sound)"}));
    EXPECT_EQ(files.Found().count("bow.txt"), 1u);
    const std::vector<std::string> faults = files.Faults();
    const std::set<std::string> faultSet(faults.begin(), faults.end());
    EXPECT_EQ(faultSet,
              (std::set<std::string>{
                  "a text file named where its kind is unknown: notes.txt in probe/one/stage.mapmission",
                  "a model modelz.txt does not list: runner in probe/one/stage.mapmission",
                  "a stage key scenario.txt has no row for: three in probe/one/stage.mapmission",
              }));

    // Stage two finds its own sound; a truncated file is found but reported.
    Touch(root + "/two/sound/short.wav", "RIF");
    HostPath::InvalidateCache();
    StageFiles two("probe", "two", {"one", "two"});
    two.Need("only_two.wav", Kind::Sound, "a test");
    two.Need("short.wav", Kind::Sound, "a test");
    EXPECT_TRUE(two.Missing().empty()) << Describe(two.Missing());
    EXPECT_EQ(two.Faults(), std::vector<std::string>{"not in its file form: probe/two/sound/short.wav"});
    fs::remove_all(root);
    HostPath::InvalidateCache();
}

}  // namespace
