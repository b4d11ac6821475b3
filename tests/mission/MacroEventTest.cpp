// Text macros and event-script files run as sub-missions, frame by frame through the
// mission managers: defining and calling macros, waiting inside them, reloading a
// finished macro, the "@" line rules of the three readers, the nesting limit for a macro
// or a file that calls itself, event files from the data folders, and saved games that
// stop inside a macro or a file.

#include "core/DataLine.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "mission/CEventMacro.h"
#include "mission/CEventMissionFile.h"
#include "mission/CFramedMessage.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

// The tests here build stage missions out of script text, step them through the stage manager's
// condition and event passes, and read the results back from the state store, the macro store, the
// message lines and the mission status. Each test sets its macros and states first, then runs
// frames, because a mission sees whatever the singletons hold at the moment its line executes.
// Those singletons are shared by the whole test program, so the fixture resets them around each
// test, and the table tests reset them again between rows.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// An enabled stage mission of "<tag>, text" lines (split as the file reader does).
CMission* AddStageMission(const char* name, std::initializer_list<const char*> events,
                          std::initializer_list<const char*> conditions = {})
{
    // The pointer returned to the test is the object the manager holds, so a test can ask it for
    // status and position after frames have run. It is valid only while the manager keeps the
    // mission.
    auto* mission = new CMission;
    mission->SetName(name);
    CStringArray fields;
    for (const char* line : conditions) {
        // Only the first field is taken from the split; the command text is cut from the whole
        // line, so its own commas and quotes reach the event untouched. A line must begin with a
        // known tag, because fields[0] and the created object are used without a check.
        SplitFields(line, fields, ",", TRUE);
        CCondition* condition = CreateCondition(fields[0]);
        condition->SetText(GetCommandTextAfterTag(line));
        mission->AddCondition(condition);
    }
    for (const char* line : events) {
        SplitFields(line, fields, ",", TRUE);
        CEvent* event = CreateEvent(fields[0]);
        event->SetText(GetCommandTextAfterTag(line));
        mission->AddEvent(event);
    }
    mission->SetEnabled(TRUE);
    CMissionManager::GetStageInstance()->AddMission(mission);
    return mission;
}

// A mission that completes once the state "open" is TRUE; "[MissionWait], gate" waits
// for it.
void AddGate()
{
    AddStageMission("gate", {"<State>, [SetStateString], gated, yes"},
                    {"<State>, [GetStateBool], open, TRUE"});
}

// Conditions of all stage missions are checked before any event runs, so a state changed by an
// event is seen by a condition only in the next frame. Events run in the order in which the
// missions were added, which several tests rely on.
void RunFrame(float dt = 1.0f / 60.0f)
{
    CMissionManager* stage = CMissionManager::GetStageInstance();
    stage->CheckAllConditions(dt);
    stage->RunAllEvents(dt);
}

// A key that was never set reads as 0, which lets a test expect 0 for a counter no line has
// touched.
float Number(const char* key)
{
    return CStateManager::GetInstance()->GetFloat(key);
}

// Needed beside Number because a numeric read cannot tell an unset key from one holding 0.
bool Has(const char* key)
{
    return CStateManager::GetInstance()->HasState(key) != FALSE;
}

// Matches the needle anywhere in a line and counts each line once, however often the text occurs
// in it.
int CountMessagesHolding(const char* needle)
{
    const CStringArray& lines = CGeneral::GetInstance()->GetMessages();
    int count = 0;
    for (int i = 0; i < lines.GetSize(); ++i) {
        if (lines[i].Find(needle) >= 0)
            ++count;
    }
    return count;
}

