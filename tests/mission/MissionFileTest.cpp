// Mission files (*.mapmission): what the reader makes of every kind of line, what the
// writer puts back, and that a written file reads back into itself byte for byte.

#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/mfc/CStdioFile.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

const std::string kFixtures = std::string(TARVIN_FIXTURES) + "/mission/";

struct Command {
    std::string tag;
    std::string text;
    bool operator==(const Command&) const = default;
};

struct MissionShape {
    std::string name;
    std::string comment;
    std::vector<Command> conditions;
    std::vector<Command> events;
    bool operator==(const MissionShape&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MissionShape& m)
{
    out << "\n[" << m.name << "] (" << m.comment << ")\n";
    for (const Command& c : m.conditions)
        out << "  C " << c.tag << " | " << c.text << "\n";
    for (const Command& e : m.events)
        out << "  E " << e.tag << " | " << e.text << "\n";
    return out;
}

std::vector<MissionShape> Shapes(const CMissionManager& manager)
{
    std::vector<MissionShape> shapes;
    for (int i = 0; i < manager.GetCount(); ++i) {
        const CMission* mission = manager.GetMission(i);
        MissionShape shape{std::string(mission->GetName()), std::string(mission->GetComment()), {}, {}};
        for (int c = 0; c < mission->GetConditionCount(); ++c) {
            const CCondition* condition = mission->GetCondition(c);
            shape.conditions.push_back(
                {std::string(condition->GetCategory()), std::string(condition->GetText())});
        }
        for (int e = 0; e < mission->GetEventCount(); ++e) {
            const CEvent* event = mission->GetEvent(e);
            EXPECT_EQ(event->GetOwner(), mission) << "event " << e << " of " << shape.name;
            shape.events.push_back({std::string(event->GetCategory()), std::string(event->GetText())});
        }
        shapes.push_back(shape);
    }
    return shapes;
}

// The missions of edge-cases.mapmission after one reading: tags as the command classes
// write them back ("<Enemy>" events as "<Living>", unknown condition tags empty, unknown
// event tags "<Frame>", "@" lines as macros without their first "@").
std::vector<MissionShape> ExpectedEdgeCases()
{
    return {
        {"m1", "demo",
         {{"<State>", "[GetStateBool], go, TRUE"},
          {"", "[Anything]"},
          {"", "x"},
          {"", "[K], \"a,b\", c"},
          {"<State>", ""},          // nothing after the comma: the tag with an empty text
          {"", ""}},                // a blank-only line
         {{"<State>", "[SetStateFloat], n, 1"},
          {"<Frame>", ":L:"},
          {"<Living>", "[Born], \"x\", 1"},
          {"<Frame>", "[K]"},
          {"<Macro>", "mac, 3"},
          {"<Macro>", "@mac2"},
          {"<Frame>", "\"[Text], a,b\", c"},
          {"<State>", "[SetStateString], q, 1"},   // the text after the quoted tag's comma
          {"<Frame>", ""},                         // a blank line: no tag
          {"<State>", ""}}},                       // nothing after the comma
        {"unquoted name", "comment line", {{"<Mission>", "[OneShot]"}}, {}},
        {"   ", "c3", {}, {{"<Frame>", "hello"}}},
        {"表示の名前", "コメント、です",
         {{"<State>", "[GetStateString], 名前, \"値,です\", Equal"}},
         {{"<Frame>", "日本語"}}},
        {"tail", "no condition line follows", {}, {}},
    };
}

}  // namespace

TEST(MissionFileTest, ReaderHandlesEveryKindOfLine)
{
    const std::string source = ReadBytes(kFixtures + "edge-cases.mapmission");
    ASSERT_NE(source.find("\r\n"), std::string::npos) << "the fixture must keep its CR LF ends";

    CMissionManager manager;
    ASSERT_TRUE(manager.Load((kFixtures + "edge-cases.mapmission").c_str()));
    EXPECT_EQ(Shapes(manager), ExpectedEdgeCases());
    for (int i = 0; i < manager.GetCount(); ++i) {
        EXPECT_FALSE(manager.GetMission(i)->IsEnabled());
        EXPECT_EQ(manager.GetMission(i)->GetCurrentEvent(), 0);
    }
}

