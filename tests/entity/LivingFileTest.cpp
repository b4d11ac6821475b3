// living.txt: what the writer writes the reader reads back byte for byte; the reader's
// tolerance (comments, unquoted headers, LF ends, dropped commands, a file cut short);
// items with empty names keep the rest of the file in step.

#include "entity/CConditionLiving.h"
#include "entity/CEventLiving.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingActionControl.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

const std::string kFixtures = std::string(TARVIN_FIXTURES) + "/living/";
// A katakana name whose last character has a 0x5C trail byte.
const char kShiftJisName[] = "\x83v\x83\x8c\x83" "C\x83\x84\x81[\x83\\";

std::string SaveToBytes(const CLivingManager& manager, const TempFolder& folder)
{
    const std::string path = folder.path + "/saved.txt";
    EXPECT_TRUE(manager.Save(path.c_str()));
    return ReadBytes(path);
}

void LoadBytes(CLivingManager& manager, const TempFolder& folder, const std::string& bytes)
{
    const std::string path = folder.path + "/input.txt";
    WriteBytes(path, bytes);
    manager.LoadFrom(path.c_str());
}

std::string WithCrlf(const std::string& lf)
{
    std::string out;
    for (char c : lf) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Every name, text and command of the list, in order, one line each: what must survive.
std::vector<std::string> Outline(const CLivingManager& manager)
{
    std::vector<std::string> lines;
    for (int t = 0; t < manager.GetCount(); ++t) {
        const CLivingDefine* type = manager.GetAt(t);
        lines.push_back("type " + std::string(type->GetName()) + "|" +
                        std::string(type->GetRootModel()) + "|" +
                        std::string(type->GetDefaultTexture()));
        for (int a = 0; a < type->GetActionCount(); ++a) {
            const CLivingAction* action = type->GetAction(a);
            lines.push_back(" action " + std::string(action->GetName()) + "|" +
                            std::string(action->GetCategory()) + "|" +
                            std::string(action->GetMotion()) + "|" +
                            std::string(action->GetNextAction()));
            for (int c = 0; c < action->GetControlCount(); ++c) {
                const CLivingActionControl* control = action->GetControl(c);
                lines.push_back("  control " + std::string(control->GetName()) + "|" +
                                std::string(control->GetDescription()));
                for (int i = 0; i < control->GetConditionCount(); ++i)
                    lines.push_back("   if " + std::string(control->GetCondition(i)->GetCategory()) +
                                    " " + std::string(control->GetCondition(i)->GetText()));
                for (int i = 0; i < control->GetEventCount(); ++i)
                    lines.push_back("   do " + std::string(control->GetEvent(i)->GetCategory()) +
                                    " " + std::string(control->GetEvent(i)->GetText()));
            }
        }
    }
    return lines;
}

TEST(LivingFile, WrittenFormReadsAndWritesBackByteForByte)
{
    TempFolder folder;
    const std::string written = ReadBytes(kFixtures + "written.txt");
    ASSERT_FALSE(written.empty());

    CLivingManager manager;
    manager.LoadFrom((kFixtures + "written.txt").c_str());
    EXPECT_EQ(SaveToBytes(manager, folder), written);

    // Types and actions with empty names stay in place and the blocks after them are read
    // as they were written: four types, the Shift-JIS named one with no actions.
    ASSERT_EQ(manager.GetCount(), 4);
    EXPECT_EQ(manager.GetAt(0)->GetName(), "player");
    EXPECT_EQ(manager.GetAt(1)->GetName(), kShiftJisName);
    EXPECT_EQ(manager.GetAt(1)->GetActionCount(), 0) << "no built-in actions are added";
    EXPECT_EQ(manager.GetAt(2)->GetName(), "");
    EXPECT_EQ(manager.GetAt(2)->GetRootModel(), "nameless_root");
    EXPECT_EQ(manager.GetAt(3)->GetName(), "enemy");
    const CLivingDefine* player = manager.FindByName("player");
    ASSERT_EQ(player->GetActionCount(), 3);
    EXPECT_EQ(player->GetAction(1)->GetName(), "");
    EXPECT_EQ(player->GetAction(1)->GetCategory(), "Jump");
    ASSERT_NE(player->FindAction("ActionWalk"), nullptr);
    EXPECT_EQ(player->FindAction("ActionWalk")->GetControlCount(), 1);

    // Every category of the file became its own class and kept its whole text.
    const CLivingActionControl* walk = player->GetAction(0)->GetControl(0);
    ASSERT_EQ(walk->GetConditionCount(), 5);
    ASSERT_EQ(walk->GetEventCount(), 7);
    EXPECT_EQ(walk->GetCondition(2)->GetCategory(), "<MissionState>");
    EXPECT_EQ(walk->GetCondition(2)->GetText(), "[Equal], \"door, open\", TRUE");
    const char* const eventTags[] = {"<Owner>", "<Move>", "<Effect>", "<Cheat>",
                                     "<Target>", "<MissionState>", "<LivingState>"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(walk->GetEvent(i)->GetCategory(), eventTags[i]);
    EXPECT_TRUE(player->GetAction(0)->GetControl(1)->IsExitControl());

    // Read again from what was written: the same outline.
    CLivingManager again;
    LoadBytes(again, folder, SaveToBytes(manager, folder));
    EXPECT_EQ(Outline(again), Outline(manager));
}

TEST(LivingFile, ReaderTolerance)
{
    // What the tolerance fixture reads as, in the writer's own form (LF shown; written CRLF).
    const std::string expected = WithCrlf(
        "\"player\"\n"
        "\"  player_root  \"\n"
        "\"player.dds\"\n"
        "ACTION:\n"
        "\"ActionIdle\"\n"
        "\"Stand\"\n"
        "\"idle\"\n"
        "\"ActionIdle\"\n"
        "CONTROL:\n"
        "\"walk\"\n"
        "\"note\"\n"
        "CONDITION:\n"
        "<Input>, [Push], Up\n"
        "<Owner>, \n"   // the line that ends at the tag's comma: an empty text
        "<Target>, [Near],   \"enemy, boss\", 4096\n"
        "EVENT:\n"
        "<Move>, [Gravity]\n"
        "<Owner>, [ChangeAction], ActionWalk\n"
        "----- end of control.\n"
        "----- end of action.\n"
        "----- end of entity.\n"
        "\"enemy\"\n"
        "\"enemy_root\"\n"
        "\"enemy.dds\"\n"
        "ACTION:\n"
        "\"ActionIdle\"\n"
        "\"Stand\"\n"
        "\"stand\"\n"
        "\"ActionIdle\"\n"
        "CONTROL:\n"
        "\"cut\"\n"
        "\"the file ends in its events\"\n"
        "CONDITION:\n"
        "EVENT:\n"
        "<Owner>, [Wait], 1.0\n"
        "----- end of control.\n"
        "----- end of action.\n"
        "----- end of entity.\n");

    const std::string lf = ReadBytes(kFixtures + "tolerant.txt");
    ASSERT_FALSE(lf.empty());
    ASSERT_EQ(lf.find('\r'), std::string::npos);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"LF", lf},
        {"CRLF", WithCrlf(lf)},
        {"no newline at the end", lf.substr(0, lf.size() - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        CLivingManager manager;
        LoadBytes(manager, folder, c.bytes);
        EXPECT_EQ(SaveToBytes(manager, folder), expected);
    }
}

TEST(LivingFile, AFileCutAnywhereKeepsWhatWasRead)
{
    // Cut after every line of the written fixture: nothing read before the cut is lost,
    // so the outline only ever grows, and each cut reads back as it writes.
    const std::string written = ReadBytes(kFixtures + "written.txt");
    TempFolder folder;
    std::vector<std::string> previous;
    size_t cuts = 0;
    for (size_t end = written.find('\n'); end != std::string::npos; end = written.find('\n', end + 1)) {
        const std::string cut = written.substr(0, end + 1);
        SCOPED_TRACE(cut.substr(cut.rfind('\n', cut.size() - 3) + 1));
        CLivingManager manager;
        LoadBytes(manager, folder, cut);
        const std::vector<std::string> outline = Outline(manager);
        ASSERT_GE(outline.size(), previous.size());
        for (size_t i = 0; i + 1 < previous.size(); ++i)
            ASSERT_EQ(outline[i], previous[i]);
        CLivingManager again;
        LoadBytes(again, folder, SaveToBytes(manager, folder));
        ASSERT_EQ(Outline(again), outline);
        previous = outline;
        ++cuts;
    }
    EXPECT_GT(cuts, 50u);

    // A control cut off in its events is kept with the events read.
    CLivingManager manager;
    LoadBytes(manager, folder,
              written.substr(0, written.find("<Effect>, [Fade], 0.5\r\n") + 23));
    const CLivingActionControl* walk = manager.GetAt(0)->GetAction(0)->GetControl(0);
    EXPECT_EQ(walk->GetEventCount(), 3);
}

TEST(LivingFile, MissingFilesAndUnwritablePaths)
{
    TempFolder folder;
    CLivingManager manager;
    manager.LoadFrom((kFixtures + "written.txt").c_str());
    ASSERT_EQ(manager.GetCount(), 4);
    // A file that cannot be opened leaves the list empty, not as it was.
    manager.LoadFrom((folder.path + "/missing.txt").c_str());
    EXPECT_EQ(manager.GetCount(), 0);
    manager.LoadFrom("");
    EXPECT_EQ(manager.GetCount(), 0);

    manager.LoadFrom((kFixtures + "written.txt").c_str());
    EXPECT_FALSE(manager.Save((folder.path + "/no/such/folder/living.txt").c_str()));
    EXPECT_EQ(folder.Count(), 0u);
}

}  // namespace
