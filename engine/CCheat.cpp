/*
 * Keeps a registry of named switches, each with an id, a category, an on/off flag and an int
 * value, and lets console input, cheat.txt and the ini settings change them. Console input and
 * cheat.txt lines go through ApplyCommand, which stores flag and value and then runs the side
 * effect in ApplySwitch, where a hook set for the id replaces the built-in effect. Lookups by id
 * use an index of positions in the list, so list and index have to change together. Serialize
 * stores and loads the registry along with the console state.
 */
#include "engine/CCheat.h"

#include "core/CDataFileReport.h"
#include "core/DataLine.h"
#include "core/DataPath.h"
#include "core/IniFile.h"
#include "engine/CEffectForce.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CMp3.h"
#include "engine/CScene.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStateManager.h"
#include "platform/dialog/IDialogHost.h"
#include "platform/mfc/CArchive.h"
#include "platform/window/CKeyPressQueue.h"
#include "platform/window/CKeyStateTable.h"
#include "platform/window/WinWindow.h"

#include <utility>
#include <vector>

namespace {

// Indexed by the category number in the first column of kSwitchTable, so the order of the names
// matters. The array is sized by CategoryCount: with a name left out it still compiles and ends in
// a null pointer.
const char* const kCategoryNames[CCheat::CategoryCount] = {
    "00:God Hand",
    "01:Player Faculty",
    "02:Stage Property",
    "03:Stage Visible",
    "04:Environment Define",
    "05:Debug",
    "06:Map Edit",
    "07:Game Play",
    "08:Training/Title",
    "09:Application",
    "10:Camera",
    "11:System Visible",
    "12:Sound",
};

struct SwitchRow {
    int category;
    int id;
    const char* name;
    BOOL enabled;
    // A value of -1 stands for no number, and the console listing then shows none: WORLDSTOP
    // appears as x_WORLDSTOP, COCKPITVIEW as x_COCKPITVIEW(100).
    int value;
};

// The built-in switches with their defaults, in registry order.
const SwitchRow kSwitchTable[] = {
    // 00:God Hand
    {0, CheatId::WORLDSTOP, "WORLDSTOP", 0, -1},
    {0, CheatId::STAGECOMPLETE, "STAGECOMPLETE", 0, -1},
    {0, CheatId::GOTOTITLE, "GOTOTITLE", 0, -1},
    {0, CheatId::MESSAGERECORD, "MESSAGERECORD", 0, -1},
    {0, CheatId::STATECLEANUP, "STATECLEANUP", 0, -1},
    {0, CheatId::FILESAVE, "FILESAVE", 0, -1},
    {0, CheatId::FILELOAD, "FILELOAD", 0, -1},
    {0, CheatId::ITEMUSE, "ITEMUSE", 0, -1},

    // 01:Player Faculty
    {1, CheatId::IMMOTAL, "IMMOTAL", 0, -1},
    {1, CheatId::COCKPITVIEW, "COCKPITVIEW", 0, 100},
    {1, CheatId::CRIFFHANGDISTANCE, "CRIFFHANGDISTANCE", 1, 37},
    {1, CheatId::SCREENMOVE, "SCREENMOVE", 0, -1},

    // 02:Stage Property
    {2, CheatId::GRIPFACTOR, "GRIPFACTOR", 1, 100},
    {2, CheatId::GRAVITYFACTOR, "GRAVITYFACTOR", 1, 100},
    {2, CheatId::MAXSLIPPOWER, "MAXSLIPPOWER", 1, 30},
    {2, CheatId::WORLDSCALE, "WORLDSCALE", 1, 5},

    // 03:Stage Visible
    {3, CheatId::STAGEDIRLIGHTX, "STAGEDIRLIGHTX", 1, 0},
    {3, CheatId::STAGEDIRLIGHTY, "STAGEDIRLIGHTY", 1, -100},
    {3, CheatId::STAGEDIRLIGHTZ, "STAGEDIRLIGHTZ", 1, 0},
    {3, CheatId::STAGEDIRLIGHTR, "STAGEDIRLIGHTR", 1, 100},
    {3, CheatId::STAGEDIRLIGHTG, "STAGEDIRLIGHTG", 1, 100},
    {3, CheatId::STAGEDIRLIGHTB, "STAGEDIRLIGHTB", 1, 100},
    {3, CheatId::STAGEDIFFUSER, "STAGEDIFFUSER", 1, 100},
    {3, CheatId::STAGEDIFFUSEG, "STAGEDIFFUSEG", 1, 100},
    {3, CheatId::STAGEDIFFUSEB, "STAGEDIFFUSEB", 1, 100},
    {3, CheatId::STAGEAMBIENTR, "STAGEAMBIENTR", 1, 10},
    {3, CheatId::STAGEAMBIENTG, "STAGEAMBIENTG", 1, 10},
    {3, CheatId::STAGEAMBIENTB, "STAGEAMBIENTB", 1, 10},
    {3, CheatId::STAGEGRADIENTR, "STAGEGRADIENTR", 1, 100},
    {3, CheatId::STAGEGRADIENTG, "STAGEGRADIENTG", 1, 100},
    {3, CheatId::STAGEGRADIENTB, "STAGEGRADIENTB", 1, 100},
    {3, CheatId::VISIBLEFOG, "VISIBLEFOG", 1, -1},
    {3, CheatId::TRANSPARENTFOG, "TRANSPARENTFOG", 0, -1},
    {3, CheatId::STAGEFOGR, "STAGEFOGR", 1, 100},
    {3, CheatId::STAGEFOGG, "STAGEFOGG", 1, 100},
    {3, CheatId::STAGEFOGB, "STAGEFOGB", 1, 100},
    {3, CheatId::VISIBLEFOGMIN, "VISIBLEFOGMIN", 1, 10},
    {3, CheatId::VISIBLEFOGMAX, "VISIBLEFOGMAX", 1, 20},
    {3, CheatId::VISIBLESTORM, "VISIBLESTORM", 1, 100},

    // 04:Environment Define
    {4, CheatId::VISIBLEDISTANCE, "VISIBLEDISTANCE", 1, 40},
    {4, CheatId::VISIBLEFIELDCONPOSITELEVEL, "VISIBLEFIELDCONPOSITELEVEL", 1, 2},
    {4, CheatId::MAXSOUNDDISTANCE, "MAXSOUNDDISTANCE", 1, 20},
    {4, CheatId::VISIBLEMINZ, "VISIBLEMINZ", 1, 10},
    {4, CheatId::ILLUSIONDEPTH, "ILLUSIONDEPTH", 1, 4},
    {4, CheatId::VISIBLEMAXEMISSIVE, "VISIBLEMAXEMISSIVE", 0, 100},
    {4, CheatId::VISIBLEGAMMA, "VISIBLEGAMMA", 1, 100},
    {4, CheatId::VISIBLEAMBIENT, "VISIBLEAMBIENT", 1, 100},
    {4, CheatId::VISIBLEDEPTHBIAS, "VISIBLEDEPTHBIAS", 1, 0},
    {4, CheatId::VISIBLESLOPEDEPTHBIAS, "VISIBLESLOPEDEPTHBIAS", 1, 5},
    {4, CheatId::CULLING, "CULLING", 1, -1},
    {4, CheatId::FPS, "FPS", 1, 60},
    {4, CheatId::FLEXIBLEFPS, "FLEXIBLEFPS", 1, 20},
    {4, CheatId::FORCEFEEDBACK, "FORCEFEEDBACK", 1, -1},

    // 05:Debug
    {5, CheatId::DEBUGREPORT, "DEBUGREPORT", 0, -1},
    {5, CheatId::VISIBLEENTITY, "VISIBLEENTITY", 0, -1},
    {5, CheatId::SIMPLEREPORT, "SIMPLEREPORT", 0, 0},
    {5, CheatId::DEBUGINPUT, "DEBUGINPUT", 0, -1},
    {5, CheatId::MISSIONSTATE, "MISSIONSTATE", 0, -1},
    {5, CheatId::MISSIONLIST, "MISSIONLIST", 0, -1},
    {5, CheatId::VISIBLEPROFILE, "VISIBLEPROFILE", 0, -1},
    {5, CheatId::VISIBLEINPUT, "VISIBLEINPUT", 0, -1},
    {5, CheatId::REFLECTAMBIENT, "REFLECTAMBIENT", 1, -1},
    {5, CheatId::OBJECTVIEWFRUSTUM, "OBJECTVIEWFRUSTUM", 0, -1},

    // 06:Map Edit
    {6, CheatId::MANUALCAMERA, "MANUALCAMERA", 0, -1},
    {6, CheatId::VISIBLEFORCECARET, "VISIBLEFORCECARET", 0, -1},
    {6, CheatId::VISIBLEFLIP, "VISIBLEFLIP", 0, -1},
    {6, CheatId::VISIBLECOLLISION, "VISIBLECOLLISION", 0, -1},
    {6, CheatId::VISIBLEFUNCTIONAREA, "VISIBLEFUNCTIONAREA", 0, -1},
    {6, CheatId::VISIBLEATTACKAREA, "VISIBLEATTACKAREA", 0, -1},
    {6, CheatId::TESTPILOT, "TESTPILOT", 0, -1},
    {6, CheatId::SPEEDLEVEL, "SPEEDLEVEL", 1, 100},
    {6, CheatId::COMAOKURI, "COMAOKURI", 0, -1},
    {6, CheatId::BUTTONSCALE, "BUTTONSCALE", 1, 100},

    // 07:Game Play
    {7, CheatId::VISIBLECONPANE, "VISIBLECONPANE", 1, -1},
    {7, CheatId::SETLEFTTIME, "SETLEFTTIME", 0, -1},
    {7, CheatId::VISIBLEKILLCOUNT, "VISIBLEKILLCOUNT", 0, -1},
    {7, CheatId::VISIBLELEFTTIME, "VISIBLELEFTTIME", 0, -1},
    {7, CheatId::VISIBLEPASSEDTIME, "VISIBLEPASSEDTIME", 0, -1},
    {7, CheatId::VISIBLESECRET, "VISIBLESECRET", 0, -1},
    {7, CheatId::VISIBLECOMBO, "VISIBLECOMBO", 0, -1},
    {7, CheatId::STATISTIC, "STATISTIC", 1, -1},
    {7, CheatId::VISIBLEINDICATOR, "VISIBLEINDICATOR", 1, 10},
    {7, CheatId::VISIBLEPLAYERSTATUS, "VISIBLEPLAYERSTATUS", 1, -1},
    {7, CheatId::DAMAGEDISPLAYTIMESPAN, "DAMAGEDISPLAYTIMESPAN", 1, 75},
    {7, CheatId::MUTELIVINGSOUND, "MUTELIVINGSOUND", 0, -1},
    {7, CheatId::MUTEOBJECTSOUND, "MUTEOBJECTSOUND", 0, -1},
    {7, CheatId::INACTIVELIVING, "INACTIVELIVING", 0, -1},

    // 08:Training/Title
    {8, CheatId::VISIBLEVERSION, "VISIBLEVERSION", 0, -1},
    {8, CheatId::MAPEDITMENU, "MAPEDITMENU", 0, -1},
    {8, CheatId::SCENARIOEDITMENU, "SCENARIOEDITMENU", 0, -1},
    {8, CheatId::OPENMENU, "OPENMENU", 0, -1},
    {8, CheatId::MENUENABLE, "MENUENABLE", 1, -1},
    {8, CheatId::MENUAPPLYDELAY, "MENUAPPLYDELAY", 0, 100},
    {8, CheatId::MENUITEMCOLORR, "MENUITEMCOLORR", 1, 255},
    {8, CheatId::MENUITEMCOLORG, "MENUITEMCOLORG", 1, 255},
    {8, CheatId::MENUITEMCOLORB, "MENUITEMCOLORB", 1, 255},
    {8, CheatId::MENUDESCRIPTIONCOLORR, "MENUDESCRIPTIONCOLORR", 1, 255},
    {8, CheatId::MENUDESCRIPTIONCOLORG, "MENUDESCRIPTIONCOLORG", 1, 255},
    {8, CheatId::MENUDESCRIPTIONCOLORB, "MENUDESCRIPTIONCOLORB", 1, 0},

    // 09:Application
    {9, CheatId::SCENERENDER, "SCENERENDER", 1, -1},
    {9, CheatId::RESETMATERIAL, "RESETMATERIAL", 0, -1},
    {9, CheatId::MESSAGERECORDCOUNT, "MESSAGERECORDCOUNT", 1, 20},

    // 10:Camera
    {10, CheatId::CAMERAFOLLOWDISTANCE, "CAMERAFOLLOWDISTANCE", 1, 300},
    {10, CheatId::CAMERAFOLLOWEYEHEIGHT, "CAMERAFOLLOWEYEHEIGHT", 1, 50},
    {10, CheatId::CAMERAFOLLOWLOOKATHEIGHT, "CAMERAFOLLOWLOOKATHEIGHT", 1, 50},
    {10, CheatId::CAMERAFOLLOWFIXDISTANCE, "CAMERAFOLLOWFIXDISTANCE", 1, 200},
    {10, CheatId::CAMERAWALLHITEYEHEIGHT, "CAMERAWALLHITEYEHEIGHT", 1, 100},
    {10, CheatId::CAMERAWALLHITLOOKATHEIGHT, "CAMERAWALLHITLOOKATHEIGHT", 1, 50},
    {10, CheatId::CAMERAVISIBLEPATH, "CAMERAVISIBLEPATH", 0, 10},
    {10, CheatId::PATHRESOLUTION, "PATHRESOLUTION", 1, 5},
    {10, CheatId::CAMERAWALLDISTANCE, "CAMERAWALLDISTANCE", 1, 5},
    {10, CheatId::CAMERAFOLLOWTYPE, "CAMERAFOLLOWTYPE", 1, 0},
    {10, CheatId::COCKPITVIEWXMIN, "COCKPITVIEWXMIN", 1, 45},
    {10, CheatId::COCKPITVIEWXMAX, "COCKPITVIEWXMAX", 1, 170},
    {10, CheatId::COCKPITVIEWYMIN, "COCKPITVIEWYMIN", 1, 20},
    {10, CheatId::COCKPITVIEWYMAX, "COCKPITVIEWYMAX", 1, 160},
    {10, CheatId::GETDOWN, "GETDOWN", 0, -1},

    // 11:System Visible
    {11, CheatId::VIEWPOSITION, "VIEWPOSITION", 1, 0},
    {11, CheatId::VISIBLESHADOW, "VISIBLESHADOW", 1, -1},
    {11, CheatId::VISIBLESHADOWLENGTH, "VISIBLESHADOWLENGTH", 1, 10},
    {11, CheatId::VISIBLESHADOWFACTOR, "VISIBLESHADOWFACTOR", 1, 50},
    {11, CheatId::VISIBLESHADOWALPHA, "VISIBLESHADOWALPHA", 1, 50},
    {11, CheatId::SHADEPICKUPYOFFSET, "SHADEPICKUPYOFFSET", 1, 50},
    {11, CheatId::SHADEPICKUPX, "SHADEPICKUPX", 1, 0},
    {11, CheatId::SHADEPICKUPY, "SHADEPICKUPY", 1, -1},
    {11, CheatId::SHADEPICKUPZ, "SHADEPICKUPZ", 1, 0},
    {11, CheatId::SHADEPICKUPLENGTH, "SHADEPICKUPLENGTH", 1, 50},
    {11, CheatId::VISIBLEFOV, "VISIBLEFOV", 1, 400},
    {11, CheatId::WALLPAPERVIEWANGLE, "WALLPAPERVIEWANGLE", 1, 300},

    // 12:Sound
    {12, CheatId::MUSICVOLUME, "MUSICVOLUME", 1, 50},
    {12, CheatId::SOUNDVOLUME, "SOUNDVOLUME", 1, 50},
    {12, CheatId::SOUNDROLLOFFFACTOR, "SOUNDROLLOFFFACTOR", 1, 10},
    {12, CheatId::MAXSOUNDCOUNT, "MAXSOUNDCOUNT", 1, 8},
    {12, CheatId::PLAYERLISTENER, "PLAYERLISTENER", 0, -1},
};

// The switches kept in tarvin.ini, read at construction and written at destruction.
const char* const kPersistedSwitches[] = {
    "MUSICVOLUME", "SOUNDVOLUME", "SCREENMOVE", "PLAYERLISTENER", "FORCEFEEDBACK",
};

const char* const kIniSection = "Cheat";

// A saved switch takes at least: category, id, a one-byte name length, enabled, value.
constexpr uint32_t kMinSavedSwitchBytes = 4 + 4 + 1 + 4 + 4;

}  // namespace

