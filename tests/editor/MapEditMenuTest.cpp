// The map-edit menu in the running game: opened through the real game scene of a window and
// form, with a fixture stage loaded into the real object tree, and driven by SDL clicks and
// keys through the window's real pump. Which buttons are usable in each selection state, what
// the keyboard shortcuts do (and that they keep quiet while a field is typed into), the
// groups and their rebuild at another button scale, the held and clicked turn buttons, the
// selection buttons and the end of a test play.

#include "editor/CMenuHighEditMapEdit.h"

#include "app/CSceneGame.h"
#include "editor/CHighEditCaretControl.h"
#include "tests/ui/CaretControlTestScene.h"
#include "tests/world/FunctionScriptTestSupport.h"
#include "ui/CHighEditComposite.h"
#include "ui/CHighEditManager.h"
#include "world/CObjParts.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using script_test::Define;
using script_test::Place;
using script_test::ScriptStage;

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

struct Key {
    SDL_Keycode sym;
    SDL_Scancode scancode;
};
const Key kCtrl = {SDLK_LCTRL, SDL_SCANCODE_LCTRL};
const Key kShift = {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT};
const Key kAlt = {SDLK_LALT, SDL_SCANCODE_LALT};
const Key kC = {SDLK_c, SDL_SCANCODE_C};
const Key kV = {SDLK_v, SDL_SCANCODE_V};
const Key kX = {SDLK_x, SDL_SCANCODE_X};
const Key kUp = {SDLK_UP, SDL_SCANCODE_UP};
const Key kEscape = {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE};
const Key kDelete = {SDLK_DELETE, SDL_SCANCODE_DELETE};
const Key kBackspace = {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE};
const Key kReturn = {SDLK_RETURN, SDL_SCANCODE_RETURN};
const Key kF11 = {SDLK_F11, SDL_SCANCODE_F11};
const Key kTab = {SDLK_TAB, SDL_SCANCODE_TAB};
const Key kOne = {SDLK_1, SDL_SCANCODE_1};
const Key kTwo = {SDLK_2, SDL_SCANCODE_2};

// Where the objects stand: one alone at the origin, three together at x 20; the caret far
// from both selects nothing.
const CDoubleVector kAtOne(0, 0, 0);
const CDoubleVector kAtThree(20, 0, 0);
const CDoubleVector kAtNothing(50, 50, 50);

