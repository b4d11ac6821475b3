// The map-edit menu's object definition commands with the scripted host, on a stage loaded
// into the real object tree: Edit runs the definition list on a copy of one registry table
// and, on OK, puts it in its place and lets every placed object take its definition again;
// Load and Save go through the file dialog to the definition files, and a save that cannot
// be written says so and leaves the old file.

#include "editor/CMenuHighEditMapEdit.h"
#include "editor/CObjectDefineEntryDlg.h"
#include "editor/CObjectDefinePropertyDlg.h"
#include "tests/support/EditorCommandsTestSupport.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace editor_commands_test;
using script_test::Define;
using script_test::Place;
using script_test::ScriptStage;
using Strings = std::vector<std::string>;

constexpr const char* kFilter = "オブジェクト定義(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";

struct Commands {
    const char* table;
    CObjectDefineEntryDlg::DefineTable which;
    void (CMenuHighEditMapEdit::*edit)();
    void (CMenuHighEditMapEdit::*load)();
    void (CMenuHighEditMapEdit::*save)();
    const char* folder;     // below the program folder, as the dialog is given it
    const char* fileName;   // proposed by both dialogs
    const char* object;     // a placed object of a definition of this table
};

const Commands kCommands[] = {
    {"scenario", CObjectDefineEntryDlg::DefineTable::Scenario, &CMenuHighEditMapEdit::EditScenarioDefines,
     &CMenuHighEditMapEdit::LoadScenarioDefines, &CMenuHighEditMapEdit::SaveScenarioDefines, "\\story",
     "scenario_obj_define.txt", "s1"},
    {"map", CObjectDefineEntryDlg::DefineTable::Stage, &CMenuHighEditMapEdit::EditMapDefines,
     &CMenuHighEditMapEdit::LoadMapDefines, &CMenuHighEditMapEdit::SaveMapDefines, "\\story\\room",
     "obj_define.txt", "c1"},
};

bool IsScenario(const Commands& c)
{
    return c.which == CObjectDefineEntryDlg::DefineTable::Scenario;
}

// The table as its writer saves it.
std::string Saved(const Commands& c)
{
    const std::string path = Path("compare.txt");
    const CObjPartsManager* registry = CObjPartsManager::GetInstance();
    EXPECT_TRUE(IsScenario(c) ? registry->SaveScenarioDefine(path.c_str()) : registry->SaveStageDefine(path.c_str()));
    return ReadBytes(path);
}

std::vector<const CObjPartsDefine*> Table(const Commands& c)
{
    const CObjPartsManager* registry = CObjPartsManager::GetInstance();
    std::vector<const CObjPartsDefine*> table;
    const int count = IsScenario(c) ? registry->GetScenarioDefineCount() : registry->GetStageDefineCount();
    for (int i = 0; i < count; ++i)
        table.push_back(IsScenario(c) ? registry->GetScenarioDefineAt(i) : registry->GetStageDefineAt(i));
    return table;
}

class ObjectDefineCommandsTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        CGeneral::GetInstance()->SetScreenWidth(640);
        CGeneral::GetInstance()->SetScreenHeight(480);
        m_stage = std::make_unique<ScriptStage>();
        // c1 and b1 use the stage's definitions, s1 the scenario's, which the stage loader
        // does not touch.
        m_stage->Load({Define("crate", ""), Define("box", "")},
                      {Place("c1", "crate", 0, 0, 0), Place("b1", "box", 5, 0, 0), Place("s1", "shared", 10, 0, 0)});
        WriteBytes(Path("scenario-a.txt"), Define("shared", "") + "\r\n" + Define("extra", "") + "\r\n");
        CObjPartsManager::GetInstance()->LoadScenarioDefine(Path("scenario-a.txt").c_str());
        CCompositeField::GetInstance()->ResetAllObjects();
        m_menu = std::make_unique<CMenuHighEditMapEdit>();
    }
    void TearDown() override
    {
        CommandsTest::TearDown();
        m_menu.reset();
        m_stage.reset();
    }

    static CObjParts* Object(const char* name) { return CCompositeField::GetInstance()->FindObject(name); }
    // Moves an object for the time being: its stored position stays.
    static void Displace(const char* name)
    {
        Object(name)->SetCurrentPosition(Object(name)->GetStoredPosition() + CDoubleVector(0, 3, 0));
    }
    static bool AtStoredPosition(const char* name)
    {
        const CObjParts* object = Object(name);
        const CDoubleVector p = object->GetPosition(), s = object->GetStoredPosition();
        return p.x == s.x && p.y == s.y && p.z == s.z;
    }

    std::unique_ptr<ScriptStage> m_stage;
    std::unique_ptr<CMenuHighEditMapEdit> m_menu;
};

TEST_F(ObjectDefineCommandsTest, CancelLeavesTheTableAndThePlacedObjects)
{
    for (const Commands& c : kCommands) {
        SCOPED_TRACE(c.table);
        const std::string before = Saved(c);
        const std::vector<const CObjPartsDefine*> table = Table(c);
        Displace(c.object);
        m_host.Expect<CObjectDefineEntryDlg>([](CDialog& d) {
            auto& list = static_cast<CObjectDefineEntryDlg&>(d);
            d.ClickListRow(CObjectDefineEntryDlg::IDC_LIST, 0);
            d.ClickButton(CObjectDefineEntryDlg::IDC_DUPLICATE);
            d.ClickButton(CObjectDefineEntryDlg::IDC_REMOVE);
            list.m_defines.back()->SetModelName("changed:");
            d.ClickButton(IDCANCEL);
        });
        m_host.QueueMessageBoxAnswer(IDOK);
        (m_menu.get()->*c.edit)();
        EXPECT_EQ(Saved(c), before);
        EXPECT_EQ(Table(c), table);   // the very same definitions
        EXPECT_FALSE(AtStoredPosition(c.object));
    }
}

