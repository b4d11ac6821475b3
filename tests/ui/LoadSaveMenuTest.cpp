// The load and save menus over a scenario of their own: which owned "__SaveSlot" items make
// slots, their texts with the stage name and the file's date, and what choosing a slot with
// the keys (pushed through the window's real pump) asks of the frame loop, with the sounds
// the sound layer was asked to play.

#include "ui/CMenuLoadMenu.h"
#include "ui/CMenuSaveMenu.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CInput.h"
#include "engine/CInputDevices.h"
#include "engine/CSceneManager.h"
#include "engine/CSoundEffect.h"
#include "engine/CStageManager.h"
#include "engine/CStateManager.h"
#include "mission/CItemManager.h"
#include "platform/input/InputBackend.h"
#include "platform/sound/CSoundRecording.h"
#include "platform/window/CAppWindow.h"
#include "platform/window/CSdlWindow.h"
#include "platform/window/ClockForTests.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PlayedSounds.h"
#include "tests/support/PushedInputOnly.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaveBackendEnvironment.h"
#include "ui/CRingMenu.h"
#include "ui/CRingMenuItem.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// These tests write a small scenario of eleven items and several whole or damaged slot files, then
// build the real load and save menus over it. The fixture writes the files once for the suite;
// before each test it sets up the window, keyboard input, clock and sound recording afresh. A test
// picks the owned items, builds a menu, and pushes key events that reach the menu in the next
// frame. The menus answer through shared singletons: the FILELOAD, FILESAVE and SCENERENDER
// cheats, a state key, the message list and the sound recording. Because those outlive a test,
// they are put back before and after each one.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new WaveBackendEnvironment);

// The index expected of slot 04, which has neither a .sav nor a .savbin file. The damaged slots
// keep their own number instead, so the two cases can be told apart although both show the "no
// data" text.
constexpr WORD kNoSlot = 0xFFFF;

// The corner brackets round the stage name, in Shift-JIS.
const std::string kOpen = "\x81\x75";
const std::string kClose = "\x81\x76";

// 2024/03/05 07:08'09 and 2023/12/31 23:59'58 in UTC, the zone the test runs in.
constexpr time_t kSlot03Time = 1709622489;
// Two seconds before midnight on New Year's Eve, so a date built in another time zone would show
// another hour and usually another year.
constexpr time_t kSlot06Time = 1704067198;

// The rows differ on purpose: slot 03 has its own piece and scale, slot 6 has scale 2 and a
// one-digit name, and three names (the bare prefix, the lettered one and "gem") must not become
// slots. Adding or removing a row changes the item count that SetUpTestSuite checks, and the name
// must be added to or taken from kAllItems as well.
const char* const kItemDefine =
    "// group, name, piece, scale, texture, action, caption, description\r\n"
    "slots, __SaveSlot01, \"_a_box:\", 0.5, slot1.bmp, \"\", \"Slot 1\", \"First slot\"\r\n"
    "slots, __SaveSlot02, \"_a_box:\", 0.5, slot2.bmp, \"\", \"Slot 2\", \"Second slot\"\r\n"
    "slots, __SaveSlot, \"_a_box:\", 0.5, slot.bmp, \"\", \"Bare\", \"No number\"\r\n"
    "slots, __SaveSlot03, \"_a_ball:\", 1.5, slot3.bmp, \"\", \"Slot 3\", \"Third slot\"\r\n"
    "slots, __SaveSlot04, \"_a_box:\", 0.5, slot4.bmp, \"\", \"Slot 4\", \"Fourth slot\"\r\n"
    "slots, __SaveSlotA, \"_a_box:\", 0.5, slotA.bmp, \"\", \"Slot A\", \"Lettered slot\"\r\n"
    "slots, __SaveSlot05, \"_a_box:\", 0.5, slot5.bmp, \"\", \"Slot 5\", \"Fifth slot\"\r\n"
    "slots, __SaveSlot6, \"_a_box:\", 2, slot6.bmp, \"\", \"Slot 6\", \"Sixth slot\"\r\n"
    "slots, __SaveSlot07, \"_a_box:\", 0.5, slot7.bmp, \"\", \"Slot 7\", \"Seventh slot\"\r\n"
    "slots, __SaveSlot08, \"_a_box:\", 0.5, slot8.bmp, \"\", \"Slot 8\", \"Eighth slot\"\r\n"
    "ring, gem, \"_a_box:\", 0.5, grass.bmp, item_wave.txt, \"Gem\", \"A gem\"\r\n";

