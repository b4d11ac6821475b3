#pragma once
// The developer switch registry: 134 numbered switches that tune and debug the running
// game. Code everywhere asks by id whether a switch is enabled and what its value is.

#include "engine/TCheat.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CArchive;

// The switch ids, one per switch name, in table (and console) order.
// 79 is not used.
namespace CheatId {
enum : int {
    // 00:God Hand
    WORLDSTOP = 104,
    STAGECOMPLETE = 105,
    GOTOTITLE = 106,
    MESSAGERECORD = 107,
    STATECLEANUP = 108,
    FILESAVE = 109,
    FILELOAD = 110,
    ITEMUSE = 111,

    // 01:Player Faculty
    IMMOTAL = 0,
    COCKPITVIEW = 1,
    CRIFFHANGDISTANCE = 2,
    SCREENMOVE = 3,

    // 02:Stage Property
    GRIPFACTOR = 4,
    GRAVITYFACTOR = 5,
    MAXSLIPPOWER = 6,
    WORLDSCALE = 7,

    // 03:Stage Visible
    STAGEDIRLIGHTX = 18,
    STAGEDIRLIGHTY = 19,
    STAGEDIRLIGHTZ = 20,
    STAGEDIRLIGHTR = 21,
    STAGEDIRLIGHTG = 22,
    STAGEDIRLIGHTB = 23,
    STAGEDIFFUSER = 24,
    STAGEDIFFUSEG = 25,
    STAGEDIFFUSEB = 26,
    STAGEAMBIENTR = 27,
    STAGEAMBIENTG = 28,
    STAGEAMBIENTB = 29,
    STAGEGRADIENTR = 30,
    STAGEGRADIENTG = 31,
    STAGEGRADIENTB = 32,
    VISIBLEFOG = 33,
    TRANSPARENTFOG = 34,
    STAGEFOGR = 35,
    STAGEFOGG = 36,
    STAGEFOGB = 37,
    VISIBLEFOGMIN = 38,
    VISIBLEFOGMAX = 39,
    VISIBLESTORM = 42,

    // 04:Environment Define
    VISIBLEDISTANCE = 43,
    VISIBLEFIELDCONPOSITELEVEL = 44,
    MAXSOUNDDISTANCE = 45,
    VISIBLEMINZ = 46,
    ILLUSIONDEPTH = 47,
    VISIBLEMAXEMISSIVE = 48,
    VISIBLEGAMMA = 49,
    VISIBLEAMBIENT = 50,
    VISIBLEDEPTHBIAS = 51,
    VISIBLESLOPEDEPTHBIAS = 52,
    CULLING = 53,
    FPS = 54,
    FLEXIBLEFPS = 55,
    FORCEFEEDBACK = 56,

    // 05:Debug
    DEBUGREPORT = 57,
    VISIBLEENTITY = 58,
    SIMPLEREPORT = 59,
    DEBUGINPUT = 62,
    MISSIONSTATE = 60,
    MISSIONLIST = 61,
    VISIBLEPROFILE = 63,
    VISIBLEINPUT = 64,
    REFLECTAMBIENT = 65,
    OBJECTVIEWFRUSTUM = 66,

    // 06:Map Edit
    MANUALCAMERA = 67,
    VISIBLEFORCECARET = 68,
    VISIBLEFLIP = 69,
    VISIBLECOLLISION = 70,
    VISIBLEFUNCTIONAREA = 71,
    VISIBLEATTACKAREA = 72,
    TESTPILOT = 73,
    SPEEDLEVEL = 74,
    COMAOKURI = 75,
    BUTTONSCALE = 76,

    // 07:Game Play
    VISIBLECONPANE = 77,
    SETLEFTTIME = 78,
    VISIBLEKILLCOUNT = 80,
    VISIBLELEFTTIME = 81,
    VISIBLEPASSEDTIME = 82,
    VISIBLESECRET = 83,
    VISIBLECOMBO = 84,
    STATISTIC = 85,
    VISIBLEINDICATOR = 86,
    VISIBLEPLAYERSTATUS = 87,
    DAMAGEDISPLAYTIMESPAN = 88,
    MUTELIVINGSOUND = 89,
    MUTEOBJECTSOUND = 90,
    INACTIVELIVING = 91,