TEST(MissionFileTest, WriteReadWriteIsStableAndShowsOnlyTheNormalisations)
{
    TempFolder folder;
    const std::string first = folder.path + "/first.mapmission";
    const std::string second = folder.path + "/second.mapmission";

    CMissionManager manager;
    ASSERT_TRUE(manager.Load((kFixtures + "edge-cases.mapmission").c_str()));
    ASSERT_TRUE(manager.Save(first.c_str()));
    EXPECT_EQ(ReadBytes(first), ReadBytes(kFixtures + "edge-cases.saved.mapmission"));

    CMissionManager reread;
    ASSERT_TRUE(reread.Load(first.c_str()));
    EXPECT_EQ(Shapes(reread), ExpectedEdgeCases());
    ASSERT_TRUE(reread.Save(second.c_str()));
    EXPECT_EQ(ReadBytes(second), ReadBytes(first));
}

TEST(MissionFileTest, FileReadWithLineFeedsOnlyGivesTheSameMissions)
{
    TempFolder folder;
    std::string source = ReadBytes(kFixtures + "edge-cases.mapmission");
    for (size_t at = source.find("\r\n"); at != std::string::npos; at = source.find("\r\n", at))
        source.erase(at, 1);
    const std::string path = folder.path + "/lf.mapmission";
    WriteBytes(path, source);

    CMissionManager manager;
    ASSERT_TRUE(manager.Load(path.c_str()));
    EXPECT_EQ(Shapes(manager), ExpectedEdgeCases());
}

TEST(MissionFileTest, EditorMarksAndRunStateAreNotPartOfTheFile)
{
    TempFolder folder;
    const std::string path = folder.path + "/marks.mapmission";
    CMissionManager manager;
    auto* mission = new CMission;
    mission->SetName("m");
    mission->SetComment("c");
    CCondition* condition = CreateCondition("<State>");
    condition->SetText("[GetStateBool], go, TRUE");
    condition->SetSkip(TRUE);
    condition->SetOneShot(TRUE);
    mission->AddCondition(condition);
    CEvent* event = CreateEvent("<State>");
    event->SetText("[SetStateString], a, b");
    event->SetSkip(TRUE);
    mission->AddEvent(event);
    mission->SetEnabled(TRUE);
    manager.AddMission(mission);
    ASSERT_TRUE(manager.Save(path.c_str()));
    EXPECT_EQ(ReadBytes(path), "\"m\"\r\n\"c\"\r\nCONDITION:\r\n<State>, [GetStateBool], go, TRUE\r\n"
                               "EVENT:\r\n<State>, [SetStateString], a, b\r\n\r\n");

    CMissionManager reread;
    ASSERT_TRUE(reread.Load(path.c_str()));
    ASSERT_EQ(reread.GetCount(), 1);
    const CMission* loaded = reread.GetMission(0);
    EXPECT_FALSE(loaded->IsEnabled());
    EXPECT_FALSE(loaded->GetCondition(0)->IsSkipped());
    EXPECT_FALSE(loaded->GetCondition(0)->IsOneShot());
    EXPECT_FALSE(loaded->GetEvent(0)->IsSkipped());
}

