// The mission-state event: each keyword run against a prepared store (the whole store is
// compared afterwards, so stray writes show), random numbers from a pinned generator,
// the checked integer formats, and the line written back unchanged.

#include "core/DataLine.h"
#include "core/MathUtil.h"
#include "engine/CEvent.h"
#include "engine/CGeneral.h"
#include "engine/CSceneManager.h"
#include "engine/CStateManager.h"
#include "mission/CEventState.h"
#include "mission/CMission.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/win32/WinRandom.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives single "<State>" script lines through the event factory and checks what they leave in the
// state store. RunLine builds and executes the event, and the tests then read the result from the
// CStateManager singleton. That store and the shared random generator outlive a single test, so a
// test has to clear or pin whatever it depends on before running a line. The random tests keep an
// independent generator in step with the shared one to predict exact values. The record test
// executes nothing: it sends the event's text through a clone, a mission file and an archive and
// compares it at the far end.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Store = std::map<std::string, std::string>;

// The entries are picked for the lookups below. "which" holds the name of another entry, so one
// step gives "s" and a second gives "hello". The two "big" values lie outside the int range. Of
// the bracketed keys, "ab(*)" is expected to reach ab(1) and xy(2) but not abc(3), so the letters
// before the bracket need not match.
const Store kBase = {
    {"n", "2.5000"},    {"a", "3.7000"},   {"neg", "-2.5000"}, {"t", "TRUE"},
    {"s", "hello"},     {"which", "s"},    {"x", "old"},       {"big", "99999999999"},
    {"small", "-99999999999"}, {"ab(1)", "1"}, {"xy(2)", "2"},  {"abc(3)", "3"},
};

void Prepare(const Store& values)
{
    CStateManager* store = CStateManager::GetInstance();
    // Entries left by an earlier case would otherwise fail the comparison of the whole store.
    store->RemoveAll();
    for (const auto& [key, value] : values)
        store->SetState(key.c_str(), value.c_str());
}

// Runs one "<State>" line as a mission would, through the factory.
BOOL RunLine(const char* text)
{
    // The caller owns the event the factory returns. The tag only selects the class; the text set
    // next starts after it, at the bracketed keyword.
    std::unique_ptr<CEvent> event(CreateEvent("<State>"));
    event->SetText(text);
    return event->Execute(0.0f);
}