// Built on the first call. The constructor already runs side effects while it loads the ini
// switches, so nothing reached from there may call GetInstance again: entering a local static's
// initialisation a second time is undefined.
CCheat* CCheat::GetInstance()
{
    static CCheat instance;
    return &instance;
}

CCheat::CCheat()
    // The console reads the presses made after the registry was made.
    : m_nConsolePresses(CKeyPressQueue::GetInstance().GetLast())
{
    // Made first, so that it outlives the registry: the settings written at destruction
    // name a failure through it.
    CGeneral::GetInstance();
    m_switches.reserve(std::size(kSwitchTable));
    // The table goes in before the ini is read, because LoadIniSwitch finds a switch by its name
    // in the registry and takes the value found there as the default.
    for (const SwitchRow& row : kSwitchTable)
        Add(row.category, row.id, row.name, row.enabled, row.value);
    for (const char* name : kPersistedSwitches)
        LoadIniSwitch(name);
}

CCheat::~CCheat()
{
    // Saving has to come before RemoveAll. The ini texts are built from the registry, and with an
    // empty one FindId would give -1 for each name and nothing would be written.
    if (CGeneral::GetInstance()->IsSettingsWriteAtExit())
        SaveIniSwitches();
    RemoveAll();
}

// Ids from 0 to kIndexedIds - 1 are answered from the index, others by a scan in registry order.
// The pointer returned goes into m_switches, so it must not be kept across an Add, a RemoveAll or
// a load.
TCheat* CCheat::Find(int id)
{
    if (id >= 0 && id < kIndexedIds) {
        const size_t slot = static_cast<size_t>(id);
        // A slot holds the position plus one, so that 0 can mean "no such switch". GRIPFACTOR is
        // at position 12 of the built-in table, after 8 and 4 rows, and its slot holds 13.
        if (slot >= m_indexById.size() || m_indexById[slot] == 0)
            return nullptr;
        return &m_switches[m_indexById[slot] - 1u];
    }
    for (TCheat& cheat : m_switches) {
        if (cheat.m_nId == id)
            return &cheat;
    }
    return nullptr;
}

