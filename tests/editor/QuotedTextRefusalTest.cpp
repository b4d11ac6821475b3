// Texts that a file holds between double quotes: every dialog field whose text ends up there
// refuses a double quote with the dialog layer's message, leaving the dialog open on that
// field; scenario.txt, as the scenario table writes it, reads back with commas, semicolons,
// Japanese and empty values as they were typed; and the writers of scenario.txt and
// modelz.txt, given a quoted text anyway (read from a hand-written file), write nothing and
// report the save as failed.

#include "editor/CFieldMaterialPropertyDlg.h"
#include "editor/CLivingActionControlDlg.h"
#include "editor/CLivingActionDlg.h"
#include "editor/CLivingPropertyDlg.h"
#include "editor/CMissionPropertyDlg.h"
#include "editor/CModelzEditDlg.h"
#include "editor/CNameInput.h"
#include "editor/CObjectDefineFunctionPropertyDlg.h"
#include "editor/CObjectDefinePropertyDlg.h"
#include "editor/CObjectGenerateDlg.h"
#include "editor/CObjectPropertyDlg.h"
#include "editor/CScenarioEditDlg.h"
#include "editor/CStatePropertyDlg.h"
#include "engine/CGeneral.h"
#include "engine/CStage.h"
#include "engine/CStageManager.h"
#include "entity/CLivingDefine.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

namespace fs = std::filesystem;
using Responder = std::function<void(CDialog&)>;
using Strings = std::vector<std::string>;

constexpr const char* kRefused = "The character \" cannot be used here.";

std::string Program(const std::string& name)
{
    return ProgramFolderEnvironment::Folder() + "/" + name;
}

// Opens a dialog of class T on the host with `respond` acting for the user.
template <class T>
int Open(CScriptedDialogHost& host, const Responder& respond)
{
    T dialog;
    host.Expect<T>(respond);
    return static_cast<int>(dialog.DoModal());
}

// The living dialogs edit a living type of the caller's.
template <>
int Open<CLivingActionDlg>(CScriptedDialogHost& host, const Responder& respond)
{
    CLivingDefine define;
    CLivingActionDlg dialog;
    dialog.m_pLivingDefine = &define;
    host.Expect<CLivingActionDlg>(respond);
    return static_cast<int>(dialog.DoModal());
}

class QuotedTextRefusalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral::GetInstance()->SetScenarioFolder("story");
        fs::create_directories(Program("story/a"));
    }
    void TearDown() override
    {
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        std::error_code ignored;
        fs::remove_all(Program("story"), ignored);
    }

    CScriptedDialogHost m_host;
};

// One field of a dialog: the text typed there, then the button that reads the fields.
struct Field {
    const char* what;
    std::function<int(CScriptedDialogHost&, const Responder&)> open;
    int id;
    int button;
};