class MapEditMenuTest : public PanelSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PanelSceneTest::SetUp());
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::BUTTONSCALE, 100);
        cheat->SetEnabled(CheatId::TESTPILOT, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEMAXEMISSIVE, FALSE);
        cheat->SetEnabled(CheatId::VISIBLEFOG, FALSE);
        m_stage = std::make_unique<ScriptStage>();
        m_stage->Load({Define("box", "")}, {Place("single", "box", 0, 0, 0), Place("t1", "box", 20, 0, 0),
                                             Place("t2", "box", 20.5, 0, 0), Place("t3", "box", 20, 0.5, 0)});
        editor = CMapEditor::GetInstance();
        Select(kAtNothing, false, 0);
        ASSERT_NE(m_scene, nullptr);
        m_scene->OpenMenu(CSceneGame::kMenuMapEdit);
        menu = dynamic_cast<CMenuHighEditMapEdit*>(m_scene->GetMenu());
        ASSERT_NE(menu, nullptr);
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    }

    void TearDown() override
    {
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::TESTPILOT, FALSE);
        cheat->SetConsoleOpen(FALSE);
        // Quit closes the menu and the editor stops editing.
        if (m_scene != nullptr && m_scene->GetMenu() == menu && menu != nullptr) {
            ClickOn(Widget("QUIT_BTN"));
            EXPECT_EQ(m_scene->GetMenu(), nullptr);
        }
        EXPECT_EQ(CMapEditor::GetInstance()->editing, 0);
        cheat->SetValue(CheatId::BUTTONSCALE, 100);
        editor->areaActive = 0;
        editor->pathMode = 0;
        m_stage.reset();
        PanelSceneTest::TearDown();
    }

    // The caret cube (edge 1) at `caret`, an area selection begun there or not, and that
    // many records on the clipboard.
    void Select(const CDoubleVector& caret, bool area, int records)
    {
        editor->caretPosition = caret;
        editor->caretSize = 1.0;
        editor->areaActive = 0;
        editor->ClearClipboard();
        if (area) {
            editor->BeginAreaSelect();
            editor->areaActive = 1;
        }
        for (int i = 0; i < records; ++i) {
            CCaretParts record;
            record.defineName = "box";
            record.offset = CDoubleVector(i, 0, 0);
            editor->AddToClipboard(record);
        }
    }

    CHighEdit* Widget(const char* name) const { return menu->GetWidgets()->FindByName(name); }
    CHighEdit* CaretChild(const char* name) const
    {
        auto* caret = dynamic_cast<CHighEditComposite*>(Widget("CARET_CONTROL"));
        return caret != nullptr ? caret->FindChild(name) : nullptr;
    }
    CHighEdit* CaretSpinEdit(const char* spin) const
    {
        auto* composite = dynamic_cast<CHighEditComposite*>(CaretChild(spin));
        return composite != nullptr ? composite->FindChild("Edit") : nullptr;
    }

    // The keys go down together in one frame and up in the next.
    void Chord(std::initializer_list<Key> keys)
    {
        for (const Key& key : keys)
            PushKey(key.sym, key.scancode, true);
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        for (const Key& key : keys)
            PushKey(key.sym, key.scancode, false);
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    }

    static int ObjectCount()
    {
        std::vector<CObjParts*> all;
        CCompositeField::GetInstance()->CollectAllObjects(all);
        return static_cast<int>(all.size());
    }

    CMapEditor* editor = nullptr;
    CMenuHighEditMapEdit* menu = nullptr;
    std::unique_ptr<ScriptStage> m_stage;
};

