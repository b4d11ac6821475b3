// An author removes a living type in the real program on the sample, started as main() starts
// it and with no dialog host installed by the test: the console's MAPEDITMENU and the menu
// key open the map editor; Living->, Edit opens the living list, "Enemy" is removed (its
// question answered OK) and the list committed; Save writes living.txt in the scenario
// folder through the window's file dialog and its overwrite question. The written file lacks
// only the enemy's lines, and in a second run in the same folder the enemy the start mission
// bears names a type no longer defined: it is not borne, so no enemy turns to face the player.
// On stage 2, the question before removing "Guard" names the guard in the field and the line
// of the mission that bears it; Cancel keeps the type.
// Clicks and keys travel the event pump through TARVIN_GAME_INPUT and TARVIN_DIALOG_INPUT.

#include "tests/support/EditorRunTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace built_in_layout;

// The text of a living file without the type `name`: its name line up to and with the line
// that ends the type.
std::string WithoutType(const std::string& text, const std::string& name)
{
    const std::string head = "\"" + name + "\"\r\n";
    const std::string tail = "----- end of entity.\r\n";
    const size_t at = text.find(head);
    if (at == std::string::npos || at < tail.size() || text.compare(at - tail.size(), tail.size(), tail) != 0)
        return {};
    const size_t end = text.find(tail, at);
    if (end == std::string::npos)
        return {};
    return text.substr(0, at) + text.substr(end + tail.size());
}

// frame -> the names of the entities traced in it, from the entity trace.
using Trace = std::map<int, std::set<std::string>>;

Trace ReadTrace(const std::string& path)
{
    Trace trace;
    std::istringstream in(ReadBytes(path));
    for (std::string line; std::getline(in, line);) {
        int frame = 0;
        char name[64] = {};
        double x = 0, y = 0, z = 0, fx = 0, fz = 0;
        if (std::sscanf(line.c_str(), "%d \"%63[^\"]\" %lf %lf %lf %lf %lf", &frame, name, &x, &y, &z, &fx, &fz) == 7)
            trace[frame].insert(name);
    }
    return trace;
}

using LivingEditRunTest = EditorRunTest;

TEST_F(LivingEditRunTest, ALivingTypeRemovedInTheListAndSavedIsGoneFromTheFileAndTheNextRun)
{
    const std::string livings = File("sample/living.txt");
    const std::string started = ReadBytes(livings);
    const std::string expected = WithoutType(started, "Enemy");
    ASSERT_FALSE(expected.empty()) << MissingSampleText(livings, "\"Enemy\"\r\n");
    ASSERT_NE(expected.find("\"Player\"\r\n"), std::string::npos);

    // The console: MAPEDITMENU typed and applied, then closed; the menu key opens the editor.
    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    // Living->, Edit of the living types; then their Save. The buttons lie left of the caret
    // panel's pad.
    script.EditSaveAndQuit(kLivingGroup.Click(), kLivingEdit.Click(), kLivingSave.Click());

    // The list: "Enemy" (the second type) selected and removed, the question answered OK
    // with Return, the list committed. The save dialog proposes the file: Return saves, and
    // Return answers its overwrite question.
    const std::string dialogSteps = "click:" + EntryListRow(1) + " click:" + kEntryListRemove + " return click:" + kEntryListOk +
                                    " return return";
    const std::string before = File("trace-before.txt");
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_ENTITY_TRACE='" + before + "' TARVIN_GAME_INPUT='" + script.Text() +
                                             "' TARVIN_DIALOG_INPUT='" + dialogSteps + "'"),
              0)
        << Output();
    // Before the edit the stage bears the enemy.
    const Trace first = ReadTrace(before);
    ASSERT_TRUE(first.count(1) && first.at(1).count("Enemy") && first.at(1).count("Player")) << Output();

    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 4u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CLivingEntryDlg \"Living Entry\"", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[1];
    EXPECT_EQ(dialogs[2].rfind("dialog CFilePickerDialog ", 0), 0u) << dialogs[2];
    EXPECT_EQ(dialogs[3].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[3];

    EXPECT_EQ(ReadBytes(livings), expected);

    // Started again in the same folder, the start mission's enemy names a type living.txt no
    // longer defines: the line says so and no enemy is borne, so none turns to face the
    // player, who plays on.
    const std::string trace = File("trace.txt");
    m_report.clear();
    ASSERT_EQ(RunProgram(420, "TARVIN_ENTITY_TRACE='" + trace + "'"), 0) << Output();
    EXPECT_NE(Output().find("Living type not found : living.txt : Enemy"), std::string::npos) << Output();
    const Trace poses = ReadTrace(trace);
    ASSERT_TRUE(poses.count(400) && poses.at(400).count("Player")) << Output();
    int frames = 0;
    for (const auto& [f, names] : poses) {
        ++frames;
        EXPECT_EQ(names.count("Enemy"), 0u) << "frame " << f;
    }
    EXPECT_GE(frames, 400);
}