void CCheat::IndexSwitch(size_t position)
{
    const int id = m_switches[position].m_nId;
    if (id < 0 || id >= kIndexedIds)
        return;
    const size_t slot = static_cast<size_t>(id);
    if (slot >= m_indexById.size())
        m_indexById.resize(slot + 1, 0);
    // The first switch with an id keeps the slot. With a duplicate id, Find gives the same answer
    // here as the scan does for ids outside the index.
    if (m_indexById[slot] == 0)
        m_indexById[slot] = static_cast<uint32_t>(position + 1);
}

// Needed whenever m_switches is replaced as a whole, since the positions then belong to another
// list. Clearing first is essential: IndexSwitch leaves an occupied slot as it is.
void CCheat::RebuildIndex()
{
    m_indexById.clear();
    for (size_t i = 0; i < m_switches.size(); ++i)
        IndexSwitch(i);
}

// Shares the lookup of the other overload, which modifies no member; the const return type keeps
// callers from changing the switch.
const TCheat* CCheat::Find(int id) const
{
    return const_cast<CCheat*>(this)->Find(id);
}

// An unknown id reads as switched off, so callers need no check of their own.
BOOL CCheat::IsEnabled(int id) const
{
    const TCheat* cheat = Find(id);
    return cheat ? cheat->m_bEnabled : FALSE;
}