TEST_F(QuotedTextRefusalTest, EveryFieldWrittenBetweenQuotesRefusesAQuoteAndKeepsTheDialogOnIt)
{
    using Scenario = CScenarioEditDlg;
    using Object = CObjectPropertyDlg;
    std::vector<Field> fields = {
        {"Scenario Edit: scenario name", Open<Scenario>, Scenario::IDC_SCENARIO_NAME, IDOK},
        {"Scenario Edit: title stage", Open<Scenario>, Scenario::IDC_TITLE_STAGE, Scenario::IDC_APPLY},
        {"Object Define Property: name", Open<CObjectDefinePropertyDlg>, CObjectDefinePropertyDlg::IDC_NAME, IDOK},
        {"Object Define Property: model", Open<CObjectDefinePropertyDlg>, CObjectDefinePropertyDlg::IDC_MODEL, IDOK},
        {"Object Define Property: texture", Open<CObjectDefinePropertyDlg>, CObjectDefinePropertyDlg::IDC_TEXTURE,
         IDOK},
        {"Object Define Function: name", Open<CObjectDefineFunctionPropertyDlg>,
         CObjectDefineFunctionPropertyDlg::IDC_NAME, IDOK},
        {"Object Generate: type", Open<CObjectGenerateDlg>, CObjectGenerateDlg::IDC_TYPE, IDOK},
        {"Object Generate: posture", Open<CObjectGenerateDlg>, CObjectGenerateDlg::IDC_POSTURE, IDOK},
        {"Object Property: name", Open<Object>, Object::IDC_NAME, Object::IDC_NAME_APPLY},
        {"Object Property: definition", Open<Object>, Object::IDC_DEFINE, Object::IDC_DEFINE_APPLY},
        {"Object Property: field material", Open<Object>, Object::IDC_MATERIAL, Object::IDC_MATERIAL_APPLY},
        {"Object Property: texture", Open<Object>, Object::IDC_TEXTURE, Object::IDC_TEXTURE_APPLY},
        {"FieldMaterial Property: name", Open<CFieldMaterialPropertyDlg>, CFieldMaterialPropertyDlg::IDC_NAME, IDOK},
        {"Name input", Open<CNameInput>, CNameInput::IDC_NAME, IDOK},
        {"Modelz Edit: name", Open<CModelzEditDlg>, CModelzEditDlg::IDC_NAME, CModelzEditDlg::IDC_APPLY},
        {"Modelz Edit: model file", Open<CModelzEditDlg>, CModelzEditDlg::IDC_MODEL_FILE, CModelzEditDlg::IDC_APPLY},
        {"Living Property: name", Open<CLivingPropertyDlg>, CLivingPropertyDlg::IDC_NAME, IDOK},
        {"Living Property: root model", Open<CLivingPropertyDlg>, CLivingPropertyDlg::IDC_ROOT_MODEL, IDOK},
        {"Living Property: default texture", Open<CLivingPropertyDlg>, CLivingPropertyDlg::IDC_DEFAULT_TEXTURE,
         IDOK},
        {"Living Action: name", Open<CLivingActionDlg>, CLivingActionDlg::IDC_NAME, IDOK},
        {"Living Action: category", Open<CLivingActionDlg>, CLivingActionDlg::IDC_CATEGORY, IDOK},
        {"Living Action: motion", Open<CLivingActionDlg>, CLivingActionDlg::IDC_MOTION, IDOK},
        {"Living Action: next action", Open<CLivingActionDlg>, CLivingActionDlg::IDC_NEXT_ACTION, IDOK},
        {"Living Control: name", Open<CLivingActionControlDlg>, CLivingActionControlDlg::IDC_NAME, IDOK},
        {"Living Control: description", Open<CLivingActionControlDlg>, CLivingActionControlDlg::IDC_DESCRIPTION,
         IDOK},
        {"Mission Property: name", Open<CMissionPropertyDlg>, CMissionPropertyDlg::IDC_NAME, IDOK},
        {"Mission Property: description", Open<CMissionPropertyDlg>, CMissionPropertyDlg::IDC_DESCRIPTION, IDOK},
        {"State Property: key", Open<CStatePropertyDlg>, CStatePropertyDlg::IDC_KEY, IDOK},
        {"State Property: value", Open<CStatePropertyDlg>, CStatePropertyDlg::IDC_VALUE, IDOK},
    };
    // Each of the twelve values of a stage row, read by Apply.
    for (int column = 0; column < Scenario::kColumnCount; ++column)
        fields.push_back({"Scenario Edit: a stage row's value", Open<Scenario>, Scenario::EditIdOfColumn(column),
                          Scenario::IDC_APPLY});

    for (const Field& field : fields) {
        SCOPED_TRACE(std::string(field.what) + " (" + std::to_string(field.id) + ")");
        const size_t shownBefore = m_host.MessageTexts().size();
        bool open = false;
        int focus = 0;
        const int result = field.open(m_host, [&](CDialog& d) {
            d.TypeText(field.id, "The \"big\" room");
            d.ClickButton(field.button);
            open = !d.IsEnded();
            focus = d.GetFocusId();
            if (open)
                d.ClickButton(IDCANCEL);
        });
        EXPECT_TRUE(open);
        EXPECT_EQ(focus, field.id);
        EXPECT_EQ(result, IDCANCEL);
        // The box names the field by the words beside it, and the value typed.
        const Strings texts = m_host.MessageTexts();
        ASSERT_EQ(texts.size(), shownBefore + 1);
        const std::string& box = texts.back();
        const std::string head = std::string(kRefused) + "\n\n";
        const std::string tail = ": The \"big\" room";
        ASSERT_GT(box.size(), head.size() + tail.size()) << box;
        EXPECT_EQ(box.substr(0, head.size()), head);
        EXPECT_EQ(box.substr(box.size() - tail.size()), tail);
        const std::string label = box.substr(head.size(), box.size() - head.size() - tail.size());
        EXPECT_EQ(label.find("field "), std::string::npos) << "no words beside the field: " << box;
        EXPECT_EQ(label.find('\n'), std::string::npos) << box;
    }
}

// The twelve values of a stage in the table's column order.
Strings RowOf(const CStage& stage)
{
    return {stage.GetType().GetString(),          stage.GetFolder().GetString(),
            stage.GetName().GetString(),          stage.GetLoadingImage().GetString(),
            stage.GetMap().GetString(),           stage.GetMissionScenario().GetString(),
            stage.GetMissionMap().GetString(),    stage.GetObjDefineScenario().GetString(),
            stage.GetObjDefineMap().GetString(),  stage.GetFieldMaterial().GetString(),
            stage.GetMenuDefine().GetString(),    stage.GetMenuWallPaper().GetString()};
}

