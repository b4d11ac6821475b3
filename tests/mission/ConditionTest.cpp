// The mission conditions: switch, item, one-shot, living and mission-state lines
// evaluated against a prepared store and switch registry, and every class written back
// to a mission file and an archive unchanged.

#include "core/DataLine.h"
#include "engine/CCheat.h"
#include "engine/CCondition.h"
#include "engine/CStateManager.h"
#include "mission/CConditionMission.h"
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

namespace {

// The switch registry writes tarvin.ini into the program folder at exit.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Gives each test the same variables and two switches in known positions. The expected values in
// the table below depend on these, so a change here has to be checked against the rows.
class ConditionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store and the registry are singletons that outlive a test, so what an earlier test
        // left is cleared before the new values go in.
        ResetGameSingletons();
        CStateManager* store = CStateManager::GetInstance();
        // Three numbers around the tolerance of 0.000125, measured from 3: "near" is off by
        // 0.00005 and counts as equal, "edge" is off by 0.0001 and still does, "far" is off by
        // 0.0002 and does not.
        store->SetState("near", "3.00005");
        store->SetState("far", "3.0002");
        store->SetState("edge", "3.0001");
        store->SetFloat("three", 3.0f);
        store->SetFloat("five", 5.0f);
        store->SetState("ref", "5");
        store->SetState("word", "abc");
        // Holds the name of another variable, so "%pointer%" becomes "word", and "word" is then
        // looked up and gives "abc".
        store->SetState("pointer", "word");
        store->SetState("comma", "a,b");
        store->SetState("flag", "TRUE");
        store->SetState("padded", " True ");
        store->SetState("nope", "FALSE");
        store->SetState("名前", "値");

        CCheat* cheat = CCheat::GetInstance();
        // One switch on and one off, so that both TRUE and FALSE can be asked of each state.
        cheat->SetEnabled(CheatId::SPEEDLEVEL, TRUE);
        cheat->SetEnabled(CheatId::WORLDSTOP, FALSE);
    }
};

// Makes a new condition for every line, so nothing a condition remembers, such as the one-shot
// flag, passes from row to row.
BOOL EvaluateLine(const char* tag, const char* text)
{
    std::unique_ptr<CCondition> condition(CreateCondition(tag));
    condition->SetText(text);
    return condition->Evaluate(0.0f);
}