// An unknown id gives -1, the same as a switch that holds no number; the result alone does not
// tell the two apart.
int CCheat::GetValue(int id) const
{
    const TCheat* cheat = Find(id);
    return cheat ? cheat->m_nValue : -1;
}

// Changes the flag without running the side effect. ApplySwitch depends on that: it turns one-shot
// switches off through here and would otherwise call itself again.
void CCheat::SetEnabled(int id, BOOL enabled)
{
    if (TCheat* cheat = Find(id))
        cheat->m_bEnabled = enabled;
}

// Runs the side effect even when the value stays the same. A side effect may read the flag too, so
// a caller that changes both sets the flag first, as LoadIniSwitch does.
void CCheat::SetValue(int id, int value)
{
    TCheat* cheat = Find(id);
    if (!cheat)
        return;
    cheat->m_nValue = value;
    ApplySwitch(id);
}

// Stores the value like SetValue but leaves out ApplySwitch, for a caller that must not set off
// the hook or the built-in effect.
void CCheat::StoreValue(int id, int value)
{
    if (TCheat* cheat = Find(id))
        cheat->m_nValue = value;
}

namespace {
// A local static is built on first use, so a hook can be registered even while other units'
// globals are still being initialised.
std::map<int, std::function<void(CCheat&)>>& SwitchHooks()
{
    static std::map<int, std::function<void(CCheat&)>> hooks;
    return hooks;
}

std::function<void()> g_consoleClosedHook;
}  // namespace

// There is one such hook: a second call replaces the first, and an empty function removes it.
void CCheat::SetConsoleClosedHook(std::function<void()> hook)
{
    g_consoleClosedHook = std::move(hook);
}

// One hook per id, the latest one winning. An empty function removes the entry, which brings the
// built-in effect in ApplySwitch back.
void CCheat::SetSwitchHook(int id, std::function<void(CCheat& cheat)> hook)
{
    if (hook)
        SwitchHooks()[id] = std::move(hook);
    else
        SwitchHooks().erase(id);
}

