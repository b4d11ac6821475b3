// The developer-switch event driving the real switch registry, the furniture event as it
// stands before placed objects exist, and both lines written back unchanged.

#include "core/DataLine.h"
#include "engine/CCheat.h"
#include "engine/CEvent.h"
#include "engine/CStateManager.h"
#include "engine/TCheat.h"
#include "mission/CEventCheat.h"
#include "mission/CEventFurniture.h"
#include "mission/CMission.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/mfc/CStdioFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// The switch registry writes tarvin.ini into the program folder at exit.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// One registry entry copied by value, so a snapshot keeps its numbers when the switch changes
// later. The defaulted comparison covers all three fields, which lets whole vectors be compared
// with EXPECT_EQ.
struct SwitchState {
    int id;
    BOOL enabled;
    int value;
    bool operator==(const SwitchState&) const = default;
};

// Copies the whole registry in its own order, not just the switches a test touches. Comparing two
// snapshots therefore also catches a line that changes a switch it does not name.
std::vector<SwitchState> Snapshot()
{
    const CCheat* cheat = CCheat::GetInstance();
    std::vector<SwitchState> states;
    for (WORD i = 0; i < cheat->GetCount(); ++i) {
        const TCheat* sw = cheat->GetAt(i);
        states.push_back({sw->m_nId, sw->m_bEnabled, sw->m_nValue});
    }
    return states;
}

// None of the switches used here has a side effect of its own.
void SetSwitch(int id, BOOL enabled, int value)
{
    CCheat::GetInstance()->SetEnabled(id, enabled);
    CCheat::GetInstance()->SetValue(id, value);
}

// Takes the tag and the rest of the line apart, as the factory needs only the tag to pick the
// class. The event runs once with no elapsed time, and the pointer frees it after the answer is
// taken.
BOOL RunLine(const char* tag, const char* text)
{
    std::unique_ptr<CEvent> event(CreateEvent(tag));
    event->SetText(text);
    return event->Execute(0.0f);
}

