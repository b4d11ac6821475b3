// The mission state store: how names read as variables or as themselves, the views,
// group keys, the system dump and the archive record.

#include "core/DataLine.h"
#include "engine/CStateManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/mfc/CStdioFile.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

CStateManager& FreshStore()
{
    CStateManager* store = CStateManager::GetInstance();
    store->RemoveAll();
    return *store;
}

std::vector<BYTE> Store(CStateManager& store)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(store.Serialize(ar));
        ar.Close();
    }
    return file.Data();
}

BOOL Load(CStateManager& store, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return store.Serialize(ar);
}

std::map<std::string, std::string> Contents(const CStateManager& store)
{
    return std::map<std::string, std::string>(store.GetAll().begin(), store.GetAll().end());
}

}  // namespace

TEST(StateManagerTest, NamesReadAsVariablesOrAsThemselves)
{
    CStateManager& store = FreshStore();
    store.SetState("a", "b");
    store.SetState("b", "7");
    store.SetState("", "EMPTY");
    store.SetState("flag", " True ");
    store.SetState("word", "abc");

    struct Row {
        const char* key;
        const char* text;
    } textRows[] = {
        {"x", "x"},               // no variable: the name itself
        {"a", "b"},
        {"%a%", "7"},             // the key is built from a's value
        {"%missing%", "missing"}, // neither exists: the expanded name
        {"x%a%y", "xby"},
        {"100%", "100"},          // an unmatched "%" drops itself and the rest
        {"z%b", "z"},
        {"a%b", "b"},             // expands to "a", which is a variable
        {"%%", "EMPTY"},          // the empty name
    };
    for (const Row& row : textRows)
        EXPECT_STREQ(store.GetState(row.key), row.text) << row.key;

    struct FloatRow {
        const char* key;
        float value;
    } floatRows[] = {
        {"12.5", 12.5f}, {"-3", -3.0f}, {"abc", 0.0f}, {"word", 0.0f}, {"1-2", 1.0f},
        {"--", 0.0f},    {"1e3", 0.0f}, {"+1", 0.0f},  {" 1", 0.0f},   {"b", 7.0f},
        {"", 0.0f},      {"-.5", -0.5f},
    };
    for (const FloatRow& row : floatRows)
        EXPECT_FLOAT_EQ(store.GetFloat(row.key), row.value) << row.key;

    EXPECT_STREQ(store.ExpandVariables("a%b"), "a");
    EXPECT_STREQ(store.ExpandVariables("%a%%b%"), "b7");

    EXPECT_TRUE(store.GetBool("true"));   // no variable: the word itself
    EXPECT_TRUE(store.GetBool("flag"));   // " True " trimmed and folded
    EXPECT_FALSE(store.GetBool("a"));
    EXPECT_FALSE(store.GetBool("TRUEISH"));

    // Values are not expanded again: a value holding "%b%" stays as written.
    store.SetState("p", "%b%");
    EXPECT_STREQ(store.GetState("p"), "%b%");
    EXPECT_STREQ(store.ExpandVariables("<%p%>"), "<%b%>");
}

TEST(StateManagerTest, NumbersAndBooleansAreStoredAsText)
{
    CStateManager& store = FreshStore();
    store.SetFloat("n", 2.5f);
    store.SetFloat("big", 2147483647.0f);
    store.SetBool("yes", 7);
    store.SetBool("no", FALSE);
    EXPECT_STREQ(store.GetState("n"), "2.5000");
    EXPECT_STREQ(store.GetState("big"), "2147483648.0000");
    EXPECT_STREQ(store.GetState("yes"), "TRUE");
    EXPECT_STREQ(store.GetState("no"), "FALSE");
    EXPECT_FLOAT_EQ(store.GetFloat("n"), 2.5f);
}

TEST(StateManagerTest, GroupKeysReachKeysByThePositionOfTheirParenthesis)
{
    CStateManager& store = FreshStore();
    store.SetState("ab(1)", "1");
    store.SetState("xy(2)", "2");
    store.SetState("abc(3)", "3");
    store.SetState("nokey", "4");

    store.SetState("ab(*)", "0");
    EXPECT_EQ(Contents(store), (std::map<std::string, std::string>{
                                   {"ab(1)", "0"}, {"xy(2)", "0"}, {"abc(3)", "3"}, {"nokey", "4"}}));

    store.SetState("zzzzzzzz(*)", "9");   // matches nothing, creates nothing
    EXPECT_EQ(store.GetCount(), 4);

    store.RemoveState("ab(*)");
    EXPECT_EQ(Contents(store),
              (std::map<std::string, std::string>{{"abc(3)", "3"}, {"nokey", "4"}}));

    // "(*)" at the very start is an ordinary key.
    store.SetState("(*)x", "v");
    EXPECT_STREQ(store.GetState("(*)x"), "v");
    store.RemoveState("(*)x");
    store.RemoveState("never-there");
    EXPECT_EQ(store.GetCount(), 2);
}

