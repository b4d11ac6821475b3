// The map editor's living commands with the scripted host: Edit runs the living list on a
// copy of the living types, Load and Save go through the file dialog to living.txt, and a
// save that cannot be written says so and leaves the old file.

#include "editor/CLivingEntryDlg.h"
#include "editor/CLivingPropertyDlg.h"
#include "engine/CGeneral.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "platform/fs/HostFileWriter.h"
#include "platform/mfc/CFileDialog.h"
#include "tests/support/LivingEditorTestSupport.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"
#include "ui/CMapEditor.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace living_test;

constexpr const char* kFilter = "テキスト(*.txt)|*.txt|すべてのファイル(*.*)|*.*||";

std::string Path(const std::string& name)
{
    return ProgramFolderEnvironment::Folder() + "/" + name;
}

std::string Saved(const CLivingManager& livings)
{
    const std::string path = Path("compare.txt");
    EXPECT_TRUE(livings.Save(path.c_str()));
    return ReadBytes(path);
}

class LivingCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral::GetInstance()->SetScenarioFolder("story");
        CGeneral::GetInstance()->SetMapFolder("room");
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
        ASSERT_EQ(Live().GetCount(), 2);
    }
    void TearDown() override
    {
        EXPECT_EQ(m_host.PendingResponders(), 0u);
        HostFileWriter::FailCommitsForTests(false);
        Live().RemoveAll();
    }
    static CMapEditor& Editor() { return *CMapEditor::GetInstance(); }
    static CLivingManager& Live() { return *CLivingManager::GetInstance(); }

    CScriptedDialogHost m_host;
};

TEST_F(LivingCommandsTest, EditRunsTheListOnACopyThatOnlyOkPutsBack)
{
    const std::string before = Saved(Live());
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        std::string edited;
        m_host.Expect<CLivingEntryDlg>([&](CDialog& d) {
            auto& list = static_cast<CLivingEntryDlg&>(d);
            EXPECT_EQ(Saved(list.m_livings), before);
            EXPECT_NE(list.m_livings.GetAt(0), Live().GetAt(0));
            m_host.Expect<CLivingPropertyDlg>([](CDialog& p) {
                p.TypeText(CLivingPropertyDlg::IDC_NAME, "Hero");
                p.ClickListRow(CLivingPropertyDlg::IDC_ACTIONS, 1);
                p.ClickButton(CLivingPropertyDlg::IDC_REMOVE);
                p.ClickButton(IDOK);
            });
            d.DoubleClickListRow(CLivingEntryDlg::IDC_LIST, 0);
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
    ASSERT_EQ(Live().GetCount(), 1);
    EXPECT_EQ(Live().GetAt(0)->GetName(), "Bird");

    const std::string written = Path("living-out.txt");
    m_host.QueueFilePath(written);
    Editor().SaveLivingDefines();
    EXPECT_EQ(ReadBytes(written), ReadBytes(Path("b.txt")));

    ASSERT_EQ(m_host.FileRequests().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const FileDialogRequest& r = m_host.FileRequests()[i];
        const bool open = i % 2 == 0;
        SCOPED_TRACE(open ? "open" : "save");
        EXPECT_EQ(r.open, open);
        EXPECT_EQ(r.filter, kFilter);
        EXPECT_EQ(r.initialDir, ProgramFolderEnvironment::Folder() + "\\story");
        EXPECT_EQ(r.fileName, "living.txt");
        EXPECT_EQ(r.flags, open ? OFN_FILEMUSTEXIST : OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    }
    EXPECT_TRUE(m_host.MessageTexts().empty());
}

TEST_F(LivingCommandsTest, AFailedSaveIsShownAndKeepsTheOldFile)
{
    const std::string target = Path("living.txt");
    const std::string old = "// kept\r\n\"Old\"\r\n\"\"\r\n\"\"\r\n----- end of entity.\r\n";
    WriteBytes(target, old);
    HostFileWriter::FailCommitsForTests(true);
    m_host.QueueFilePath(target);
    Editor().SaveLivingDefines();
    HostFileWriter::FailCommitsForTests(false);
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(m_host.MessageTexts(), (Strings{"Cannot write " + target + "."}));
}

}  // namespace
