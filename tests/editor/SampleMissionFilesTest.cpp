// The bundled sample's mission files are kept in the form the editor gives them: every
// mission opened in the mission property dialog, every condition and event line opened in
// its dialog and confirmed, the list committed and the set saved again writes each file
// back byte for byte. A sample line the dialogs would rewrite fails here, naming the file.
//
// After a change to the dialogs' builders, set TARVIN_REWRITE_SAMPLE_MISSIONS=1 when running
// this test to write the sessions' output over the bundled files; then read the difference
// and run the sample's end-to-end tests before committing it.

#include "editor/CConditionPropertyDlg.h"
#include "editor/CEventPropertyDlg.h"
#include "editor/CMissionEntryDlg.h"
#include "editor/CMissionPropertyDlg.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Entry = CMissionEntryDlg;
using Property = CMissionPropertyDlg;

const char* const kSampleMissionFiles[] = {
    "sample/scenario.mapmission",
    "sample/stage1/stage.mapmission",
    "sample/stage2/stage.mapmission",
    "sample/title/stage.mapmission",
};

std::string Bundled(const char* file)
{
    return std::string(TARVIN_DATA) + "/" + file;
}

size_t RowCount(CDialog& d, int id)
{
    return d.FindItem(id)->rows.size();
}

// Opens every row of list `id` in line dialog T and confirms it unchanged.
template <class T>
void ConfirmEveryLine(CScriptedDialogHost& host, CDialog& property, int id)
{
    for (size_t row = 0; row < RowCount(property, id); ++row) {
        host.Expect<T>([](CDialog& line) { line.ClickButton(IDOK); });
        property.DoubleClickListRow(id, static_cast<int>(row));
    }
}

// Opens every mission of `file` in the mission property dialog and every line in its dialog,
// confirms them all and commits the list; answers what the set then saves.
std::string SavedThroughTheDialogs(const char* file)
{
    const std::string in = ProgramFolderEnvironment::Folder() + "/in.mapmission";
    const std::string out = ProgramFolderEnvironment::Folder() + "/out.mapmission";
    WriteBytes(in, ReadBytes(Bundled(file)));

    CScriptedDialogHost host;
    Entry dlg;
    EXPECT_TRUE(dlg.m_missions.Load(in.c_str()));
    EXPECT_GT(dlg.m_missions.GetCount(), 0);
    int lines = 0;
    for (int i = 0; i < dlg.m_missions.GetCount(); ++i)
        lines += dlg.m_missions.GetMission(i)->GetConditionCount() + dlg.m_missions.GetMission(i)->GetEventCount();

    host.Expect<Entry>([&host](CDialog& entry) {
        for (size_t i = 0; i < RowCount(entry, Entry::IDC_LIST); ++i) {
            host.Expect<Property>([&host](CDialog& property) {
                ConfirmEveryLine<CConditionPropertyDlg>(host, property, Property::IDC_CONDITIONS);
                ConfirmEveryLine<CEventPropertyDlg>(host, property, Property::IDC_EVENTS);
                property.ClickButton(IDOK);
                EXPECT_TRUE(property.IsEnded());
            });
            entry.DoubleClickListRow(Entry::IDC_LIST, static_cast<int>(i));
        }
        entry.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(host.PendingResponders(), 0u);
    EXPECT_TRUE(host.MessageTexts().empty());

    int confirmed = 0;
    for (const auto& shown : host.Dialogs()) {
        if (shown.caption == "Condition Property" || shown.caption == "MissionEvent Property") {
            EXPECT_EQ(shown.result, IDOK) << shown.caption;
            ++confirmed;
        }
    }
    EXPECT_EQ(confirmed, lines);

    EXPECT_TRUE(dlg.m_missions.Save(out.c_str()));
    return ReadBytes(out);
}

TEST(SampleMissionFilesTest, EveryLineOpenedAndConfirmedSavesTheBundledFileAgain)
{
    const char* rewrite = std::getenv("TARVIN_REWRITE_SAMPLE_MISSIONS");
    for (const char* file : kSampleMissionFiles) {
        SCOPED_TRACE(file);
        const std::string bundled = ReadBytes(Bundled(file));
        ASSERT_FALSE(bundled.empty());
        const std::string saved = SavedThroughTheDialogs(file);
        if (rewrite != nullptr && *rewrite != '\0' && saved != bundled)
            WriteBytes(Bundled(file), saved);
        else
            EXPECT_EQ(saved, bundled);
    }
}

}  // namespace