TEST_F(ConditionTest, LinesAgainstStoreAndSwitches)
{
    struct Case {
        const char* tag;
        // The text without its tag. Several rows leave out the last argument on purpose: such a
        // condition holds whatever the values are, as in "three, 4" without an operator, where 3
        // and 4 differ and the answer is still TRUE.
        const char* text;
        BOOL expected;
    };
    // The tolerance decides "edge, 3, LessEqual": 3.0001 is not below 3 but counts as equal, so it
    // holds, while plain "Less" fails. In text rows only the left side is looked up, so "word,
    // word, Equal" compares "abc" with "word" and fails. "padded" holds " True " and still matches
    // TRUE, as blanks and case do not count for booleans.
    const Case cases[] = {
        // Numbers: "Equal" within 0.000125 both ways, "Less"/"More" exact.
        {"<State>", "[GetStateFloat], near, 3, Equal", TRUE},
        {"<State>", "[GetStateFloat], far, 3, Equal", FALSE},
        {"<State>", "[GetStateFloat], far, 3, NotEqual", TRUE},
        {"<State>", "[GetStateFloat], edge, 3, LessEqual", TRUE},
        {"<State>", "[GetStateFloat], edge, 3, Less", FALSE},
        {"<State>", "[GetStateFloat], three, 3, Less", FALSE},
        {"<State>", "[GetStateFloat], three, 3, More", FALSE},
        {"<State>", "[GetStateFloat], three, 3, MoreEqual", TRUE},
        {"<State>", "[GetStateFloat], five, 4.5, More", TRUE},
        {"<State>", "[GetStateFloat]; three; 3; Equal", TRUE},
        // A name that is no variable reads as itself, a number when it is one.
        {"<State>", "[GetStateFloat], 12.5, 12.5, Equal", TRUE},
        {"<State>", "[GetStateFloat], missing, 0, Equal", TRUE},
        // The reference is literal: "ref" is 0, not the variable's 5.
        {"<State>", "[GetStateFloat], five, ref, Equal", FALSE},
        {"<State>", "[GetStateFloat], three, 3, equal", FALSE},
        {"<State>", "[GetStateFloat], three, 3, Same", FALSE},
        {"<State>", "[GetStateFloat], three, 4", TRUE},
        // Texts: exact bytes, only "Equal" and "NotEqual".
        {"<State>", "[GetStateString], word, abc, Equal", TRUE},
        {"<State>", "[GetStateString], word, ABC, Equal", FALSE},
        {"<State>", "[GetStateString], word, ABC, NotEqual", TRUE},
        {"<State>", "[GetStateString], word, abc, LessEqual", FALSE},
        {"<State>", "[GetStateString], word, word, Equal", FALSE},
        {"<State>", "[GetStateString], %pointer%, abc, Equal", TRUE},
        {"<State>", "[GetStateString], comma, \"a,b\", Equal", TRUE},
        {"<State>", "[GetStateString], 名前, 値, Equal", TRUE},
        {"<State>", "[GetStateString], loose, loose, Equal", TRUE},
        {"<State>", "[GetStateString], word, xyz", TRUE},
        // Booleans.
        {"<State>", "[GetStateBool], missing, FALSE", TRUE},
        {"<State>", "[GetStateBool], missing, TRUE", FALSE},
        {"<State>", "[GetStateBool], flag, true", TRUE},
        {"<State>", "[GetStateBool], padded, TRUE", TRUE},
        {"<State>", "[GetStateBool], nope, TRUE", FALSE},
        {"<State>", "[GetStateBool], TRUE, TRUE", TRUE},
        {"<State>", "[GetStateBool], flag", TRUE},
        // Unknown keywords and empty texts never block.
        {"<State>", "[GetStateInt], three, 0, Equal", TRUE},
        {"<State>", "", TRUE},

        // Switches by exact name; a name that is no switch is not enabled.
        {"<Cheat>", "[Enable], SPEEDLEVEL, TRUE", TRUE},
        {"<Cheat>", "[Enable], SPEEDLEVEL, FALSE", FALSE},
        {"<Cheat>", "[Enable], WORLDSTOP, FALSE", TRUE},
        {"<Cheat>", "[Enable], WORLDSTOP, true", FALSE},
        {"<Cheat>", "[Enable], speedlevel, TRUE", FALSE},
        {"<Cheat>", "[Enable], NOSUCHSWITCH, FALSE", TRUE},
        {"<Cheat>", "[Enable], NOSUCHSWITCH, TRUE", FALSE},
        {"<Cheat>", "[Enable], WORLDSTOP", TRUE},
        {"<Cheat>", "[Disable], SPEEDLEVEL, FALSE", TRUE},

        // Kept for existing content: with no such living "[Alive]" holds either way.
        {"<Living>", "[Alive], nobody, TRUE", TRUE},
        {"<Living>", "[Alive], nobody, FALSE", TRUE},
        {"<Living>", "[Position], nobody, 0, 0, 0, 4096, 4096, 4096", FALSE},
        {"<Living>", "[Position], nobody, 0, 0, 0, 4096, 4096", TRUE},
        {"<Living>", "[Dead], nobody", TRUE},

        // An unknown operator never holds, whatever the count.
        {"<Item>", "[Equip], sword, 1, Bogus", FALSE},
        {"<Item>", "[Equip], sword, 1", TRUE},
        {"<Item>", "[Have], sword, 1, Equal", TRUE},

        {"<Mission>", "[OneShot]", TRUE},
        {"<Mission>", "[Anything], at, all", TRUE},
    };
    for (const Case& c : cases) {
        // The row goes into the failure message because the loop carries on after a mismatch, and
        // one run can report several rows.
        EXPECT_EQ(EvaluateLine(c.tag, c.text), c.expected) << c.tag << ", " << c.text;
    }
}

// One condition object is kept while the store, its text and the switches change around it, so a
// value remembered from an earlier evaluation would show up as a wrong answer.
TEST_F(ConditionTest, ReferencesReadTheCurrentStoreOnEveryEvaluation)
{
    std::unique_ptr<CCondition> condition(CreateCondition("<State>"));
    condition->SetText("[GetStateFloat], counter, 2, MoreEqual");
    // "counter" does not exist yet, so the name stands for itself and reads as the number 0, and 0
    // is not at least 2.
    EXPECT_FALSE(condition->Evaluate(0.0f));
    CStateManager::GetInstance()->SetFloat("counter", 2.0f);
    EXPECT_TRUE(condition->Evaluate(0.0f));

    // An editor may replace the text between runs.
    condition->SetText("[GetStateFloat], counter, 3, MoreEqual");
    // The counter is still 2 and the new text asks for 3, so an answer of TRUE would come from the
    // old text.
    EXPECT_FALSE(condition->Evaluate(0.0f));

    // The same check for switches: the condition has to follow the registry from on to off without
    // being made anew.
    CCheat::GetInstance()->SetEnabled(CheatId::WORLDSTOP, TRUE);
    std::unique_ptr<CCondition> worldStop(CreateCondition("<Cheat>"));
    worldStop->SetText("[Enable], WORLDSTOP, TRUE");
    EXPECT_TRUE(worldStop->Evaluate(0.0f));
    CCheat::GetInstance()->SetEnabled(CheatId::WORLDSTOP, FALSE);
    EXPECT_FALSE(worldStop->Evaluate(0.0f));
}