// Stage 2's guard mission bears the living type "Guard" at the stage's start. In the stage's
// map editor, Living->, Edit, "Guard" (the third type) and Remove: the question says what
// still uses the type, the guard in the field and the mission's line, and is answered
// Cancel; the list is committed with Guard, and Save writes living.txt as it was. No file of
// the sample changed.
TEST_F(LivingEditRunTest, RemovingATypeAMissionBearsSaysSoAndCancelKeepsIt)
{
    ASSERT_NO_FATAL_FAILURE(SetSampleStartKey(m_folder.path, "stage2"));
    const std::string sample = File("sample");
    const std::map<std::string, std::string> before = FilesBelow(sample);
    const std::string livings = File("sample/living.txt");
    ASSERT_NE(ReadBytes(livings).find("\r\n\"Guard\"\r\n"), std::string::npos)
        << MissingSampleText(livings, "\r\n\"Guard\"\r\n");
    const std::string missions = File("sample/stage2/stage.mapmission");
    ASSERT_NE(ReadBytes(missions).find("<Living>, [Born], \"Guard\", \"-6\", \"-0.5\", \"2.5\", [LivingType], \"Guard\","),
              std::string::npos)
        << MissingSampleText(missions, "<Living>, [Born], \"Guard\", ... [LivingType], \"Guard\",");

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.EditSaveAndQuit(kLivingGroup.Click(), kLivingEdit.Click(), kLivingSave.Click());
    // "Guard" selected and removed, its question cancelled with Escape; the list committed.
    // The save dialog's Return saves over living.txt, Return answers its question.
    const std::string dialogSteps =
        "click:" + EntryListRow(2) + " click:" + kEntryListRemove + " escape click:" + kEntryListOk + " return return";
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='" + dialogSteps + "'"),
              0)
        << Output();

    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 4u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CLivingEntryDlg \"Living Entry\"", 0), 0u) << dialogs[0];
    EXPECT_EQ(dialogs[1].rfind("dialog CMessageBoxDialog ", 0), 0u) << dialogs[1];
    EXPECT_EQ(dialogs[2].rfind("dialog CFilePickerDialog ", 0), 0u) << dialogs[2];
    const std::vector<std::string> boxes = LinesStarting("box ");
    ASSERT_EQ(boxes.size(), 2u) << Report();
    EXPECT_EQ(boxes[0], "box \"Guard is used by 1 living in the field and 1 mission line.\\nLiving Remove?\"");
    ExpectFiles(FilesBelow(sample), before);
}

// A NUL byte in a text of living.txt (a damaged file) ends the text there: the types read and
// saved again from the editor, with no edit, give the file with that text cut at the NUL and
// every other line as it was. The save used to cut the whole line at the NUL, its closing quote
// and line end too, so that the next line ("CONDITION:") joined it.
TEST_F(LivingEditRunTest, ATextCutByANulIsSavedWholeLineByLine)
{
    const std::string livings = File("sample/living.txt");
    const std::string started = ReadBytes(livings);
    const std::string line = "\"walking into a crate pushes it\"\r\n";
    const size_t at = started.find(line);
    ASSERT_NE(at, std::string::npos) << MissingSampleText(livings, line);
    const std::string damaged = started.substr(0, at) + "\"walking into a crate pushes " + std::string(1, '\0') +
                                "it\"\r\n" + started.substr(at + line.size());
    WriteBytes(livings, damaged);
    // The text read is the line up to the NUL, its quote still open; the save quotes it.
    const std::string expected =
        started.substr(0, at) + "\"\"walking into a crate pushes \"\r\n" + started.substr(at + line.size());

    GameInputScript script(8);
    script.OpenMapEditorFromConsole();
    script.Click(kLivingGroup.Click(), 20);
    script.Click(kLivingSave.Click(), 10);
    script.Click(kQuit.Click(), 10);
    // The save dialog proposes living.txt: Return saves, and Return answers its overwrite
    // question.
    m_timeLimit = 120;
    ASSERT_EQ(RunProgram(script.Frame(), "TARVIN_GAME_INPUT='" + script.Text() + "' TARVIN_DIALOG_INPUT='return return'"), 0)
        << Output();
    const std::vector<std::string> dialogs = LinesStarting("dialog ");
    ASSERT_EQ(dialogs.size(), 2u) << Report();
    EXPECT_EQ(dialogs[0].rfind("dialog CFilePickerDialog ", 0), 0u) << dialogs[0];
    EXPECT_EQ(ReadBytes(livings), expected);
}

}  // namespace