// Each row runs one line against the same starting switches and then compares the complete
// registry, so a row checks both the change it names and the absence of any other.
TEST(CheatEvent, SetParamTable)
{
    struct Case {
        const char* text;
        int id;  // the switch that changes, -1 for none
        BOOL enabled;
        int value;
    };
    // The four state names are looked up before the number is read: "v" holds 75.5 and gives 75,
    // "w" holds -75.9 and gives -75, "huge" is beyond an int and stops at 2147483647, and "word"
    // holds no number and gives 0. The lower-case switch name and the lower-case keyword match
    // nothing, as both are compared exactly.
    const Case cases[] = {
        {"[SetParam], SPEEDLEVEL, 50", CheatId::SPEEDLEVEL, TRUE, 50},
        {"[SetParam]; SPEEDLEVEL; 50", CheatId::SPEEDLEVEL, TRUE, 50},
        // The value goes through the store and is cut toward zero.
        {"[SetParam], SPEEDLEVEL, v", CheatId::SPEEDLEVEL, TRUE, 75},
        {"[SetParam], SPEEDLEVEL, w", CheatId::SPEEDLEVEL, TRUE, -75},
        {"[SetParam], SPEEDLEVEL, huge", CheatId::SPEEDLEVEL, TRUE, 2147483647},
        {"[SetParam], SPEEDLEVEL, word", CheatId::SPEEDLEVEL, TRUE, 0},
        {"[SetParam], FPS, -1", CheatId::FPS, TRUE, -1},
        // No value, or an empty one: switched on with no value.
        {"[SetParam], SPEEDLEVEL", CheatId::SPEEDLEVEL, TRUE, -1},
        {"[SetParam], SPEEDLEVEL,", CheatId::SPEEDLEVEL, TRUE, -1},
        {"[SetParam], SPEEDLEVEL, \"\"", CheatId::SPEEDLEVEL, TRUE, -1},
        // A leading "X" switches off.
        {"[SetParam], XVISIBLESHADOW", CheatId::VISIBLESHADOW, FALSE, -1},
        {"[SetParam], XVISIBLESHADOW, 30", CheatId::VISIBLESHADOW, FALSE, 30},
        // Nothing matches: no change anywhere.
        {"[SetParam], NOSUCHSWITCH, 5", -1, FALSE, 0},
        {"[SetParam], speedlevel, 5", -1, FALSE, 0},
        {"[SetParam], , 5", -1, FALSE, 0},
        {"[SetParam]", -1, FALSE, 0},
        {"[setparam], SPEEDLEVEL, 5", -1, FALSE, 0},
        {"[Enable], SPEEDLEVEL, 5", -1, FALSE, 0},
        {"", -1, FALSE, 0},
    };
    ResetGameSingletons();
    CStateManager* store = CStateManager::GetInstance();
    store->SetState("v", "75.5");
    store->SetState("w", "-75.9");
    store->SetState("huge", "99999999999");
    store->SetState("word", "fifty");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The starting values differ from what the rows expect, so a line that did nothing would
        // show. SPEEDLEVEL goes from off and 100 to on and 50 in the first row, and VISIBLESHADOW
        // from on and 5 to off and -1. They are set again for each row because the row before has
        // changed them.
        SetSwitch(CheatId::SPEEDLEVEL, FALSE, 100);
        SetSwitch(CheatId::FPS, TRUE, 60);
        SetSwitch(CheatId::VISIBLESHADOW, TRUE, 5);
        // The expectation is the registry just before the line runs, with one entry replaced. A
        // row whose id is -1 replaces nothing and so demands that the registry stays as it was.
        std::vector<SwitchState> expected = Snapshot();
        for (SwitchState& state : expected) {
            if (state.id == c.id)
                state = {c.id, c.enabled, c.value};
        }
        // The answer is TRUE even for unknown switches, wrong keywords and an empty text: such an
        // event counts as done and does not hold up its mission.
        EXPECT_TRUE(RunLine("<Cheat>", c.text));
        EXPECT_EQ(Snapshot(), expected);
    }
}

TEST(CheatEvent, SetParamRunsTheSwitchSideEffects)
{
    // STATECLEANUP empties the mission state store and switches itself off again.
    CStateManager* store = CStateManager::GetInstance();
    store->SetState("kept", "until now");
    // A second variable with a prefixed name, so that the count of 0 below shows that the cleanup
    // spares neither kind of name.
    store->SetState("__system", "1");
    // Unlike RunLine, this takes the complete line with its tag, and so also covers the split
    // between tag and text.
    EXPECT_TRUE(ExecuteEventLine("<Cheat>, [SetParam], STATECLEANUP"));
    EXPECT_EQ(store->GetCount(), 0);
    EXPECT_FALSE(CCheat::GetInstance()->IsEnabled(CheatId::STATECLEANUP));
}

TEST(FurnitureEvent, IsDoneAtOnceAndLeavesTheStoreAlone)
{
    ResetGameSingletons();
    CStateManager* store = CStateManager::GetInstance();
    store->SetState("a", "1");
    // A full line, one cut short and an empty text must all behave alike, since the event needs
    // none of its arguments to be done.
    for (const char* text : {"[VisibleType], TRUE, FALSE, 1, 0, 0", "[VisibleType], TRUE", ""}) {
        SCOPED_TRACE(text);
        std::unique_ptr<CEvent> event(CreateEvent("<Furniture>"));
        ASSERT_NE(dynamic_cast<CEventFurniture*>(event.get()), nullptr);
        event->SetText(text);
        EXPECT_TRUE(event->Execute(0.0f));
        // Run again without a reset: an event that is already done goes on answering TRUE.
        EXPECT_TRUE(event->Execute(0.0f));
    }
    // Only "a" is left in the store, so neither the keyword nor its arguments were stored as
    // variables.
    EXPECT_EQ(store->GetCount(), 1);
}