// Own() clears the counts of just these names, so an item missing here would stay owned from one
// test to the next.
const char* const kAllItems[] = {"__SaveSlot01", "__SaveSlot02", "__SaveSlot",  "__SaveSlot03", "__SaveSlot04",
                                 "__SaveSlotA",  "__SaveSlot05", "__SaveSlot6", "__SaveSlot07",
                                 "__SaveSlot08", "gem"};

// What a slot item on the ring holds.
struct Slot {
    // The part of the item name after "__SaveSlot", kept as written: "03" for slot 3 but "6" for
    // the item with one digit.
    std::string name;
    std::string caption;
    int count;
    std::string part;
    std::string texture;
    float scale;
    // The slot number as the ring item carries it, or kNoSlot when the slot has no file at all.
    WORD index;
    std::string description;

    // The scale is compared exactly too, which works because 0.5, 1.5 and 2 have exact binary
    // values.
    bool operator==(const Slot&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Slot. PrintToString escapes the line breaks and the Shift-JIS bytes of the description, which
// keeps a failed comparison readable.
void PrintTo(const Slot& s, std::ostream* os)
{
    *os << "{" << s.name << ", " << s.caption << ", " << s.count << ", " << s.part << ", " << s.texture << ", "
        << s.scale << ", " << s.index << ", \"" << ::testing::PrintToString(s.description) << "\"}";
}

// Copies the items out in ring order, so comparing the result with an expected list checks the
// order and the number of slots as well as their contents.
std::vector<Slot> SlotsOf(const CRingMenu& ring)
{
    std::vector<Slot> slots;
    for (int i = 0; i < ring.GetItemCount(); ++i) {
        const CRingMenuItem* item = ring.GetItem(i);
        slots.push_back({item->GetName().GetString(), item->GetCaption().GetString(), item->GetCount(),
                         item->GetPartName().GetString(), item->GetTextureName().GetString(), item->GetScale(),
                         item->GetIndex(), item->GetDescription().GetString()});
    }
    return slots;
}

// Sets both the access and the modification time, to the whole second. Call it after the last
// write to the file, since writing again would put the present time back.
void SetModified(const std::string& path, time_t when)
{
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Holds the scenario files, which are shared by the suite, and the window, input and clock, which
// are made new for each test.
class LoadSaveMenuTest : public ::testing::Test {
protected:
    // Runs once for the suite. The time zone comes first because the expected dates are in UTC,
    // then the files, then the managers that read them. The scenario folder has to be named before
    // the stage and item managers load, since their Load() calls take no path.
    static void SetUpTestSuite()
    {
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
        const std::string root = ProgramFolderEnvironment::Folder();
        s_folder = root + "/slots";
        for (const char* name : {"input_apply.wav", "input_fail.wav"})
            Touch(root + "/__common/sound/" + name, MakeWaveBytes(1, 16, 22050, 2205, 440.0, 0.5));
        Touch(s_folder + "/scenario.txt",
              "\"__scenario\", \"Slots\", \"stage1\"\r\n"
              "stage1, \"Green Hill\", \"\", \"stage1\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"\r\n"
              "stage2, \"Crystal Cave\", \"\", \"stage2\", \"\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"\r\n");
        Touch(s_folder + "/item_define.txt", kItemDefine);
        // Slot 03 is a whole saved game; slot 05 a slot file whose companion is missing and
        // whose stage is in no row; slot 02's companion is a folder, slot 01's an empty file;
        // the sixth slot's files are named with two digits, as the frame loop writes them.
        // Slot 07's companion stands without its slot file, slot 08's beside one cut short.
        Touch(s_folder + "/__SaveSlot01.sav", "<Scene>, \"stage2\"\r\n");
        // Creates the companion with no bytes in it, so that a check for mere existence would
        // wrongly accept this slot.
        Touch(s_folder + "/__SaveSlot01.savbin", "");
        Touch(s_folder + "/__SaveSlot02.sav", "<Scene>, \"stage1\"\r\n");
        ::mkdir((s_folder + "/__SaveSlot02.savbin").c_str(), 0755);
        // The scene row comes second here, so the stage name has to be found by its key and not by
        // taking the first row.
        Touch(s_folder + "/__SaveSlot03.sav", "<MissionState>, \"a\", \"1\"\r\n<Scene>, \"stage2\"\r\n");
        // The bytes are plain text, not a real saved state: the listing and the choice tested here
        // accept any companion of this kind that is not empty.
        Touch(s_folder + "/__SaveSlot03.savbin", std::string("saved game", 10));
        SetModified(s_folder + "/__SaveSlot03.sav", kSlot03Time);
        Touch(s_folder + "/__SaveSlot05.sav", "<Scene>, \"gone\"\r\n");
        // Slot 05 gets a valid date as well, so the missing date in its expected text comes from
        // the missing companion and not from the file time.
        SetModified(s_folder + "/__SaveSlot05.sav", kSlot03Time);
        Touch(s_folder + "/__SaveSlot06.sav", "<Scene>, \"stage1\"\r\n");
        Touch(s_folder + "/__SaveSlot06.savbin", std::string("saved game", 10));
        SetModified(s_folder + "/__SaveSlot06.sav", kSlot06Time);
        Touch(s_folder + "/__SaveSlot07.savbin", std::string("saved game", 10));
        // The text stops inside the quoted stage name, without closing quote or line end, while
        // the companion beside it is whole. Only the slot file can be what makes slot 08 damaged.
        Touch(s_folder + "/__SaveSlot08.sav", "<Scene>, \"sta");
        Touch(s_folder + "/__SaveSlot08.savbin", std::string("saved game", 10));

        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("slots");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        // Built before the window: it starts the model loader, which must be done first.
        CSceneManager::GetInstance()->WaitForLoaders();
        ASSERT_TRUE(CStageManager::GetInstance()->Load());
        CItemManager::GetInstance()->Load();
        // One for each row of kItemDefine. A row that failed to parse would otherwise show up
        // later as a slot that is oddly absent.
        ASSERT_EQ(CItemManager::GetInstance()->GetItemCount(), 11);
    }

    // The order matters: the clock is replaced before the window and input are created, and the
    // window exists before input is bound to its handle. The focus event needs one frame to be
    // pumped, and the flush after it drops any key state left by that frame. Sound recording
    // starts last, with an empty list.
    void SetUp() override
    {
        ResetGameSingletons();
        CSceneManager::GetInstance()->SetReservedText("");
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::SOUNDVOLUME, 100);
        cheat->SetEnabled(CheatId::SCENERENDER, TRUE);
        ResetCommands();

        SetInputBackendForTests(nullptr);
        // The callback reads m_now through the fixture pointer, so TearDown has to take it away
        // before the fixture is destroyed.
        SetClockForTests([this] { return m_now; });
        ASSERT_TRUE(m_window.Create(64, 64, FALSE)) << SDL_GetError();
        // Other tests' windows share the display: once focused, the window stays so.
        m_input = std::make_unique<PushedInputOnly>();
        ASSERT_EQ(CInput::GetInstance()->Create(m_window.GetHwnd()), 0);
        Focus();
        Frame();
        CInput::GetInstance()->Flush();

        ASSERT_TRUE(CSoundEffect::GetInstance()->Create(nullptr));
        CSoundRecording::Enable(true);
        CSoundRecording::Clear();
    }

    // Takes things down against the order of SetUp: sound, input devices, then the window they
    // were bound to. SCENERENDER is switched on again because a successful load leaves it off.
    void TearDown() override
    {
        CSoundRecording::Enable(false);
        CSoundEffect::GetInstance()->Release();
        CInputDevices::GetInstance()->RemoveAllDevices();
        m_window.Destroy();
        SetClockForTests({});
        ResetCommands();
        CCheat::GetInstance()->SetEnabled(CheatId::SCENERENDER, TRUE);
    }

    // Turns both requests off and sets their values to -1, a number no slot has, so a request left
    // by an earlier row cannot pass for a new one.
    static void ResetCommands()
    {
        CCheat* cheat = CCheat::GetInstance();
        for (int id : {CheatId::FILELOAD, CheatId::FILESAVE}) {
            cheat->SetEnabled(id, FALSE);
            cheat->SetValue(id, -1);
        }
    }

    // Only the named items are owned.
    static void Own(const std::vector<std::string>& owned)
    {
        // Counts are cleared first and set second, so the call replaces the earlier ownership and
        // does not add to it. Own({}) leaves the menus without a slot.
        CItemManager* items = CItemManager::GetInstance();
        for (const char* name : kAllItems)
            items->SetCount(name, 0);
        for (const std::string& name : owned)
            items->SetCount(name.c_str(), 1);
    }

    void Focus() { PushFocusGained(m_window.Sdl().GetWindow()); }

    // Only queues the event. The menu learns of it in the next Frame(), which pumps the queue.
    void Push(SDL_Keycode sym, SDL_Scancode scancode, bool down)
    {
        PushKey(sym, scancode, down, false, m_window.Sdl().GetWindow());
    }

    // One frame as the game runs it: the events, the input poll, then the menu's update,
    // whose answer is returned (-1 without a menu).
    int Frame(CMenuBaseMenu* menu = nullptr)
    {
        // The 16 ms step matches the 0.016 s given to Update. Since pumping and polling come
        // before the update, a key pushed just before this call acts in this very frame.
        m_now += 16;
        m_window.PumpEvents();
        CInput::GetInstance()->Poll();
        return menu ? menu->Update(0.016f) : -1;
    }

    // Builds three lines: for slot 03 they are "Third slot", the bracketed "Crystal Cave", and
    // "Last Update 2024/03/05 07:08'09".
    static std::string SlotText(const std::string& description, const std::string& stage, const std::string& title,
                                const std::string& date)
    {
        return description + "\n" + kOpen + stage + kClose + "\n" + title + " " + date;
    }

    static inline std::string s_folder;
    DWORD m_now = 10000;
    CAppWindow m_window;
    std::unique_ptr<PushedInputOnly> m_input;
};

// Builds both menus under three settings of the guide texts and compares the complete slot lists.
// No Update() is called, so the lists have to be ready when the constructor returns.
TEST_F(LoadSaveMenuTest, OwnedNumberedSlotsAreListedWithTheStageAndDateOfTheFileTheFrameLoopUses)
{
    Own({"__SaveSlot01", "__SaveSlot02", "__SaveSlot", "__SaveSlot03", "__SaveSlot04", "__SaveSlotA",
         "__SaveSlot05", "__SaveSlot6", "__SaveSlot07", "__SaveSlot08", "gem"});

    // One setting of the two guide states with the words it should produce. A state that is absent
    // and a state that is empty both have to give the built-in words.
    struct Guides {
        const char* name;
        bool set;
        const char* lastUpdate;   // the state values when set
        const char* noData;
        const char* titleShown;   // and what the texts show
        const char* noDataShown;
    };
    const Guides guides[] = {
        {"no guide states", false, "", "", "Last Update", "(No Data)"},
        {"empty guide states", true, "", "", "Last Update", "(No Data)"},
        {"guide states", true, "Saved on", "- empty -", "Saved on", "- empty -"},
    };
    for (const Guides& g : guides) {
        SCOPED_TRACE(g.name);
        CStateManager* states = CStateManager::GetInstance();
        // The state manager is shared, so the states are removed in each round; otherwise the "no
        // guide states" row would depend on what ran before it.
        states->RemoveState("LastUpdateGuide");
        states->RemoveState("NoDataGuide");
        if (g.set) {
            states->SetState("LastUpdateGuide", g.lastUpdate);
            states->SetState("NoDataGuide", g.noData);
        }
        const std::string noData = g.noDataShown;
        // Eight of the eleven owned items appear, in the order of the define file. The list is
        // built inside the loop because its texts change with the guide words.
        const std::vector<Slot> expected = {
            // A slot file whose companion is empty, a folder, or missing, restores nothing: it
            // reads as a slot without a save, but keeps its number, so choosing it says why. So
            // does a companion without its slot file, or beside a cut one (slots 07 and 08).
            {"01", "Slot 1", -1, "_a_box:", "slot1.bmp", 0.5f, 1, "First slot\n" + noData},
            {"02", "Slot 2", -1, "_a_box:", "slot2.bmp", 0.5f, 2, "Second slot\n" + noData},
            {"03", "Slot 3", -1, "_a_ball:", "slot3.bmp", 1.5f, 3,
             SlotText("Third slot", "Crystal Cave", g.titleShown, "2024/03/05 07:08'09")},
            {"04", "Slot 4", -1, "_a_box:", "slot4.bmp", 0.5f, kNoSlot, "Fourth slot\n" + noData},
            {"05", "Slot 5", -1, "_a_box:", "slot5.bmp", 0.5f, 5, "Fifth slot\n" + noData},
            {"6", "Slot 6", -1, "_a_box:", "slot6.bmp", 2.0f, 6,
             SlotText("Sixth slot", "Green Hill", g.titleShown, "2023/12/31 23:59'58")},
            {"07", "Slot 7", -1, "_a_box:", "slot7.bmp", 0.5f, 7, "Seventh slot\n" + noData},
            {"08", "Slot 8", -1, "_a_box:", "slot8.bmp", 0.5f, 8, "Eighth slot\n" + noData},
        };

        CMenuLoadMenu load;
        ASSERT_EQ(load.GetRings().GetRingCount(), 1);
        EXPECT_EQ(std::string(load.GetRings().GetRing(0)->GetName().GetString()), "Load");
        EXPECT_EQ(std::string(load.GetRings().GetWallpaper().GetString()), "menu_game.bmp");
        EXPECT_EQ(SlotsOf(*load.GetRings().GetRing(0)), expected);

        // The save menu lists the same slots on its one ring.
        CMenuSaveMenu save;
        ASSERT_EQ(save.GetRings().GetRingCount(), 1);
        EXPECT_EQ(std::string(save.GetRings().GetRing(0)->GetName().GetString()), "Save");
        EXPECT_EQ(std::string(save.GetRings().GetWallpaper().GetString()), "menu_game.bmp");
        EXPECT_EQ(SlotsOf(*save.GetRings().GetRing(0)), expected);
    }

    // Without an owned slot (only items that name none) each menu keeps its empty ring.
    Own({"__SaveSlot", "__SaveSlotA", "gem"});
    // The menus are built again because ownership has just changed. The ring count stays 1 while
    // the item count is 0, so code that asks for ring 0 still finds one.
    CMenuLoadMenu load;
    CMenuSaveMenu save;
    ASSERT_EQ(load.GetRings().GetRingCount(), 1);
    ASSERT_EQ(save.GetRings().GetRingCount(), 1);
    EXPECT_EQ(load.GetRings().GetRing(0)->GetItemCount(), 0);
    EXPECT_EQ(save.GetRings().GetRing(0)->GetItemCount(), 0);
}

// Needs no fixture, as the check looks at the name alone. "__SaveSlotA" passes here although the
// menus leave it out of their rings, so this check does not ask for a number; that filter is a
// separate step.
TEST(LoadSaveMenuSlotName, OnlyANameLongerThanThePrefixThatBeginsWithItIsASlotItem)
{
    struct Row {
        const char* name;
        int slot;
    };
    const Row rows[] = {
        {"__SaveSlot01", 1}, {"__SaveSlotA", 1}, {"__SaveSlot", 0}, {"__SaveSlo", 0},
        {"__saveslot01", 0}, {"x__SaveSlot01", 0}, {"", 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(CMenuLoadMenu::IsSaveSlotItem(row.name), row.slot) << row.name;
}

// Each row runs one whole choice: own the slot, open the menu, press and release one key, then
// compare the sounds, messages, cheats and state with the row. A refused choice answers 0 and
// leaves the menu open; an accepted or cancelled one answers 1 and closes it.
TEST_F(LoadSaveMenuTest, ChoosingASlotAsksTheFrameLoopOrRefusesWithTheFailSound)
{
    enum Kind { Load, Save };
    enum Key { Apply, Cancel };
    struct Row {
        const char* name;
        Kind kind;
        std::vector<std::string> owned;   // the one owned slot is the selected one
        const char* stateKey;             // the "[Save]" event's key; "" for none
        Key key;
        int answer;                       // of the frame the key went down
        std::vector<std::string> sounds;
        int fileLoad;                     // the value FILELOAD is enabled with; -1 when off
        int fileSave;
        bool sceneRender;
        const char* state;                // the key's state afterwards; null when absent
        std::vector<std::string> messages = {};  // the message lines the choice added
    };
    // "Save on an empty slot" expects FILESAVE 4 although slot 04 is listed with kNoSlot, so the
    // number must come from the name and not from the item's index. A save without a slot writes
    // an empty text to the key, while a cancel leaves "old" in place.
    const std::vector<Row> rows = {
        {"load a slot without data", Load, {"__SaveSlot04"}, "", Apply, 0, {"input_fail.wav"}, -1, -1, true, nullptr},
        {"load a slot without companion", Load, {"__SaveSlot05"}, "", Apply, 0, {"input_fail.wav"}, -1, -1, true,
         nullptr, {"LoadGame : damaged saved game __SaveSlot05.savbin (not loaded)"}},
        {"load a slot whose companion is a folder", Load, {"__SaveSlot02"}, "", Apply, 0, {"input_fail.wav"}, -1, -1,
         true, nullptr, {"LoadGame : damaged saved game __SaveSlot02.savbin (not loaded)"}},
        {"load a slot whose companion is empty", Load, {"__SaveSlot01"}, "", Apply, 0, {"input_fail.wav"}, -1, -1,
         true, nullptr, {"LoadGame : damaged saved game __SaveSlot01.savbin (not loaded)"}},
        {"load a companion without its slot file", Load, {"__SaveSlot07"}, "", Apply, 0, {"input_fail.wav"}, -1, -1,
         true, nullptr, {"LoadGame : damaged saved game __SaveSlot07.sav (not loaded)"}},
        {"load a companion beside a cut slot file", Load, {"__SaveSlot08"}, "", Apply, 0, {"input_fail.wav"}, -1, -1,
         true, nullptr, {"LoadGame : damaged saved game __SaveSlot08.sav (not loaded)"}},
        {"load with no slot", Load, {}, "", Apply, 0, {"input_fail.wav"}, -1, -1, true, nullptr},
        {"cancel the load menu", Load, {}, "", Cancel, 1, {}, -1, -1, true, nullptr},
        {"load slot 03", Load, {"__SaveSlot03"}, "", Apply, 1, {"input_apply.wav"}, 3, -1, false, nullptr},
        {"load the slot named 6", Load, {"__SaveSlot6"}, "", Apply, 1, {"input_apply.wav"}, 6, -1, false, nullptr},
        {"save on 03", Save, {"__SaveSlot03"}, "slot_key", Apply, 1, {"input_apply.wav"}, -1, 3, true, "03"},
        {"save on an empty slot", Save, {"__SaveSlot04"}, "", Apply, 1, {"input_apply.wav"}, -1, 4, true, nullptr},
        {"save with no slot", Save, {}, "slot_key", Apply, 0, {"input_fail.wav"}, -1, -1, true, ""},
        {"cancel the save menu", Save, {"__SaveSlot03"}, "slot_key", Cancel, 1, {}, -1, -1, true, "old"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Own(row.owned);
        ResetCommands();
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::SCENERENDER, TRUE);
        CStateManager* states = CStateManager::GetInstance();
        // The key is removed and then, for rows that name one, set to "old". That makes three
        // outcomes distinct afterwards: untouched, overwritten, and never created.
        states->RemoveState("slot_key");
        if (*row.stateKey)
            states->SetState(row.stateKey, "old");
        CSceneManager::GetInstance()->SetReservedText(row.stateKey);

        // The save menu is held through a pointer to the load menu, so both kinds pass through the
        // same steps below.
        std::unique_ptr<CMenuLoadMenu> menu;
        if (row.kind == Load)
            menu = std::make_unique<CMenuLoadMenu>();
        else
            menu = std::make_unique<CMenuSaveMenu>();
        // Two frames without a key have to leave the menu open. The sounds and messages are
        // cleared after them, so what is compared later comes from the key press alone.
        EXPECT_EQ(Frame(menu.get()), 0);
        EXPECT_EQ(Frame(menu.get()), 0);
        CSoundRecording::Clear();
        CGeneral::GetInstance()->RemoveAllMessages();

        const SDL_Keycode sym = row.key == Apply ? SDLK_RETURN : SDLK_ESCAPE;
        const SDL_Scancode code = row.key == Apply ? SDL_SCANCODE_RETURN : SDL_SCANCODE_ESCAPE;
        Push(sym, code, true);
        EXPECT_EQ(Frame(menu.get()), row.answer);
        EXPECT_EQ(menu->IsOpen() ? 1 : 0, row.answer == 0 ? 1 : 0);
        Push(sym, code, false);
        // Asking again after the release checks that one press makes one choice. A second choice
        // would also add a second entry to the sounds compared below.
        EXPECT_EQ(Frame(menu.get()), row.answer) << "a key held or let go chooses nothing more";

        EXPECT_EQ(PlayedSounds(), row.sounds);
        const CStringArray& shown = CGeneral::GetInstance()->GetMessages();
        std::vector<std::string> messages;
        for (int i = 0; i < shown.GetSize(); ++i)
            messages.emplace_back(shown[i].GetString());
        EXPECT_EQ(messages, row.messages);
        // A cheat that is off reads as -1 here, so one number in the row covers both the switch
        // and its value.
        EXPECT_EQ(cheat->IsEnabled(CheatId::FILELOAD) ? cheat->GetValue(CheatId::FILELOAD) : -1, row.fileLoad);
        EXPECT_EQ(cheat->IsEnabled(CheatId::FILESAVE) ? cheat->GetValue(CheatId::FILESAVE) : -1, row.fileSave);
        EXPECT_EQ(cheat->IsEnabled(CheatId::SCENERENDER) != FALSE, row.sceneRender);
        // A null state means that the key must not exist, which differs from "", a key that exists
        // with an empty text.
        if (row.state) {
            ASSERT_TRUE(states->HasState("slot_key"));
            EXPECT_EQ(std::string(states->GetState("slot_key").GetString()), row.state);
        } else {
            EXPECT_FALSE(states->HasState("slot_key"));
        }
        // The result stays 0 in all the rows, accepted choices included: the request travels
        // through the cheats, not through this value.
        EXPECT_EQ(menu->GetResult(), 0);
    }
}

// Runs the same turn and choice on the load menu and then on the save menu, to show that the
// choice follows the ring's selection and not the first item.
TEST_F(LoadSaveMenuTest, TheSlotTurnedToTheFrontIsTheOneChosen)
{
    // Two slots: "03" in front, then "6" once the ring has turned right. The slot's suffix is
    // what the "[Save]" key learns; its number is what the frame loop gets.
    Own({"__SaveSlot03", "__SaveSlot6"});
    CSceneManager::GetInstance()->SetReservedText("slot_key");
    CCheat* cheat = CCheat::GetInstance();
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "load");
        ResetCommands();
        std::unique_ptr<CMenuLoadMenu> menu;
        if (save)
            menu = std::make_unique<CMenuSaveMenu>();
        else
            menu = std::make_unique<CMenuLoadMenu>();
        Frame(menu.get());
        Push(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
        EXPECT_EQ(Frame(menu.get()), 0);
        Push(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
        EXPECT_EQ(Frame(menu.get()), 0);
        // Stops the test here if the turn has not finished after two frames, since the checks
        // below would then be about the wrong slot.
        ASSERT_EQ(std::string(menu->GetRings().GetSelectedName().GetString()), "6");

        Push(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
        EXPECT_EQ(Frame(menu.get()), 1);
        Push(SDLK_RETURN, SDL_SCANCODE_RETURN, false);
        // Lets the release of Enter reach the input before the next pass, so that the save menu
        // does not start with the key still down.
        Frame(menu.get());
        const int command = save ? CheatId::FILESAVE : CheatId::FILELOAD;
        EXPECT_TRUE(cheat->IsEnabled(command));
        EXPECT_EQ(cheat->GetValue(command), 6);
        // The key receives "6" as the item spells it, not the two-digit "06" of the file name.
        if (save)
            EXPECT_EQ(std::string(CStateManager::GetInstance()->GetState("slot_key").GetString()), "6");
    }
}

}  // namespace