TEST(StateManagerTest, SystemDumpWritesOnlySystemKeysSortedAndReadsBack)
{
    CStateManager& store = FreshStore();
    store.SetState("__zeta", "z");
    store.SetState("__flag", "a, b; c d");
    store.SetState("__", "two underscores only");
    store.SetState("@__hidden", "internal");
    store.SetState("@x", "internal");
    store.SetState("plain", "ordinary");
    store.SetState("__\x82\xa0", "\x93\xfa\x96\x7b");   // a Shift-JIS key and value

    TempFolder folder;
    const std::string path = folder.path + "/system.sav";
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        store.WriteText(file, TRUE);
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadBytes(path),
              "<MissionState>, \"__flag\", \"a, b; c d\"\r\n"
              "<MissionState>, \"__zeta\", \"z\"\r\n"
              "<MissionState>, \"__\x82\xa0\", \"\x93\xfa\x96\x7b\"\r\n");

    // The save loader's reading of those lines: split at ";", "," and blanks, quotes
    // grouping; a "<MissionState>" line with three fields sets the variable.
    CStateManager& reloaded = FreshStore();
    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead));
    CString line;
    CStringArray fields;
    while (file.ReadString(line)) {
        if (SplitFields(line, fields, ";, ", TRUE) >= 3 && fields[0] == "<MissionState>")
            reloaded.SetState(fields[1], fields[2]);
    }
    EXPECT_EQ(Contents(reloaded), (std::map<std::string, std::string>{
                                      {"__flag", "a, b; c d"},
                                      {"__zeta", "z"},
                                      {"__\x82\xa0", "\x93\xfa\x96\x7b"}}));
}

TEST(StateManagerTest, OrdinaryDumpLeavesOutSystemAndInternalKeys)
{
    CStateManager& store = FreshStore();
    store.SetState("__flag", "1");
    store.SetState("__", "2");
    store.SetState("@x", "3");
    store.SetState("b", "4");
    TempFolder folder;
    const std::string path = folder.path + "/dump.txt";
    {
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        store.WriteText(file, FALSE);
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ(ReadBytes(path), "<MissionState>, \"__\", \"2\"\r\n"
                               "<MissionState>, \"b\", \"4\"\r\n");
}

TEST(StateManagerTest, ArchiveRoundTripReplacesTheStoreWhole)
{
    CStateManager& store = FreshStore();
    const std::vector<std::string> lengths = {std::string(), std::string(254, 'a'),
                                              std::string(255, 'b'), std::string(65533, 'c'),
                                              std::string(65534, 'd'), std::string(70000, 'e')};
    std::map<std::string, std::string> expected;
    for (size_t i = 0; i < lengths.size(); ++i) {
        const std::string key = "k" + std::to_string(i);
        store.SetState(key.c_str(), CString(lengths[i]));
        expected[key] = lengths[i];
    }
    store.SetState("", "empty key");
    expected[""] = "empty key";
    // Stored keys are taken as they are on load: no expansion, no group handling.
    store.SetState("%a%", "raw");
    store.SetState("q(*)", "");
    store.SetState("q(1)", "x");
    expected["%a%"] = "raw";
    expected["q(1)"] = "x";
    const std::vector<BYTE> bytes = Store(store);
    ASSERT_EQ(Contents(store), expected);

    store.RemoveAll();
    store.SetState("left over", "1");
    ASSERT_TRUE(Load(store, bytes));
    EXPECT_EQ(Contents(store), expected);
}

TEST(StateManagerTest, DamagedArchivesFailAndKeepTheStore)
{
    CStateManager& store = FreshStore();
    store.SetState("alpha", "1");
    store.SetState("beta", "two");
    store.SetState("gamma", "3.0000");
    const std::vector<BYTE> bytes = Store(store);
    const auto before = Contents(store);

    // Every cut short of the whole record fails, and the store stays as it was.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_FALSE(Load(store, part)) << "cut at " << cut;
        EXPECT_EQ(Contents(store), before) << "cut at " << cut;
    }

    // A count far beyond the bytes that follow fails at once.
    std::vector<BYTE> huge = {0xFF, 0xFF, 0xFF, 0x7F, 0x01, 'k', 0x01, 'v'};
    EXPECT_FALSE(Load(store, huge));
    EXPECT_EQ(Contents(store), before);

    // A count of zero or less is an empty store.
    for (std::vector<BYTE> none : {std::vector<BYTE>{0, 0, 0, 0}, std::vector<BYTE>{0xFF, 0xFF, 0xFF, 0xFF}}) {
        store.SetState("alpha", "1");
        EXPECT_TRUE(Load(store, none));
        EXPECT_EQ(store.GetCount(), 0);
    }
}