// Event files live in the scenario's "demo" folder (or directly in the scenario folder).
void InstallEventFile(const char* name, const char* folder = "demo")
{
    // The folder "." resolves to the scenario folder itself. Overwriting is allowed because
    // several tests install the same file under the same program folder, and copy_file would
    // otherwise report an error on the second copy.
    const std::string target = ProgramFolderEnvironment::Folder() + "/scenario/" + folder;
    std::filesystem::create_directories(target);
    std::filesystem::copy_file(std::string(TARVIN_FIXTURES) + "/mission/events/" + name,
                               target + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
    CGeneral::GetInstance()->SetScenarioFolder("scenario");
}

class MacroEventTest : public ::testing::Test {
protected:
    // Also called directly inside table tests to give every row an empty start, so anything a row
    // needs must be added after this call.
    void SetUp() override
    {
        ResetGameSingletons();
    }
    void TearDown() override { SetUp(); }

    // Fetched when the fixture is constructed, before the first SetUp, and used after every reset.
    // The reset therefore has to empty this singleton in place; replacing the object would leave
    // the pointer dangling.
    CFramedMessage* overlay = CFramedMessage::GetInstance();
};

TEST_F(MacroEventTest, DefinedAndCalledBothWaysInOneFrame)
{
    CMission* mission = AddStageMission(
        "m", {"<Macro>, [SetMacro], count, <State>, [AddStateFloat], calls, calls, 1",
              "<Macro>, @count", "<Macro>, [Macro], count", "<Macro>, [Macro], which"});
    // The third call names "which", not a macro: the event looks the word up as a state and calls
    // the macro found there, "count". With the two direct calls that makes 1 + 1 + 1 = 3 in a
    // single frame, since none of the bodies waits.
    CStateManager::GetInstance()->SetState("which", "count");
    RunFrame();
    EXPECT_EQ(Number("calls"), 3.0f);
    EXPECT_EQ(mission->GetStatus(), "(complete)");

    const CStringArray* lines = overlay->FindMacro("count");
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->GetSize(), 1);
    // SetMacro stores the line rebuilt from its split fields: spaces after the commas are gone and
    // each of the five fields is followed by a comma, including the last.
    EXPECT_EQ((*lines)[0], "<State>,[AddStateFloat],calls,calls,1,");
}

TEST_F(MacroEventTest, SetMacroAppendsLinesAndDropsQuotes)
{
    ExecuteEventLine("<Macro>, [SetMacro], m, <State>, [SetStateString], a, first");
    ExecuteEventLine("<Macro>, [SetMacro], m, <State>, [SetStateString], a, second");
    // The quoted field loses its quotes, so its comma splits it when the line runs.
    ExecuteEventLine("<Macro>, [SetMacro], m, <State>, [SetStateString], b, \"x, y\"");
    ExecuteEventLine("<Macro>, [SetMacro], short");  // too few fields
    // The three lines for "m" gather under one name, and the line that is too short creates no
    // macro at all, so the count is 1.
    ASSERT_EQ(overlay->GetMacroCount(), 1);
    const CStringArray* lines = overlay->FindMacro("m");
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->GetSize(), 3);
    EXPECT_EQ((*lines)[2], "<State>,[SetStateString],b,x, y,");

    ExecuteEventLine("<Macro>, [Macro], m");
    // Both lines for "a" run in the order they were added, so the later value is the one left in
    // the store.
    EXPECT_EQ(CStateManager::GetInstance()->GetState("a"), "second");
    // The stored text "b,x, y," is split again when it runs. The value field is then just "x", and
    // "y" has become a separate field after it.
    EXPECT_EQ(CStateManager::GetInstance()->GetState("b"), "x");
}

TEST_F(MacroEventTest, FrameLineBeginningWithTwoAtSignsDefinesAMacroLine)
{
    CMission* mission = AddStageMission(
        "m", {"<Frame>, @@greet, <State>, [SetStateString], hello, world",
              "<Frame>, @@greet, :Jump, End", "<Frame>, @@greet, <State>, [SetStateString], skipped, yes",
              "<Frame>, @@greet, :End:", "<Macro>, @greet"});
    RunFrame();
    RunFrame();
    EXPECT_EQ(CStateManager::GetInstance()->GetState("hello"), "world");
    EXPECT_FALSE(Has("skipped")) << "the jump inside the macro body stays inside it";
    EXPECT_EQ(mission->GetStatus(), "(complete)");
    const CStringArray* lines = overlay->FindMacro("greet");
    ASSERT_NE(lines, nullptr);
    // Four defining lines give four body lines, label and jump included. Lines are appended, so a
    // second pass through the mission would have left eight.
    EXPECT_EQ(lines->GetSize(), 4);
}