constexpr const char* kOneStage =
    "\"__scenario\", \"Story\", \"s1\", \"story.ico\"\r\n"
    "\r\n"
    "\"s1\", \"First\", \"load1.bmp\", \"a\", \"sdef.txt\", \"mdef1.txt\", \"a.map\", \"s.mapmission\", "
    "\"a.mapmission\", \"fm1.txt\", \"menu1.txt\", \"wall1.bmp\"\r\n";

// Separators, Shift-JIS pairs whose second byte is a backslash, blanks kept inside the
// quotes, an empty value, a keyword of another file and a comment mark: each value typed
// into the table comes back from the saved file as it was typed.
TEST_F(QuotedTextRefusalTest, ScenarioValuesWithSeparatorsAndJapaneseReadBackAsTyped)
{
    WriteBytes(Program("story/scenario.txt"), kOneStage);
    ASSERT_TRUE(CStageManager::GetInstance()->LoadFile(Program("story/scenario.txt").c_str()));
    const Strings row = {"s1;x",          "a",      "The big, bad room", "ソ表示.bmp",       "",
                         "a,b;c",         " blanks around ", "/slash.txt", "能力.txt", "[GripFactor]",
                         "menu, 1.txt",   "wall;paper.bmp"};
    const std::string target = Program("out.txt");
    m_host.QueueFilePath(target);
    Open<CScenarioEditDlg>(m_host, [&](CDialog& d) {
        d.TypeText(CScenarioEditDlg::IDC_SCENARIO_NAME, "Story, ソ; 2");
        d.TypeText(CScenarioEditDlg::IDC_TITLE_STAGE, "s1;x");
        d.ClickListRow(CScenarioEditDlg::IDC_STAGES, 0);
        for (int column = 0; column < CScenarioEditDlg::kColumnCount; ++column)
            d.TypeText(CScenarioEditDlg::EditIdOfColumn(column), row[static_cast<size_t>(column)].c_str());
        d.ClickButton(CScenarioEditDlg::IDC_APPLY);
        d.ClickButton(CScenarioEditDlg::IDC_SAVE);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_TRUE(m_host.MessageTexts().empty());

    CStageManager readBack;
    ASSERT_TRUE(readBack.LoadFile(target.c_str())) << ReadBytes(target);
    EXPECT_EQ(std::string(readBack.GetTitle().GetString()), "Story, ソ; 2");
    EXPECT_EQ(std::string(readBack.GetStartStageKey().GetString()), "s1;x");
    EXPECT_EQ(std::string(readBack.GetIconFile().GetString()), "story.ico");
    ASSERT_EQ(readBack.GetStageCount(), 1) << ReadBytes(target);
    EXPECT_EQ(RowOf(*readBack.GetStage(0)), row);
}

// A value with a quote that came from a hand-written file (a title "The "big" one", a name
// there without quotes around it) is the user's as it was read: Apply, Edit... and Save pass
// it untouched, and Save writes it so that the game reads it back the same. A quote typed
// into a field is refused, the box naming the field and the value.
TEST_F(QuotedTextRefusalTest, ScenarioValuesHoldingAQuoteFromTheFileAreSavedAsRead)
{
    const std::string handWritten = "\"__scenario\", \"The \"big\" one\", \"s\"1\"\", \"story.ico\"\r\n\r\n"
                                    "\"s\"1\"\", \"First\", \"load1.bmp\", \"a\", \"sdef.txt\", \"mdef1.txt\", \"a.map\", "
                                    "\"s.mapmission\", \"a.mapmission\", \"fm1.txt\", \"menu1.txt\", \"wall1.bmp\"\r\n"
                                    "\"s2\", 12\" room, \"load2.bmp\", \"a\", \"sdef.txt\", "
                                    "\"mdef2.txt\", \"b.map\", \"s.mapmission\", \"b.mapmission\", "
                                    "\"fm2.txt\", \"menu2.txt\", \"wall2.bmp\"\r\n";
    WriteBytes(Program("story/scenario.txt"), handWritten);
    CStageManager* stages = CStageManager::GetInstance();
    ASSERT_TRUE(stages->LoadFile(Program("story/scenario.txt").c_str()));
    ASSERT_EQ(std::string(stages->GetTitle().GetString()), "The \"big\" one");
    ASSERT_EQ(std::string(stages->GetStartStageKey().GetString()), "s\"1\"");
    ASSERT_EQ(stages->GetStageCount(), 2);
    ASSERT_EQ(std::string(stages->GetStage(1)->GetName().GetString()), "12\" room");
    const Strings first = RowOf(*stages->GetStage(0));
    const Strings second = RowOf(*stages->GetStage(1));

    const std::string target = Program("story/scenario.txt");
    m_host.QueueFilePath(target);
    Open<CScenarioEditDlg>(m_host, [](CDialog& d) {
        d.ClickListRow(CScenarioEditDlg::IDC_STAGES, 1);
        d.ClickButton(CScenarioEditDlg::IDC_APPLY);
        // A quote typed is refused, named with its field.
        d.TypeText(CScenarioEditDlg::IDC_MAP, "b\".map");
        d.ClickButton(CScenarioEditDlg::IDC_APPLY);
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(d.GetFocusId(), CScenarioEditDlg::IDC_MAP);
        d.TypeText(CScenarioEditDlg::IDC_MAP, "b.map");
        d.ClickButton(CScenarioEditDlg::IDC_SAVE);
        d.ClickButton(IDOK);
    });
    EXPECT_EQ(m_host.MessageTexts(), Strings{std::string(kRefused) + "\n\nMap: b\".map"});

    CStageManager readBack;
    ASSERT_TRUE(readBack.LoadFile(target.c_str())) << ReadBytes(target);
    EXPECT_EQ(std::string(readBack.GetTitle().GetString()), "The \"big\" one");
    EXPECT_EQ(std::string(readBack.GetStartStageKey().GetString()), "s\"1\"");
    EXPECT_EQ(std::string(readBack.GetIconFile().GetString()), "story.ico");
    ASSERT_EQ(readBack.GetStageCount(), 2) << ReadBytes(target);
    EXPECT_EQ(RowOf(*readBack.GetStage(0)), first);
    EXPECT_EQ(RowOf(*readBack.GetStage(1)), second);
    // The title and the start stage stand in the file as they stood before.
    EXPECT_EQ(ReadBytes(target).substr(0, 50), "\"__scenario\", \"The \"big\" one\", \"s\"1\"\", \"story.ico\"");
    // OK left the table in the game as read.
    EXPECT_EQ(std::string(stages->GetTitle().GetString()), "The \"big\" one");
}

// A value that would not read back from between quotes (a quote before a comma) makes Save
// write nothing, and the box names the field and the value.
TEST_F(QuotedTextRefusalTest, ScenarioSaveOfAValueThatWouldNotReadBackWritesNothingAndNamesIt)
{
    WriteBytes(Program("story/scenario.txt"), kOneStage);
    ASSERT_TRUE(CStageManager::GetInstance()->LoadFile(Program("story/scenario.txt").c_str()));
    CStageManager::GetInstance()->SetTitle("a \"b, c\" d");

    const std::string target = Program("story/scenario.txt");
    m_host.QueueFilePath(target);
    Open<CScenarioEditDlg>(m_host, [](CDialog& d) {
        d.ClickButton(CScenarioEditDlg::IDC_SAVE);
        d.ClickButton(IDCANCEL);
    });
    EXPECT_EQ(m_host.MessageTexts(), Strings{"Cannot write " + target +
                                             ".\nScenario Name, value: a \"b, c\" d\nThe file cannot keep the "
                                             "character \" before a comma."});
    EXPECT_EQ(ReadBytes(target), kOneStage);
}

// The model table's writer, given a name or file with a quote, writes nothing.
TEST_F(QuotedTextRefusalTest, ModelzSaveOfANameHoldingAQuoteWritesNothing)
{
    const std::string target = Program("modelz.txt");
    const std::string old = "1.0000, \"Box\", \"box.x\", 0.0000, 0.0000, 0.0000, 2.0000, 2.0000, 2.0000\r\n";
    for (int column : {CModelzEditDlg::COL_NAME, CModelzEditDlg::COL_FILE}) {
        SCOPED_TRACE(column);
        WriteBytes(target, old);
        m_host.QueueFilePath(target);
        Open<CModelzEditDlg>(m_host, [column](CDialog& d) {
            auto& dialog = static_cast<CModelzEditDlg&>(d);
            const int row = dialog.m_modelList.InsertItem(0, "Box");
            dialog.m_modelList.SetItemText(row, CModelzEditDlg::COL_FILE, "box.x");
            dialog.m_modelList.SetItemText(row, column, "a\"b");
            d.ClickButton(CModelzEditDlg::IDC_SAVE);
            d.ClickButton(IDCANCEL);
        });
        // The box names the row and the value.
        EXPECT_EQ(m_host.MessageTexts().back(),
                  "Cannot write " + target + ".\nmodel " + (column == CModelzEditDlg::COL_NAME ? "a\"b" : "Box") +
                      ", value: a\"b\nThe file cannot keep the character \".");
        EXPECT_EQ(ReadBytes(target), old);
    }
    EXPECT_EQ(m_host.MessageTexts().size(), 2u);
}

}  // namespace
