// The map editor's field material commands with the scripted host: Edit runs the material
// list on a copy of the live materials that only OK puts back, Load and Save go through the
// file dialog, fieldmaterial.txt comes back as it was written, and a save that cannot be
// written says so and leaves the old file.

#include "editor/CFieldMaterialEntryDlg.h"
#include "editor/CFieldMaterialPropertyDlg.h"
#include "editor/CMaterialEffectPropertyDlg.h"
#include "editor/CNameInput.h"
#include "tests/support/EditorCommandsTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "world/CFieldMaterial.h"
#include "world/CFieldMaterialManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// The tests play a user of the editor against the scripted host: answers for the dialogs and file
// paths are queued first, then one editor command runs and takes them. They share the live
// material singleton, which the fixture fills from a.txt and empties afterwards. Results are
// compared as text, the materials in memory through Saved() and files through ReadBytes(), so the
// expected strings also fix the order of the lines, the quoting and the number format.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace editor_commands_test;
using Strings = std::vector<std::string>;
using Property = CFieldMaterialPropertyDlg;
using EffectForm = CMaterialEffectPropertyDlg;

// Labels and patterns alternate between the bars, and the double bar ends the list. The whole
// string is compared, so the Japanese labels must keep the source file's encoding.
constexpr const char* kFilter = "テキストFieldMaterial(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";

// Two materials in the form the manager writes them.
const std::string kMaterials =
    "\"mud\", \"[SlipFallDegree]\", 30.0000\r\n"
    "\"mud\", \"[GripFactor]\", 2.5000\r\n"
    "\"mud\", \"ActionWalk\", [Splash], \"drop.bmp\", 0.5000, 1.0000, 2.0000, 3, TRUE\r\n"
    "\"mud\", \"ActionWalk\", [Play3D], \"step.wav\"\r\n"
    "\"ice\", \"[SlipFallDegree]\", 10.0000\r\n"
    "\"ice\", \"[GripFactor]\", 0.1000\r\n";
// One material without actions, so loading it shows in both the count, which drops from two to
// one, and the name.
const std::string kOther = "\"sand\", \"[SlipFallDegree]\", 90.0000\r\n\"sand\", \"[GripFactor]\", 10.0000\r\n";

// Bare file names in a sorted set, so one comparison notices a missing file as well as a leftover
// one. The folder must exist, since the directory iterator throws otherwise.
std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

class FieldMaterialCommandsTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        WriteBytes(Path("a.txt"), kMaterials);
        WriteBytes(Path("b.txt"), kOther);
        // A fatal failure here keeps gtest from running the test body, so a test starts with
        // exactly mud and ice loaded.
        ASSERT_TRUE(Live().Load(Path("a.txt").c_str()));
        ASSERT_EQ(Live().GetCount(), 2);
    }
    void TearDown() override
    {
        CommandsTest::TearDown();
        // The singleton outlives the fixture, so its materials are dropped here and do not reach
        // the next test.
        Live().RemoveAll();
    }
    static CFieldMaterialManager& Live() { return *CFieldMaterialManager::GetInstance(); }
};

