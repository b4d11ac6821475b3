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

// The reader drops the blanks that begin a condition or event text after its tag: such a
// text (but a macro event's, below) is refused as a line break is, and a name or comment,
// read as a whole line, keeps its blanks.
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

// Every text the reader makes is saved: a load, a save and a load again give the same
// missions, and a second save the same bytes. A "@" event line keeps all that follows the
// "@" as a macro event's text, blanks at its start included ("@ hello" is the text " hello"),
// which no "<Macro>, " line could give back: such an event is written as its "@" line, so a
// file in the writer's own forms is saved byte for byte.
TEST(MissionFileTextRoundTripTest, EveryTextTheReaderMakesIsSavedAndReadsBack)
{
    struct Case {
        const char* lines;   // the conditions, "EVENT:" and the events of the mission "m"
        const char* text;    // what the reader makes of the first event's text
        bool sameBytes;      // the file is in the writer's forms: saved byte for byte
    };
    const Case cases[] = {
        {"EVENT:\r\n@ hello\r\n", " hello", true},
        {"EVENT:\r\n@\thello\r\n", "\thello", true},
        {"EVENT:\r\n@  a, \"b; c\" \r\n", "  a, \"b; c\" ", true},
        {"EVENT:\r\n@ \r\n", " ", true},
        {"EVENT:\r\n@ @m\r\n<Macro>, @m\r\n@ hello\r\n", " @m", true},
        {"EVENT:\r\n@@m\r\n", "@m", false},
        {"EVENT:\r\n@\r\n", "", false},
        {"EVENT:\r\n<Macro>,    hello\r\n", "hello", false},
        {"EVENT:\r\n<State>, [SetStateString], a, b  \r\n", "[SetStateString], a, b  ", true},
        {"@ hello\r\n<State>,  [IsStateBool], k, TRUE \r\nEVENT:\r\n@ hello\r\n", " hello", false},
    };
    TempFolder folder;
    const std::string path = folder.path + "/stage.mapmission";
    const std::string saved = folder.path + "/saved.mapmission";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const std::string file = std::string("\"m\"\r\n\"\"\r\nCONDITION:\r\n") + c.lines + "\r\n";
        WriteBytes(path, file);
        CMissionManager read;
        ASSERT_TRUE(read.Load(path.c_str()));
        ASSERT_EQ(read.GetCount(), 1);
        ASSERT_GE(read.GetMission(0)->GetEventCount(), 1);
        EXPECT_EQ(std::string(read.GetMission(0)->GetEvent(0)->GetText().GetString()), c.text);

        TakeRefusedValue();
        ASSERT_TRUE(read.Save(saved.c_str())) << TakeRefusedValue().what.GetString();
        const std::string bytes = ReadBytes(saved);
        if (c.sameBytes)
            EXPECT_EQ(bytes, file);
        CMissionManager again;
        ASSERT_TRUE(again.Load(saved.c_str()));
        EXPECT_EQ(Describe(again), Describe(read)) << bytes;
        ASSERT_TRUE(again.Save(saved.c_str()));
        EXPECT_EQ(ReadBytes(saved), bytes);
    }
}

// A macro event typed with a blank at its start is kept the same way; a line break in it is
// refused as in any text.
TEST(MissionFileTextRoundTripTest, ATypedMacroTextWithABlankAtItsStartIsWrittenAsItsAtLine)
{
    TempFolder folder;
    const std::string path = folder.path + "/stage.mapmission";
    CMissionManager missions;
    auto* mission = new CMission;
    mission->SetName("m");
    CEvent* macro = CreateEvent("<Macro>");
    macro->SetText(" hello");
    mission->AddEvent(macro);
    missions.AddMission(mission);
    ASSERT_TRUE(missions.Save(path.c_str()));
    EXPECT_EQ(ReadBytes(path), "\"m\"\r\n\"\"\r\nCONDITION:\r\nEVENT:\r\n@ hello\r\n\r\n");

    const std::string old = ReadBytes(path);
    macro->SetText(" a\nb");
    TakeRefusedValue();
    EXPECT_FALSE(missions.Save(path.c_str()));
    EXPECT_EQ(ReadBytes(path), old);
    const TRefusedValue refused = TakeRefusedValue();
    EXPECT_EQ(std::string(refused.text.GetString()), " a\nb");
    EXPECT_EQ(std::string(refused.what.GetString()), "a line break");
    EXPECT_EQ(std::string(refused.row.GetString()), "mission m");
}

}  // namespace