// Gives the bytes as they lie on disk, line end included. The file is closed before it is read
// back, since buffered output might not have arrived yet, and the folder has to live until the
// read is over.
std::string WrittenLine(const CEvent& event)
{
    TempFolder folder;
    const std::string path = folder.path + "/line.mapmission";
    CStdioFile file;
    EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    event.Write(file);
    EXPECT_TRUE(file.Close());
    return ReadBytes(path);
}

TEST(CheatEventRecord, LinesComeBackFromCloneFileAndArchiveUnchanged)
{
    struct Case {
        const char* tag;
        const char* text;
    };
    // The texts mix both separators, quotes, a comma inside quotes and non-ASCII characters, which
    // a writer that rebuilt the line from its fields could easily alter.
    const Case cases[] = {
        {"<Cheat>", "[SetParam], SPEEDLEVEL, 50"},
        {"<Cheat>", "[SetParam]; \"XVISIBLESHADOW\""},
        {"<Furniture>", "[VisibleType], TRUE, FALSE, 1, 0, 0"},
        {"<Furniture>", "名前, \"a, b\""},
    };
    // Declared outside the loop so that it outlives the events that point to it.
    CMission owner;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::unique_ptr<CEvent> original(CreateEvent(c.tag));
        original->SetText(c.text);
        // The skip flag is no part of the written line, which is only tag, separator and text. It
        // is checked on the clone and on the archive copy, but not on the event reread from the
        // line.
        original->SetSkip(TRUE);
        original->SetOwner(&owner);
        EXPECT_EQ(original->GetCategory(), CString(c.tag));

        std::unique_ptr<CEvent> clone(original->Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(typeid(*clone), typeid(*original));
        EXPECT_EQ(clone->GetText(), CString(c.text));
        EXPECT_TRUE(clone->IsSkipped());
        EXPECT_EQ(clone->GetOwner(), &owner);

        const std::string written = WrittenLine(*original);
        EXPECT_EQ(written, std::string(c.tag) + ", " + c.text + "\r\n");
        // Cuts off the two bytes of the line end, carriage return and line feed, which belong to
        // the file and not to the event's text.
        const CString line(written.substr(0, written.size() - 2));
        CStringArray fields;
        // Only the first field is used, as the tag for the factory. The text is cut from the whole
        // line instead, because the split fields would no longer show which separators and quotes
        // stood there.
        SplitFields(line, fields, ",", TRUE);
        std::unique_ptr<CEvent> reread(CreateEvent(fields[0]));
        EXPECT_EQ(typeid(*reread), typeid(*original));
        reread->SetText(GetCommandTextAfterTag(line));
        EXPECT_EQ(WrittenLine(*reread), written);

        CMemFile memory;
        {
            CArchive store(&memory, CArchive::store);
            // The tag goes in ahead of the record, because the loading side has to know which
            // class to create before that object can read the rest.
            store << original->GetCategory();
            EXPECT_TRUE(original->Serialize(store));
            // Closing hands over what the archive still buffers, so the memory file is complete
            // before its bytes are taken below.
            store.Close();
        }
        CMemFile input(memory.Data());
        CArchive load(&input, CArchive::load);
        CString tag;
        load >> tag;
        std::unique_ptr<CEvent> loaded(CreateEvent(tag));
        EXPECT_TRUE(loaded->Serialize(load));
        EXPECT_EQ(typeid(*loaded), typeid(*original));
        EXPECT_EQ(loaded->GetText(), CString(c.text));
        EXPECT_TRUE(loaded->IsSkipped());
        // Nothing may be left over in the file: a record that read less than it wrote would throw
        // off whatever follows it in a saved game.
        EXPECT_EQ(input.GetPosition(), input.GetLength());
    }
}

}  // namespace