// Called after flag and value have been stored, so hooks and cases read the new state back through
// the registry.
void CCheat::ApplySwitch(int id)
{
    const auto& hooks = SwitchHooks();
    if (const auto hook = hooks.find(id); hook != hooks.end()) {
        hook->second(*this);
        // A hook takes the id over completely; to keep a built-in effect such as MUSICVOLUME's, it
        // has to do that work itself.
        return;
    }
    switch (id) {
    // Neither flag nor value is looked at here, so the call is made when the switch is turned off
    // as well as when it is turned on.
    case CheatId::FORCEFEEDBACK:
        CEffectForce::GetInstance()->CreateDevice();
        break;

    // One-shot: SETLEFTTIME90 hands 90 seconds to the scene, if there is one, and to the state
    // variable in either case, then turns itself off. Without a number the value passed on is -1.
    case CheatId::SETLEFTTIME: {
        const float seconds = static_cast<float>(GetValue(id));
        if (CScene* scene = CSceneManager::GetInstance()->GetScene())
            scene->SetLeftTime(seconds);
        SetEnabled(id, FALSE);
        CStateManager::GetInstance()->SetFloat("@_fLeftTime", seconds);
        break;
    }

    case CheatId::VISIBLEKILLCOUNT:
    case CheatId::VISIBLELEFTTIME:
    case CheatId::VISIBLEPASSEDTIME:
    case CheatId::VISIBLESECRET:
    case CheatId::VISIBLECOMBO: {
        CScene* scene = CSceneManager::GetInstance()->GetScene();
        if (!scene)
            break;
        // The kind is the id's distance from VISIBLEKILLCOUNT, which itself gives 0. Renumbering
        // these ids would change the kinds given to the scene, and with them which line
        // RemoveResultLine takes away.
        const int kind = id - CheatId::VISIBLEKILLCOUNT;
        if (IsEnabled(id)) {
            const int value = GetValue(id);
            TResultLine line;
            line.m_nKind = kind;
            // The value is the height in hundredths: VISIBLECOMBO25 gives 0.25. Zero and negative
            // values, among them the -1 of a command without a number, fall back to 0.1.
            line.m_fHeight = value > 0 ? static_cast<float>(value) * 0.01f : 0.1f;
            line.m_dwColor = 0xFFFFFF;
            scene->AddResultLine(line);
        } else {
            scene->RemoveResultLine(kind);
        }
        break;
    }

    case CheatId::STAGECOMPLETE:
        // A test play from the map editor has no stage to complete.
        if (!IsEnabled(CheatId::TESTPILOT))
            CSceneManager::GetInstance()->SetRequest(255, -1);
        // Turned off again because it is a command and not a state; left on, it would be listed as
        // on and saved that way. This happens also when a test play kept the request from being
        // made.
        SetEnabled(id, FALSE);
        break;
    case CheatId::GOTOTITLE:
        if (!IsEnabled(CheatId::TESTPILOT))
            CSceneManager::GetInstance()->SetRequest(1, -1);
        SetEnabled(id, FALSE);
        break;

    case CheatId::STATECLEANUP:
        CStateManager::GetInstance()->RemoveAll();
        SetEnabled(id, FALSE);
        break;

    case CheatId::MUSICVOLUME:
        // Only the value counts: XMUSICVOLUME30 sets 30 just as MUSICVOLUME30 does, although the
        // switch is then listed as off.
        CMp3::GetInstance()->SetVolume(GetValue(id));
        break;

    default:
        // Other switches are read where they matter.
        break;
    }
}

// Reads an optional X, a name and an optional number. FPS30 turns FPS on with 30, XFPS30 turns it
// off with 30, and plain FPS turns it on and stores -1 in place of the value it had. Returns
// FALSE, with nothing changed, when no switch has exactly that name.
BOOL CCheat::ApplyCommand(const char* command)
{
    const CString text(command);
    CString name = text;
    int value = -1;
    // The first digit or minus ends the name, so a switch whose name contained one could not be
    // reached by a command.
    const int digit = text.FindOneOf("-0123456789");
    if (digit >= 0) {
        value = ParseInt(text.Mid(digit));
        name = text.Left(digit);
    }
    BOOL enabled = TRUE;
    // The X is cut from the name before the search, so a switch name must not begin with X. A lone
    // X leaves an empty name, which matches no built-in switch; RunConsoleKey builds on that
    // failure.
    if (!text.IsEmpty() && text.GetAt(0) == 'X') {
        enabled = FALSE;
        name = name.Mid(1);
    }

    for (TCheat& cheat : m_switches) {
        if (cheat.m_strName != name)
            continue;
        cheat.m_bEnabled = enabled;
        cheat.m_nValue = value;
        // The side effect may change switches; the id is all it needs.
        ApplySwitch(cheat.m_nId);
        // Leave at once: the side effect may have replaced m_switches, and going on with the loop
        // would then use a dead iterator. It also means that the first of two equal names wins.
        return TRUE;
    }
    return FALSE;
}

// Runs each data line of cheat.txt as a command, in file order, so a later line for the same
// switch overrides an earlier one. Side effects happen during the reading; complaints are gathered
// and passed on as messages afterwards.
void CCheat::LoadCheatFile()
{
    CString path;
    path.Format("%s\\%s", GetExeFolder().GetString(), "cheat.txt");
    // Optional: a program folder without it says nothing. A line that switches nothing is
    // named with its number, and a file of such lines (random bytes) once as a whole.
    CDataFileReport report("Cheat file", "Cheat line", "cheat.txt");
    // Looked up before the reading starts, because the callback compares each line number with it
    // to tell a truncated line from an unknown name.
    const int cut = FindCutLastLine(path);
    const BOOL opened = ForEachDataLine(path, DataLineRule::SkipCommentsAndBlanks, [&](int number, const CString& line) {
        // Tested before the command is tried, so that such bytes are not quoted in a message as
        // the name of a switch.
        if (CDataFileReport::HoldsControlBytes(line)) {
            report.AddUnusable(number, "bytes that are no text");
        } else if (ApplyCommand(line)) {
            report.AddUsable();
        } else {
            CString name(line);
            name.Trim();
            // A truncated last line is reported as cut, not as unknown, since its name may only
            // lack its end. Names longer than 32 characters are left out of the message.
            const CString reason = number == cut ? CString("cut short")
                                   : name.GetLength() <= 32 ? "unknown switch " + name
                                                            : CString("unknown switch");
            report.AddUnusable(number, reason);
        }
        return true;
    });
    if (!opened)
        return;
    report.SetEncoding(CheckFileEncoding(path));
    std::vector<CString> lines = report.GetLines();
    // A comment cut short, or a last switch cut to another one's name.
    if (cut > 0 && !report.IsUtf16() && !report.IsMostlyUnusable() && report.FindUnusable(cut) == nullptr) {
        // Reached only if the callback did not list this line already, so it is not reported
        // twice. FPS60 cut to FPS6, for example, passes as a valid command and is mentioned only
        // here.
        CString line;
        line.Format("Cheat line not usable : cheat.txt line %d : cut short", cut);
        lines.push_back(line);
    }
    for (const CString& line : lines)
        CGeneral::GetInstance()->AddMessageOnce(line);
}

int CCheat::CountInCategory(int category) const
{
    int count = 0;
    for (const TCheat& cheat : m_switches) {
        if (cheat.m_nCategory == category)
            ++count;
    }
    return count;
}

