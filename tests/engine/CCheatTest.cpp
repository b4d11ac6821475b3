// The developer switch registry: its built-in table, lookups, the five switches kept in
// tarvin.ini, the stage reset and the saved form.

#include "engine/CCheat.h"
#include "engine/CGeneral.h"

#include "platform/fs/HostPath.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/music/CMciCommandRecording.h"
#include "platform/win32/Profile.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/SettingsWrites.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Every switch as the game defines it, in registry order. Kept apart from the registry's
// own table on purpose: a slip in either shows up as a mismatch.
struct ExpectedSwitch {
    // The number the registry reports as m_nId. It is not the row's position: the first row has id
    // 104, and id 0 comes at position 8.
    int id;
    // Held beside the literal id so that an enumerator whose number shifts no longer equals id and
    // fails the table test, instead of moving silently with the table.
    int enumId;  // the CheatId enumerator of the same name
    const char* name;
    // An index from 0 to 12, the range CCheat::GetCategoryName answers with a name.
    int category;
    // The state in the built-in table, before the settings file is applied. For the persisted
    // switches a registry can start differently: SCREENMOVE is 0 here but reads as enabled when
    // tarvin.ini has no key for it.
    BOOL enabled;
    // Many rows hold -1, which is also what GetValue answers for an id no switch has, so a -1
    // alone does not show that a switch exists.
    int value;
};