TEST_F(ObjectDefineCommandsTest, OkReplacesTheTableAndThePlacedObjectsTakeItAgain)
{
    for (const Commands& c : kCommands) {
        SCOPED_TRACE(c.table);
        // Even unchanged: the table is a fresh copy and every object is reset.
        const std::string before = Saved(c);
        const std::vector<const CObjPartsDefine*> table = Table(c);
        Displace(c.object);
        Displace("b1");
        m_host.Expect<CObjectDefineEntryDlg>([this](CDialog& d) {
            EXPECT_EQ(m_host.Dialogs().back().caption, "ObjectDefine Entry");
            d.ClickButton(IDOK);
        });
        (m_menu.get()->*c.edit)();
        EXPECT_EQ(Saved(c), before);
        const std::vector<const CObjPartsDefine*> after = Table(c);
        ASSERT_EQ(after.size(), table.size());
        EXPECT_NE(after[0], table[0]);
        EXPECT_TRUE(AtStoredPosition(c.object));
        EXPECT_TRUE(AtStoredPosition("b1"));

        // A changed model is drawn by the object of that definition.
        m_host.Expect<CObjectDefinePropertyDlg>([](CDialog& d) {
            d.TypeText(CObjectDefinePropertyDlg::IDC_MODEL, "wall/2x1:");
            d.ClickButton(IDOK);
        });
        m_host.Expect<CObjectDefineEntryDlg>([](CDialog& d) {
            d.DoubleClickListRow(CObjectDefineEntryDlg::IDC_LIST, 0);
            d.ClickButton(IDOK);
        });
        (m_menu.get()->*c.edit)();
        EXPECT_EQ(std::string(Object(c.object)->GetModelName().GetString()), "wall/2x1:");
    }
    // Each command edits its own table only.
    EXPECT_EQ(CObjPartsManager::GetInstance()->GetStageDefineCount(), 2);
    EXPECT_EQ(CObjPartsManager::GetInstance()->GetScenarioDefineCount(), 2);
}

TEST_F(ObjectDefineCommandsTest, ARemovedDefinitionLeavesItsObjectsWithoutOne)
{
    // The objects keep a cached place in the table: after the first definition is gone the
    // crate must not find the box in its place.
    const Commands& map = kCommands[1];
    ASSERT_EQ(Object("c1")->GetDefine()->GetName(), "crate");
    ASSERT_EQ(Object("b1")->GetDefine()->GetName(), "box");
    m_host.Expect<CObjectDefineEntryDlg>([](CDialog& d) {
        d.ClickListRow(CObjectDefineEntryDlg::IDC_LIST, 0);
        d.ClickButton(CObjectDefineEntryDlg::IDC_REMOVE);
        d.ClickButton(IDOK);
    });
    m_host.QueueMessageBoxAnswer(IDOK);
    (m_menu.get()->*map.edit)();
    // The question says that a placed object still uses it.
    EXPECT_EQ(m_host.MessageTexts(), (Strings{"crate is used by 1 placed object.\nDefine Remove?"}));
    EXPECT_EQ(Object("c1")->GetDefine(), nullptr);
    ASSERT_NE(Object("b1")->GetDefine(), nullptr);
    EXPECT_EQ(Object("b1")->GetDefine()->GetName(), "box");
}

TEST_F(ObjectDefineCommandsTest, LoadAndSaveGoThroughTheFileDialog)
{
    for (const Commands& c : kCommands) {
        SCOPED_TRACE(c.table);
        const size_t requests = m_host.FileRequests().size();

        // Cancelled dialogs change nothing and write nothing.
        const std::string before = Saved(c);
        Displace(c.object);
        m_host.QueueFilePath("");
        (m_menu.get()->*c.load)();
        m_host.QueueFilePath("");
        (m_menu.get()->*c.save)();
        EXPECT_EQ(Saved(c), before);
        EXPECT_FALSE(AtStoredPosition(c.object));

        // The loaded table is the file's, and the objects take it at once.
        const std::string other = Path(std::string(c.table) + "-in.txt");
        WriteBytes(other, Define(IsScenario(c) ? "shared" : "crate", "") + "\r\n");
        m_host.QueueFilePath(other);
        (m_menu.get()->*c.load)();
        ASSERT_EQ(Table(c).size(), 1u);
        EXPECT_TRUE(AtStoredPosition(c.object));
        EXPECT_EQ(Object(c.object)->GetDefine(), Table(c)[0]);

        const std::string written = Path(std::string(c.table) + "-out.txt");
        m_host.QueueFilePath(written);
        (m_menu.get()->*c.save)();
        EXPECT_EQ(ReadBytes(written), Saved(c));

        ExpectLoadSaveRequests(m_host, requests, {kFilter, c.folder, c.folder, c.fileName, c.fileName});
    }
    EXPECT_TRUE(m_host.MessageTexts().empty());
}

TEST_F(ObjectDefineCommandsTest, AFailedSaveIsShownAndKeepsTheOldFile)
{
    for (const Commands& c : kCommands) {
        SCOPED_TRACE(c.table);
        const std::string target = Path(c.fileName);
        const std::string old = "// old definitions\n[Profile], \"kept\", \"\", \n";
        WriteBytes(target, old);
        SaveWithFailingCommits(target, [&] { (m_menu.get()->*c.save)(); });
        EXPECT_EQ(ReadBytes(target), old);
        ASSERT_FALSE(m_host.MessageTexts().empty());
        EXPECT_EQ(m_host.MessageTexts().back(), "Cannot write " + target + ".");
    }
    EXPECT_EQ(m_host.MessageTexts().size(), 2u);
}

}  // namespace