TEST_F(MacroEventTest, RemoveMacroAndResetMacro)
{
    overlay->AddMacroLine("one", "<State>, [AddStateFloat], ones, ones, 1");
    overlay->AddMacroLine("two", "<State>, [AddStateFloat], twos, twos, 1");

    ExecuteEventLine("<Macro>, [RemoveMacro], one");
    EXPECT_EQ(overlay->FindMacro("one"), nullptr);
    EXPECT_NE(overlay->FindMacro("two"), nullptr);

    // The macro "one" has already been removed here, so the mission's first line calls a name that
    // is not in the store, and the second line shows that the script still moves on.
    CMission* mission = AddStageMission("m", {"<Macro>, @one", "<Macro>, @two"});
    RunFrame();
    EXPECT_FALSE(Has("ones")) << "an unknown macro is done at once without effect";
    EXPECT_EQ(Number("twos"), 1.0f);
    EXPECT_EQ(mission->GetStatus(), "(complete)");

    ExecuteEventLine("<Macro>, [ResetMacro]");
    EXPECT_EQ(overlay->GetMacroCount(), 0);
    ExecuteEventLine("<Macro>, @two");
    EXPECT_EQ(Number("twos"), 1.0f);
}

TEST_F(MacroEventTest, WaitingLineInsideAMacroHoldsTheOuterMission)
{
    overlay->AddMacroLine("scene", "<State>, [AddStateFloat], entered, entered, 1");
    overlay->AddMacroLine("scene", "<Mission>, [MissionWait], gate");
    overlay->AddMacroLine("scene", "<State>, [SetStateString], step, two");
    // The gate is added before the outer mission so that it completes earlier in the same event
    // pass. Once "open" is set, a single frame is then enough to finish the gate, release the wait
    // and run the remaining lines.
    AddGate();
    CMission* outer =
        AddStageMission("outer", {"<Macro>, @scene", "<State>, [SetStateString], outer, done"});

    for (int frame = 0; frame < 5; ++frame)
        RunFrame();
    EXPECT_EQ(Number("entered"), 1.0f) << "a waiting macro is not restarted";
    EXPECT_FALSE(Has("step"));
    EXPECT_EQ(outer->GetCurrentEvent(), 0);

    CStateManager::GetInstance()->SetBool("open", TRUE);
    RunFrame();
    EXPECT_EQ(CStateManager::GetInstance()->GetState("step"), "two");
    EXPECT_EQ(CStateManager::GetInstance()->GetState("outer"), "done");
}

TEST_F(MacroEventTest, FinishedMacroIsReloadedAsItIsThenDefined)
{
    CEventMacro event;
    event.SetText("@m");
    overlay->AddMacroLine("m", "<State>, [SetStateString], v, first");
    EXPECT_TRUE(event.Execute(0.0f));
    // The empty sub-mission is what makes the next Execute fetch the body from the macro store
    // again, so a redefinition takes effect. While a body is still waiting it is kept and
    // continued instead.
    EXPECT_EQ(event.GetSubMission()->GetEventCount(), 0) << "emptied when done";

    // Removing first matters because AddMacroLine appends; without it the macro would hold both
    // the old and the new line.
    overlay->RemoveMacro("m");
    overlay->AddMacroLine("m", "<State>, [SetStateString], v, second");
    EXPECT_TRUE(event.Execute(0.0f));
    EXPECT_EQ(CStateManager::GetInstance()->GetState("v"), "second");
}