// Rows are compared with the registry by position, so a new switch must go in at the same place in
// both. The order does not follow the ids: 62 stands before 60, and 8 to 17 come after 129. There
// are 134 rows, and the tests on positions 133 and 134 and on the id range rest on that number.
const ExpectedSwitch kExpected[] = {
    {104, CheatId::WORLDSTOP, "WORLDSTOP", 0, 0, -1},
    {105, CheatId::STAGECOMPLETE, "STAGECOMPLETE", 0, 0, -1},
    {106, CheatId::GOTOTITLE, "GOTOTITLE", 0, 0, -1},
    {107, CheatId::MESSAGERECORD, "MESSAGERECORD", 0, 0, -1},
    {108, CheatId::STATECLEANUP, "STATECLEANUP", 0, 0, -1},
    {109, CheatId::FILESAVE, "FILESAVE", 0, 0, -1},
    {110, CheatId::FILELOAD, "FILELOAD", 0, 0, -1},
    {111, CheatId::ITEMUSE, "ITEMUSE", 0, 0, -1},
    {0, CheatId::IMMOTAL, "IMMOTAL", 1, 0, -1},
    {1, CheatId::COCKPITVIEW, "COCKPITVIEW", 1, 0, 100},
    {2, CheatId::CRIFFHANGDISTANCE, "CRIFFHANGDISTANCE", 1, 1, 37},
    {3, CheatId::SCREENMOVE, "SCREENMOVE", 1, 0, -1},
    {4, CheatId::GRIPFACTOR, "GRIPFACTOR", 2, 1, 100},
    {5, CheatId::GRAVITYFACTOR, "GRAVITYFACTOR", 2, 1, 100},
    {6, CheatId::MAXSLIPPOWER, "MAXSLIPPOWER", 2, 1, 30},
    {7, CheatId::WORLDSCALE, "WORLDSCALE", 2, 1, 5},
    {18, CheatId::STAGEDIRLIGHTX, "STAGEDIRLIGHTX", 3, 1, 0},
    {19, CheatId::STAGEDIRLIGHTY, "STAGEDIRLIGHTY", 3, 1, -100},
    {20, CheatId::STAGEDIRLIGHTZ, "STAGEDIRLIGHTZ", 3, 1, 0},
    {21, CheatId::STAGEDIRLIGHTR, "STAGEDIRLIGHTR", 3, 1, 100},
    {22, CheatId::STAGEDIRLIGHTG, "STAGEDIRLIGHTG", 3, 1, 100},
    {23, CheatId::STAGEDIRLIGHTB, "STAGEDIRLIGHTB", 3, 1, 100},
    {24, CheatId::STAGEDIFFUSER, "STAGEDIFFUSER", 3, 1, 100},
    {25, CheatId::STAGEDIFFUSEG, "STAGEDIFFUSEG", 3, 1, 100},
    {26, CheatId::STAGEDIFFUSEB, "STAGEDIFFUSEB", 3, 1, 100},
    {27, CheatId::STAGEAMBIENTR, "STAGEAMBIENTR", 3, 1, 10},
    {28, CheatId::STAGEAMBIENTG, "STAGEAMBIENTG", 3, 1, 10},
    {29, CheatId::STAGEAMBIENTB, "STAGEAMBIENTB", 3, 1, 10},
    {30, CheatId::STAGEGRADIENTR, "STAGEGRADIENTR", 3, 1, 100},
    {31, CheatId::STAGEGRADIENTG, "STAGEGRADIENTG", 3, 1, 100},
    {32, CheatId::STAGEGRADIENTB, "STAGEGRADIENTB", 3, 1, 100},
    {33, CheatId::VISIBLEFOG, "VISIBLEFOG", 3, 1, -1},
    {34, CheatId::TRANSPARENTFOG, "TRANSPARENTFOG", 3, 0, -1},
    {35, CheatId::STAGEFOGR, "STAGEFOGR", 3, 1, 100},
    {36, CheatId::STAGEFOGG, "STAGEFOGG", 3, 1, 100},
    {37, CheatId::STAGEFOGB, "STAGEFOGB", 3, 1, 100},
    {38, CheatId::VISIBLEFOGMIN, "VISIBLEFOGMIN", 3, 1, 10},
    {39, CheatId::VISIBLEFOGMAX, "VISIBLEFOGMAX", 3, 1, 20},
    {42, CheatId::VISIBLESTORM, "VISIBLESTORM", 3, 1, 100},
    {43, CheatId::VISIBLEDISTANCE, "VISIBLEDISTANCE", 4, 1, 40},
    {44, CheatId::VISIBLEFIELDCONPOSITELEVEL, "VISIBLEFIELDCONPOSITELEVEL", 4, 1, 2},
    {45, CheatId::MAXSOUNDDISTANCE, "MAXSOUNDDISTANCE", 4, 1, 20},
    {46, CheatId::VISIBLEMINZ, "VISIBLEMINZ", 4, 1, 10},
    {47, CheatId::ILLUSIONDEPTH, "ILLUSIONDEPTH", 4, 1, 4},
    {48, CheatId::VISIBLEMAXEMISSIVE, "VISIBLEMAXEMISSIVE", 4, 0, 100},
    {49, CheatId::VISIBLEGAMMA, "VISIBLEGAMMA", 4, 1, 100},
    {50, CheatId::VISIBLEAMBIENT, "VISIBLEAMBIENT", 4, 1, 100},
    {51, CheatId::VISIBLEDEPTHBIAS, "VISIBLEDEPTHBIAS", 4, 1, 0},
    {52, CheatId::VISIBLESLOPEDEPTHBIAS, "VISIBLESLOPEDEPTHBIAS", 4, 1, 5},
    {53, CheatId::CULLING, "CULLING", 4, 1, -1},
    {54, CheatId::FPS, "FPS", 4, 1, 60},
    {55, CheatId::FLEXIBLEFPS, "FLEXIBLEFPS", 4, 1, 20},
    {56, CheatId::FORCEFEEDBACK, "FORCEFEEDBACK", 4, 1, -1},
    {57, CheatId::DEBUGREPORT, "DEBUGREPORT", 5, 0, -1},
    {58, CheatId::VISIBLEENTITY, "VISIBLEENTITY", 5, 0, -1},
    {59, CheatId::SIMPLEREPORT, "SIMPLEREPORT", 5, 0, 0},
    {62, CheatId::DEBUGINPUT, "DEBUGINPUT", 5, 0, -1},
    {60, CheatId::MISSIONSTATE, "MISSIONSTATE", 5, 0, -1},
    {61, CheatId::MISSIONLIST, "MISSIONLIST", 5, 0, -1},
    {63, CheatId::VISIBLEPROFILE, "VISIBLEPROFILE", 5, 0, -1},
    {64, CheatId::VISIBLEINPUT, "VISIBLEINPUT", 5, 0, -1},
    {65, CheatId::REFLECTAMBIENT, "REFLECTAMBIENT", 5, 1, -1},
    {66, CheatId::OBJECTVIEWFRUSTUM, "OBJECTVIEWFRUSTUM", 5, 0, -1},
    {67, CheatId::MANUALCAMERA, "MANUALCAMERA", 6, 0, -1},
    {68, CheatId::VISIBLEFORCECARET, "VISIBLEFORCECARET", 6, 0, -1},
    {69, CheatId::VISIBLEFLIP, "VISIBLEFLIP", 6, 0, -1},
    {70, CheatId::VISIBLECOLLISION, "VISIBLECOLLISION", 6, 0, -1},
    {71, CheatId::VISIBLEFUNCTIONAREA, "VISIBLEFUNCTIONAREA", 6, 0, -1},
    {72, CheatId::VISIBLEATTACKAREA, "VISIBLEATTACKAREA", 6, 0, -1},
    {73, CheatId::TESTPILOT, "TESTPILOT", 6, 0, -1},
    {74, CheatId::SPEEDLEVEL, "SPEEDLEVEL", 6, 1, 100},
    {75, CheatId::COMAOKURI, "COMAOKURI", 6, 0, -1},
    {76, CheatId::BUTTONSCALE, "BUTTONSCALE", 6, 1, 100},
    {77, CheatId::VISIBLECONPANE, "VISIBLECONPANE", 7, 1, -1},
    {78, CheatId::SETLEFTTIME, "SETLEFTTIME", 7, 0, -1},
    {80, CheatId::VISIBLEKILLCOUNT, "VISIBLEKILLCOUNT", 7, 0, -1},
    {81, CheatId::VISIBLELEFTTIME, "VISIBLELEFTTIME", 7, 0, -1},
    {82, CheatId::VISIBLEPASSEDTIME, "VISIBLEPASSEDTIME", 7, 0, -1},
    {83, CheatId::VISIBLESECRET, "VISIBLESECRET", 7, 0, -1},
    {84, CheatId::VISIBLECOMBO, "VISIBLECOMBO", 7, 0, -1},
    {85, CheatId::STATISTIC, "STATISTIC", 7, 1, -1},
    {86, CheatId::VISIBLEINDICATOR, "VISIBLEINDICATOR", 7, 1, 10},
    {87, CheatId::VISIBLEPLAYERSTATUS, "VISIBLEPLAYERSTATUS", 7, 1, -1},
    {88, CheatId::DAMAGEDISPLAYTIMESPAN, "DAMAGEDISPLAYTIMESPAN", 7, 1, 75},
    {89, CheatId::MUTELIVINGSOUND, "MUTELIVINGSOUND", 7, 0, -1},
    {90, CheatId::MUTEOBJECTSOUND, "MUTEOBJECTSOUND", 7, 0, -1},
    {91, CheatId::INACTIVELIVING, "INACTIVELIVING", 7, 0, -1},
    {92, CheatId::VISIBLEVERSION, "VISIBLEVERSION", 8, 0, -1},
    {93, CheatId::MAPEDITMENU, "MAPEDITMENU", 8, 0, -1},
    {94, CheatId::SCENARIOEDITMENU, "SCENARIOEDITMENU", 8, 0, -1},
    {95, CheatId::OPENMENU, "OPENMENU", 8, 0, -1},
    {96, CheatId::MENUENABLE, "MENUENABLE", 8, 1, -1},
    {97, CheatId::MENUAPPLYDELAY, "MENUAPPLYDELAY", 8, 0, 100},
    {98, CheatId::MENUITEMCOLORR, "MENUITEMCOLORR", 8, 1, 255},
    {99, CheatId::MENUITEMCOLORG, "MENUITEMCOLORG", 8, 1, 255},
    {100, CheatId::MENUITEMCOLORB, "MENUITEMCOLORB", 8, 1, 255},
    {101, CheatId::MENUDESCRIPTIONCOLORR, "MENUDESCRIPTIONCOLORR", 8, 1, 255},
    {102, CheatId::MENUDESCRIPTIONCOLORG, "MENUDESCRIPTIONCOLORG", 8, 1, 255},
    {103, CheatId::MENUDESCRIPTIONCOLORB, "MENUDESCRIPTIONCOLORB", 8, 1, 0},
    {112, CheatId::SCENERENDER, "SCENERENDER", 9, 1, -1},
    {113, CheatId::RESETMATERIAL, "RESETMATERIAL", 9, 0, -1},
    {114, CheatId::MESSAGERECORDCOUNT, "MESSAGERECORDCOUNT", 9, 1, 20},
    {115, CheatId::CAMERAFOLLOWDISTANCE, "CAMERAFOLLOWDISTANCE", 10, 1, 300},
    {116, CheatId::CAMERAFOLLOWEYEHEIGHT, "CAMERAFOLLOWEYEHEIGHT", 10, 1, 50},
    {117, CheatId::CAMERAFOLLOWLOOKATHEIGHT, "CAMERAFOLLOWLOOKATHEIGHT", 10, 1, 50},
    {118, CheatId::CAMERAFOLLOWFIXDISTANCE, "CAMERAFOLLOWFIXDISTANCE", 10, 1, 200},
    {119, CheatId::CAMERAWALLHITEYEHEIGHT, "CAMERAWALLHITEYEHEIGHT", 10, 1, 100},
    {120, CheatId::CAMERAWALLHITLOOKATHEIGHT, "CAMERAWALLHITLOOKATHEIGHT", 10, 1, 50},
    {121, CheatId::CAMERAVISIBLEPATH, "CAMERAVISIBLEPATH", 10, 0, 10},
    {122, CheatId::PATHRESOLUTION, "PATHRESOLUTION", 10, 1, 5},
    {123, CheatId::CAMERAWALLDISTANCE, "CAMERAWALLDISTANCE", 10, 1, 5},
    {124, CheatId::CAMERAFOLLOWTYPE, "CAMERAFOLLOWTYPE", 10, 1, 0},
    {125, CheatId::COCKPITVIEWXMIN, "COCKPITVIEWXMIN", 10, 1, 45},
    {126, CheatId::COCKPITVIEWXMAX, "COCKPITVIEWXMAX", 10, 1, 170},
    {127, CheatId::COCKPITVIEWYMIN, "COCKPITVIEWYMIN", 10, 1, 20},
    {128, CheatId::COCKPITVIEWYMAX, "COCKPITVIEWYMAX", 10, 1, 160},
    {129, CheatId::GETDOWN, "GETDOWN", 10, 0, -1},
    {8, CheatId::VIEWPOSITION, "VIEWPOSITION", 11, 1, 0},
    {9, CheatId::VISIBLESHADOW, "VISIBLESHADOW", 11, 1, -1},
    {10, CheatId::VISIBLESHADOWLENGTH, "VISIBLESHADOWLENGTH", 11, 1, 10},
    {11, CheatId::VISIBLESHADOWFACTOR, "VISIBLESHADOWFACTOR", 11, 1, 50},
    {12, CheatId::VISIBLESHADOWALPHA, "VISIBLESHADOWALPHA", 11, 1, 50},
    {13, CheatId::SHADEPICKUPYOFFSET, "SHADEPICKUPYOFFSET", 11, 1, 50},
    {14, CheatId::SHADEPICKUPX, "SHADEPICKUPX", 11, 1, 0},
    {15, CheatId::SHADEPICKUPY, "SHADEPICKUPY", 11, 1, -1},
    {16, CheatId::SHADEPICKUPZ, "SHADEPICKUPZ", 11, 1, 0},
    {17, CheatId::SHADEPICKUPLENGTH, "SHADEPICKUPLENGTH", 11, 1, 50},
    {40, CheatId::VISIBLEFOV, "VISIBLEFOV", 11, 1, 400},
    {41, CheatId::WALLPAPERVIEWANGLE, "WALLPAPERVIEWANGLE", 11, 1, 300},
    {130, CheatId::MUSICVOLUME, "MUSICVOLUME", 12, 1, 50},
    {131, CheatId::SOUNDVOLUME, "SOUNDVOLUME", 12, 1, 50},
    {132, CheatId::SOUNDROLLOFFFACTOR, "SOUNDROLLOFFFACTOR", 12, 1, 10},
    {133, CheatId::MAXSOUNDCOUNT, "MAXSOUNDCOUNT", 12, 1, 8},
    {134, CheatId::PLAYERLISTENER, "PLAYERLISTENER", 12, 0, -1},
};