    // 08:Training/Title
    VISIBLEVERSION = 92,
    MAPEDITMENU = 93,
    SCENARIOEDITMENU = 94,
    OPENMENU = 95,
    MENUENABLE = 96,
    MENUAPPLYDELAY = 97,
    MENUITEMCOLORR = 98,
    MENUITEMCOLORG = 99,
    MENUITEMCOLORB = 100,
    MENUDESCRIPTIONCOLORR = 101,
    MENUDESCRIPTIONCOLORG = 102,
    MENUDESCRIPTIONCOLORB = 103,

    // 09:Application
    SCENERENDER = 112,
    RESETMATERIAL = 113,
    MESSAGERECORDCOUNT = 114,

    // 10:Camera
    CAMERAFOLLOWDISTANCE = 115,
    CAMERAFOLLOWEYEHEIGHT = 116,
    CAMERAFOLLOWLOOKATHEIGHT = 117,
    CAMERAFOLLOWFIXDISTANCE = 118,
    CAMERAWALLHITEYEHEIGHT = 119,
    CAMERAWALLHITLOOKATHEIGHT = 120,
    CAMERAVISIBLEPATH = 121,
    PATHRESOLUTION = 122,
    CAMERAWALLDISTANCE = 123,
    CAMERAFOLLOWTYPE = 124,
    COCKPITVIEWXMIN = 125,
    COCKPITVIEWXMAX = 126,
    COCKPITVIEWYMIN = 127,
    COCKPITVIEWYMAX = 128,
    GETDOWN = 129,

    // 11:System Visible
    VIEWPOSITION = 8,
    VISIBLESHADOW = 9,
    VISIBLESHADOWLENGTH = 10,
    VISIBLESHADOWFACTOR = 11,
    VISIBLESHADOWALPHA = 12,
    SHADEPICKUPYOFFSET = 13,
    SHADEPICKUPX = 14,
    SHADEPICKUPY = 15,
    SHADEPICKUPZ = 16,
    SHADEPICKUPLENGTH = 17,
    VISIBLEFOV = 40,
    WALLPAPERVIEWANGLE = 41,

    // 12:Sound
    MUSICVOLUME = 130,
    SOUNDVOLUME = 131,
    SOUNDROLLOFFFACTOR = 132,
    MAXSOUNDCOUNT = 133,
    PLAYERLISTENER = 134,
};
}  // namespace CheatId

class CCheat {
public:
    static CCheat* GetInstance();

    // The game reaches the registry through GetInstance. Constructing one directly is
    // for tests, which point the program folder at a temporary folder first: the
    // constructor reads the five persisted switches from tarvin.ini and the destructor
    // writes them back (unless CGeneral::IsSettingsWriteAtExit says the run did not end
    // cleanly).
    CCheat();
    virtual ~CCheat();
    CCheat(const CCheat&) = delete;
    CCheat& operator=(const CCheat&) = delete;

    // Saves or loads the registry with the console state. A load that fails (short or
    // corrupt archive) answers FALSE and leaves the registry untouched;
    // loading runs no switch side effects.
    virtual BOOL Serialize(CArchive& ar);

    // Any id is accepted: one that no switch has is 0 / -1, and the setters ignore it.
    BOOL IsEnabled(int id) const;
    int GetValue(int id) const;
    void SetEnabled(int id, BOOL enabled);  // no side effect
    void SetValue(int id, int value);       // then ApplySwitch(id)
    // The value alone, without the switch's effect (GOTOTITLE's, for one, is a scene request).
    void StoreValue(int id, int value);
    // The immediate effect of switch `id` (dialogs, scene requests, volumes...). It runs
    // whether the switch ends enabled or disabled; some switches disable themselves.
    void ApplySwitch(int id);
    // The effect of a switch that acts on the floors above the services (an editor dialog,
    // the content reload, the camera): the program installs it at start-up
    // (app/CServiceHooks) and ApplySwitch runs it for `id` on the registry it applies.
    // An empty hook removes it. Setting one does not make the registry.
    static void SetSwitchHook(int id, std::function<void(CCheat& cheat)> hook);

    // One switch command "[X]NAME[value]": the value (atol) starts at the first byte of
    // "-0123456789", a leading "X" disables, the name matches exactly and untrimmed. Both
    // the enabled flag and the value are overwritten (no value: -1), then ApplySwitch runs.
    // 1 when a switch matched, else 0 and nothing changes.
    BOOL ApplyCommand(const char* command);
    // Applies every data line of cheat.txt in the program folder, in order; a missing file
    // changes nothing.
    void LoadCheatFile();