TEST_F(MapEditMenuTest, ButtonsAreUsableExactlyInTheSelectionStatesTheirOperationAllows)
{
    const char* const names[] = {"COPY_BTN",          "CUT_BTN",      "PASTE_BTN",        "DELETE_BTN",
                                 "AREA_SELECT_BTN",   "TESTPILOT_BTN", "QUIT_BTN",        "EDIT_ROTATE_L_BTN",
                                 "EDIT_ROTATE_R_BTN", "HIDE_ON_BTN",  "EDIT_OBJECTZ_BTN", "PATH_X_INC_BTN"};
    constexpr int kCount = sizeof(names) / sizeof(names[0]);
    struct Row {
        const char* what;
        CDoubleVector caret;
        bool area;
        int records;
        int enabled[kCount];
        int turns;   // every visible-rotation button
        int escape;  // operation 6, the Escape shortcut
    };
    const Row rows[] = {
        //                                          copy cut paste del area test quit rotL rotR hide objz path
        {"nothing", kAtNothing, false, 0, {0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1}, 0, 0},
        {"one object in the box", kAtOne, false, 0, {1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1}, 0, 0},
        {"three objects in the box", kAtThree, false, 0, {1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1}, 0, 0},
        {"the clipboard filled", kAtOne, false, 2, {0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 1}, 1, 1},
        {"an area selection with an empty box", kAtNothing, true, 0, {0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1}, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Select(row.caret, row.area, row.records);
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        for (int i = 0; i < kCount; ++i) {
            const CHighEdit* widget = Widget(names[i]);
            ASSERT_NE(widget, nullptr) << names[i];
            EXPECT_EQ(widget->IsEnabled(), row.enabled[i]) << names[i];
        }
        for (const char* axis : {"X", "Y", "Z"}) {
            for (const char* turn : {"L", "R", "N", "45R", "5R"}) {
                const std::string name = std::string("EDIT_VISIBLEROTATE_") + axis + "_" + turn + "_BTN";
                EXPECT_EQ(Widget(name.c_str())->IsEnabled(), row.turns) << name;
            }
        }
        EXPECT_EQ(menu->IsOperationAllowed(CMenuHighEditMapEdit::OP_CLEAR_SELECTION), row.escape);
        // The frame of the refresh leaves the state as it found it.
        EXPECT_EQ(static_cast<int>(editor->clipboard.size()), row.records);
        EXPECT_EQ(editor->areaActive, row.area ? 1 : 0);
    }
    // Numbers without a row are never allowed.
    EXPECT_EQ(menu->IsOperationAllowed(7), 0);
    EXPECT_EQ(menu->IsOperationAllowed(0), 0);
}

TEST_F(MapEditMenuTest, ShortcutsNeedTheirExactModifiersAndTheirOperationAllowed)
{
    struct Row {
        const char* what;
        CDoubleVector caret;
        bool area;
        int records;
        std::initializer_list<Key> keys;
        int clipboard;  // records after
        int areaAfter;
        int objects;    // in the tree after (five before)
    };
    const Row rows[] = {
        {"Ctrl+C copies and keeps the area selection", kAtOne, true, 0, {kCtrl, kC}, 1, 1, 5},
        {"Ctrl+C and Ctrl+V in one frame copy, then paste", kAtOne, false, 0, {kCtrl, kC, kV}, 1, 0, 6},
        {"Ctrl+Shift+C does nothing", kAtOne, false, 0, {kCtrl, kShift, kC}, 0, 0, 5},
        {"Ctrl+V with an empty clipboard does nothing", kAtOne, false, 0, {kCtrl, kV}, 0, 0, 5},
        {"Ctrl+X cuts", kAtThree, false, 0, {kCtrl, kX}, 3, 0, 2},
        {"Delete deletes the objects in the box", kAtThree, false, 0, {kDelete}, 0, 0, 2},
        {"Delete with a filled clipboard does nothing", kAtOne, false, 1, {kDelete}, 1, 0, 5},
        {"Alt+Up begins an area selection", kAtNothing, false, 0, {kAlt, kUp}, 0, 1, 5},
        {"Alt+Up with a filled clipboard does nothing", kAtNothing, false, 1, {kAlt, kUp}, 1, 0, 5},
        {"Escape empties the clipboard", kAtNothing, false, 2, {kEscape}, 0, 0, 5},
        {"Escape ends an area selection", kAtNothing, true, 0, {kEscape}, 0, 0, 5},
        {"Escape with nothing selected does nothing", kAtOne, false, 0, {kEscape}, 0, 0, 5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        m_stage->Load({Define("box", "")}, {Place("single", "box", 0, 0, 0), Place("t1", "box", 20, 0, 0),
                                             Place("t2", "box", 20.5, 0, 0), Place("t3", "box", 20, 0.5, 0),
                                             Place("far", "box", 100, 0, 0)});
        ASSERT_EQ(ObjectCount(), 5);
        Select(row.caret, row.area, row.records);
        ASSERT_NO_FATAL_FAILURE(Chord(row.keys));
        EXPECT_EQ(static_cast<int>(editor->clipboard.size()), row.clipboard);
        EXPECT_EQ(editor->areaActive, row.areaAfter);
        EXPECT_EQ(ObjectCount(), row.objects);
    }
    ASSERT_EQ(m_scene->GetMenu(), menu);
}

TEST_F(MapEditMenuTest, ShortcutsTakeEveryPressInItsOrderAndNoKeyTypedInTheConsole)
{
    const Key kS = {SDLK_s, SDL_SCANCODE_S};
    auto down = [](const Key& key) { PushKey(key.sym, key.scancode, true); };
    auto up = [](const Key& key) { PushKey(key.sym, key.scancode, false); };
    auto tap = [&](const Key& key) {
        down(key);
        up(key);
    };
    std::vector<std::string> saves;
    CGeneral::SetMessageHook([&saves](const char* text) {
        if (std::string(text).rfind("Map saved", 0) == 0)
            saves.push_back(text);
    });
    const std::string map = ProgramFolderEnvironment::Folder() + "/tapped.map";
    std::filesystem::remove(map);
    CSceneManager::GetInstance()->SetMapFile(map.c_str());

    // Ctrl held over several frames, S pressed and released between two of them: saved, once.
    down(kCtrl);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    tap(kS);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    up(kCtrl);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_TRUE(std::filesystem::exists(map));
    EXPECT_EQ(saves.size(), 1u);
    // Ctrl and S both tapped between two frames.
    std::filesystem::remove(map);
    down(kCtrl);
    tap(kS);
    up(kCtrl);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_TRUE(std::filesystem::exists(map));
    EXPECT_EQ(saves.size(), 2u);

    // Taps in one frame act in their order: Ctrl+C then Ctrl+V copies, then pastes; Ctrl+V
    // then Ctrl+C pastes nothing (the clipboard is still empty) and copies.
    struct Row {
        const char* what;
        Key first;
        Key second;
        int clipboard;
        int objects;
    };
    for (const Row& row : {Row{"copy, paste", kC, kV, 1, 5}, Row{"paste, copy", kV, kC, 1, 4}}) {
        SCOPED_TRACE(row.what);
        m_stage->Load({Define("box", "")}, {Place("single", "box", 0, 0, 0), Place("t1", "box", 20, 0, 0),
                                             Place("t2", "box", 20.5, 0, 0), Place("t3", "box", 20, 0.5, 0)});
        Select(kAtOne, false, 0);
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        down(kCtrl);
        tap(row.first);
        tap(row.second);
        up(kCtrl);
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        ASSERT_NO_FATAL_FAILURE(RunFrame());
        EXPECT_EQ(static_cast<int>(editor->clipboard.size()), row.clipboard);
        EXPECT_EQ(ObjectCount(), row.objects);
    }

    // Nothing typed in the console acts in the editor once it is closed: not C and V (the
    // panels' keys), not Ctrl+S, not the Escapes that emptied its line and closed it (Escape
    // empties the clipboard in the editor).
    Select(kAtOne, false, 1);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    ASSERT_FALSE(Widget("CARET_CONTROL")->IsActive());
    ASSERT_FALSE(Widget("VIEW_CONTROL")->IsActive());
    std::filesystem::remove(map);
    CCheat* cheat = CCheat::GetInstance();
    down(kF11);
    tap(kEscape);
    up(kF11);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    ASSERT_TRUE(cheat->IsConsoleOpen());
    tap(kC);
    tap(kV);
    down(kCtrl);
    tap(kS);
    up(kCtrl);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_EQ(std::string(cheat->GetConsoleText().GetString()), "CVS");
    tap(kEscape);
    down(kF11);
    tap(kEscape);
    up(kF11);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_FALSE(cheat->IsConsoleOpen());
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_FALSE(cheat->IsConsoleOpen());
    EXPECT_FALSE(Widget("CARET_CONTROL")->IsActive());
    EXPECT_FALSE(Widget("VIEW_CONTROL")->IsActive());
    EXPECT_EQ(editor->clipboard.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(map));
    EXPECT_EQ(saves.size(), 2u);
    // The editor's keys work again.
    tap(kC);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_TRUE(Widget("CARET_CONTROL")->IsActive());
    CGeneral::SetMessageHook(nullptr);
    CSceneManager::GetInstance()->SetMapFile("");
}

TEST_F(MapEditMenuTest, AFieldBeingTypedIntoKeepsItsLettersDeleteAndEscape)
{
    // The caret on the lone object, the caret panel's fields shown, the x field selected.
    Select(kAtOne, false, 0);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    ASSERT_NO_FATAL_FAILURE(ClickOn(CaretChild("DetailButton")));
    CHighEdit* field = CaretSpinEdit("PosXSpin");
    ASSERT_NE(field, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickOn(field));
    ASSERT_TRUE(field->GetActiveFlag());
    EXPECT_EQ(menu->IsTypingIntoField(), 1);
    auto text = [&] { return std::string(field->GetText().GetString()); };
    for (int i = 0; i < 10 && !text().empty(); ++i)
        ASSERT_NO_FATAL_FAILURE(Chord({kBackspace}));
    ASSERT_EQ(text(), "");
    ASSERT_NO_FATAL_FAILURE(Chord({kOne}));

    // C and V are letters of the field, not the keys that hand the keyboard to the panels.
    ASSERT_NO_FATAL_FAILURE(Chord({kC}));
    ASSERT_NO_FATAL_FAILURE(Chord({kV}));
    EXPECT_EQ(text(), "1CV");
    EXPECT_TRUE(field->GetActiveFlag());
    // Delete takes a character off; the object under the caret stays.
    ASSERT_NO_FATAL_FAILURE(Chord({kDelete}));
    EXPECT_EQ(text(), "1C");
    EXPECT_EQ(ObjectCount(), 4);
    // Escape leaves the clipboard alone.
    Select(kAtOne, false, 1);
    ASSERT_NO_FATAL_FAILURE(Chord({kEscape}));
    EXPECT_EQ(editor->clipboard.size(), 1u);
    EXPECT_TRUE(field->GetActiveFlag());

    ASSERT_NO_FATAL_FAILURE(Chord({kBackspace}));
    ASSERT_NO_FATAL_FAILURE(Chord({kTwo}));
    EXPECT_EQ(text(), "12");
    ASSERT_NO_FATAL_FAILURE(Chord({kReturn}));
    EXPECT_FALSE(field->GetActiveFlag());
    EXPECT_EQ(menu->IsTypingIntoField(), 0);
    EXPECT_DOUBLE_EQ(editor->caretPosition.x, 12.0);

    // With the field done, the shortcuts are back.
    ASSERT_NO_FATAL_FAILURE(Chord({kEscape}));
    EXPECT_TRUE(editor->clipboard.empty());
    ASSERT_NO_FATAL_FAILURE(Chord({kC}));
    EXPECT_TRUE(Widget("CARET_CONTROL")->IsActive());
    EXPECT_FALSE(Widget("VIEW_CONTROL")->IsActive());
    ASSERT_NO_FATAL_FAILURE(Chord({kV}));
    EXPECT_TRUE(Widget("VIEW_CONTROL")->IsActive());
    EXPECT_FALSE(Widget("CARET_CONTROL")->IsActive());

    // Tab still moves the keyboard on from a field being typed into.
    ASSERT_NO_FATAL_FAILURE(ClickOn(field));
    ASSERT_TRUE(field->GetActiveFlag());
    ASSERT_NO_FATAL_FAILURE(Chord({kTab}));
    EXPECT_FALSE(field->GetActiveFlag());
    EXPECT_EQ(menu->IsTypingIntoField(), 0);
}

TEST_F(MapEditMenuTest, GroupsUnfoldTheirButtonsAndAnotherButtonScaleBuildsEverythingAnew)
{
    const char* const edit[] = {"EDIT_ROTATE_L_BTN", "EDIT_VISIBLEROTATE_Z_5R_BTN", "EDIT_OBJECTZ_BTN"};
    const char* const path[] = {"PATH_EDIT_BTN", "PATH_NEXT_BTN", "PATH_HZ_INC_BTN", "PATH_X_BTN"};
    auto visible = [&](const char* name) { return Widget(name)->IsVisible(); };
    for (const char* name : edit)
        EXPECT_FALSE(visible(name)) << name;
    for (const char* name : path)
        EXPECT_FALSE(visible(name)) << name;
    EXPECT_FALSE(visible("MAP_NEW_BTN"));
    EXPECT_EQ(editor->pathMode, 0);

    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("EDIT_BTN")));
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("PATH_BTN")));
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("MAP_BTN")));
    for (const char* name : edit)
        EXPECT_TRUE(visible(name)) << name;
    for (const char* name : path)
        EXPECT_TRUE(visible(name)) << name;
    EXPECT_TRUE(visible("MAP_NEW_BTN"));
    EXPECT_TRUE(Widget("MAP_NEW_BTN")->IsEnabled());
    EXPECT_EQ(editor->pathMode, 1);
    EXPECT_FALSE(visible("HIDE_ON_BTN"));

    // A closed group folds again.
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("MAP_BTN")));
    EXPECT_FALSE(visible("MAP_NEW_BTN"));

    // Another scale: every widget is made again at the next frame, the groups closed.
    const float quitHeight = Widget("QUIT_BTN")->GetHeight();
    CCheat::GetInstance()->SetValue(CheatId::BUTTONSCALE, 150);
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_FLOAT_EQ(menu->layoutScale, 1.5f);
    EXPECT_NEAR(Widget("QUIT_BTN")->GetHeight(), quitHeight * 1.5f, 1e-5);
    EXPECT_FALSE(Widget("EDIT_BTN")->IsDown());
    EXPECT_FALSE(Widget("PATH_BTN")->IsDown());
    for (const char* name : edit)
        EXPECT_FALSE(visible(name)) << name;
    for (const char* name : path)
        EXPECT_FALSE(visible(name)) << name;
    EXPECT_EQ(editor->pathMode, 0);
    EXPECT_EQ(menu->GetWidgets()->GetCount(), CMenuHighEditMapEdit::kDefaultMapEditLayoutCount);
}