// Counts positions within one category, in registry order. BuildConsoleText counts the same way,
// so the cursor and the marked row agree: category 1, position 2 is CRIFFHANGDISTANCE. Positions
// outside the category give null, which the cursor movement uses to notice the ends.
const TCheat* CCheat::FindInCategory(int category, int position) const
{
    if (position < 0)
        return nullptr;
    int index = 0;
    for (const TCheat& cheat : m_switches) {
        if (cheat.m_nCategory != category)
            continue;
        if (index == position)
            return &cheat;
        ++index;
    }
    return nullptr;
}

void CCheat::PlayConsoleSound(const char* name)
{
    CSoundEffect::GetInstance()->Play2D(name, 0, -1);
}

// The flag goes down before the hook runs, so the hook already sees a closed console.
// UpdateConsole looks at the same flag to stop handling the presses it had read before.
void CCheat::CloseConsole()
{
    m_bConsoleOpen = FALSE;
    if (g_consoleClosedHook)
        g_consoleClosedHook();
    // Nothing typed in the console acts once it is closed: its presses are forgotten, and the
    // keys still held (the Escape or Enter that closed it) read as up until they are released.
    ForgetModalKeys();
    // The game input was not read while the console was open: start it from nothing.
    CInput::GetInstance()->Flush();
}

// Turns queued key presses into opening the console or into edits of its line. The queue is read
// while the console is closed too, because the opening chord has to be found in it.
void CCheat::UpdateConsole()
{
    // The window's presses in the order they came, every one of them also when a frame comes
    // late: a key pressed and released between two frames is typed too, and two keys typed
    // in one frame keep their order.
    CKeyPressQueue& presses = CKeyPressQueue::GetInstance();
    for (const TKeyPress& press : presses.ReadAfter(m_nConsolePresses)) {
        // A dialog that a command opened forgot what was pressed before it closed.
        if (presses.IsTaken(press.sequence))
            continue;
        if (!m_bConsoleOpen) {
            // F11 and Escape held together open it: the one of them pressed while the other
            // is held. A key pressed while it was closed is not typed into it.
            const bool chord = (press.vk == VK_ESCAPE && press.IsHeld(VK_F11)) ||
                               (press.vk == VK_F11 && press.IsHeld(VK_ESCAPE));
            if (!chord)
                continue;
            m_bConsoleOpen = TRUE;
            // Its commands open the editors and the developer's dialogs.
            PrepareDialogs();
            // Opens with an empty line and no row chosen, but keeps the category, so the console
            // comes back on the one shown last.
            m_strConsoleText.Empty();
            m_nConsoleCursor = -1;
            // The press that completes the chord ends here. Handed to RunConsoleKey, an Escape
            // would find the line empty and close the console straight away.
            continue;
        }
        RunConsoleKey(press.vk);
        // Closing forgot the presses that came after the one that closed it.
        if (!m_bConsoleOpen)
            break;
    }
    // The keys that opened it and what was typed while it is open are the console's alone:
    // no other reader of the presses or of the keys' latches gets them, also when something
    // else than a key closes it (a loaded game).
    if (m_bConsoleOpen)
        ClearKeyLatches();
}

// Handles one press while the console is open. The cursor is -1 when no row is chosen, and it
// returns to that whenever the line is edited or the category changes, because the text then no
// longer comes from a listed row.
void CCheat::RunConsoleKey(int vk)
{
    // Escape works in two steps: the first press clears a line that holds text, the next one
    // closes the console.
    if (vk == VK_ESCAPE) {
        if (!m_strConsoleText.IsEmpty())
            m_strConsoleText.Empty();
        else
            CloseConsole();
        return;
    }

    if (vk == VK_LEFT) {
        m_wConsoleCategory = m_wConsoleCategory == 0 ? CategoryCount - 1 : m_wConsoleCategory - 1;
        m_nConsoleCursor = -1;
        return;
    }
    if (vk == VK_RIGHT) {
        // Testing with >= and not == also brings a category beyond the last one, which a loaded
        // archive can contain, back to 0.
        m_wConsoleCategory = m_wConsoleCategory >= CategoryCount - 1 ? 0 : m_wConsoleCategory + 1;
        m_nConsoleCursor = -1;
        return;
    }

    const bool up = vk == VK_UP;
    const bool down = vk == VK_DOWN;
    if (up || down) {
        // Up with no row chosen starts at the last one. Stepping past either end gives -1, a stop
        // with no row chosen, before the cursor comes round: in category 1 with its four switches,
        // Down goes 3, -1, 0 and Up goes 0, -1, 3. The line keeps the last name meanwhile.
        if (up)
            m_nConsoleCursor = m_nConsoleCursor < 0 ? CountInCategory(m_wConsoleCategory) - 1
                                                    : m_nConsoleCursor - 1;
        else
            ++m_nConsoleCursor;
        if (const TCheat* cheat = FindInCategory(m_wConsoleCategory, m_nConsoleCursor)) {
            // An X at the start of the line survives the move, so a switch can be picked for
            // turning off: X and then Down in category 1 gives XIMMOTAL.
            const bool disabling = !m_strConsoleText.IsEmpty() && m_strConsoleText.GetAt(0) == 'X';
            CString text;
            text.Format("%s%s", disabling ? "X" : "", cheat->m_strName.GetString());
            m_strConsoleText = text;
        } else if (down) {
            m_nConsoleCursor = -1;
        }
        return;
    }

    // Typing: minus, the digits and the letters type themselves. A press that does not fit
    // is dropped, not kept until a character is deleted.
    char typed = 0;
    // The virtual key codes of digits and letters equal their upper-case ASCII characters, so the
    // code can be typed as it is. That suits the upper-case names in the registry, which
    // ApplyCommand compares exactly.
    if (vk == VK_OEM_MINUS)
        typed = '-';
    else if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        typed = static_cast<char>(vk);
    if (typed != 0) {
        // With a full line the key is still used up, but without a sound and without moving the
        // cursor.
        if (m_strConsoleText.GetLength() < ConsoleTextLimit) {
            m_strConsoleText += typed;
            PlayConsoleSound("input_key.wav");
            m_nConsoleCursor = -1;
        }
        return;
    }

    // Both keys take away the last character, as the line has no caret to delete at.
    if (vk == VK_BACK || vk == VK_DELETE) {
        if (!m_strConsoleText.IsEmpty()) {
            m_strConsoleText.Delete(m_strConsoleText.GetLength() - 1);
            PlayConsoleSound("input_delete.wav");
            m_nConsoleCursor = -1;
        }
        return;
    }

    if (vk == VK_RETURN) {
        if (m_strConsoleText.IsEmpty()) {
            CloseConsole();
        } else {
            // A command that worked clears the line. A failed one leaves its text there, which the
            // two checks below rely on.
            if (ApplyCommand(m_strConsoleText)) {
                PlayConsoleSound("input_apply.wav");
                m_strConsoleText.Empty();
            }
            // A lone X always gets this far, because ApplyCommand is left with an empty name for
            // it. Only the flags are cleared below; the values stay.
            if (m_strConsoleText == "X") {
                // Everything off at once, without the side effects.
                for (TCheat& cheat : m_switches)
                    cheat.m_bEnabled = FALSE;
                PlayConsoleSound("input_cancel.wav");
                m_strConsoleText.Empty();
            }
            // Text still left here is a command that failed; it stays in the line so that it can
            // be corrected.
            if (!m_strConsoleText.IsEmpty())
                PlayConsoleSound("input_fail.wav");
        }
        m_nConsoleCursor = -1;
    }
}