TEST(MissionFileTest, UnreadableOrUnwritableFilesAnswerFailure)
{
    TempFolder folder;
    CMissionManager manager;
    ASSERT_TRUE(manager.Load((kFixtures + "edge-cases.mapmission").c_str()));
    ASSERT_GT(manager.GetCount(), 0);

    // A missing file empties the manager.
    EXPECT_FALSE(manager.Load((folder.path + "/missing.mapmission").c_str()));
    EXPECT_EQ(manager.GetCount(), 0);

    // A file that cannot be written is reported, and an existing one survives.
    ASSERT_TRUE(manager.Load((kFixtures + "edge-cases.mapmission").c_str()));
    EXPECT_FALSE(manager.Save((folder.path + "/no-such-folder/x.mapmission").c_str()));
    const std::string kept = folder.path + "/kept.mapmission";
    WriteBytes(kept, "old");
    ::chmod(folder.path.c_str(), 0500);
    const BOOL saved = manager.Save(kept.c_str());
    ::chmod(folder.path.c_str(), 0700);
    if (::geteuid() != 0) {   // root writes anyway
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadBytes(kept), "old");
    }
}

TEST(MissionFileTest, ParseOfMissionBodies)
{
    // Small bodies after the name line, each read into a fresh mission.
    struct Row {
        const char* body;
        const char* comment;
        int conditions;
        int events;
        const char* next;   // what the manager reads next as a mission name
    } rows[] = {
        {"\"c\"\nCONDITION:\n<State>, [GetStateBool], a, TRUE\n\n\"next\"\n", "c", 1, 0, "\"next\""},
        {"\"c\"\nx\ny\nCONDITION:\nEVENT:\n<Frame>, :L:\n\n\"next\"\n", "c", 0, 1, "\"next\""},
        // An empty line right after the name is the comment.
        {"\n\"c\"\nCONDITION:\nEVENT:\n\n\"next\"\n", "", 0, 0, "\"next\""},
        {"\"c\"\n", "c", 0, 0, nullptr},
    };
    TempFolder folder;
    for (const Row& row : rows) {
        const std::string path = folder.path + "/body.txt";
        WriteBytes(path, row.body);
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
        CMission mission;
        mission.Parse(file);
        EXPECT_STREQ(mission.GetComment(), row.comment) << row.body;
        EXPECT_EQ(mission.GetConditionCount(), row.conditions) << row.body;
        EXPECT_EQ(mission.GetEventCount(), row.events) << row.body;
        CString line;
        if (row.next) {
            ASSERT_TRUE(file.ReadString(line)) << row.body;
            EXPECT_STREQ(line, row.next) << row.body;
        } else {
            EXPECT_FALSE(file.ReadString(line)) << row.body;
        }
    }
}