    int FindId(const char* name) const;     // exact, case-sensitive; -1 when none
    WORD GetCount() const;
    CString GetNameAt(WORD index) const;    // "" when the index is not below the count
    const TCheat* GetAt(WORD index) const;  // nullptr when the index is not below the count

    static constexpr int CategoryCount = 13;
    static const char* GetCategoryName(int category);  // "" outside 0..12

    // Sets the stage lighting, fog and view switches back to their stage-start values.
    void ResetStageSwitches();
    void RemoveAll();
    // Appends a switch at the end of the registry (the built-in table is added this way).
    void Add(int category, int id, const char* name, BOOL enabled, int value);

    // One switch in section [Cheat] of tarvin.ini: "%d" of the value, "X%d" when disabled.
    void LoadIniSwitch(const char* name);
    void SaveIniSwitch(const char* name);
    // The kept switches (sound and input choices) in one write of tarvin.ini; a file that
    // cannot be written is named in a message line (CGeneral::WriteSettings) and the answer
    // is FALSE. Destruction calls it.
    BOOL SaveIniSwitches();
    // SaveIniSwitches when a kept switch differs from what tarvin.ini was last read or
    // written with (a failed write is tried again). The settings menus call it as they
    // close, so that a change is kept, or its failure shown, while the game runs.
    void SaveChangedIniSwitches();

    // The developer console: keyboard handling for one frame (F11 with Escape opens it).
    // It reads every key pressed since the frame before, in order, from the window's presses
    // (CKeyPressQueue), not the keys' state at the frame. ui/CConsoleView draws it.
    void UpdateConsole();
    // The console's text: the command line, the category and its switches.
    CString BuildConsoleText() const;
    // Called when the console closes, before the game input is flushed: the program drops
    // the text the console drew (app/CServiceHooks). An empty hook removes it.
    static void SetConsoleClosedHook(std::function<void()> hook);
    static constexpr int ConsoleTextLimit = 32;

    // The developer console's state.
    BOOL IsConsoleOpen() const { return m_bConsoleOpen; }
    void SetConsoleOpen(BOOL open) { m_bConsoleOpen = open; }
    WORD GetConsoleCategory() const { return m_wConsoleCategory; }
    void SetConsoleCategory(WORD category) { m_wConsoleCategory = category; }
    int GetConsoleCursor() const { return m_nConsoleCursor; }
    void SetConsoleCursor(int cursor) { m_nConsoleCursor = cursor; }
    const CString& GetConsoleText() const { return m_strConsoleText; }
    void SetConsoleText(const char* text) { m_strConsoleText = text; }
    const CString& GetProfileTarget() const { return m_strProfileTarget; }
    void SetProfileTarget(const char* name) { m_strProfileTarget = name; }

private:
    TCheat* Find(int id);
    // The switch at `position` among the switches of `category`, in registry order.
    const TCheat* FindInCategory(int category, int position) const;
    int CountInCategory(int category) const;
    void CloseConsole();
    // What one key press does in the open console.
    void RunConsoleKey(int vk);
    void PlayConsoleSound(const char* name);
    const TCheat* Find(int id) const;
    // Rebuilds m_indexById from the switches, after the list was replaced.
    void RebuildIndex();
    void IndexSwitch(size_t position);
    // The text of a kept switch in tarvin.ini: "%d" of the value, "X%d" when disabled.
    CString GetIniText(int id) const;

    std::vector<TCheat> m_switches;  // table order
    // Position + 1 of the first switch of each id below kIndexedIds (0: no such switch), so
    // the reads every frame makes cost no scan. Other ids (only from a loaded registry) are
    // looked for in the list.
    static constexpr int kIndexedIds = 1024;
    std::vector<uint32_t> m_indexById;
    BOOL m_bConsoleOpen = FALSE;
    WORD m_wConsoleCategory = 0;
    int32_t m_nConsoleCursor = -1;
    CString m_strConsoleText;
    // The newest of the window's presses the console has read.
    uint64_t m_nConsolePresses = 0;
    CString m_strProfileTarget;
    // The kept switches' texts as tarvin.ini was last read or written with them.
    std::map<std::string, std::string> m_iniTexts;
};