// Builds the prompt line, the category name and one row per switch of that category. With the
// cursor on COCKPITVIEW at its defaults, its row reads " >x_COCKPITVIEW(100)", with o in place of
// x when it is on.
CString CCheat::BuildConsoleText() const
{
    CString text;
    text.Format("cheat>%s_\n%s", m_strConsoleText.GetString(), GetCategoryName(m_wConsoleCategory));
    int position = 0;
    for (const TCheat& cheat : m_switches) {
        if (cheat.m_nCategory != m_wConsoleCategory)
            continue;
        CString value;
        if (cheat.m_nValue != -1)
            value.Format("(%d)", cheat.m_nValue);
        text.AppendFormat("\n %s%s_%s%s", position == m_nConsoleCursor ? ">" : " ",
                          cheat.m_bEnabled ? "o" : "x", cheat.m_strName.GetString(),
                          value.GetString());
        ++position;
    }
    return text;
}

// Gives -1 for a null or unknown name. The ini methods take a negative id as "not in the
// registry", so a persisted switch must not have one.
int CCheat::FindId(const char* name) const
{
    if (!name)
        return -1;
    for (const TCheat& cheat : m_switches) {
        if (cheat.m_strName == name)
            return cheat.m_nId;
    }
    return -1;
}

// The count fits 16 bits for a loaded registry because Serialize refuses more than 0xFFFF
// switches; code that adds switches has to keep to the same limit.
WORD CCheat::GetCount() const
{
    return static_cast<WORD>(m_switches.size());
}

CString CCheat::GetNameAt(WORD index) const
{
    const TCheat* cheat = GetAt(index);
    return cheat ? cheat->m_strName : CString();
}

// Index is the position in the whole registry, not within a category; past the end it gives null.
const TCheat* CCheat::GetAt(WORD index) const
{
    return index < m_switches.size() ? &m_switches[index] : nullptr;
}

// The range check matters for the console: Serialize takes over the stored category unchecked, and
// one out of range then shows an empty heading.
const char* CCheat::GetCategoryName(int category)
{
    if (category < 0 || category >= CategoryCount)
        return "";
    return kCategoryNames[category];
}

void CCheat::ResetStageSwitches()
{
    // Each stage starts from neutral lighting and fog; the light direction and the
    // gradient colour are stage-independent and stay as they are.
    SetValue(CheatId::STAGEDIRLIGHTR, 100);
    // Set through SetValue, so a hook on any of these ids runs at each reset. The flags are not
    // touched here: a switch that was turned off stays off with its new value.
    SetValue(CheatId::STAGEDIRLIGHTG, 100);
    SetValue(CheatId::STAGEDIRLIGHTB, 100);
    SetValue(CheatId::STAGEDIFFUSER, 100);
    SetValue(CheatId::STAGEDIFFUSEG, 100);
    SetValue(CheatId::STAGEDIFFUSEB, 100);
    // The ambient values become 100, whereas a fresh registry starts them at 10.
    SetValue(CheatId::STAGEAMBIENTR, 100);
    SetValue(CheatId::STAGEAMBIENTG, 100);
    SetValue(CheatId::STAGEAMBIENTB, 100);
    SetValue(CheatId::VISIBLEFOG, -1);
    SetValue(CheatId::STAGEFOGR, 100);
    SetValue(CheatId::STAGEFOGG, 100);
    SetValue(CheatId::STAGEFOGB, 100);
    SetValue(CheatId::VISIBLEFOGMIN, 10);
    SetValue(CheatId::VISIBLEFOGMAX, 20);
    SetValue(CheatId::VISIBLEFOV, 400);
    // Only the flag is cleared, so no hook runs for this one.
    SetEnabled(CheatId::VISIBLEVERSION, FALSE);
}

// List and index are emptied together; a slot left behind would send Find to a position that is
// gone.
void CCheat::RemoveAll()
{
    m_switches.clear();
    m_indexById.clear();
}

// Duplicates are not refused. A second switch with the same id is listed and counted, but lookups
// by id keep finding the first.
void CCheat::Add(int category, int id, const char* name, BOOL enabled, int value)
{
    m_switches.emplace_back(category, id, name, enabled, value);
    IndexSwitch(m_switches.size() - 1);
}