// Which "@" lines call the macro "m": a mission-file line loses its first "@", a
// macro-body or event-file line keeps it when it is the whole line, and a line run on its
// own keeps only the text after its first comma.
TEST_F(MacroEventTest, AtLineRulesOfTheThreeReaders)
{
    // Each flag says whether the line ends up calling "m" when it comes through that reader; false
    // means that nothing runs and "calls" stays 0.
    struct Case {
        const char* line;
        bool fromMissionFile;
        bool fromMacroBody;
        bool fromSingleLine;
    };
    // For example, "@@m" in a mission file loses one sign and becomes the call "@m", while a plain
    // "@m" becomes "m" and calls nothing. In a macro body it is the other way round. A line run on
    // its own has no text after a comma in either form, so neither calls.
    const Case cases[] = {
        {"@m", false, true, false},
        {"@m, 3", false, false, false},
        {"@@m", true, false, false},
        {"<Macro>, @m", true, true, true},
        {"<Macro>, [Macro], m", true, true, true},
        {"<Macro>, m", false, false, false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        // Mission file.
        SetUp();
        overlay->AddMacroLine("m", "<State>, [AddStateFloat], calls, calls, 1");
        const std::string path = folder.path + "/test.mapmission";
        // The smallest mission that loads: quoted name, an empty quoted line, no conditions, and
        // the line under test as the only event. With no conditions to meet it runs in the first
        // frame after being enabled.
        WriteBytes(path, std::string("\"reader\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n") + c.line +
                             "\r\n\r\n");
        CMissionManager* stage = CMissionManager::GetStageInstance();
        ASSERT_TRUE(stage->Load(path.c_str()));
        // The loaded mission is switched on by the name written in the first line of the file, so
        // the two must stay the same.
        stage->SetEnabled("reader", TRUE);
        RunFrame();
        EXPECT_EQ(Number("calls"), c.fromMissionFile ? 1.0f : 0.0f) << c.line << " (mission file)";

        // Macro body.
        SetUp();
        overlay->AddMacroLine("m", "<State>, [AddStateFloat], calls, calls, 1");
        // The line under test becomes the body of a second macro, so "m" is reached only if the
        // body reader recognises the line as a call.
        overlay->AddMacroLine("body", c.line);
        ExecuteEventLine("<Macro>, @body");
        EXPECT_EQ(Number("calls"), c.fromMacroBody ? 1.0f : 0.0f) << c.line << " (macro body)";

        // A single line run on its own.
        SetUp();
        overlay->AddMacroLine("m", "<State>, [AddStateFloat], calls, calls, 1");
        ExecuteEventLine(c.line);
        EXPECT_EQ(Number("calls"), c.fromSingleLine ? 1.0f : 0.0f) << c.line << " (single line)";
    }
}

TEST_F(MacroEventTest, SelfCallingMacrosStopAtTheNestingLimit)
{
    struct Case {
        const char* name;
        // The pairs live in an array tied to this table, because the list is initialised in place.
        // A Case copied out to outlive the table would refer to an array that is gone.
        std::initializer_list<std::pair<const char*, const char*>> lines;
        const char* call;
        const char* refused;  // the macro named by the message line
    };
    // Each body adds 1 to "depth" before calling on, so "depth" counts the bodies entered. For the
    // pair, the refused name depends on the limit being even: with a limit of 4, ping, pong, ping,
    // pong would run and the fifth call, to "ping", would be refused. An odd limit would name
    // "pong".
    const Case cases[] = {
        {"a macro calling itself",
         {{"self", "<State>, [AddStateFloat], depth, depth, 1"}, {"self", "@self"}},
         "<Macro>, @self", "self"},
        {"two macros calling each other",
         {{"ping", "<State>, [AddStateFloat], depth, depth, 1"}, {"ping", "@pong"},
          {"pong", "<State>, [AddStateFloat], depth, depth, 1"}, {"pong", "<Macro>, [Macro], ping"}},
         "<Macro>, [Macro], ping", "ping"},
    };
    for (const Case& c : cases) {
        SetUp();
        for (const auto& [name, line] : c.lines)
            overlay->AddMacroLine(name, line);
        std::string message = std::string("Macro nesting too deep : ") + c.refused;
        // Taken as a baseline so that the check measures only what this row adds, even if an
        // earlier message is still listed.
        const int before = CountMessagesHolding(message.c_str());
        CMission* outer = AddStageMission("outer", {c.call, "<State>, [SetStateString], after, yes"});
        RunFrame();
        EXPECT_EQ(Number("depth"), static_cast<float>(CMission::MaxNesting)) << c.name;
        EXPECT_EQ(CountMessagesHolding(message.c_str()), before + 1) << c.name;
        EXPECT_TRUE(Has("after")) << c.name << ": the refused call is done";
        EXPECT_EQ(outer->GetStatus(), "(complete)") << c.name;
    }
}

TEST_F(MacroEventTest, EventFileLoadedAndRun)
{
    InstallEventFile("count_up.txt");
    AddGate();
    // The script line says "script", which is looked up as a state to get the file name, in the
    // same way as the indirect macro call.
    CStateManager::GetInstance()->SetState("script", "count_up.txt");
    CMission* outer = AddStageMission(
        "outer", {"<MissionFile>, [Load], script", "<State>, [SetStateString], after, yes"});

    RunFrame();
    EXPECT_EQ(Number("n"), 3.0f) << "blank and comment lines skipped, the label loop ran";
    // The file has reached its wait for the gate, so the line that sets "file" has not run yet.
    EXPECT_FALSE(Has("file"));
    auto* event = dynamic_cast<CEventMissionFile*>(outer->GetEvent(0));
    ASSERT_NE(event, nullptr);
    EXPECT_TRUE(event->IsLoaded());
    // The sub-mission takes the name of the mission running it.
    EXPECT_EQ(event->GetSubMission()->GetName(), "outer");

    RunFrame();
    EXPECT_EQ(Number("n"), 3.0f) << "a waiting file is continued, not read again";

    CStateManager::GetInstance()->SetBool("open", TRUE);
    RunFrame();
    EXPECT_EQ(CStateManager::GetInstance()->GetState("file"), "done");
    EXPECT_TRUE(Has("after"));
    EXPECT_FALSE(event->IsLoaded()) << "a finished file is read again next time";
}

TEST_F(MacroEventTest, EventFileFoundInTheDataRootAndMissingFileIsDone)
{
    InstallEventFile("self_load.txt", ".");
    CEventMissionFile found;
    found.SetText("[Load], self_load.txt");
    CStateManager::GetInstance()->SetFloat("depth", 0.0f);
    EXPECT_TRUE(found.Execute(0.0f));
    // Only a value above 0 is asked for, as proof that the file in the scenario folder itself was
    // found and run; the exact depth is checked by the nesting test.
    EXPECT_GT(Number("depth"), 0.0f);

    CEventMissionFile missing;
    missing.SetText("[Load], no_such_file.txt");
    // Done means TRUE even when nothing could be loaded, so a script with a wrong file name goes
    // on to its next line instead of stopping there.
    EXPECT_TRUE(missing.Execute(0.0f));
    EXPECT_EQ(missing.GetSubMission()->GetEventCount(), 0);

    CEventMissionFile outside;
    outside.SetText("[Load], ..\\scenario\\demo\\self_load.txt");
    EXPECT_TRUE(outside.Execute(0.0f));
    EXPECT_EQ(outside.GetSubMission()->GetEventCount(), 0) << "names never leave the data roots";
}

TEST_F(MacroEventTest, EventFileLoadingItselfStopsAtTheNestingLimit)
{
    InstallEventFile("self_load.txt");
    // Counted as added: a line added again while it is shown is not shown twice.
    int added = 0;
    CGeneral::SetMessageHook([&](const char* text) {
        if (std::string(text) == "Event file nesting too deep : self_load.txt")
            ++added;
    });
    CMission* outer = AddStageMission(
        "outer", {"<MissionFile>, [Load], self_load.txt", "<State>, [SetStateString], after, yes"});
    RunFrame();
    // The hook holds a reference to the local counter, so it has to be taken out before the test
    // returns; later messages would otherwise write to a dead variable.
    CGeneral::SetMessageHook(nullptr);
    EXPECT_EQ(Number("depth"), static_cast<float>(CMission::MaxNesting));
    EXPECT_EQ(added, 1);
    EXPECT_EQ(CountMessagesHolding("Event file nesting too deep : self_load.txt"), 1);
    EXPECT_TRUE(Has("after"));
    EXPECT_EQ(outer->GetStatus(), "(complete)");
}

// Saved while the sub-mission waits: the loaded game carries on inside it (the macro is
// gone from the store meanwhile, so the lines can only come from the saved record).
TEST_F(MacroEventTest, SavedGameContinuesInsideAMacroAndAFile)
{
    InstallEventFile("count_up.txt");
    overlay->AddMacroLine("scene", "<State>, [AddStateFloat], entered, entered, 1");
    overlay->AddMacroLine("scene", "<Mission>, [MissionWait], gate");
    overlay->AddMacroLine("scene", "<State>, [SetStateString], step, two");
    // The order of these three fixes the indices used below: gate 0, macro 1, file 2. It also lets
    // the gate complete before the two waiting missions are run in the same frame.
    AddGate();
    AddStageMission("macro", {"<Macro>, @scene", "<State>, [SetStateString], macroDone, yes"});
    AddStageMission("file", {"<MissionFile>, [Load], count_up.txt",
                             "<State>, [SetStateString], fileDone, yes"});
    RunFrame();
    RunFrame();
    ASSERT_EQ(Number("entered"), 1.0f);
    ASSERT_EQ(Number("n"), 3.0f);

    CMissionManager* stage = CMissionManager::GetStageInstance();
    CMemFile stored;
    {
        // The archive is confined to this block so that it is closed, with its buffer written out,
        // before the stored bytes are read.
        CArchive ar(&stored, CArchive::store);
        ASSERT_TRUE(stage->Serialize(ar));
    }
    // A working copy made mid-run is independent of the original.
    {
        CMissionManager copy;
        copy.CopyFrom(*stage);
        ASSERT_EQ(copy.GetCount(), 3);
        auto* copied = dynamic_cast<CEventMacro*>(copy.GetMission(1)->GetEvent(0));
        auto* original = dynamic_cast<CEventMacro*>(stage->GetMission(1)->GetEvent(0));
        ASSERT_NE(copied, nullptr);
        // The copy must own a sub-mission of its own; a shared one would let running the copy
        // advance the original. Its three lines and position 1, the wait, show that progress is
        // copied along with the content.
        EXPECT_NE(copied->GetSubMission(), original->GetSubMission());
        EXPECT_EQ(copied->GetSubMission()->GetEventCount(), 3);
        EXPECT_EQ(copied->GetSubMission()->GetCurrentEvent(), 1);
    }

    stage->Clear();
    overlay->RemoveAllMacros();
    // A marker value: if the event file were read again after loading, its counting lines would
    // move "n" away from 100.
    CStateManager::GetInstance()->SetFloat("n", 100.0f);
    CMemFile source(stored.Data());
    CArchive ar(&source, CArchive::load);
    ASSERT_TRUE(stage->Serialize(ar));
    // Loading must use up exactly the bytes that storing wrote. A field handled in only one
    // direction would shift the position and show up here.
    EXPECT_EQ(source.GetPosition(), source.GetLength());
    ASSERT_EQ(stage->GetCount(), 3);

    RunFrame();
    EXPECT_FALSE(Has("macroDone"));
    EXPECT_FALSE(Has("fileDone"));
    EXPECT_EQ(Number("n"), 100.0f) << "the file is not read again after loading";

    CStateManager::GetInstance()->SetBool("open", TRUE);
    RunFrame();
    // The state store is not cleared between saving and loading, so the 1 is left from before the
    // save. It would be 2 if the macro had started again from its first line.
    EXPECT_EQ(Number("entered"), 1.0f);
    EXPECT_EQ(CStateManager::GetInstance()->GetState("step"), "two");
    EXPECT_TRUE(Has("macroDone"));
    EXPECT_EQ(CStateManager::GetInstance()->GetState("file"), "done");
    EXPECT_TRUE(Has("fileDone"));
}

}  // namespace