// The flag is a result of evaluating and not of setting the text. Code that asks for it before the
// first evaluation gets FALSE even for a one-shot line.
TEST_F(ConditionTest, OneShotFlagIsRaisedOnlyByEvaluatingTheKeyword)
{
    std::unique_ptr<CCondition> oneShot(CreateCondition("<Mission>"));
    oneShot->SetText("[OneShot]");
    EXPECT_FALSE(oneShot->IsOneShot());  // not before it has been evaluated
    EXPECT_TRUE(oneShot->Evaluate(0.0f));
    EXPECT_TRUE(oneShot->IsOneShot());
    // Once raised it stays, even when the text changes.
    oneShot->SetText("[Other]");
    EXPECT_TRUE(oneShot->Evaluate(0.0f));
    EXPECT_TRUE(oneShot->IsOneShot());

    // Another keyword, the wrong case, a blank text and the word without brackets: each still
    // holds, but none may raise the flag.
    for (const char* text : {"[Other]", "[oneshot]", " ", "OneShot"}) {
        // A new object for each text is needed because the flag stays once it has been raised.
        CConditionMission other;
        other.SetText(text);
        EXPECT_TRUE(other.Evaluate(0.0f)) << text;
        EXPECT_FALSE(other.IsOneShot()) << text;
    }
}

// One mission-file line as the writer puts it on disk.
std::string WrittenLine(const CCondition& condition)
{
    // The folder object has to live until the bytes are read back at the end, and the file has to
    // be closed before that.
    TempFolder folder;
    const std::string path = folder.path + "/line.mapmission";
    CStdioFile file;
    EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    condition.Write(file);
    EXPECT_TRUE(file.Close());
    return ReadBytes(path);
}

// The condition a mission-file reader makes of such a line.
std::unique_ptr<CCondition> ReadLine(const std::string& bytes)
{
    TempFolder folder;
    const std::string path = folder.path + "/line.mapmission";
    // The bytes go to disk unaltered, so the reader meets the line end exactly as the writer left
    // it.
    WriteBytes(path, bytes);
    CStdioFile file;
    EXPECT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    CString line;
    EXPECT_TRUE(ReadDataLine(file, line, TRUE));
    CStringArray fields;
    SplitFields(line, fields, ",", TRUE);
    // A line without fields hands the factory an empty tag, since taking the first element of an
    // empty array would not be valid.
    std::unique_ptr<CCondition> condition(CreateCondition(fields.GetSize() > 0 ? fields[0] : CString()));
    // The text is cut from the raw line and not joined from the fields, so its quotes, blanks and
    // semicolons stay as they were written.
    condition->SetText(GetCommandTextAfterTag(line));
    return condition;
}

// Takes each condition class through the three ways it is copied: a clone and an archive record,
// which also carry the two flags, and a mission-file line, which carries just tag and text.
TEST(ConditionRecord, EveryClassComesBackFromCloneFileAndArchiveUnchanged)
{
    struct Case {
        const char* tag;
        const char* text;
    };
    // The last row has uneven blanks around its semicolons and a quoted comma. It comes back byte
    // for byte only if the text is kept whole and not taken apart and put together again.
    const Case cases[] = {
        {"<Cheat>", "[Enable], SPEEDLEVEL, TRUE"},
        {"<Item>", "[Equip], \"剣, 二本目\", 1, MoreEqual"},
        {"<Mission>", "[OneShot]"},
        {"<Living>", "[Position], 勇者, 4000, 4000, 4000, 200, 200, 200"},
        {"<State>", "[GetStateString];  \"a, b\"  ; 値 ;Equal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::unique_ptr<CCondition> original(CreateCondition(c.tag));
        original->SetText(c.text);
        original->SetSkip(TRUE);
        // Set by hand for every class, because no condition is evaluated here and even the
        // "[OneShot]" line would not have raised it by itself.
        original->SetOneShot(TRUE);
        EXPECT_EQ(original->GetCategory(), CString(c.tag));

        std::unique_ptr<CCondition> clone(original->Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(typeid(*clone), typeid(*original));
        EXPECT_EQ(clone->GetText(), CString(c.text));
        EXPECT_TRUE(clone->IsSkipped());
        EXPECT_TRUE(clone->IsOneShot());

        const std::string written = WrittenLine(*original);
        EXPECT_EQ(written, std::string(c.tag) + ", " + c.text + "\r\n");
        std::unique_ptr<CCondition> reread = ReadLine(written);
        EXPECT_EQ(typeid(*reread), typeid(*original));
        EXPECT_EQ(reread->GetText(), CString(c.text));
        // Writing the reread condition again closes the circle: line to object to line gives the
        // same bytes, so saving repeatedly does not change a file.
        EXPECT_EQ(WrittenLine(*reread), written);

        CMemFile memory;
        {
            CArchive store(&memory, CArchive::store);
            // The tag stands before the record for the factory to choose the class from. The
            // record itself is read by the object made that way.
            store << original->GetCategory();
            EXPECT_TRUE(original->Serialize(store));
            // Without closing first, part of the record could still be in the archive's buffer
            // when the memory file is copied.
            store.Close();
        }
        CMemFile input(memory.Data());
        CArchive load(&input, CArchive::load);
        CString tag;
        load >> tag;
        std::unique_ptr<CCondition> loaded(CreateCondition(tag));
        EXPECT_TRUE(loaded->Serialize(load));
        EXPECT_EQ(typeid(*loaded), typeid(*original));
        EXPECT_EQ(loaded->GetText(), CString(c.text));
        EXPECT_TRUE(loaded->IsSkipped());
        EXPECT_TRUE(loaded->IsOneShot());
    }
}

}  // namespace