// Each case lists only its differences from kBase, so an entry that is not listed must come
// through unchanged.
TEST(StateEvent, KeywordTable)
{
    struct Case {
        const char* text;
        // Entries that differ from the base afterwards; no value means removed.
        std::map<std::string, std::optional<std::string>> changes;
    };
    const std::string wide255(255, ' ');
    // A plain field that names a variable is replaced by its value once: "which" gives "s" and
    // stops there, while %which% is replaced first and the resulting "s" is then looked up, giving
    // "hello". In the divisions, a divisor of 0.0001 is expected to give the same 2147483648.0000
    // as zero, not 25000. That figure is also the nearest single-precision value to 2147483647.
    const Case cases[] = {
        {"[SetStateString], y, hello world", {{"y", "hello world"}}},
        {"[SetStateString], y, s", {{"y", "hello"}}},
        {"[SetStateString], y, %which%", {{"y", "hello"}}},
        {"[SetStateString], y, \"a, b; c\"", {{"y", "a, b; c"}}},
        {"[SetStateString], 名前, 値です", {{"名前", "値です"}}},
        // The name is taken as written: a group key sets the group and stores nothing new.
        {"[SetStateString], ab(*), z", {{"ab(1)", "z"}, {"xy(2)", "z"}}},
        {"[SetStateString], s, which", {{"s", "s"}}},

        {"[SetStateFloat], y, 2.5", {{"y", "2.5000"}}},
        {"[SetStateFloat], y, n", {{"y", "2.5000"}}},
        {"[SetStateFloat], y, t", {{"y", "0.0000"}}},
        {"[SetStateFloat], y, 1e3", {{"y", "0.0000"}}},
        {"[SetStateBool], y, t", {{"y", "TRUE"}}},
        {"[SetStateBool], y, true", {{"y", "TRUE"}}},
        {"[SetStateBool], y, s", {{"y", "FALSE"}}},

        {"[AddStateFloat], n, n, 1", {{"n", "3.5000"}}},
        {"[SubStateFloat], y, n, 0.25", {{"y", "2.2500"}}},
        {"[MulStateFloat], y, n, -2", {{"y", "-5.0000"}}},
        {"[MulStateFloat], y, n, t", {{"y", "0.0000"}}},
        {"[DevStateFloat], y, n, 2", {{"y", "1.2500"}}},
        {"[DevStateFloat], y, 1, 3", {{"y", "0.3333"}}},
        {"[DevStateFloat], y, n, 0", {{"y", "2147483648.0000"}}},
        {"[DevStateFloat], y, n, 0.0001", {{"y", "2147483648.0000"}}},
        {"[DevStateFloat], y, n, -0.0001", {{"y", "2147483648.0000"}}},
        {"[DevStateFloat], y, n, 2147483647", {{"y", "0.0000"}}},

        // Cut toward zero, written without decimals; far values saturate.
        {"[Int], a", {{"a", "3"}}},
        {"[Int], neg", {{"neg", "-2"}}},
        {"[Int], nothing", {{"nothing", "0"}}},
        {"[Int], big", {{"big", "2147483647"}}},
        {"[Int], small", {{"small", "-2147483648"}}},

        {"[Remove], s", {{"s", std::nullopt}}},
        {"[Remove], ab(*)", {{"ab(1)", std::nullopt}, {"xy(2)", std::nullopt}}},
        {"[Remove], nothing", {}},

        // Too few fields or an unknown keyword change nothing.
        {"[SetStateString], y", {}},
        {"[AddStateFloat], n, 1", {}},
        {"[DevStateFloat], n, n", {}},
        {"[FormatIntString], x, %d", {}},
        {"[Int]", {}},
        {"[Remove]", {}},
        {"[SetStateInt], y, 1", {}},
        {"[setstatestring], y, 1", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Prepare(kBase);
        // Execute returns TRUE for malformed and unknown lines too, so only the store shows
        // whether a line did anything.
        EXPECT_TRUE(RunLine(c.text));
        Store expected = kBase;
        for (const auto& [key, value] : c.changes) {
            // An empty optional means the entry must be gone, which differs from an entry holding
            // an empty string.
            if (value)
                expected[key] = *value;
            else
                expected.erase(key);
        }
        EXPECT_EQ(CStateManager::GetInstance()->GetAll(), expected);
    }
}

TEST(StateEvent, ResetEmptiesTheWholeStore)
{
    Prepare(kBase);
    // A name with the "__" prefix is added because kBase has none, which shows that a reset spares
    // system values no more than others.
    CStateManager::GetInstance()->SetState("__system", "1");
    EXPECT_TRUE(RunLine("[Reset]"));
    EXPECT_EQ(CStateManager::GetInstance()->GetCount(), 0);
}

// The system save from a mission: the system values of the store, and only those, written to
// the scenario folder; a load of that file brings them back.
TEST(StateEvent, SystemSaveWritesTheSystemValuesAndALoadReadsThemBack)
{
    CGeneral::GetInstance()->SetScenarioFolder("states");
    // The save goes into the scenario folder, so the folder is made before the line runs.
    std::filesystem::create_directories(ProgramFolderEnvironment::Folder() + "/states");
    Prepare(kBase);
    CStateManager* store = CStateManager::GetInstance();
    // Only the first of these three may reach the file: "__" has nothing after the prefix, and
    // "@__hidden" does not begin with it.
    store->SetState("__level", "4");
    store->SetState("__", "too short");
    store->SetState("@__hidden", "internal");
    EXPECT_TRUE(RunLine("[SystemSave]"));
    EXPECT_EQ(ReadBytes(ProgramFolderEnvironment::Folder() + "/states/__SystemSaveSlot.sav"),
              "<MissionState>, \"__level\", \"4\"\r\n");

    // With the store emptied, whatever is found after the load must have come from the file.
    store->RemoveAll();
    EXPECT_TRUE(CSceneManager::GetInstance()->LoadGame("__SystemSaveSlot.sav"));
    EXPECT_EQ(store->GetAll(), (Store{{"__level", "4"}}));
}

TEST(StateEvent, FormatIntString)
{
    struct Case {
        const char* format;
        const char* number;
        std::string expected;
    };
    // The longest result accepted is 255 characters: "%255d" fits, while "%256d" and "%255dX" both
    // come to 256 and fail. Exactly one integer conversion is required, so "plain" and "%%" fail
    // as well, although printf itself would accept them.
    const Case cases[] = {
        {"%02d", "5", "05"},
        {"%03d", "7", "007"},
        {"%d", "a", "3"},        // the number goes through the store and is cut toward zero
        {"%d", "neg", "-2"},
        {"%d", "big", "2147483647"},
        {"%i", "-12", "-12"},
        {"%%%d%%", "5", "%5%"},
        {"%x", "255", "ff"},
        {"%#X", "255", "0XFF"},
        {"%u", "-1", "4294967295"},
        {"[%-4d]", "5", "[5   ]"},
        {"%+d", "5", "+5"},
        {"% 5d", "42", "   42"},
        {"第%d話", "3", "第3話"},
        {"%255d", "1", std::string(254, ' ') + "1"},
        // Anything else empties the variable.
        {"%s", "5", ""},
        {"%d%d", "5", ""},
        {"%d%s", "5", ""},
        {"%n", "5", ""},
        {"%*d", "5", ""},
        {"%.2d", "5", ""},
        {"%lld", "5", ""},
        {"%ld", "5", ""},
        {"%hd", "5", ""},
        {"%c", "65", ""},
        {"%f", "5", ""},
        {"%D", "5", ""},
        {"%", "5", ""},
        {"abc%", "5", ""},
        {"%5", "5", ""},
        {"plain", "5", ""},
        {"%%", "5", ""},
        {"", "5", ""},
        // A result that does not fit counts as a failed formatting.
        {"%9999d", "5", ""},
        {"%256d", "5", ""},
        {"%255dX", "5", ""},
    };
    for (const Case& c : cases) {
        // The quotes keep spaces inside the format and make an empty format count as a field.
        // Without a field there the line would be too short and would leave the variable alone.
        const std::string line = std::string("[FormatIntString], out, \"") + c.format + "\", " + c.number;
        SCOPED_TRACE(line);
        Prepare(kBase);
        // The old value separates a failed formatting, which empties the variable, from a line
        // that was ignored.
        CStateManager::GetInstance()->SetState("out", "previous");
        EXPECT_TRUE(RunLine(line.c_str()));
        EXPECT_EQ(std::string(CStateManager::GetInstance()->GetState("out")), c.expected);
        // A failed formatting must keep the variable with an empty value, not remove it.
        EXPECT_TRUE(CStateManager::GetInstance()->HasState("out"));
    }
}

// The Windows C library generator, written out independently of the game's.
class ReferenceRand {
public:
    explicit ReferenceRand(unsigned seed) : m_state(seed) {}
    int Next()
    {
        // The arithmetic relies on 32-bit unsigned wraparound. Bits 16 to 30 form the result, 0 to
        // 32767; seed 0 gives state 2531011 and so a first number of 38.
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    unsigned m_state;
};

// Brings the shared generator to a known state (its first use seeds it with 0 once).
void PinGenerator(unsigned seed)
{
    // This call has to come first: if the first use came after WinSRand, its own seeding would
    // replace the chosen seed.
    GetRandom();
    WinSRand(seed);
}

TEST(StateEvent, RandomNumbersFollowTheSharedGenerator)
{
    ResetGameSingletons();
    CStateManager* store = CStateManager::GetInstance();

    for (unsigned seed : {0u, 1u, 12345u}) {
        SCOPED_TRACE(seed);
        PinGenerator(seed);
        // The reference advances once for each line run, so an event that drew more or fewer
        // numbers would put all later expectations out of step.
        ReferenceRand reference(seed);
        for (int i = 0; i < 8; ++i) {
            // A die: min + hundredths of (max - min + 1), cut toward zero.
            const int k = reference.Next() % 100;
            ASSERT_TRUE(RunLine("[SetStateRandomInt], die, 1, 6"));
            // With seed 0 the first draw is 38, and 6 * 38 / 100 cuts to 2, so the die shows 3,
            // stored as "3.0000".
            EXPECT_EQ(std::string(store->GetState("die")), std::to_string(1 + 6 * k / 100) + ".0000");

            // min + hundredths of (max - min): 10 + k / 10 here.
            const int j = reference.Next() % 100;
            ASSERT_TRUE(RunLine("[SetStateRandomFloat], r, 10, 20"));
            // The value is built from integers to avoid rounding. With seed 0 the second draw is
            // 7719, so j is 19 and the text is "11.9000".
            const std::string expected = std::to_string(10 + j / 10) + "." + std::to_string(j % 10) + "000";
            EXPECT_EQ(std::string(store->GetState("r")), expected);
        }
    }
}

TEST(StateEvent, RandomIntegersStayWithinTheirBounds)
{
    struct Case {
        const char* line;
        int low;
        int high;
    };
    const Case cases[] = {
        {"[SetStateRandomInt], v, 1, 6", 1, 6},
        {"[SetStateRandomInt], v, -3, 3", -3, 3},
        {"[SetStateRandomInt], v, 0, 99", 0, 99},
        {"[SetStateRandomInt], v, 5, 5", 5, 5},
    };
    // A fixed seed makes the draws the same on each run, so reaching both ends does not depend on
    // luck.
    PinGenerator(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::set<int> seen;
        for (int i = 0; i < 10000; ++i) {
            RunLine(c.line);
            const float value = CStateManager::GetInstance()->GetFloat("v");
            // The store keeps the number with decimals, so this checks that the fraction is really
            // zero before the cast drops it.
            ASSERT_EQ(value, static_cast<float>(static_cast<int>(value)));
            seen.insert(static_cast<int>(value));
        }
        // Both ends are reached and nothing lies outside them. (Single precision may
        // leave a value inside a wide range out: 0.53 * 100 cuts to 52.)
        EXPECT_EQ(*seen.begin(), c.low);
        EXPECT_EQ(*seen.rbegin(), c.high);
        // Only narrow ranges must produce every value: -3 to 3 needs all 7, while 0 to 99 may have
        // gaps.
        if (c.high - c.low < 10) {
            EXPECT_EQ(static_cast<int>(seen.size()), c.high - c.low + 1);
        }
    }
    // The bounds are literal numbers, never variables.
    CStateManager::GetInstance()->SetState("six", "6");
    // Had the names been looked up, both bounds would be 6 and so would the result. Read as
    // numbers they count as 0.
    RunLine("[SetStateRandomInt], v, six, six");
    EXPECT_EQ(std::string(CStateManager::GetInstance()->GetState("v")), "0.0000");
}

std::string WrittenLine(const CEvent& event)
{
    TempFolder folder;
    const std::string path = folder.path + "/line.mapmission";
    CStdioFile file;
    EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
    event.Write(file);
    // The file is closed before it is read back, so that no buffered text is missing.
    EXPECT_TRUE(file.Close());
    return ReadBytes(path);
}

TEST(StateEventRecord, LinesComeBackFromCloneFileAndArchiveUnchanged)
{
    // These texts would change if the event rebuilt its line from parsed fields: quotes around a
    // comma and semicolon, a name outside ASCII, a keyword alone, and a trailing ";x".
    const char* const texts[] = {
        "[SetStateString], 名前, \"a, b; c\"",
        "[FormatIntString], out, \"%03d\", n",
        "[Reset]",
        "[Int] ;x",
    };
    // The events only point to their owner, so it is declared outside the loop and outlives them
    // all.
    CMission owner;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::unique_ptr<CEvent> original(CreateEvent("<State>"));
        ASSERT_NE(dynamic_cast<CEventState*>(original.get()), nullptr);
        original->SetText(text);
        // Skip and owner are set explicitly so that the checks on the copies have something to
        // find.
        original->SetSkip(TRUE);
        original->SetOwner(&owner);

        std::unique_ptr<CEvent> clone(original->Clone());
        ASSERT_NE(dynamic_cast<CEventState*>(clone.get()), nullptr);
        EXPECT_EQ(clone->GetText(), CString(text));
        EXPECT_TRUE(clone->IsSkipped());
        EXPECT_EQ(clone->GetOwner(), &owner);

        const std::string written = WrittenLine(*original);
        EXPECT_EQ(written, std::string("<State>, ") + text + "\r\n");
        // The two characters cut off are the line end, which is not part of the text.
        const CString line(written.substr(0, written.size() - 2));
        CStringArray fields;
        SplitFields(line, fields, ",", TRUE);
        std::unique_ptr<CEvent> reread(CreateEvent(fields[0]));
        // The text is taken from the whole line, not joined from the split fields, so its quotes
        // and spacing survive.
        reread->SetText(GetCommandTextAfterTag(line));
        EXPECT_EQ(WrittenLine(*reread), written);

        CMemFile memory;
        {
            CArchive store(&memory, CArchive::store);
            // The category goes in ahead of the event's own data, because the reader needs it to
            // create the right class before it can call Serialize.
            store << original->GetCategory();
            EXPECT_TRUE(original->Serialize(store));
            // The archive is closed before the memory file's bytes are taken, so that everything
            // stored has reached them.
            store.Close();
        }
        CMemFile input(memory.Data());
        CArchive load(&input, CArchive::load);
        CString tag;
        load >> tag;
        std::unique_ptr<CEvent> loaded(CreateEvent(tag));
        EXPECT_TRUE(loaded->Serialize(load));
        ASSERT_NE(dynamic_cast<CEventState*>(loaded.get()), nullptr);
        EXPECT_EQ(loaded->GetText(), CString(text));
        EXPECT_TRUE(loaded->IsSkipped());
        EXPECT_EQ(input.GetPosition(), input.GetLength());  // nothing left unread
    }
}

}  // namespace