TEST_F(MapEditMenuTest, TurnButtonsTurnTheClipboardWhileHeldOrOncePerClick)
{
    Select(kAtNothing, false, 1);
    editor->clipboard[0].turnY = 120.0f;
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("EDIT_BTN")));

    // Held for 30 frames: a quarter turn, wrapped into -180..180.
    ASSERT_NO_FATAL_FAILURE(Press(Widget("EDIT_VISIBLEROTATE_Y_R_BTN")));
    for (int frame = 1; frame < 30; ++frame)
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    ASSERT_NO_FATAL_FAILURE(Release());
    ASSERT_NO_FATAL_FAILURE(RunFrame());
    EXPECT_NEAR(editor->clipboard[0].turnY, -150.0f, 1e-3);
    EXPECT_FLOAT_EQ(editor->clipboard[0].turnX, 0.0f);
    EXPECT_FLOAT_EQ(editor->clipboard[0].turnZ, 0.0f);

    // A click is one step, however long the frames around it.
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("EDIT_VISIBLEROTATE_Y_45R_BTN")));
    EXPECT_NEAR(editor->clipboard[0].turnY, -105.0f, 1e-3);
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("EDIT_VISIBLEROTATE_X_5R_BTN")));
    EXPECT_NEAR(editor->clipboard[0].turnX, 5.0f, 1e-3);
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("EDIT_VISIBLEROTATE_Y_N_BTN")));
    EXPECT_FLOAT_EQ(editor->clipboard[0].turnY, 0.0f);
    EXPECT_NEAR(editor->clipboard[0].turnX, 5.0f, 1e-3);

    // A quarter turn moves the record's offset about the caret.
    editor->clipboard[0].offset = CDoubleVector(2, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("EDIT_ROTATE_R_BTN")));
    EXPECT_FALSE(VectorNear(editor->clipboard[0].offset, CDoubleVector(2, 0, 0)));
    EXPECT_FLOAT_EQ(editor->clipboard[0].postureY, 90.0f);
}