// The switches whose state goes to and comes from the [Cheat] section of tarvin.ini. The order has
// no effect here, because the array is searched for membership alone.
const char* const kPersisted[] = {
    "MUSICVOLUME", "SOUNDVOLUME", "SCREENMOVE", "PLAYERLISTENER", "FORCEFEEDBACK",
};

// Tells the table test which rows may differ from their table state when there is no settings
// file. The match is exact, including case.
bool IsPersisted(const std::string& name)
{
    for (const char* p : kPersisted) {
        // With a std::string on the left this compares characters. Two plain char pointers would
        // compare addresses instead.
        if (name == p)
            return true;
    }
    return false;
}

// Finds a row by name rather than by position, so tests that name a switch do not depend on the
// table order. The reference points into the static table and stays valid for the whole run.
const ExpectedSwitch& ExpectedByName(const std::string& name)
{
    for (const ExpectedSwitch& row : kExpected) {
        if (name == row.name)
            return row;
    }
    // ADD_FAILURE marks the test as failed but lets it run on, so the function still has to return
    // some row; it gives the first one. The fatal gtest macros return without a value and could
    // not be used in a function that returns a reference.
    ADD_FAILURE() << "no expected row " << name;
    return kExpected[0];
}

// The program folder of this test process. The folder is cached by the path layer on first
// use, so it is made once per process; each test starts by setting tarvin.ini itself.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// Builds the path on each call from the folder the test environment made, so it is to be called
// while tests run and not from a static initialiser.
std::string IniHostPath()
{
    return ProgramFolderEnvironment::Folder() + "/tarvin.ini";
}

// Puts the next CCheat in the state of a first start, where the five persisted switches read as
// enabled with their table values. It has to run before the registry is constructed, since
// construction is when the file is read.
void RemoveIni()
{
    // The result is ignored on purpose: having no file to remove is the state that is wanted.
    std::remove(IniHostPath().c_str());
    // Comes after the change on disk, so that nothing remembered from before the removal is used
    // by the next lookup.
    HostPath::InvalidateCache();
}

// Replaces the whole file. The text is written as given, so callers spell out the "\r\n" line ends
// and can later compare the file byte for byte.
void WriteIni(const std::string& text)
{
    WriteBytes(IniHostPath(), text);
    HostPath::InvalidateCache();
}

// Gives the raw bytes, for tests that care about untouched lines, order and line ends.
// IniCheatValue goes through the profile parser instead and sees one value.
std::string ReadIniFile()
{
    return ReadBytes(IniHostPath());
}

// The [Cheat] value of `key` as written in tarvin.ini ("<none>" when missing).
std::string IniCheatValue(const char* key)
{
    char buf[512] = {};
    GetPrivateProfileStringA("Cheat", key, "<none>", buf, sizeof buf, IniHostPath().c_str());
    return buf;
}

// Everything about a registry that can be observed, for before/after comparisons.
struct Snapshot {
    // One switch as GetAt shows it. Take fills it with a braced list in this order, and category
    // and id are both int, so swapping them here would still compile and mix the two up.
    struct Row {
        int category, id;
        std::string name;
        BOOL enabled;
        int value;
        // The defaulted comparison takes in every member, so a field added later is compared
        // without further work, provided Take fills it.
        bool operator==(const Row&) const = default;
    };
    // Kept in registry order, so two registries with the same switches in another order compare as
    // different.
    std::vector<Row> rows;
    // The plain members here have no initial value. Take assigns each of them before it returns,
    // and a Snapshot must not be compared before it has been filled that way.
    BOOL consoleOpen;
    WORD consoleCategory;
    int consoleCursor;
    std::string consoleText, profileTarget;
    bool operator==(const Snapshot&) const = default;
};

// Reads through the public getters and copies each string, so the result stays valid after the
// registry changes or is destroyed. ConstructDestructConstructIsStable relies on this when it
// compares a new registry with one that is already gone.
Snapshot Take(const CCheat& cheat)
{
    Snapshot s;
    for (WORD i = 0; i < cheat.GetCount(); ++i) {
        const TCheat* t = cheat.GetAt(i);
        s.rows.push_back({t->m_nCategory, t->m_nId, std::string(t->m_strName.View()),
                          t->m_bEnabled, t->m_nValue});
    }
    s.consoleOpen = cheat.IsConsoleOpen();
    s.consoleCategory = cheat.GetConsoleCategory();
    s.consoleCursor = cheat.GetConsoleCursor();
    s.consoleText = std::string(cheat.GetConsoleText().View());
    s.profileTarget = std::string(cheat.GetProfileTarget().View());
    return s;
}

// Saves a registry to memory and returns the bytes. The registry is taken by non-const reference
// because the same Serialize call also loads; the direction comes from the archive.
std::vector<BYTE> Store(CCheat& cheat)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(cheat.Serialize(ar));
        // Closing comes before file.Data() is read, so that bytes the archive still buffers are in
        // the file. The inner block also ends the archive's life before that of the file it points
        // to.
        ar.Close();
    }
    return file.Data();
}

// The counterpart of Store: runs Serialize in the load direction over the given bytes and hands
// back its result, so callers can check both loads that work and loads that must fail.
BOOL Load(CCheat& cheat, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    const BOOL ok = cheat.Serialize(ar);
    // Success and the archive's own state must agree.
    EXPECT_EQ(ok != FALSE, ar.IsFailed() == FALSE);
    return ok;
}

// ---------------------------------------------------------------------------------------
// The built-in table

TEST(CCheatTable, MatchesTheGameTableRowByRowWithoutSettings)
{
    // The constructor reads tarvin.ini, so the file has to be gone before the registry is made.
    // Otherwise values written by an earlier test's registry would show up as table mismatches.
    RemoveIni();
    CCheat cheat;

    // This must stop the test on a mismatch, because the loop uses registry positions to index
    // kExpected and a longer registry would run past its end.
    ASSERT_EQ(cheat.GetCount(), std::size(kExpected));
    for (WORD i = 0; i < cheat.GetCount(); ++i) {
        const ExpectedSwitch& want = kExpected[i];
        const TCheat* got = cheat.GetAt(i);
        ASSERT_NE(got, nullptr);
        SCOPED_TRACE(want.name);
        // Checks the enumerator against the literal. Code naming CheatId::FPS and data holding the
        // number 54 must mean the same switch.
        EXPECT_EQ(want.enumId, want.id);
        EXPECT_EQ(got->m_nId, want.id);
        EXPECT_STREQ(got->m_strName, want.name);
        EXPECT_EQ(got->m_nCategory, want.category);
        EXPECT_EQ(got->m_nValue, want.value);
        // Without a settings file the persisted switches keep their values but read as
        // enabled (a missing key enables), so SCREENMOVE and PLAYERLISTENER turn on.
        const BOOL enabled = IsPersisted(want.name) ? TRUE : want.enabled;
        EXPECT_EQ(got->m_bEnabled, enabled);
        // The same row is read again by id and by name. With unique ids all three ways must agree,
        // so an error in the id lookup is told from an error in the table.
        EXPECT_EQ(cheat.IsEnabled(want.id), enabled);
        EXPECT_EQ(cheat.GetValue(want.id), want.value);
        EXPECT_EQ(cheat.FindId(want.name), want.id);
    }
}

TEST(CCheatTable, IdsAreUniqueAndCoverZeroTo134Except79)
{
    RemoveIni();
    CCheat cheat;
    std::set<int> ids;
    for (WORD i = 0; i < cheat.GetCount(); ++i)
        EXPECT_TRUE(ids.insert(cheat.GetAt(i)->m_nId).second) << cheat.GetAt(i)->m_nId;
    // The range holds 135 numbers and leaves out 79, which gives 134 ids, one for each row.
    // Comparing whole sets catches a missing id as well as an extra one.
    std::set<int> want;
    for (int id = 0; id <= 134; ++id) {
        if (id != 79)
            want.insert(id);
    }
    EXPECT_EQ(ids, want);
}

