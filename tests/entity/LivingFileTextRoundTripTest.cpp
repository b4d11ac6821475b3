// The texts of living.txt, fed from the living writer back to its reader: every name stands on
// a line of its own between quotes and is read as a whole line, so separators, Shift-JIS
// pairs whose second byte is a backslash, blanks, empty texts and even a double quote come
// back as they were (the living dialogs refuse the quote all the same); condition and event
// texts with quoted separators come back too, and a second save writes the same bytes. A line
// break in any text would break the file's lines, and the reader drops the blanks that begin a
// condition or event text: the save fails before anything is written and the old file stays.

#include "core/DataLine.h"
#include "tests/support/LivingEditorTestSupport.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using namespace living_test;

// One type whose every name is `text`, with one control holding the condition and the event.
CLivingDefine* MakeType(const std::string& text, const std::string& condition, const std::string& event)
{
    CLivingActionControl* control =
        MakeControl(text.c_str(), {"<MissionState>|" + condition}, {"<LivingState>|" + event});
    control->SetDescription(text.c_str());
    CLivingAction* action = MakeAction(text.c_str(), {control});
    action->SetCategory(text.c_str());
    action->SetMotion(text.c_str());
    action->SetNextAction(text.c_str());
    CLivingDefine* define = MakeDefine(text.c_str(), {action});
    define->SetRootModel(text.c_str());
    define->SetDefaultTexture(text.c_str());
    return define;
}

TEST(LivingFileTextRoundTripTest, NamesAndScriptTextsReadBackFromTheSavedFile)
{
    TempFolder folder;
    const std::string path = folder.path + "/living.txt";
    for (const std::string text : {"a, b", "a; b", "a;b,c", "ソ表示", "能力", "", " blanks around ", "/slash",
                                   "The \"big\", bad room"}) {
        SCOPED_TRACE("[" + text + "]");
        CLivingManager written;
        written.InsertAt(0, MakeType(text, "[Compare], \"x;y, ソ\", Less, 2", "[Set], \"a, b;c\", \"\""));
        ASSERT_TRUE(written.Save(path.c_str()));
        const std::string bytes = ReadBytes(path);

        CLivingManager read;
        read.LoadFrom(path.c_str());
        EXPECT_EQ(Describe(read), Describe(written)) << bytes;
        ASSERT_TRUE(read.Save(path.c_str()));
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

// Every text of the file, names included, is refused with a line break, and a condition or
// event text with a blank at its start (the reader drops it): nothing is written, and the
// refusal names the text, what the file cannot keep and the entry it belongs to.
TEST(LivingFileTextRoundTripTest, ALineBreakInAnyTextOrALeadingBlankInAScriptTextFailsTheSave)
{
    TempFolder folder;
    const std::string path = folder.path + "/living.txt";
    const std::string old = "\"old\"\r\n\"\"\r\n\"\"\r\n----- end of entity.\r\n";
    enum Place { TYPE, ROOT, TEXTURE, ACTION, CATEGORY, MOTION, NEXT, CONTROL, DESCRIPTION, CONDITION, EVENT };
    struct Case {
        Place place;
        std::string text;
        const char* what;
        const char* row;
    };
    std::vector<Case> cases;
    for (const std::string breakText : {"a\r\nb", "a\nb", "a\rb"}) {
        cases.push_back({TYPE, breakText, "a line break", nullptr});
        for (const Place place : {ROOT, TEXTURE})
            cases.push_back({place, breakText, "a line break", "living second"});
        for (const Place place : {ACTION, CATEGORY, MOTION, NEXT})
            cases.push_back({place, breakText, "a line break", nullptr});
        for (const Place place : {CONTROL, DESCRIPTION, CONDITION, EVENT})
            cases.push_back({place, breakText, "a line break", nullptr});
    }
    cases.push_back({CONDITION, " [Compare], \"x\", Less, 2", "a blank at its start", nullptr});
    cases.push_back({EVENT, "\t[Set], \"a\", \"b\"", "a blank at its start", nullptr});
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.text + "] in place " + std::to_string(c.place));
        std::vector<std::string> texts = {"second", "root", "skin", "Act", "Stand", "stand", "Act", "ctl", "note",
                                          "[Compare], \"x\", Less, 2", "[Set], \"a\", \"b\""};
        texts[c.place] = c.text;
        CLivingActionControl* control = MakeControl(texts[CONTROL].c_str(), {"<MissionState>|" + texts[CONDITION]},
                                                    {"<LivingState>|" + texts[EVENT]});
        control->SetDescription(texts[DESCRIPTION].c_str());
        CLivingAction* action = MakeAction(texts[ACTION].c_str(), {control});
        action->SetCategory(texts[CATEGORY].c_str());
        action->SetMotion(texts[MOTION].c_str());
        action->SetNextAction(texts[NEXT].c_str());
        CLivingDefine* define = MakeDefine(texts[TYPE].c_str(), {action});
        define->SetRootModel(texts[ROOT].c_str());
        define->SetDefaultTexture(texts[TEXTURE].c_str());

        WriteBytes(path, old);
        CLivingManager livings;
        livings.InsertAt(0, MakeType("first", "[Compare], \"x\", Less, 2", "[Set], \"a\", \"b\""));
        livings.InsertAt(1, define);
        TakeRefusedValue();
        EXPECT_FALSE(livings.Save(path.c_str()));
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_EQ(folder.Count(), 1u);
        const TRefusedValue refused = TakeRefusedValue();
        EXPECT_EQ(std::string(refused.text.GetString()), c.text);
        EXPECT_EQ(std::string(refused.what.GetString()), c.what);
        std::string row = "living " + texts[TYPE];
        if (c.place >= ACTION)
            row += ", action " + texts[ACTION];
        if (c.place >= CONTROL)
            row += ", control " + texts[CONTROL];
        EXPECT_EQ(std::string(refused.row.GetString()), c.row ? std::string(c.row) : row);
    }
}