TEST_F(MapEditMenuTest, SelectionButtonsCopyAndPasteAndShowTheirState)
{
    CObjParts* single = CCompositeField::GetInstance()->FindObject("single");
    ASSERT_NE(single, nullptr);
    Select(kAtOne, false, 0);
    ASSERT_NO_FATAL_FAILURE(RunFrame());

    // AreaSEL on, Copy: the object is on the clipboard and the selection is over.
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("AREA_SELECT_BTN")));
    EXPECT_EQ(editor->areaActive, 1);
    EXPECT_TRUE(Widget("AREA_SELECT_BTN")->IsDown());
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("COPY_BTN")));
    ASSERT_EQ(editor->clipboard.size(), 1u);
    EXPECT_EQ(editor->areaActive, 0);
    EXPECT_FALSE(Widget("AREA_SELECT_BTN")->IsDown());
    EXPECT_FALSE(Widget("AREA_SELECT_BTN")->IsEnabled());

    // The caret moves on and Paste places a copy there; the clipboard stays for more.
    editor->caretPosition = CDoubleVector(6, 0, 0);
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("PASTE_BTN")));
    EXPECT_EQ(ObjectCount(), 5);
    EXPECT_EQ(editor->clipboard.size(), 1u);
    std::vector<CObjParts*> all;
    CCompositeField::GetInstance()->CollectAllObjects(all);
    EXPECT_EQ(std::count_if(all.begin(), all.end(),
                            [](const CObjParts* o) { return VectorNear(o->GetPosition(), CDoubleVector(6, 0, 0)); }),
              1);
    EXPECT_TRUE(VectorNear(single->GetPosition(), kAtOne));

    // ClearSEL empties the clipboard; AreaSEL clicked twice ends its own selection.
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("CARET_INIT_BTN")));
    EXPECT_TRUE(editor->clipboard.empty());
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("AREA_SELECT_BTN")));
    EXPECT_EQ(editor->areaActive, 1);
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("AREA_SELECT_BTN")));
    EXPECT_EQ(editor->areaActive, 0);
    EXPECT_FALSE(Widget("AREA_SELECT_BTN")->IsDown());
    // A selection ended elsewhere (Escape) shows on the button too.
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("AREA_SELECT_BTN")));
    ASSERT_NO_FATAL_FAILURE(Chord({kEscape}));
    EXPECT_EQ(editor->areaActive, 0);
    EXPECT_FALSE(Widget("AREA_SELECT_BTN")->IsDown());

    // Shade and fog: the buttons switch the drawing and show it.
    CCheat* cheat = CCheat::GetInstance();
    EXPECT_TRUE(Widget("SHADE_BTN")->IsDown());
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("SHADE_BTN")));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::VISIBLEMAXEMISSIVE));
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEMAXEMISSIVE), 100);
    EXPECT_FALSE(Widget("SHADE_BTN")->IsDown());
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("SHADE_BTN")));
    EXPECT_FALSE(cheat->IsEnabled(CheatId::VISIBLEMAXEMISSIVE));
    EXPECT_EQ(cheat->GetValue(CheatId::VISIBLEMAXEMISSIVE), 0);
    EXPECT_TRUE(Widget("SHADE_BTN")->IsDown());
    EXPECT_FALSE(Widget("FOG_BTN")->IsDown());
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("FOG_BTN")));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::VISIBLEFOG));
    EXPECT_TRUE(Widget("FOG_BTN")->IsDown());
    ASSERT_NO_FATAL_FAILURE(ClickOn(Widget("FOG_BTN")));
    EXPECT_FALSE(cheat->IsEnabled(CheatId::VISIBLEFOG));
}