TEST(MissionFileTest, CategoryTagsChooseTheClassAndTheTagWrittenBack)
{
    struct Row {
        const char* tag;
        const char* conditionTag;   // written back by the condition made for the tag
        const char* eventTag;       // written back by the event made for the tag
    } rows[] = {
        {"<Item>", "<Item>", "<Item>"},
        {"<State>", "<State>", "<State>"},
        {"<Mission>", "<Mission>", "<Mission>"},
        {"<Living>", "<Living>", "<Living>"},
        {"<Enemy>", "", "<Living>"},
        {"<Cheat>", "<Cheat>", "<Cheat>"},
        {"<Camera>", "", "<Camera>"},
        {"<Frame>", "", "<Frame>"},
        {"<Furniture>", "", "<Furniture>"},
        {"<Object>", "", "<Object>"},
        {"<MissionFile>", "", "<MissionFile>"},
        {"<Macro>", "", "<Macro>"},
        {"@m", "", "<Macro>"},
        {"@", "", "<Macro>"},
        {"<----->", "", "<----->"},
        {"", "", "<Frame>"},
        {"<Stage>", "", "<Frame>"},
        {"<state>", "", "<Frame>"},   // tags are case-sensitive
    };
    for (const Row& row : rows) {
        // Made, cloned and stored in a mission record: the class, text and flags survive.
        CMission mission;
        CCondition* condition = CreateCondition(row.tag);
        condition->SetText("[K], \"a,b\", c");
        condition->SetSkip(TRUE);
        condition->SetOneShot(TRUE);
        mission.AddCondition(condition);
        CEvent* event = CreateEvent(row.tag);
        event->SetText("[K], x");
        event->SetSkip(TRUE);
        mission.AddEvent(event);

        std::unique_ptr<CCondition> conditionCopy(condition->Clone());
        std::unique_ptr<CEvent> eventCopy(event->Clone());
        ASSERT_TRUE(conditionCopy && eventCopy) << row.tag;
        EXPECT_STREQ(conditionCopy->GetCategory(), row.conditionTag) << row.tag;
        EXPECT_STREQ(eventCopy->GetCategory(), row.eventTag) << row.tag;
        EXPECT_TRUE(conditionCopy->IsOneShot() && conditionCopy->IsSkipped()) << row.tag;
        EXPECT_STREQ(conditionCopy->GetText(), "[K], \"a,b\", c") << row.tag;
        EXPECT_EQ(eventCopy->GetOwner(), &mission) << row.tag;   // until a mission takes it

        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            ASSERT_TRUE(mission.Serialize(ar)) << row.tag;
            ar.Close();
        }
        CMission loaded;
        CMemFile in(file.Data());
        CArchive ar(&in, CArchive::load);
        ASSERT_TRUE(loaded.Serialize(ar)) << row.tag;
        EXPECT_EQ(in.GetPosition(), file.Data().size()) << row.tag;
        ASSERT_EQ(loaded.GetConditionCount(), 1);
        ASSERT_EQ(loaded.GetEventCount(), 1);
        EXPECT_STREQ(loaded.GetCondition(0)->GetCategory(), row.conditionTag) << row.tag;
        EXPECT_TRUE(loaded.GetCondition(0)->IsOneShot() && loaded.GetCondition(0)->IsSkipped());
        EXPECT_STREQ(loaded.GetEvent(0)->GetCategory(), row.eventTag) << row.tag;
        EXPECT_STREQ(loaded.GetEvent(0)->GetText(), "[K], x") << row.tag;
        EXPECT_TRUE(loaded.GetEvent(0)->IsSkipped()) << row.tag;
        EXPECT_EQ(loaded.GetEvent(0)->GetOwner(), &loaded) << row.tag;
    }
}