// A NUL byte inside a text of living.txt (here a control's description) ends the text there,
// as it ends the line for every data reader: the save used to cut the line at the NUL together
// with its closing quote and line end, which joined the next line ("CONDITION:") to it, and the
// control read back from the saved file had lost its conditions and events.
TEST(LivingFileTextRoundTripTest, ANulInATextEndsItAndTheSavedFileReadsBackTheSame)
{
    TempFolder folder;
    const std::string path = folder.path + "/living.txt";
    const std::string nul(1, '\0');
    WriteBytes(path, "\"Player\"\r\n\"walker:Root\"\r\n\"\"\r\nACTION:\r\n\"ActionIdle\"\r\n\"Stand\"\r\n\"\"\r\n"
                     "\"ActionIdle\"\r\nCONTROL:\r\n\"push\"\r\n\"walking into a crate pushes " + nul + "it\"\r\n"
                     "CONDITION:\r\n<Owner>, [IsEnablePush], TRUE\r\nEVENT:\r\n<Owner>, [Continue]\r\n"
                     "----- end of control.\r\n----- end of action.\r\n----- end of entity.\r\n");
    CLivingManager first;
    first.LoadFrom(path.c_str());
    ASSERT_EQ(first.GetCount(), 1);
    const CLivingActionControl* control = first.GetAt(0)->GetAction(0)->GetControl(0);
    // The line up to the NUL, its quote left open.
    EXPECT_EQ(std::string(control->GetDescription()), "\"walking into a crate pushes ");
    EXPECT_EQ(control->GetConditionCount(), 1);
    EXPECT_EQ(control->GetEventCount(), 1);

    const std::string saved = folder.path + "/saved.txt";
    ASSERT_TRUE(first.Save(saved.c_str()));
    const std::string bytes = ReadBytes(saved);
    EXPECT_EQ(bytes.find(nul), std::string::npos);
    CLivingManager second;
    second.LoadFrom(saved.c_str());
    EXPECT_EQ(Describe(second), Describe(first)) << bytes;
    ASSERT_TRUE(second.Save(saved.c_str()));
    EXPECT_EQ(ReadBytes(saved), bytes);
}

}  // namespace