TEST_F(FieldMaterialCommandsTest, EditRunsTheListOnACopyThatOnlyOkPutsBack)
{
    // One `before` serves both rounds because Cancel comes first and has to leave the live
    // materials unchanged. With OK first, the second round would start from other materials.
    const std::string before = Saved(Live());
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        std::string edited;
        // Each responder queues the answers for the dialogs it is about to open, because the click
        // that opens a modal dialog returns only after that dialog has closed. The references
        // captured here stay valid, as the command runs the responder within this round.
        m_host.Expect<CFieldMaterialEntryDlg>([&](CDialog& d) {
            auto& list = static_cast<CFieldMaterialEntryDlg&>(d);
            EXPECT_EQ(Saved(list.m_materials), before);
            // The text is equal but the object is another one: a list sharing pointers with the
            // live manager would pass the check above and still edit the live materials.
            EXPECT_NE(list.m_materials.GetItemByIndex(0), Live().GetItemByIndex(0));
            // mud: a new action with a ripple, applied; the grip changed.
            m_host.Expect<Property>([this](CDialog& p) {
                m_host.Expect<CNameInput>([](CDialog& n) {
                    n.TypeText(CNameInput::IDC_NAME, "ActionRun");
                    n.ClickButton(IDOK);
                });
                m_host.Expect<EffectForm>([](CDialog& f) {
                    // Entry 3 is the ripple, as the saved line below shows. Only the first string
                    // and first number are typed; the others come out as 0.0000 and FALSE.
                    f.ChooseComboEntry(EffectForm::IDC_REQUEST, 3);
                    f.TypeText(EffectForm::kStringIds[0], "ring.bmp");
                    f.TypeText(EffectForm::kFloatIds[0], "1.5");
                    f.ClickButton(IDOK);
                });
                p.ClickListRow(Property::IDC_ACTIONS, 0);
                p.ClickButton(Property::IDC_ADD_ACTION);
                // Adding leaves row 0 selected and puts ActionRun at row 1. Without this click the
                // ripple would go to ActionWalk.
                p.ClickListRow(Property::IDC_ACTIONS, 1);
                p.ClickButton(Property::IDC_ADD_EFFECT);
                p.ClickButton(Property::IDC_APPLY);
                p.TypeText(Property::IDC_GRIP, "4");
                p.ClickButton(IDOK);
            });
            d.DoubleClickListRow(CFieldMaterialEntryDlg::IDC_LIST, 0);
            edited = Saved(list.m_materials);
            d.ClickButton(ok ? IDOK : IDCANCEL);
        });
        Editor().EditFieldMaterials();
        // Gives the Cancel round its meaning: if the clicks had changed nothing, unchanged live
        // materials would prove nothing.
        EXPECT_NE(edited, before);
        // After OK the live materials are a copy of the dialog's, which is gone by now.
        EXPECT_EQ(Saved(Live()), ok ? edited : before);
    }
    // The state after the OK round: the typed 4 is written as 4.0000, ActionRun follows
    // ActionWalk, and ice is untouched.
    EXPECT_EQ(Saved(Live()),
              "\"mud\", \"[SlipFallDegree]\", 30.0000\r\n"
              "\"mud\", \"[GripFactor]\", 4.0000\r\n"
              "\"mud\", \"ActionWalk\", [Splash], \"drop.bmp\", 0.5000, 1.0000, 2.0000, 3, TRUE\r\n"
              "\"mud\", \"ActionWalk\", [Play3D], \"step.wav\"\r\n"
              "\"mud\", \"ActionRun\", [Ripple], \"ring.bmp\", 1.5000, 0.0000, 0.0000, 0.0000, FALSE\r\n"
              "\"ice\", \"[SlipFallDegree]\", 10.0000\r\n"
              "\"ice\", \"[GripFactor]\", 0.1000\r\n");
}

TEST_F(FieldMaterialCommandsTest, LoadAndSaveGoThroughTheFileDialog)
{
    const std::string before = Saved(Live());
    m_host.QueueFilePath("");
    Editor().LoadFieldMaterials();
    m_host.QueueFilePath("");
    Editor().SaveFieldMaterials();
    EXPECT_EQ(Saved(Live()), before);

    m_host.QueueFilePath(Path("b.txt"));
    Editor().LoadFieldMaterials();
    // Load replaces the list instead of adding to it: two materials before, one after.
    ASSERT_EQ(Live().GetCount(), 1);
    EXPECT_EQ(Live().GetItemByIndex(0)->GetName(), "sand");

    const std::string written = Path("fieldmaterial-out.txt");
    m_host.QueueFilePath(written);
    Editor().SaveFieldMaterials();
    EXPECT_EQ(ReadBytes(written), kOther);

    ExpectLoadSaveRequests(m_host, 0, {kFilter, "\\story", "\\story\\room", "", "fieldmaterial.txt"});
    EXPECT_TRUE(m_host.MessageTexts().empty());
}