TEST(CCheatTable, CategoryNames)
{
    const char* const names[] = {
        "00:God Hand",     "01:Player Faculty", "02:Stage Property", "03:Stage Visible",
        "04:Environment Define", "05:Debug",   "06:Map Edit",       "07:Game Play",
        "08:Training/Title", "09:Application", "10:Camera",         "11:System Visible",
        "12:Sound",
    };
    // A different count ends the test here, before the fixed loop of 13 asks for names that may
    // not exist.
    ASSERT_EQ(CCheat::CategoryCount, 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_STREQ(CCheat::GetCategoryName(i), names[i]);
    // One step outside either end answers an empty string and not null; EXPECT_STREQ would fail on
    // a null pointer.
    EXPECT_STREQ(CCheat::GetCategoryName(-1), "");
    EXPECT_STREQ(CCheat::GetCategoryName(13), "");
}

// ---------------------------------------------------------------------------------------
// Lookups and setters

TEST(CCheatLookup, FindIdIsExactAndCaseSensitive)
{
    RemoveIni();
    CCheat cheat;
    // The misses below differ from this hit in one way each: case, a trailing blank, a missing
    // last letter, then empty and null. None of them is trimmed, folded or completed, and all
    // answer -1.
    EXPECT_EQ(cheat.FindId("FPS"), 54);
    EXPECT_EQ(cheat.FindId("fps"), -1);
    EXPECT_EQ(cheat.FindId("FPS "), -1);
    EXPECT_EQ(cheat.FindId("FP"), -1);
    EXPECT_EQ(cheat.FindId(""), -1);
    EXPECT_EQ(cheat.FindId(nullptr), -1);
}

TEST(CCheatLookup, NameByPosition)
{
    RemoveIni();
    CCheat cheat;
    EXPECT_STREQ(cheat.GetNameAt(0), "WORLDSTOP");
    EXPECT_STREQ(cheat.GetNameAt(133), "PLAYERLISTENER");
    // With 134 switches the last position is 133, so 134 is the first one past the end and 0xFFFF
    // the largest a WORD can hold. Past the end GetNameAt gives an empty string while GetAt gives
    // null, so callers of GetAt have to check.
    EXPECT_STREQ(cheat.GetNameAt(134), "");
    EXPECT_STREQ(cheat.GetNameAt(0xFFFF), "");
    EXPECT_EQ(cheat.GetAt(134), nullptr);
}

TEST(CCheatLookup, UnknownIdsAnswerDefaultsAndChangeNothing)
{
    RemoveIni();
    CCheat cheat;
    const Snapshot before = Take(cheat);
    // These are the gap inside the id range, a value just below it, one just above it and one far
    // beyond. The setters must ignore them rather than add a switch or write to a neighbour, which
    // the snapshot comparison at the end would reveal.
    for (int id : {79, -1, 135, 100000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(cheat.IsEnabled(id), FALSE);
        EXPECT_EQ(cheat.GetValue(id), -1);
        cheat.SetValue(id, 5);
        cheat.SetEnabled(id, TRUE);
    }
    EXPECT_EQ(Take(cheat), before);
}

TEST(CCheatLookup, ValueAndEnabledAreIndependent)
{
    RemoveIni();
    CCheat cheat;
    // A disabled switch still answers its value.
    EXPECT_EQ(cheat.IsEnabled(CheatId::MENUAPPLYDELAY), FALSE);
    EXPECT_EQ(cheat.GetValue(CheatId::MENUAPPLYDELAY), 100);

    // Setting a value leaves the enabled state alone, and disabling leaves the value alone: FPS
    // goes from on/60 to on/30 to off/30. A switch can therefore be turned back on with the value
    // it had.
    cheat.SetValue(CheatId::FPS, 30);
    EXPECT_EQ(cheat.IsEnabled(CheatId::FPS), TRUE);
    cheat.SetEnabled(CheatId::FPS, FALSE);
    EXPECT_EQ(cheat.GetValue(CheatId::FPS), 30);
    EXPECT_EQ(cheat.IsEnabled(CheatId::FPS), FALSE);
    // Only that switch moved.
    EXPECT_EQ(cheat.GetValue(CheatId::FLEXIBLEFPS), 20);
    EXPECT_EQ(cheat.IsEnabled(CheatId::FLEXIBLEFPS), TRUE);
}

TEST(CCheatLookup, FirstMatchWinsInRegistryOrder)
{
    RemoveIni();
    CCheat cheat;
    cheat.RemoveAll();
    EXPECT_EQ(cheat.GetCount(), 0);
    EXPECT_EQ(cheat.GetValue(CheatId::FPS), -1);
    // The arguments are category, id, name, enabled and value. The three rows overlap on purpose:
    // id 54 occurs twice under different names, and the name FPS occurs twice with different ids.
    cheat.Add(4, 54, "FPS", TRUE, 60);
    cheat.Add(4, 54, "OTHER", FALSE, 30);
    cheat.Add(4, 55, "FPS", FALSE, 20);
    EXPECT_EQ(cheat.FindId("FPS"), 54);
    // OTHER is found in the second row and yields 54, but reading by 54 then lands on the first
    // row. So the value is 60 and not the 30 stored beside the name OTHER.
    EXPECT_EQ(cheat.FindId("OTHER"), 54);
    EXPECT_EQ(cheat.GetValue(54), 60);
    // Writing by id follows the same rule as reading: the first row with id 54 becomes 1, and the
    // second keeps its 30.
    cheat.SetValue(54, 1);
    cheat.SetEnabled(54, FALSE);
    EXPECT_EQ(cheat.GetAt(0)->m_nValue, 1);
    EXPECT_EQ(cheat.GetAt(0)->m_bEnabled, FALSE);
    EXPECT_EQ(cheat.GetAt(1)->m_nValue, 30);
}

// Reads by id answer from a table; they must answer what the first switch of that id in the
// list holds, whatever the list went through. Each layout is checked for every switch name
// (the way a file or the console names a switch) and for ids no switch has.
TEST(CCheatLookup, ReadsByIdAnswerTheFirstSwitchOfThatIdAfterEveryChange)
{
    RemoveIni();
    CCheat cheat;
    // Works out each answer by a plain scan of the list and compares it with what the registry
    // answers by id. It goes through GetAt alone for the expected side, so a stale id table cannot
    // hide behind itself. It is to be called after each change to the registry.
    const auto expectLikeTheList = [&](const char* layout) {
        SCOPED_TRACE(layout);
        // Starts with ids the built-in table lacks, negative and large ones among them; the rows
        // then add their own. The last one is the smallest int, written as a subtraction because
        // 2147483648 does not fit an int literal.
        std::set<int> ids = {-1, 79, 135, 1023, 1024, 100000, -2147483647 - 1};
        for (WORD i = 0; i < cheat.GetCount(); ++i) {
            const TCheat* row = cheat.GetAt(i);
            ids.insert(row->m_nId);
            // A name finds its id; the id reads the first switch of that id.
            const int id = cheat.FindId(row->m_strName);
            // The first row with that id need not be the row being visited. In the hand-made list
            // the name A sits at position 4 with id 54, but the first row with 54 is B at position
            // 0, so the expected value is 2 and not 1.
            const TCheat* first = nullptr;
            for (WORD j = 0; j < cheat.GetCount() && first == nullptr; ++j) {
                if (cheat.GetAt(j)->m_nId == id)
                    first = cheat.GetAt(j);
            }
            ASSERT_NE(first, nullptr) << row->m_strName.GetString();
            EXPECT_EQ(cheat.IsEnabled(id), first->m_bEnabled) << row->m_strName.GetString();
            EXPECT_EQ(cheat.GetValue(id), first->m_nValue) << row->m_strName.GetString();
        }
        // By now the set also holds each id found in the list, once, however often it is repeated
        // there. For ids without a row the expected answers are FALSE and -1.
        for (int id : ids) {
            const TCheat* first = nullptr;
            for (WORD j = 0; j < cheat.GetCount() && first == nullptr; ++j) {
                if (cheat.GetAt(j)->m_nId == id)
                    first = cheat.GetAt(j);
            }
            EXPECT_EQ(cheat.IsEnabled(id), first ? first->m_bEnabled : FALSE) << id;
            EXPECT_EQ(cheat.GetValue(id), first ? first->m_nValue : -1) << id;
        }
    };

    expectLikeTheList("the built-in table");
    // A leading X disables the switch and the digits set its value, so this leaves FPS off with
    // 30. The next command has no X and gives VISIBLEFOGMAX the value 7.
    ASSERT_TRUE(cheat.ApplyCommand("XFPS30"));
    ASSERT_TRUE(cheat.ApplyCommand("VISIBLEFOGMAX7"));
    EXPECT_EQ(cheat.GetValue(CheatId::FPS), 30);
    EXPECT_EQ(cheat.IsEnabled(CheatId::FPS), FALSE);
    expectLikeTheList("after console commands");

    // A registry of its own: ids repeated, out of order, negative and beyond the table.
    cheat.RemoveAll();
    expectLikeTheList("emptied");
    // Ids 54 and 5000 each appear twice, at positions 0 and 4 and at 1 and 5, with other values in
    // the later rows. Reading a later row by mistake gives 1 instead of 2, or 3 instead of 7.
    cheat.Add(0, 54, "B", FALSE, 2);
    cheat.Add(0, 5000, "FAR", TRUE, 7);
    cheat.Add(0, -3, "NEGATIVE", TRUE, 8);
    cheat.Add(0, 0, "ZERO", TRUE, 9);
    cheat.Add(0, 54, "A", TRUE, 1);
    cheat.Add(0, 5000, "FARAGAIN", FALSE, 3);
    expectLikeTheList("added by hand");
    EXPECT_EQ(cheat.GetValue(54), 2);
    EXPECT_EQ(cheat.GetValue(5000), 7);
    EXPECT_EQ(cheat.GetValue(-3), 8);
    // Changes by id must reach both the list and whatever the reads use. Position 0 becomes 11,
    // while position 4 has the same id and keeps 1.
    cheat.SetValue(54, 11);
    cheat.SetEnabled(5000, FALSE);
    EXPECT_EQ(cheat.GetAt(0)->m_nValue, 11);
    EXPECT_EQ(cheat.GetAt(4)->m_nValue, 1);
    expectLikeTheList("set by id");

    // A loaded registry replaces the table: ids it lacks answer nothing any more.
    const std::vector<BYTE> handMade = Store(cheat);
    CCheat other;
    ASSERT_TRUE(Load(other, handMade));
    EXPECT_EQ(other.GetValue(CheatId::VISIBLEFOGMAX), -1);
    EXPECT_EQ(other.GetValue(54), 11);
    CCheat builtIn;
    // Goes from the hand-made list to the built-in one in the same object. Ids such as 5000 must
    // stop answering, and FPS must read 60 again although it was 30 before RemoveAll.
    ASSERT_TRUE(Load(cheat, Store(builtIn)));
    expectLikeTheList("loaded back to the built-in table");
    EXPECT_EQ(cheat.GetValue(5000), -1);
    EXPECT_EQ(cheat.GetValue(CheatId::FPS), 60);
    ASSERT_TRUE(Load(cheat, handMade));
    expectLikeTheList("loaded the hand-made registry");
}

// ---------------------------------------------------------------------------------------
// The settings file

TEST(CCheatSettings, PersistedSwitchAfterConstruction)
{
    struct Case {
        const char* ini;  // the whole file; nullptr: no file
        BOOL soundEnabled;
        int soundValue;
        // SCREENMOVE is checked beside SOUNDVOLUME because its table state is off with -1, while
        // SOUNDVOLUME is on with 50. When the file has no value and SCREENMOVE still reads as
        // enabled, that comes from the reading rule and not from the table.
        BOOL screenEnabled;
        int screenValue;
    };
    // The text of a value splits into an optional X and a number. "X35" means disabled with 35,
    // and "-7" means enabled with -7. In "x35" the small letter is no marker, and the text does
    // not begin with a number, so it reads as enabled with 0.
    const Case cases[] = {
        // Missing file, section or key, or an empty value: enabled, value kept.
        {nullptr, TRUE, 50, TRUE, -1},
        {"[Screen]\r\nWidth=800\r\n", TRUE, 50, TRUE, -1},
        {"[Cheat]\r\nSOUNDVOLUME=\r\nSCREENMOVE=\r\n", TRUE, 50, TRUE, -1},
        {"[Cheat]\r\nSOUNDVOLUME=35\r\nSCREENMOVE=35\r\n", TRUE, 35, TRUE, 35},
        {"[Cheat]\r\nSOUNDVOLUME=X35\r\nSCREENMOVE=X35\r\n", FALSE, 35, FALSE, 35},
        {"[Cheat]\r\nSOUNDVOLUME=X-1\r\nSCREENMOVE=X-1\r\n", FALSE, -1, FALSE, -1},
        {"[Cheat]\r\nSOUNDVOLUME=-7\r\nSCREENMOVE=-7\r\n", TRUE, -7, TRUE, -7},
        // Not a number: enabled with 0; a lone "X" disables with 0.
        {"[Cheat]\r\nSOUNDVOLUME=abc\r\nSCREENMOVE=abc\r\n", TRUE, 0, TRUE, 0},
        {"[Cheat]\r\nSOUNDVOLUME=X\r\nSCREENMOVE=X\r\n", FALSE, 0, FALSE, 0},
        // Only an upper-case "X" disables.
        {"[Cheat]\r\nSOUNDVOLUME=x35\r\nSCREENMOVE=x35\r\n", TRUE, 0, TRUE, 0},
        // Too large for 32 bits: saturates.
        {"[Cheat]\r\nSOUNDVOLUME=99999999999\r\nSCREENMOVE=X-99999999999\r\n", TRUE,
         2147483647, FALSE, -2147483647 - 1},
        // Keys and sections match without regard to case.
        {"[cheat]\r\nsoundvolume=X12\r\nScreenMove=13\r\n", FALSE, 12, TRUE, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "(no file)");
        if (c.ini)
            WriteIni(c.ini);
        else
            RemoveIni();
        // Made after the file is in place and destroyed at the end of each turn, so its write on
        // destruction is over before the next case sets up its own file.
        auto cheat = std::make_unique<CCheat>();
        EXPECT_EQ(cheat->IsEnabled(CheatId::SOUNDVOLUME), c.soundEnabled);
        EXPECT_EQ(cheat->GetValue(CheatId::SOUNDVOLUME), c.soundValue);
        EXPECT_EQ(cheat->IsEnabled(CheatId::SCREENMOVE), c.screenEnabled);
        EXPECT_EQ(cheat->GetValue(CheatId::SCREENMOVE), c.screenValue);
        // The three others were not in the file: enabled, table value.
        EXPECT_EQ(cheat->IsEnabled(CheatId::MUSICVOLUME), TRUE);
        EXPECT_EQ(cheat->GetValue(CheatId::MUSICVOLUME), 50);
        EXPECT_EQ(cheat->IsEnabled(CheatId::PLAYERLISTENER), TRUE);
        EXPECT_EQ(cheat->IsEnabled(CheatId::FORCEFEEDBACK), TRUE);
    }
}

TEST(CCheatSettings, OnlyTheFivePersistedSwitchesAreRead)
{
    // If these lines were read, FPS would be off with 5 and WORLDSTOP on with 1; both keep their
    // table state. MUSICVOLUME shows that the file itself was found and parsed.
    WriteIni("[Cheat]\r\nFPS=X5\r\nWORLDSTOP=1\r\nMUSICVOLUME=X80\r\n");
    CCheat cheat;
    EXPECT_EQ(cheat.IsEnabled(CheatId::FPS), TRUE);
    EXPECT_EQ(cheat.GetValue(CheatId::FPS), 60);
    EXPECT_EQ(cheat.IsEnabled(CheatId::WORLDSTOP), FALSE);
    EXPECT_EQ(cheat.IsEnabled(CheatId::MUSICVOLUME), FALSE);
    EXPECT_EQ(cheat.GetValue(CheatId::MUSICVOLUME), 80);
}

TEST(CCheatSettings, DestructionWritesTheFiveAndKeepsOtherLines)
{
    WriteIni("; settings\r\n[Screen]\r\nWidth=800\r\nHeight=600\r\n\r\n"
             "[Cheat]\r\nFPS=X5\r\nSOUNDVOLUME=35\r\n\r\n[Font]\r\nName=Gothic\r\n");
    {
        // The block ends the registry's life before the checks, because the write being tested
        // happens in its destructor.
        CCheat cheat;
        cheat.SetValue(CheatId::MUSICVOLUME, 70);
        cheat.SetEnabled(CheatId::SOUNDVOLUME, FALSE);
        cheat.SetValue(CheatId::SOUNDVOLUME, 20);
        cheat.SetEnabled(CheatId::FORCEFEEDBACK, FALSE);
        cheat.SetValue(CheatId::FPS, 30);  // not persisted
    }
    // Each value is written in the form the constructor reads: the number alone when enabled, with
    // an X in front when disabled. SOUNDVOLUME, off with 20, gives "X20", and FORCEFEEDBACK, off
    // with -1, gives "X-1".
    EXPECT_EQ(IniCheatValue("MUSICVOLUME"), "70");
    EXPECT_EQ(IniCheatValue("SOUNDVOLUME"), "X20");
    // Not touched by the test. Its key was missing, which enabled it with the table's -1, and that
    // state is now written out. The next start reads the same state from the key instead of from
    // its absence.
    EXPECT_EQ(IniCheatValue("SCREENMOVE"), "-1");
    EXPECT_EQ(IniCheatValue("PLAYERLISTENER"), "-1");
    EXPECT_EQ(IniCheatValue("FORCEFEEDBACK"), "X-1");
    // FPS was set to 30 in memory, but its line in the file stays as it was, because the write
    // changes the five persisted keys and no others.
    EXPECT_EQ(IniCheatValue("FPS"), "X5");

    const std::string text = ReadIniFile();
    for (const char* line : {"; settings\r\n", "[Screen]\r\nWidth=800\r\nHeight=600\r\n",
                             "[Font]\r\nName=Gothic\r\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    char width[16] = {};
    GetPrivateProfileStringA("Screen", "Width", "", width, sizeof width, IniHostPath().c_str());
    EXPECT_STREQ(width, "800");
}

TEST(CCheatSettings, ConstructDestructConstructIsStable)
{
    // The three values cover a plain one and two that are not written back in the same form. The
    // empty one is read as on with 50 and written as "50"; "abc" is read as on with 0 and written
    // as "0".
    WriteIni("[Cheat]\r\nMUSICVOLUME=X35\r\nSOUNDVOLUME=\r\nPLAYERLISTENER=abc\r\n");
    // Declared outside the block because it has to outlive the registry it describes.
    Snapshot first;
    {
        CCheat cheat;
        first = Take(cheat);
    }
    // Read after the first registry has written its normalised values. The second run must start
    // in the same state and leave these bytes as they are, or the file would drift from run to
    // run.
    const std::string written = ReadIniFile();
    {
        CCheat cheat;
        EXPECT_EQ(Take(cheat), first);
    }
    EXPECT_EQ(ReadIniFile(), written);
    EXPECT_EQ(IniCheatValue("MUSICVOLUME"), "X35");
    EXPECT_EQ(IniCheatValue("SOUNDVOLUME"), "50");
    EXPECT_EQ(IniCheatValue("PLAYERLISTENER"), "0");
}

// The bundled tarvin.ini holds the five kept switches at the table's defaults (a missing key
// would enable its switch), and a run that changes none of them writes the file back as is.
TEST(CCheatSettings, TheShippedFileHoldsTheDefaultsAndIsWrittenBackUnchanged)
{
    const std::string shipped = ReadBytes(std::string(TARVIN_DATA) + "/tarvin.ini");
    // The bundled file is copied into the test's own folder, so the registry's write on
    // destruction goes to the copy.
    WriteIni(shipped);
    {
        CCheat cheat;
        for (const char* name : {"MUSICVOLUME", "SOUNDVOLUME", "SCREENMOVE", "PLAYERLISTENER", "FORCEFEEDBACK"}) {
            SCOPED_TRACE(name);
            const ExpectedSwitch& want = ExpectedByName(name);
            // Compared with the table's state and not with TRUE. SCREENMOVE and PLAYERLISTENER are
            // off in the table, so the file has to name them with an X; leaving the keys out would
            // turn them on.
            EXPECT_EQ(cheat.IsEnabled(want.id), want.enabled);
            EXPECT_EQ(cheat.GetValue(want.id), want.value);
        }
    }
    EXPECT_EQ(ReadIniFile(), shipped);
}

TEST(CCheatSettings, ARegistryWithoutTheSwitchesWritesNothing)
{
    const std::string ini = "[Cheat]\r\nSOUNDVOLUME=X35\r\n";
    WriteIni(ini);
    {
        CCheat cheat;
        // With the rows gone there is no state to write, and the destructor must leave the old
        // line alone instead of filling in defaults.
        cheat.RemoveAll();
    }
    EXPECT_EQ(ReadIniFile(), ini);
}

TEST(CCheatSettings, AFailedWriteKeepsTheFileAndALinkedFileIsWrittenThrough)
{
    // A read-only tarvin.ini is not rewritten: the next start reads what it always said.
    const std::string ini = "[Cheat]\r\nSOUNDVOLUME=X35\r\n";
    WriteIni(ini);
    ::chmod(IniHostPath().c_str(), 0444);
    {
        // The three changes differ from both the file and the table, so a write that got through
        // in part would show in the bytes compared below.
        CCheat cheat;
        cheat.SetEnabled(CheatId::SOUNDVOLUME, TRUE);
        cheat.SetValue(CheatId::SOUNDVOLUME, 80);
        cheat.SetValue(CheatId::MUSICVOLUME, 10);
    }
    EXPECT_EQ(ReadIniFile(), ini);
    {
        // A fresh registry reads the old X35 again: off with 35. The changed values lived in the
        // first registry and went with it.
        CCheat cheat;
        EXPECT_EQ(cheat.IsEnabled(CheatId::SOUNDVOLUME), FALSE);
        EXPECT_EQ(cheat.GetValue(CheatId::SOUNDVOLUME), 35);
        EXPECT_EQ(cheat.GetValue(CheatId::MUSICVOLUME), 50);
    }
    EXPECT_EQ(ReadIniFile(), ini);
    ::chmod(IniHostPath().c_str(), 0644);
    // The path has to be free before the link is made, as symlink fails when something already
    // exists there.
    RemoveIni();

    // A tarvin.ini that links to a shared file: the shared file takes the values.
    const std::string shared = ProgramFolderEnvironment::Folder() + "/shared.ini";
    WriteBytes(shared, "[Screen]\r\nWidth=800\r\n");
    // The target is a relative name, which is resolved from the folder that holds the link, not
    // from the working directory.
    ASSERT_EQ(::symlink("shared.ini", IniHostPath().c_str()), 0);
    // The link was made without WriteIni, so the cache has to be dropped by hand here.
    HostPath::InvalidateCache();
    {
        CCheat cheat;
        cheat.SetValue(CheatId::SOUNDVOLUME, 20);
    }
    struct stat st {};
    // lstat describes the link itself, where stat would follow it and never report one. Saving by
    // replacing the path with a new file would turn the link into a plain file and fail the next
    // check.
    ASSERT_EQ(::lstat(IniHostPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(IniCheatValue("SOUNDVOLUME"), "20");
    const std::string text = ReadBytes(shared);
    // rfind with start position 0 can match at the beginning and nowhere else, so this is a test
    // for a prefix: the old section keeps its place and [Cheat] is added after it.
    EXPECT_EQ(text.rfind("[Screen]\r\nWidth=800\r\n[Cheat]\r\n", 0), 0u) << text;
    // Removing the path takes away the link and leaves the file it points to, which is why the
    // shared file is removed separately.
    RemoveIni();
    std::remove(shared.c_str());
}

// The kept switches go to tarvin.ini in one write: at destruction, and from the settings
// menus as they close when a kept switch has changed since the file was read or written. A
// write that fails keeps the file, names it in a message line, and is tried again.
TEST(CCheatSettings, KeptSwitchesAreWrittenTogetherWhenChangedAndAFailureIsNamed)
{
    int writes = 0;
    // The hook goes on counting into this local variable through to the registry's destruction, so
    // StopCountingSettingsWrites has to be called before the test returns.
    CountSettingsWrites(writes);
    CGeneral* general = CGeneral::GetInstance();
    // The message list belongs to a singleton that outlives the tests, and an earlier failed write
    // may have left a line in it. The count of 1 expected below needs an empty list to start from.
    general->RemoveAllMessages();
    const std::string ini = "[Cheat]\r\nSOUNDVOLUME=X35\r\n";
    WriteIni(ini);
    const std::string failed = "Settings : tarvin.ini could not be written";
    {
        CCheat cheat;
        // Nothing changed since the file was read: nothing is written.
        cheat.SaveChangedIniSwitches();
        EXPECT_EQ(writes, 0);
        EXPECT_EQ(ReadIniFile(), ini);

        // A change is written at once, all five switches in one write.
        cheat.SetValue(CheatId::MUSICVOLUME, 70);
        // One changed switch is enough to write all five. SOUNDVOLUME keeps its line in the file,
        // and the four keys that were missing follow it, including the ones still at their table
        // values.
        cheat.SaveChangedIniSwitches();
        EXPECT_EQ(writes, 1);
        EXPECT_EQ(ReadIniFile(), "[Cheat]\r\nSOUNDVOLUME=X35\r\nMUSICVOLUME=70\r\nSCREENMOVE=-1\r\n"
                                 "PLAYERLISTENER=-1\r\nFORCEFEEDBACK=-1\r\n");
        cheat.SaveChangedIniSwitches();
        EXPECT_EQ(writes, 1) << "written already";

        // Read-only: the file stays, the failure is named, and the next close tries again.
        const std::string kept = ReadIniFile();
        ::chmod(IniHostPath().c_str(), 0444);
        // Enabling SOUNDVOLUME keeps its value of 35, so the text waiting to be written goes from
        // "X35" to "35". The check after the retry looks for that.
        cheat.SetEnabled(CheatId::SOUNDVOLUME, TRUE);
        cheat.SaveChangedIniSwitches();
        EXPECT_EQ(ReadIniFile(), kept);
        // Exactly one line is required before the first element is read; an empty list has no
        // element 0.
        ASSERT_EQ(general->GetMessages().GetSize(), 1);
        EXPECT_EQ(std::string(general->GetMessages()[0].GetString()), failed);
        ::chmod(IniHostPath().c_str(), 0644);
        // No switch has changed since the failed attempt, yet this call has to write. A failure
        // must leave the change marked as unsaved, or it would be lost until the next change.
        cheat.SaveChangedIniSwitches();
        EXPECT_EQ(IniCheatValue("SOUNDVOLUME"), "35");
        // Everything is saved at this point. Counting again from zero shows that the destructor
        // writes once even when there is nothing new to save, unlike SaveChangedIniSwitches.
        writes = 0;
    }
    EXPECT_EQ(writes, 1) << "destruction writes the five once";
    StopCountingSettingsWrites();
    general->RemoveAllMessages();
    RemoveIni();
}

// ---------------------------------------------------------------------------------------
// Stage reset

TEST(CCheatStageReset, ResetsLightFogAndViewOnly)
{
    RemoveIni();
    CCheat cheat;
    // Scramble every switch so that an untouched one is told from a reset one.
    for (WORD i = 0; i < cheat.GetCount(); ++i) {
        const int id = cheat.GetAt(i)->m_nId;
        // The values run from 1000 to 1134 and so cannot be mistaken for any reset value, the
        // largest of which is 400. Adding the id also makes each one distinct, so a value that
        // moved to another switch would be noticed.
        cheat.SetValue(id, 1000 + id);
        cheat.SetEnabled(id, (id % 2) ? TRUE : FALSE);
    }
    // Its id is 92, so the loop has just turned it off. It is turned on here, because otherwise
    // the reset clearing it would leave no trace.
    cheat.SetEnabled(CheatId::VISIBLEVERSION, TRUE);
    const Snapshot before = Take(cheat);

    cheat.ResetStageSwitches();

    struct Reset {
        const char* name;
        int value;
    };
    // Values alone are listed, since the reset leaves the enabled state of these switches as it
    // was. VISIBLEFOGMIN, with the even id 38, ends with 10 but stays disabled.
    const Reset resets[] = {
        {"STAGEDIRLIGHTR", 100}, {"STAGEDIRLIGHTG", 100}, {"STAGEDIRLIGHTB", 100},
        {"STAGEDIFFUSER", 100},  {"STAGEDIFFUSEG", 100},  {"STAGEDIFFUSEB", 100},
        {"STAGEAMBIENTR", 100},  {"STAGEAMBIENTG", 100},  {"STAGEAMBIENTB", 100},
        {"VISIBLEFOG", -1},      {"STAGEFOGR", 100},      {"STAGEFOGG", 100},
        {"STAGEFOGB", 100},      {"VISIBLEFOGMIN", 10},   {"VISIBLEFOGMAX", 20},
        {"VISIBLEFOV", 400},
    };
    const Snapshot after = Take(cheat);
    ASSERT_EQ(after.rows.size(), before.rows.size());
    for (size_t i = 0; i < after.rows.size(); ++i) {
        // The expected row starts as a copy of the row before the reset and is changed just where
        // a reset applies. A switch not named in the list must therefore match in all its fields.
        Snapshot::Row want = before.rows[i];
        for (const Reset& r : resets) {
            if (want.name == r.name)
                want.value = r.value;
        }
        // The one switch whose enabled state the reset changes. Its value is not reset and stays
        // at 1092.
        if (want.name == "VISIBLEVERSION")
            want.enabled = FALSE;
        EXPECT_EQ(after.rows[i], want) << want.name;
    }
    // The ambient reset is to 100, not back to the table's 10.
    EXPECT_NE(ExpectedByName("STAGEAMBIENTR").value, cheat.GetValue(CheatId::STAGEAMBIENTR));
    // Direction and gradient are stage-independent.
    EXPECT_EQ(cheat.GetValue(CheatId::STAGEDIRLIGHTY), 1000 + 19);
    EXPECT_EQ(cheat.GetValue(CheatId::STAGEGRADIENTR), 1000 + 30);
}

// ---------------------------------------------------------------------------------------
// Saved form

// A two-switch registry with every console field set.
void MakeTiny(CCheat& cheat)
{
    // Takes out the built-in rows so that the saved form is short enough to be written out by hand
    // in kTinyBytes. The two have to be changed together.
    cheat.RemoveAll();
    cheat.Add(3, 27, "AB", TRUE, 10);
    // An empty name and a value of -1 cover the shortest string and a number with all its bits
    // set. A switch with no name is still stored and counted.
    cheat.Add(12, 134, "", FALSE, -1);
    cheat.SetConsoleOpen(TRUE);
    cheat.SetConsoleCategory(5);
    cheat.SetConsoleCursor(2);
    cheat.SetConsoleText("FPS3");
    cheat.SetProfileTarget("P");
}

// Numbers are stored with the lowest byte first, in four bytes except for the two-byte console
// category, and a string is a length byte followed by its characters without a terminator. The
// parts before the switch count take 4 + 2 + 4 + 5 + 2 = 17 bytes, so the count sits at bytes 17
// to 20. ImpossibleCountsFailWithoutChange overwrites it by that offset, which moves if either
// string changes length.
const std::vector<BYTE> kTinyBytes = {
    0x01, 0x00, 0x00, 0x00,              // console open
    0x05, 0x00,                          // console category
    0x02, 0x00, 0x00, 0x00,              // console cursor
    0x04, 'F', 'P', 'S', '3',            // console text
    0x01, 'P',                           // profile target
    0x02, 0x00, 0x00, 0x00,              // switch count
    0x03, 0x00, 0x00, 0x00,              // category
    0x1B, 0x00, 0x00, 0x00,              // id 27
    0x02, 'A', 'B',                      // name
    0x01, 0x00, 0x00, 0x00,              // enabled
    0x0A, 0x00, 0x00, 0x00,              // value
    0x0C, 0x00, 0x00, 0x00,              // category
    0x86, 0x00, 0x00, 0x00,              // id 134
    0x00,                                // empty name
    0x00, 0x00, 0x00, 0x00,              // disabled
    0xFF, 0xFF, 0xFF, 0xFF,              // value -1
};

TEST(CCheatSerialize, StoresTheDocumentedBytes)
{
    RemoveIni();
    CCheat cheat;
    MakeTiny(cheat);
    EXPECT_EQ(Store(cheat), kTinyBytes);
}

TEST(CCheatSerialize, LoadReplacesTheWholeRegistry)
{
    RemoveIni();
    CCheat cheat;
    // Differs from the 2 in the saved bytes, so the comparison also shows that loading replaces
    // the console state and not just the switches.
    cheat.SetConsoleCursor(7);
    ASSERT_TRUE(Load(cheat, kTinyBytes));
    // Built by the same calls that describe the bytes, so the expected state is not written down a
    // second time.
    CCheat tiny;
    MakeTiny(tiny);
    EXPECT_EQ(Take(cheat), Take(tiny));
    EXPECT_EQ(cheat.FindId("FPS"), -1);
    EXPECT_EQ(cheat.GetValue(27), 10);
}

TEST(CCheatSerialize, FullRoundTrip)
{
    RemoveIni();
    CCheat source;
    source.SetValue(CheatId::FPS, 30);
    source.SetEnabled(CheatId::WORLDSTOP, TRUE);
    source.SetEnabled(CheatId::SOUNDVOLUME, FALSE);
    // The smallest int shows that the sign and the full 32 bits survive the trip.
    source.SetValue(CheatId::STAGEDIRLIGHTY, -2147483647 - 1);
    source.SetConsoleOpen(TRUE);
    source.SetConsoleCategory(12);
    source.SetConsoleCursor(-1);
    source.SetConsoleText("XSOUNDVOLUME2");
    // A long Shift-JIS name takes the three-byte length form.
    source.SetProfileTarget(std::string(300, '\x82').c_str());
    const std::vector<BYTE> bytes = Store(source);

    CCheat target;
    // The target is made different from the source first, so a field that the load skipped would
    // keep its old content and be caught.
    target.SetValue(CheatId::FPS, 1);
    target.SetConsoleText("other");
    ASSERT_TRUE(Load(target, bytes));
    EXPECT_EQ(Take(target), Take(source));
    // Storing the loaded registry again must give the same bytes, which also covers anything saved
    // that Take does not look at.
    EXPECT_EQ(Store(target), bytes);
}

TEST(CCheatSerialize, LoadingSetsNoMusicVolume)
{
    RemoveIni();
    CCheat source;
    source.SetValue(CheatId::MUSICVOLUME, 80);
    const std::vector<BYTE> bytes = Store(source);

    // A saved game's switches are taken as they are: the music keeps its level.
    CCheat target;
    // Starts after the source was changed and stored, so what it records comes from the load
    // alone. Typing MUSICVOLUME in the console does send a command; loading the same value must
    // not.
    CMciCommandRecording recording;
    ASSERT_TRUE(Load(target, bytes));
    EXPECT_EQ(target.GetValue(CheatId::MUSICVOLUME), 80);
    EXPECT_TRUE(recording.Commands().empty());
}

TEST(CCheatSerialize, FailedLoadLeavesTheRegistryAsItWas)
{
    RemoveIni();
    CCheat source;
    source.SetValue(CheatId::FPS, 30);
    source.SetConsoleText("FPS30");
    source.SetProfileTarget("hero");
    const std::vector<BYTE> bytes = Store(source);

    // Header is 4 + 2 + 4 + (1 + 5) + (1 + 4) = 21 bytes, then the count, then the switches.
    const size_t cuts[] = {0, 1, 3, 4, 5, 6, 9, 12, 20, 21, 23, 25, 26, 30, 34,
                           bytes.size() / 2, bytes.size() - 4, bytes.size() - 1};
    // The cuts fall on field borders and inside fields. Cut 20 loses the last letter of "hero", 21
    // ends just before the count, 23 splits the count, 25 ends just before the first switch, and
    // 34 keeps the length of the first name but none of its letters.
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        CCheat target;
        // This value and the console fields below differ from what the archive holds. A loader
        // that filled in the registry as it read, and failed later, would leave a mixture that the
        // comparison detects.
        target.SetValue(CheatId::FPS, 45);
        target.SetConsoleOpen(TRUE);
        target.SetConsoleCategory(3);
        target.SetConsoleCursor(4);
        target.SetConsoleText("KEEP");
        const Snapshot before = Take(target);
        EXPECT_FALSE(Load(target, std::vector<BYTE>(bytes.begin(), bytes.begin() + cut)));
        EXPECT_EQ(Take(target), before);
    }
}

TEST(CCheatSerialize, ImpossibleCountsFailWithoutChange)
{
    RemoveIni();
    CCheat target;
    const Snapshot before = Take(target);

    // The tiny archive claiming more switches than its bytes can hold.
    for (uint32_t count : {3u, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(count);
        std::vector<BYTE> bytes = kTinyBytes;
        // Writes the count over bytes 17 to 20, lowest byte first: 1000 becomes E8 03 00 00. A
        // count of 3 is just one more than the two switches present, and the largest one must be
        // refused without making room for that many rows.
        bytes[17] = static_cast<BYTE>(count);
        bytes[18] = static_cast<BYTE>(count >> 8);
        bytes[19] = static_cast<BYTE>(count >> 16);
        bytes[20] = static_cast<BYTE>(count >> 24);
        EXPECT_FALSE(Load(target, bytes));
        EXPECT_EQ(Take(target), before);
    }

    // More switches than a 16-bit position can reach, even though the bytes are there.
    std::vector<BYTE> huge(kTinyBytes.begin(), kTinyBytes.begin() + 17);
    // 65536 is one more than the largest WORD. Positions and loops over the registry use WORD, so
    // a list this long could not be walked to its end.
    const uint32_t count = 0x10000;
    for (int shift = 0; shift < 32; shift += 8)
        huge.push_back(static_cast<BYTE>(count >> shift));
    // The smallest form of a switch, 17 bytes: category 0, id 1, a zero length for the empty name,
    // disabled and value -1.
    const BYTE minimal[17] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    // Adds about 1.1 million bytes, enough for all the switches claimed. The data does not run
    // out, so the refusal has to come from the limit on the count.
    for (uint32_t i = 0; i < count; ++i)
        huge.insert(huge.end(), std::begin(minimal), std::end(minimal));
    CMemFile file(huge);
    CArchive ar(&file, CArchive::load);
    // Serialize is called directly and not through Load, which would also demand that the archive
    // reports a failure. Here the result and the unchanged registry are what is checked.
    EXPECT_FALSE(target.Serialize(ar));
    EXPECT_EQ(Take(target), before);
}

}  // namespace

// A settings file that is not 8-bit text (UTF-16 here) is never written, neither by a change
// nor at the end, and a refused write says why; a run that did not end cleanly writes
// nothing at the end, even to a file it could.
TEST(CCheatSettings, AFileThatIsNotSettingsAndARunNotEndedCleanlyKeepTheFileAsItIs)
{
    CGeneral* general = CGeneral::GetInstance();
    general->RemoveAllMessages();
    // These two bytes are the mark at the start of little-endian UTF-16 text. The loop then adds
    // each character followed by a zero byte, so the content is a settings line that would give
    // X35 if it were read as 8-bit text.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("[Cheat]\r\nMUSICVOLUME=X35\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    WriteIni(utf16);
    HostPath::InvalidateCache();
    {
        CCheat cheat;
        EXPECT_EQ(cheat.GetValue(CheatId::MUSICVOLUME), 50) << "nothing is read from it";
        // A changed switch makes the next save try to write. Without it SaveChangedIniSwitches
        // would have nothing to do, and the unchanged file would prove nothing.
        cheat.SetValue(CheatId::MUSICVOLUME, 70);
        cheat.SaveChangedIniSwitches();
        EXPECT_EQ(ReadIniFile(), utf16);
    }
    // Checked again after the block, because the destructor is a second occasion to write and has
    // to refuse as well.
    EXPECT_EQ(ReadIniFile(), utf16);
    const std::string refused =
        "Settings : tarvin.ini is not written: it is UTF-16 text";
    // The save and the destruction both meet the same file, so the refusal comes up twice, but the
    // message list must hold a single line.
    ASSERT_EQ(general->GetMessages().GetSize(), 1) << "the same line is shown once";
    EXPECT_EQ(std::string(general->GetMessages()[0].GetString()), refused);

    // An empty file can be written, so if it is still empty afterwards the exit flag held the
    // write back and not the content of the file.
    WriteIni("");
    // Has to be off before the registry is destroyed, since that is the write it holds back. The
    // flag lives in the singleton and is set to TRUE again after the block, or later tests would
    // see no write at destruction.
    general->SetSettingsWriteAtExit(FALSE);
    {
        CCheat cheat;
        cheat.SetValue(CheatId::MUSICVOLUME, 70);
    }
    general->SetSettingsWriteAtExit(TRUE);
    EXPECT_EQ(ReadIniFile(), "");
    general->RemoveAllMessages();
    RemoveIni();
}
