// The map editor's living commands with the scripted host: Edit runs the living list on a
// copy of the living types, Load and Save go through the file dialog to living.txt, and a
// save that cannot be written says so and leaves the old file.

#include "editor/CLivingEntryDlg.h"
#include "editor/CLivingPropertyDlg.h"
#include "tests/support/EditorCommandsTestSupport.h"
#include "tests/support/LivingEditorTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test queues the scripted host's answers first and then calls an editor command, because the
// dialogs open and close inside that call. The commands work on the shared CLivingManager
// instance, which the fixture fills from a file before a test and empties afterwards. Results are
// compared as saved text or file bytes, so a change in any saved field shows up.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace editor_commands_test;
using namespace living_test;

// Pairs of label and pattern separated by bars, with a double bar ending the list, as MFC file
// dialogs take them.
constexpr const char* kFilter = "テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";

class LivingCommandsTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        CLivingManager a;
        a.InsertAt(0, MakeDefine("Player", {MakeAction("ActionIdle", {MakeControl("look", {"<Owner>|[IsGround], TRUE"},
                                                                                 {"<Owner>|[ChangeAction], \"ActionWalk\""})}),
                                            MakeAction("ActionWalk")}));
        a.InsertAt(1, MakeDefine("Enemy", {MakeAction("ActionIdle")}));
        ASSERT_TRUE(a.Save(Path("a.txt").c_str()));
        CLivingManager b;
        b.InsertAt(0, MakeDefine("Bird", {MakeAction("ActionFly")}));
        ASSERT_TRUE(b.Save(Path("b.txt").c_str()));
        Live().LoadFrom(Path("a.txt").c_str());
        // A fatal failure here keeps the test body from running, so GetAt(0) is not reached on an
        // empty list.
        ASSERT_EQ(Live().GetCount(), 2);
    }
    void TearDown() override
    {
        CommandsTest::TearDown();
        // The instance outlives the test, so types left in it would carry over into the next one.
        Live().RemoveAll();
    }
    static CLivingManager& Live() { return *CLivingManager::GetInstance(); }
};

TEST_F(LivingCommandsTest, EditRunsTheListOnACopyThatOnlyOkPutsBack)
{
    const std::string before = Saved(Live());
    // Cancel has to run first: it leaves the living types equal to "before", which the OK pass
    // compares against again. The checks after the loop then see the result of OK.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        std::string edited;
        m_host.Expect<CLivingEntryDlg>([&](CDialog& d) {
            auto& list = static_cast<CLivingEntryDlg&>(d);
            EXPECT_EQ(Saved(list.m_livings), before);
            // Equal text but a different object: the dialog holds a deep copy, not shared
            // pointers.
            EXPECT_NE(list.m_livings.GetAt(0), Live().GetAt(0));
            m_host.Expect<CLivingPropertyDlg>([this](CDialog& p) {
                p.TypeText(CLivingPropertyDlg::IDC_NAME, "Hero");
                p.ClickListRow(CLivingPropertyDlg::IDC_ACTIONS, 1);
                // ActionIdle changes into ActionWalk: asked first, and answered OK.
                m_host.QueueMessageBoxAnswer(IDOK);
                p.ClickButton(CLivingPropertyDlg::IDC_REMOVE);
                p.ClickButton(IDOK);
            });
            d.DoubleClickListRow(CLivingEntryDlg::IDC_LIST, 0);
            // Taken while the list is still open, so the Cancel pass also proves that an edit was
            // made and then dropped.
            edited = Saved(list.m_livings);
            d.ClickButton(ok ? IDOK : IDCANCEL);
        });
        Editor().EditLivingDefines();
        EXPECT_NE(edited, before);
        // After OK the living types are a copy of the dialog's, which is gone by now.
        EXPECT_EQ(Saved(Live()), ok ? edited : before);
    }
    EXPECT_EQ(Live().GetAt(0)->GetName(), "Hero");
    EXPECT_EQ(ActionNames(*Live().GetAt(0)), (Strings{"ActionIdle"}));
    // Removing ActionWalk leaves events that name it untouched; the reference is plain text.
    EXPECT_EQ(Live().GetAt(0)->GetAction(0)->GetControl(0)->GetEvent(0)->GetText(), "[ChangeAction], \"ActionWalk\"");
}

TEST_F(LivingCommandsTest, LoadAndSaveGoThroughTheFileDialog)
{
    const std::string before = Saved(Live());
    m_host.QueueFilePath("");
    Editor().LoadLivingDefines();
    m_host.QueueFilePath("");
    Editor().SaveLivingDefines();
    EXPECT_EQ(Saved(Live()), before);

    m_host.QueueFilePath(Path("b.txt"));
    Editor().LoadLivingDefines();
    // Loading replaces the list: two types become one, not three.
    ASSERT_EQ(Live().GetCount(), 1);
    EXPECT_EQ(Live().GetAt(0)->GetName(), "Bird");

    const std::string written = Path("living-out.txt");
    m_host.QueueFilePath(written);
    Editor().SaveLivingDefines();
    EXPECT_EQ(ReadBytes(written), ReadBytes(Path("b.txt")));

    ExpectLoadSaveRequests(m_host, 0, {kFilter, "\\story", "\\story", "living.txt", "living.txt"});
    EXPECT_TRUE(m_host.MessageTexts().empty());
}

TEST_F(LivingCommandsTest, AFailedSaveIsShownAndKeepsTheOldFile)
{
    const std::string target = Path("living.txt");
    // The content differs from what the loaded types would save, so even a partial overwrite would
    // be noticed.
    const std::string old = "// kept\r\n\"Old\"\r\n\"\"\r\n\"\"\r\n----- end of entity.\r\n";
    WriteBytes(target, old);
    SaveWithFailingCommits(target, [] { Editor().SaveLivingDefines(); });
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(m_host.MessageTexts(), (Strings{"Cannot write " + target + "."}));
}

}  // namespace