// Whether a widget, or for a composite any widget inside it, holds a click.
bool HoldsClick(const CHighEdit* widget)
{
    if (const auto* composite = dynamic_cast<const CHighEditComposite*>(widget)) {
        const CHighEditManager* children = composite->GetChildren();
        for (int i = 0; i < children->GetCount(); ++i) {
            if (HoldsClick(children->GetAt(i)))
                return true;
        }
        return false;
    }
    return widget->PeekClicked() != 0;
}

void TakeClicks(CHighEdit* widget)
{
    widget->TakeClicked();
    if (auto* composite = dynamic_cast<CHighEditComposite*>(widget)) {
        CHighEditManager* children = composite->GetChildren();
        for (int i = 0; i < children->GetCount(); ++i)
            TakeClicks(children->GetAt(i));
    }
}

// The built-in layout at 640 x 480 with every group open and the caret panel's spin fields
// shown: a click in the middle of a button lands on that button alone, neither on another
// button nor on a part of the caret or view pad (MapEditLayoutFitTest: none of them overlap).
TEST_F(MapEditMenuTest, EveryButtonOfTheBuiltInLayoutTakesAClickWhereItIsDrawn)
{
    CHighEditManager* widgets = menu->GetWidgets();
    ASSERT_EQ(widgets->GetCount(), CMenuHighEditMapEdit::kDefaultMapEditLayoutCount);
    auto* caret = dynamic_cast<CHighEditCaretControl*>(Widget("CARET_CONTROL"));
    ASSERT_NE(caret, nullptr);
    for (int i = 0; i < widgets->GetCount(); ++i) {
        widgets->GetAt(i)->SetVisible(1);
        widgets->GetAt(i)->SetEnabled(1);
    }
    caret->FindChild("DetailButton")->SetDown(1);
    caret->UpdateDetailVisibility();
    ASSERT_TRUE(caret->FindChild("PosYSpin")->IsVisible());

    // The pads' parts would act at once (the caret steps, the view turns): only the buttons
    // are clicked, and their clicks are taken before any frame runs a command.
    const CDoubleVector caretBefore = editor->caretPosition;
    int buttons = 0;
    for (int owner = 0; owner < widgets->GetCount(); ++owner) {
        const CHighEdit* button = widgets->GetAt(owner);
        if (dynamic_cast<const CHighEditComposite*>(button) != nullptr)
            continue;
        ++buttons;
        SCOPED_TRACE(button->GetName().GetString());
        const float px = button->GetX() + button->GetWidth() * 0.5f;
        const float py = button->GetY() + button->GetHeight() * 0.5f;
        widgets->DispatchMouseMove(px, py);
        widgets->DispatchLButtonDown(px, py);
        widgets->DispatchLButtonUp(px, py);
        for (int i = 0; i < widgets->GetCount(); ++i) {
            CHighEdit* widget = widgets->GetAt(i);
            EXPECT_EQ(HoldsClick(widget), i == owner) << widget->GetName().GetString();
            TakeClicks(widget);
        }
    }
    EXPECT_EQ(buttons, CMenuHighEditMapEdit::kDefaultMapEditLayoutCount - 2);
    EXPECT_TRUE(VectorNear(editor->caretPosition, caretBefore)) << "a click went to the caret pad";
    EXPECT_TRUE(caret->FindChild("DetailButton")->IsDown());
}

