// The texts of a mission file, fed from the mission writer back to its reader: the name and
// the comment stand on lines of their own between quotes and are read as whole lines, so
// separators, Shift-JIS pairs whose second byte is a backslash, blanks, empty texts and even
// a double quote come back as they were (the mission dialogs refuse the quote all the same);
// condition and event texts with quoted separators come back too, and a second save writes
// the same bytes. A line break in any text would break the file's lines: the save fails
// before anything is written and the old file stays.

#include "core/DataLine.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Strings = std::vector<std::string>;

// A mission named `name` with the comment, one "<State>" condition and one "<Mission>" event.
CMission* MakeMission(const std::string& name, const std::string& comment, const std::string& condition,
                      const std::string& event)
{
    auto* mission = new CMission;
    mission->SetName(name.c_str());
    mission->SetComment(comment.c_str());
    CCondition* c = CreateCondition("<State>");
    c->SetText(condition.c_str());
    mission->AddCondition(c);
    CEvent* e = CreateEvent("<Mission>");
    e->SetText(event.c_str());
    mission->AddEvent(e);
    return mission;
}

// Name, comment and every condition and event as "category|text".
Strings Describe(const CMissionManager& missions)
{
    Strings out;
    for (int m = 0; m < missions.GetCount(); ++m) {
        const CMission* mission = missions.GetMission(m);
        out.push_back(mission->GetName().GetString());
        out.push_back(mission->GetComment().GetString());
        for (int i = 0; i < mission->GetConditionCount(); ++i)
            out.push_back(std::string(mission->GetCondition(i)->GetCategory().GetString()) + "|" +
                          mission->GetCondition(i)->GetText().GetString());
        for (int i = 0; i < mission->GetEventCount(); ++i)
            out.push_back(std::string(mission->GetEvent(i)->GetCategory().GetString()) + "|" +
                          mission->GetEvent(i)->GetText().GetString());
    }
    return out;
}

TEST(MissionFileTextRoundTripTest, NamesCommentsAndScriptTextsReadBackFromTheSavedFile)
{
    TempFolder folder;
    const std::string path = folder.path + "/stage.mapmission";
    for (const std::string text : {"a, b", "a; b", "a;b,c", "ソ表示", "能力", "", " blanks around ", "/slash",
                                   "The \"big\", bad room"}) {
        SCOPED_TRACE("[" + text + "]");
        CMissionManager written;
        written.AddMission(MakeMission(text, text, "[Compare], \"" + std::string("x;y, ソ") + "\", Less, 2",
                                       "[Enable], \"a, b;c\", TRUE"));
        written.AddMission(MakeMission("second", text, "[Compare], \"\", Less, 0", "[Enable], \"\", FALSE"));
        ASSERT_TRUE(written.Save(path.c_str()));
        const std::string bytes = ReadBytes(path);

        CMissionManager read;
        ASSERT_TRUE(read.Load(path.c_str()));
        EXPECT_EQ(Describe(read), Describe(written)) << bytes;
        ASSERT_TRUE(read.Save(path.c_str()));
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

TEST(MissionFileTextRoundTripTest, ALineBreakInAnyTextFailsTheSave)
{
    TempFolder folder;
    const std::string path = folder.path + "/stage.mapmission";
    const std::string old = "\"old\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n\r\n";
    for (const std::string breakText : {"a\r\nb", "a\nb", "a\rb"}) {
        for (int place = 0; place < 4; ++place) {
            SCOPED_TRACE("[" + breakText + "] in text " + std::to_string(place));
            Strings texts = {"name", "comment", "[Compare], \"x\", Less, 2", "[Enable], \"x\", TRUE"};
            texts[static_cast<size_t>(place)] = breakText;
            WriteBytes(path, old);
            CMissionManager missions;
            missions.AddMission(MakeMission("first", "", "[Compare], \"x\", Less, 2", "[Enable], \"x\", TRUE"));
            missions.AddMission(MakeMission(texts[0], texts[1], texts[2], texts[3]));
            TakeRefusedValue();
            EXPECT_FALSE(missions.Save(path.c_str()));
            EXPECT_EQ(ReadBytes(path), old);
            EXPECT_EQ(folder.Count(), 1u);
            // The refusal names the text and its mission, for the editor's box.
            const TRefusedValue refused = TakeRefusedValue();
            EXPECT_EQ(std::string(refused.text.GetString()), texts[static_cast<size_t>(place)]);
            EXPECT_EQ(std::string(refused.what.GetString()), "a line break");
            EXPECT_EQ(std::string(refused.row.GetString()), "mission " + texts[0]);
        }
    }
}

// The reader drops the blanks that begin a condition or event text: such a text is refused
// as a line break is, and a name or comment, read as a whole line, keeps its blanks.
TEST(MissionFileTextRoundTripTest, ABlankAtTheStartOfAScriptTextFailsTheSave)
{
    TempFolder folder;
    const std::string path = folder.path + "/stage.mapmission";
    const std::string old = "\"old\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n\r\n";
    for (const bool inEvent : {false, true}) {
        SCOPED_TRACE(inEvent ? "event" : "condition");
        const std::string text = inEvent ? " [Enable], \"x\", TRUE" : "\t[Compare], \"x\", Less, 2";
        WriteBytes(path, old);
        CMissionManager missions;
        missions.AddMission(MakeMission(" named", " comment", inEvent ? "[Compare], \"x\", Less, 2" : text,
                                        inEvent ? text : "[Enable], \"x\", TRUE"));
        TakeRefusedValue();
        EXPECT_FALSE(missions.Save(path.c_str()));
        EXPECT_EQ(ReadBytes(path), old);
        const TRefusedValue refused = TakeRefusedValue();
        EXPECT_EQ(std::string(refused.text.GetString()), text);
        EXPECT_EQ(std::string(refused.what.GetString()), "a blank at its start");
        EXPECT_EQ(std::string(refused.row.GetString()), "mission  named");
    }
}

}  // namespace