// A mission file is named when most of its data lines make nothing (dropped before
// "CONDITION:", or of a tag no command has), or when it is not in Shift-JIS; a file with a
// few such lines among good ones, the edge cases and the shipped ones raise no line.
TEST(MissionFileTest, AFileOfMostlyUnusableLinesOrNotInShiftJisIsNamed)
{
    const std::string good = "\"m\"\r\n\"c\"\r\nCONDITION:\r\n<State>, [GetStateBool], go, TRUE\r\nEVENT:\r\n"
                             "<Frame>, hello\r\n@macro.txt\r\n\r\n";
    std::string unknown = "\"m\"\r\n\"c\"\r\nCONDITION:\r\n<Nope>, x\r\nEVENT:\r\n";
    for (const char* tag : {"<Foo>", "<Bar>", "<Baz>", "<Qux>"})
        unknown += std::string(tag) + ", a\r\n";
    unknown += "<Frame>, e\r\n";
    // "はい" in UTF-8.
    const std::string utf8 = "\"m\"\r\n\"\xE3\x81\xAF\xE3\x81\x84\"\r\nCONDITION:\r\nEVENT:\r\n<Frame>, e\r\n";
    std::string utf16 = "\xFF\xFE";
    for (char c : good) {
        utf16 += c;
        utf16 += '\0';
    }
    struct Case {
        const char* what;
        std::string text;
        int missions;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"good lines, comments and blank lines", "// note\r\n\r\n" + good + good, 2, {}},
        {"no CONDITION: line", "\"m\"\r\n\"c\"\r\njunk1\r\njunk2\r\njunk3\r\n", 1,
         {"Mission file not usable : test.mapmission : 5 of 5 lines"}},
        // Five of ten lines of unknown tags: half is not most, and the lines are gathered.
        {"half the lines of unknown tags", unknown, 1,
         {"Mission lines not usable : test.mapmission : 5 of 10 lines, first line 4"}},
        {"more than half of unknown tags", unknown + "<Quux>, f\r\n", 1,
         {"Mission file not usable : test.mapmission : 6 of 11 lines"}},
        {"UTF-8", utf8, 1, {"Mission file not Shift-JIS : test.mapmission : UTF-8"}},
        {"UTF-16", utf16, 0, {"Mission file not Shift-JIS : test.mapmission : UTF-16"}},
        // An old editor's end-of-file mark as the file's last byte, after the blank line that
        // ends a mission or on the line after its last event, makes no mission and no event.
        {"an end-of-file mark after a blank line", good + good + "\x1A", 2, {}},
        {"an end-of-file mark on the line after the last event", good.substr(0, good.size() - 2) + "\x1A", 1, {}},
        // Two half-width kana ("te su") as the comment: bytes that also pair up as UTF-8.
        {"half-width kana", "\"m\"\r\n\"\xC3\xBD\"\r\nCONDITION:\r\nEVENT:\r\n<Frame>, e\r\n", 1, {}},
    };
    TempFolder folder;
    const std::string path = folder.path + "/test.mapmission";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(path, c.text);
        CGeneral::GetInstance()->ForgetReportedOnce();
        AddedMessageLines added;
        CMissionManager manager;
        EXPECT_EQ(manager.Load(path.c_str()) != FALSE, c.missions > 0);
        EXPECT_EQ(manager.GetCount(), c.missions);
        EXPECT_EQ(added.Lines(), c.lines);
        // No mission or event holds the mark.
        for (int i = 0; i < manager.GetCount(); ++i) {
            const CMission* mission = manager.GetMission(i);
            EXPECT_EQ(std::string(mission->GetName().GetString()).find('\x1A'), std::string::npos);
            for (int e = 0; e < mission->GetEventCount(); ++e)
                EXPECT_EQ(std::string(mission->GetEvent(e)->GetText().GetString()).find('\x1A'), std::string::npos);
        }
    }

    // The sample's files name nothing; the edge cases name the lines of unknown tags and
    // keywords they hold, gathered.
    const std::pair<std::string, std::vector<std::string>> files[] = {
        {kFixtures + "edge-cases.mapmission",
         {"Mission lines not usable : edge-cases.mapmission : 11 of 39 lines, first line 5"}},
        {TARVIN_DATA "/sample/scenario.mapmission", {}},
        {TARVIN_DATA "/sample/stage1/stage.mapmission", {}},
        {TARVIN_DATA "/sample/stage2/stage.mapmission", {}},
    };
    for (const auto& [file, lines] : files) {
        SCOPED_TRACE(file);
        CGeneral::GetInstance()->ForgetReportedOnce();
        AddedMessageLines added;
        CMissionManager manager;
        EXPECT_TRUE(manager.Load(file.c_str()));
        EXPECT_EQ(added.Lines(), lines);
    }
}

// A mission file with no mission in it (saved over with nothing, or only comments) is named:
// without it a stage has no player and no gauge. It still reads as an empty list.
TEST(MissionFileTest, AFileWithNoMissionLineIsNamedEmpty)
{
    TempFolder folder;
    const std::string path = folder.path + "/test.mapmission";
    for (const char* text : {"", "// nothing yet\r\n\r\n"}) {
        SCOPED_TRACE(text);
        WriteBytes(path, text);
        CGeneral::GetInstance()->ForgetReportedOnce();
        AddedMessageLines added;
        CMissionManager manager;
        EXPECT_TRUE(manager.Load(path.c_str()));
        EXPECT_EQ(manager.GetCount(), 0);
        ASSERT_EQ(added.Count(), 1);
        const std::string& line = added.Lines()[0];
        EXPECT_EQ(line.rfind("Mission file empty : ", 0), 0u) << line;
        EXPECT_EQ(line.substr(line.size() - 15), "test.mapmission") << line;
    }
}