TEST_F(MapEditMenuTest, EscapeEndsATestPlayAndGivesTheEditorItsCameraAndTheObjectsTheirPlaces)
{
    CObjParts* single = CCompositeField::GetInstance()->FindObject("single");
    ASSERT_NE(single, nullptr);
    editor->caretPosition = CDoubleVector(7, 1, -3);
    CCheat* cheat = CCheat::GetInstance();
    // What a test play leaves: the switch on, the camera with the game, an object moved.
    cheat->SetEnabled(CheatId::TESTPILOT, TRUE);
    cheat->SetEnabled(CheatId::MANUALCAMERA, FALSE);
    single->SetCurrentPosition(CDoubleVector(3, 3, 3));
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_NO_FATAL_FAILURE(RunFrame());
    ASSERT_EQ(m_scene->GetMenu(), menu);
    EXPECT_TRUE(cheat->IsEnabled(CheatId::TESTPILOT));

    // Escape with F11 held is the console's, not the end of the test play.
    ASSERT_NO_FATAL_FAILURE(Chord({kF11, kEscape}));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::TESTPILOT));
    cheat->SetConsoleOpen(FALSE);

    ASSERT_NO_FATAL_FAILURE(Chord({kEscape}));
    EXPECT_FALSE(cheat->IsEnabled(CheatId::TESTPILOT));
    EXPECT_TRUE(cheat->IsEnabled(CheatId::MANUALCAMERA));
    EXPECT_TRUE(VectorNear(CCamera::GetInstance()->GetLookAt(), CDoubleVector(7, 1, -3)));
    EXPECT_TRUE(VectorNear(CCompositeField::GetInstance()->FindObject("single")->GetPosition(), kAtOne));
    ASSERT_EQ(m_scene->GetMenu(), menu);
    // Editing again: the shortcuts work.
    Select(kAtOne, false, 0);
    ASSERT_NO_FATAL_FAILURE(Chord({kCtrl, kC}));
    EXPECT_EQ(editor->clipboard.size(), 1u);
}

}  // namespace