void CCheat::LoadIniSwitch(const char* name)
{
    const int id = FindId(name);
    // A missing or empty key reads as the current value: the switch ends enabled.
    const CString text =
        ReadIniString(GetIniPath(), kIniSection, name, FormatInt(GetValue(id)));
    if (!text.IsEmpty() && text.GetAt(0) == 'X') {
        // The flag is set before the value, because SetValue runs the side effect and that may
        // read the flag. The text X30 gives off with 30, and 30 gives on with 30.
        SetEnabled(id, FALSE);
        SetValue(id, ParseInt(text.Mid(1)));
    } else {
        SetEnabled(id, TRUE);
        SetValue(id, ParseInt(text));
    }
    if (id >= 0)
        m_iniTexts[name] = GetIniText(id).GetString();
}

// The counterpart of LoadIniSwitch: 50 for a switch that is on with 50, X50 for the same one off,
// X-1 for one that is off without a number.
CString CCheat::GetIniText(int id) const
{
    CString text = FormatInt(GetValue(id));
    if (!IsEnabled(id))
        text = "X" + text;
    return text;
}

void CCheat::SaveIniSwitch(const char* name)
{
    const int id = FindId(name);
    if (id < 0)
        return;  // a loaded registry without this switch: keep what the file holds
    const std::string text = GetIniText(id).GetString();
    // A settings file that cannot be written keeps its old values, and says so.
    if (CGeneral::GetInstance()->WriteSettings(kIniSection, {{name, text}}))
        m_iniTexts[name] = text;
}

// Collects the persisted switches and writes them in one call. m_iniTexts holds what was last read
// or written per name and serves as the comparison for what has changed.
BOOL CCheat::SaveIniSwitches()
{
    // Under a damaged header the file's values were not read: they stay as they are, but
    // for a switch the player changed.
    const BOOL onlyChanged = IsIniSectionDamaged(GetIniPath(), kIniSection);
    std::vector<std::pair<std::string, std::string>> values;
    for (const char* name : kPersistedSwitches) {
        const int id = FindId(name);
        // A loaded registry without this switch: keep what the file holds.
        if (id < 0)
            continue;
        const std::string text = GetIniText(id).GetString();
        const auto kept = m_iniTexts.find(name);
        // Under a damaged header, a MUSICVOLUME remembered as 50 and still 50 is skipped, while
        // one now at 30 is written. With an intact header, unchanged values are written too.
        if (onlyChanged && kept != m_iniTexts.end() && kept->second == text)
            continue;
        values.emplace_back(name, text);
    }
    // Nothing to write counts as success, and the file is left alone.
    if (values.empty())
        return TRUE;
    if (!CGeneral::GetInstance()->WriteSettings(kIniSection, values))
        return FALSE;
    for (const auto& [name, text] : values)
        m_iniTexts[name] = text;
    return TRUE;
}

// Compares the registry with the remembered texts and writes only on a difference. The first one
// found is enough: SaveIniSwitches covers the remaining names itself, so the loop ends there.
void CCheat::SaveChangedIniSwitches()
{
    for (const char* name : kPersistedSwitches) {
        const int id = FindId(name);
        if (id < 0)
            continue;
        const auto kept = m_iniTexts.find(name);
        if (kept == m_iniTexts.end() || kept->second != GetIniText(id).GetString()) {
            SaveIniSwitches();
            return;
        }
    }
}

// Storing and loading must keep the same fields in the same order and widths, as nothing in the
// stream names them. A load returns FALSE with the registry and console state unchanged if the
// data cannot be used.
BOOL CCheat::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_bConsoleOpen);
        ar << m_wConsoleCategory;
        ar << m_nConsoleCursor;
        ar << m_strConsoleText;
        ar << m_strProfileTarget;
        ar << static_cast<uint32_t>(m_switches.size());
        for (const TCheat& cheat : m_switches) {
            ar << cheat.m_nCategory;
            ar << cheat.m_nId;
            ar << cheat.m_strName;
            ar << cheat.m_bEnabled;
            ar << cheat.m_nValue;
        }
        return !ar.IsFailed();
    }

    // Load everything aside first: a short or corrupt archive must not leave a
    // half-loaded registry behind.
    uint32_t consoleOpen = 0;
    WORD consoleCategory = 0;
    int32_t consoleCursor = -1;
    CString consoleText;
    CString profileTarget;
    ar >> consoleOpen;
    ar >> consoleCategory;
    ar >> consoleCursor;
    ar >> consoleText;
    ar >> profileTarget;
    uint32_t count = 0;
    // The count decides the size of the vector below, so it is read together with the smallest
    // size of one record, 4 + 4 + 1 + 4 + 4 = 17 bytes.
    if (!ar.ReadCount(count, kMinSavedSwitchBytes) || ar.IsFailed())
        return FALSE;
    // Positions in the registry are 16-bit; more switches than that is no registry of ours.
    if (count > 0xFFFF)
        return FALSE;

    std::vector<TCheat> switches(count);
    for (TCheat& cheat : switches) {
        ar >> cheat.m_nCategory;
        ar >> cheat.m_nId;
        ar >> cheat.m_strName;
        ar >> cheat.m_bEnabled;
        ar >> cheat.m_nValue;
    }
    // The last point at which a load can be refused; from here on the members are overwritten.
    if (ar.IsFailed())
        return FALSE;

    RemoveAll();
    m_bConsoleOpen = static_cast<BOOL>(consoleOpen);
    // A load can open the console without the F11 and Escape chord, so the dialogs are prepared
    // here as UpdateConsole does on opening.
    if (m_bConsoleOpen)
        PrepareDialogs();
    m_wConsoleCategory = consoleCategory;
    m_nConsoleCursor = consoleCursor;
    m_strConsoleText = consoleText;
    m_strProfileTarget = profileTarget;
    // Loaded values are put in place without ApplySwitch, so no side effect runs for them here.
    // m_iniTexts stays as it was, so a loaded volume that differs from the ini counts as a change
    // to save.
    m_switches = std::move(switches);
    // The stored order need not be that of the built-in table, so the index is made anew from the
    // loaded positions.
    RebuildIndex();
    return TRUE;
}