TEST_F(FieldMaterialCommandsTest, ASavedFileLoadsBackTheSameMaterials)
{
    // A folder of its own, since a.txt and b.txt in the test folder would show up in the file
    // listing at the end.
    const std::string folder = Path("round");
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/fieldmaterial.txt";
    m_host.QueueFilePath(file);
    Editor().SaveFieldMaterials();
    EXPECT_EQ(ReadBytes(file), kMaterials);

    // Emptied first, so that what is found after the load can only come from the file.
    Live().RemoveAll();
    m_host.QueueFilePath(file);
    Editor().LoadFieldMaterials();
    EXPECT_EQ(Saved(Live()), kMaterials);
    const CFieldMaterial* mud = Live().FindMaterial("mud");
    ASSERT_NE(mud, nullptr);
    EXPECT_FLOAT_EQ(mud->GetSlipFallDegree(), 30.0f);
    // The two ActionWalk lines of mud load as one action, not as two actions of one name.
    EXPECT_EQ(mud->GetActionCount(), 1);
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"fieldmaterial.txt"});
}

// An empty list (nothing loaded, or every material removed) is saved over a file that holds
// materials only when the question is answered Yes; a file without materials, or a new one,
// takes it without a question.
TEST_F(FieldMaterialCommandsTest, AnEmptyListReplacesAFileOfMaterialsOnlyWhenConfirmed)
{
    const std::string full = Path("full.txt");
    const std::string blank = Path("blank.txt");
    const std::string fresh = Path("fresh.txt");
    // Makes sure the file is missing; remove() just returns false when there is nothing to delete.
    std::filesystem::remove(fresh);
    // This file has bytes but no materials, so a check of the file size alone would wrongly ask
    // the question.
    WriteBytes(blank, "// no materials yet\r\n\r\n");
    Live().RemoveAll();
    const std::string question = "The field material list is empty.\n" + full +
                                 " holds field materials: replace them with an empty file?";
    struct Case {
        const char* what;
        std::string target;
        // A positive value is queued as the reply. With -1 the question is expected but nothing is
        // queued, so the default button answers.
        int answer;   // 0: no question expected
        std::string after;
    } cases[] = {
        {"answered No", full, IDNO, kMaterials},
        {"Return on the question, whose default is No", full, -1, kMaterials},
        {"answered Yes", full, IDYES, ""},
        {"a file without materials", blank, 0, ""},
        {"a new file", fresh, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so none depends on the one before: a file wrongly emptied by
        // the No case would leave the next case nothing to ask about.
        WriteBytes(full, kMaterials);
        // The host collects messages over the whole test, so each case counts from here: one more
        // for the first three, none for the last two.
        const size_t asked = m_host.MessageTexts().size();
        if (c.answer > 0)
            m_host.QueueMessageBoxAnswer(c.answer);
        m_host.QueueFilePath(c.target);
        Editor().SaveFieldMaterials();
        EXPECT_EQ(ReadBytes(c.target), c.after);
        const Strings texts = m_host.MessageTexts();
        // Fatal on purpose, because back() on an empty vector is undefined.
        ASSERT_EQ(texts.size(), asked + (c.answer != 0 ? 1u : 0u));
        if (c.answer != 0)
            EXPECT_EQ(texts.back(), question);
    }
}

TEST_F(FieldMaterialCommandsTest, AFailedSaveIsShownAndKeepsTheOldFile)
{
    const std::string folder = Path("fail");
    std::filesystem::create_directories(folder);
    const std::string target = folder + "/fieldmaterial.txt";
    // Differs from the live materials, so an overwritten file cannot pass for a kept one.
    const std::string old = "\"old\", \"[GripFactor]\", 1.0000\r\n";
    WriteBytes(target, old);
    SaveWithFailingCommits(target, [] { Editor().SaveFieldMaterials(); });
    EXPECT_EQ(ReadBytes(target), old);
    // No partly written or temporary file may stay beside the target.
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"fieldmaterial.txt"});

    // A folder in the path that is a regular file.
    const std::string blocked = folder + "/fieldmaterial.txt/fieldmaterial.txt";
    m_host.QueueFilePath(blocked);
    Editor().SaveFieldMaterials();
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(FilesIn(folder), std::set<std::string>{"fieldmaterial.txt"});

    // One message for each failure, in order and with its own path, and no others.
    EXPECT_EQ(m_host.MessageTexts(), (Strings{"Cannot write " + target + ".", "Cannot write " + blocked + "."}));
    // The live materials are as they were.
    EXPECT_EQ(Saved(Live()), kMaterials);
}

}  // namespace
