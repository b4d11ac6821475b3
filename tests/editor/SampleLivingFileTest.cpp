// The bundled sample's living.txt is kept in the form the editor gives it: every living type
// opened in the living property dialog, every action in the action dialog, every control in
// the control dialog and every condition and event line in its dialog, each confirmed, the
// list committed and the types saved again writes the file back byte for byte. A sample line
// the dialogs would rewrite fails here.
//
// After a change to the dialogs' builders, set TARVIN_REWRITE_SAMPLE_LIVING=1 when running
// this test to write the sessions' output over the bundled file; then read the difference
// and run the sample's living runs before committing it.

#include "editor/CLivingActionControlDlg.h"
#include "editor/CLivingActionDlg.h"
#include "editor/CLivingControlConditionPropertyDlg.h"
#include "editor/CLivingControlEventPropertyDlg.h"
#include "editor/CLivingEntryDlg.h"
#include "editor/CLivingPropertyDlg.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingActionControl.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "platform/dialog/CScriptedDialogHost.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Entry = CLivingEntryDlg;
using Property = CLivingPropertyDlg;
using Action = CLivingActionDlg;
using Control = CLivingActionControlDlg;

std::string Bundled()
{
    return std::string(TARVIN_DATA) + "/sample/living.txt";
}

size_t RowCount(CDialog& d, int id)
{
    return d.FindItem(id)->rows.size();
}

// Opens every row of list `id` in line dialog T and confirms it unchanged.
template <class T>
void ConfirmEveryLine(CScriptedDialogHost& host, CDialog& control, int id)
{
    for (size_t row = 0; row < RowCount(control, id); ++row) {
        host.Expect<T>([](CDialog& line) { line.ClickButton(IDOK); });
        control.DoubleClickListRow(id, static_cast<int>(row));
    }
}

// Opens every row of list `id` in dialog T, runs `inside` on it and commits it with OK.
template <class T, class Inside>
void CommitEveryRow(CScriptedDialogHost& host, CDialog& outer, int id, Inside inside)
{
    for (size_t row = 0; row < RowCount(outer, id); ++row) {
        host.Expect<T>([inside](CDialog& inner) {
            inside(inner);
            inner.ClickButton(IDOK);
            EXPECT_TRUE(inner.IsEnded());
        });
        outer.DoubleClickListRow(id, static_cast<int>(row));
    }
}

struct Counts {
    int controls = 0;
    int lines = 0;
};

Counts Count(const CLivingManager& livings)
{
    Counts c;
    for (int i = 0; i < livings.GetCount(); ++i) {
        const CLivingDefine& define = *livings.GetAt(i);
        for (int a = 0; a < define.GetActionCount(); ++a) {
            const CLivingAction& action = *define.GetAction(a);
            for (int k = 0; k < action.GetControlCount(); ++k) {
                const CLivingActionControl& control = *action.GetControl(k);
                ++c.controls;
                c.lines += control.GetConditionCount() + control.GetEventCount();
            }
        }
    }
    return c;
}

// Opens every level of the bundled file's living types down to each line, confirms them all
// and commits the list; answers what the types then save.
std::string SavedThroughTheDialogs()
{
    const std::string in = ProgramFolderEnvironment::Folder() + "/in.txt";
    const std::string out = ProgramFolderEnvironment::Folder() + "/out.txt";
    WriteBytes(in, ReadBytes(Bundled()));

    CScriptedDialogHost host;
    Entry dlg;
    dlg.m_livings.LoadFrom(in.c_str());
    EXPECT_EQ(dlg.m_livings.GetCount(), 3);  // "Player", "Enemy" and "Guard"
    const Counts expected = Count(dlg.m_livings);
    EXPECT_GT(expected.lines, 0);

    host.Expect<Entry>([&host](CDialog& entry) {
        CommitEveryRow<Property>(host, entry, Entry::IDC_LIST, [&host](CDialog& property) {
            CommitEveryRow<Action>(host, property, Property::IDC_ACTIONS, [&host](CDialog& action) {
                CommitEveryRow<Control>(host, action, Action::IDC_CONTROLS, [&host](CDialog& control) {
                    ConfirmEveryLine<CLivingControlConditionPropertyDlg>(host, control, Control::IDC_CONDITIONS);
                    ConfirmEveryLine<CLivingControlEventPropertyDlg>(host, control, Control::IDC_EVENTS);
                });
            });
        });
        entry.ClickButton(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(host.PendingResponders(), 0u);
    EXPECT_TRUE(host.MessageTexts().empty());

    int controls = 0;
    int confirmed = 0;
    for (const auto& shown : host.Dialogs()) {
        if (shown.caption == "LivingControl Property") {
            EXPECT_EQ(shown.result, IDOK) << shown.caption;
            ++controls;
        }
        if (shown.caption == "Condition Property" || shown.caption == "ControlEvent Property") {
            EXPECT_EQ(shown.result, IDOK) << shown.caption;
            ++confirmed;
        }
    }
    EXPECT_EQ(controls, expected.controls);
    EXPECT_EQ(confirmed, expected.lines);

    EXPECT_TRUE(dlg.m_livings.Save(out.c_str()));
    return ReadBytes(out);
}

TEST(SampleLivingFileTest, EveryLineOpenedAndConfirmedSavesTheBundledFileAgain)
{
    const std::string bundled = ReadBytes(Bundled());
    ASSERT_FALSE(bundled.empty());
    const std::string saved = SavedThroughTheDialogs();
    const char* rewrite = std::getenv("TARVIN_REWRITE_SAMPLE_LIVING");
    if (rewrite != nullptr && *rewrite != '\0' && saved != bundled)
        WriteBytes(Bundled(), saved);
    else
        EXPECT_EQ(saved, bundled);
}

}  // namespace
