// The editor menus' widget layout: descriptors scaled by BUTTONSCALE with their anchors, the
// layout file's lines, the map-edit layout from "menu_mapedit.txt" or the built-in rows, the
// click queries by name and the pointer handed on from the global widget manager.

#include "editor/CMenuHighEditMapEdit.h"

#include "editor/CHighEditCaretControl.h"
#include "editor/CHighEditViewControl.h"
#include "editor/CMapEditor.h"
#include "editor/CMenuHighEdit.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"
#include "ui/CHighEdit.h"
#include "ui/CHighEditButton.h"
#include "ui/CHighEditComboList.h"
#include "ui/CHighEditComposite.h"
#include "ui/CHighEditListBox.h"
#include "ui/CHighEditManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// These tests build editor menus against a scratch scenario folder and compare the resulting
// widgets with expected names, kinds and rectangles, then press and query the widgets. The fixture
// resets folders, screen size and scale in shared singletons, so a test sets its scale or writes
// its layout file before it makes the widgets that should follow them. Layout tests go from a row
// or text line to a widget in the menu's own manager; the last test goes from the global manager
// to the menu. The environment is registered during static initialization, so gtest has it before
// a fixture asks for the program folder.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// A widget's rectangle as fractions of the screen, measured from the top left: x 0.8 with width
// 0.2 ends exactly at the right edge.
struct Rect {
    float x, y, w, h;
};

Rect RectOf(const CHighEdit* widget)
{
    return {widget->GetX(), widget->GetY(), widget->GetWidth(), widget->GetHeight()};
}

::testing::AssertionResult SameRect(const Rect& actual, const Rect& wanted)
{
    // Scaled positions are float products and differences, so exact equality would fail on
    // rounding. The tolerance is under a hundredth of a pixel on the 640-pixel screen. A NaN fails
    // every comparison and so reports a mismatch.
    constexpr float kTolerance = 1e-5f;
    if (std::fabs(actual.x - wanted.x) < kTolerance && std::fabs(actual.y - wanted.y) < kTolerance &&
        std::fabs(actual.w - wanted.w) < kTolerance && std::fabs(actual.h - wanted.h) < kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.w << ", "
                                         << actual.h << ") wanted (" << wanted.x << ", " << wanted.y << ", "
                                         << wanted.w << ", " << wanted.h << ")";
}

// Returns copies in the manager's index order, so one vector comparison checks count, order and
// identity together, and a saved list does not depend on the widgets living on.
std::vector<std::string> Names(const CHighEditManager* widgets)
{
    std::vector<std::string> names;
    for (int i = 0; i < widgets->GetCount(); ++i)
        names.emplace_back(widgets->GetAt(i)->GetName().GetString());
    return names;
}

// The scale, the screen size and the global widget manager live in singletons that outlast a test,
// so SetUp establishes them and TearDown undoes what a test may have left behind.
class MenuHighEditLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scenario = ProgramFolderEnvironment::Folder() + "/layout";
        // Layout files are looked for in the map folder, the scenario folder and the common
        // folder. A file left by another test would replace the built-in rows, so the scenario
        // tree and the common folder are both cleared first. Removing a folder that does not exist
        // is no error.
        std::filesystem::remove_all(m_scenario);
        std::filesystem::remove_all(ProgramFolderEnvironment::Folder() + "/__common");
        // Creates the scenario folder along with its map folder, so tests can write a layout file
        // at either level.
        std::filesystem::create_directories(m_scenario + "/stage");
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("layout");
        general->SetMapFolder("stage");
        general->SetModFolder("");
        // The pointer test relies on this size: client pixel 320, 240 becomes 0.5, 0.5 in widget
        // coordinates.
        general->SetScreenWidth(640);
        general->SetScreenHeight(480);
        SetScale(100, TRUE);
    }

    void TearDown() override
    {
        SetScale(100, TRUE);
        // A pointer test that stops at a failed assertion could leave a press pending in the
        // global manager. An update clears it before the next test.
        CHighEditManager::GetInstance()->Update(0.0f);
    }

    static void SetScale(int value, BOOL enabled)
    {
        CCheat::GetInstance()->StoreValue(CheatId::BUTTONSCALE, value);
        CCheat::GetInstance()->SetEnabled(CheatId::BUTTONSCALE, enabled);
    }

    // Returns a reference into the static table, so it stays valid. A missing name records a
    // failure and still returns the first row, because a fatal ASSERT cannot be used in a function
    // that returns a value.
    static const THighEditDesc& Row(const char* name)
    {
        for (const THighEditDesc& row : CMenuHighEditMapEdit::DefaultMapEditLayout) {
            if (std::string(row.name) == name)
                return row;
        }
        ADD_FAILURE() << "no built-in row " << name;
        return CMenuHighEditMapEdit::DefaultMapEditLayout[0];
    }

    std::string m_scenario;
};

// ---- descriptors ----

TEST_F(MenuHighEditLayoutTest, DescriptorsScaleTowardsTheEdgesTheyAreAnchoredTo)
{
    struct Case {
        int scale;
        BOOL enabled;  // the value counts whether or not the switch is on
        const char* row;
        Rect wanted;
    };
    // An unanchored coordinate is multiplied by the scale s; an anchored one becomes 1 - (1 - x) *
    // s, which scales the gap to the far edge. CARET_CONTROL at 50: x = 1 - 0.53 * 0.5 = 0.735 and
    // y = 1 - 0.47 * 0.5 = 0.765. At 200, x = 1 - 0.53 * 2 = -0.06: the result is not clamped to
    // the screen.
    const Case cases[] = {
        {100, TRUE, "COPY_BTN", {0.0f, 0.17f, 0.15f, 0.04f}},
        {100, TRUE, "TESTPILOT_BTN", {0.8f, 0.01f, 0.2f, 0.04f}},
        {100, TRUE, "CARET_CONTROL", {0.47f, 0.53f, 0.52f, 0.2f}},
        {50, TRUE, "COPY_BTN", {0.0f, 0.085f, 0.075f, 0.02f}},
        {50, TRUE, "TESTPILOT_BTN", {0.9f, 0.005f, 0.1f, 0.02f}},   // right edge kept
        {50, FALSE, "CARET_CONTROL", {0.735f, 0.765f, 0.26f, 0.1f}},  // both edges kept
        {50, TRUE, "QUIT_BTN", {0.0f, 0.975f, 0.1f, 0.02f}},         // bottom edge kept
        {200, TRUE, "COPY_BTN", {0.0f, 0.34f, 0.3f, 0.08f}},
        {200, FALSE, "TESTPILOT_BTN", {0.6f, 0.02f, 0.4f, 0.08f}},
        {200, TRUE, "CARET_CONTROL", {-0.06f, 0.06f, 1.04f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " at " + std::to_string(c.scale));
        // Set before the widget is made, so that its rectangle is worked out at this case's scale.
        SetScale(c.scale, c.enabled);
        CMenuHighEdit menu;
        menu.CreateWidget(Row(c.row));
        // Fatal on purpose: the next line reads index 0.
        ASSERT_EQ(menu.GetWidgets()->GetCount(), 1);
        const CHighEdit* widget = menu.GetWidgets()->GetAt(0);
        EXPECT_TRUE(SameRect(RectOf(widget), c.wanted));
        EXPECT_EQ(widget->GetName(), c.row);
    }
}

TEST_F(MenuHighEditLayoutTest, EachKindMakesItsWidgetAndAnUnknownKindNone)
{
    CMenuHighEdit menu;
    const THighEditDesc rows[] = {
        {THighEditDesc::BUTTON, "PLAIN", "Plain", 0, 0.0f, 0.0f, 0.1f, 0.1f, 0, 0},
        {THighEditDesc::BUTTON, "TOGGLE", "Toggle", 1, 0.1f, 0.0f, 0.1f, 0.1f, 0, 0},
        {THighEditDesc::LIST, "LIST", "", 1, 0.2f, 0.0f, 0.1f, 0.1f, 0, 0},
        {THighEditDesc::COMBO, "COMBO", "", 0, 0.3f, 0.0f, 0.1f, 0.1f, 0, 0},
        {THighEditDesc::CARET, "CARET", "CaretCtrl", 0, 0.4f, 0.0f, 0.1f, 0.1f, 0, 0},
        {THighEditDesc::VIEW, "VIEW", "ViewCtrl", 0, 0.5f, 0.0f, 0.1f, 0.1f, 0, 0},
        {5, "NONE", "", 0, 0.6f, 0.0f, 0.1f, 0.1f, 0, 0},
        {-1, "NONE", "", 0, 0.7f, 0.0f, 0.1f, 0.1f, 0, 0},
    };
    // The count is passed by hand and must match the array. Here it includes the two rows whose
    // kind number makes no widget.
    menu.BuildWidgets(rows, 8);
    const CHighEditManager* widgets = menu.GetWidgets();
    // The two NONE rows leave no gap in the list. This check is fatal because the lines below read
    // indices 0 to 5.
    ASSERT_EQ(Names(widgets), (std::vector<std::string>{"PLAIN", "TOGGLE", "LIST", "COMBO", "CARET", "VIEW"}));
    EXPECT_NE(dynamic_cast<const CHighEditButton*>(widgets->GetAt(0)), nullptr);
    EXPECT_EQ(widgets->GetAt(0)->IsToggle(), 0);
    EXPECT_EQ(widgets->GetAt(0)->GetText(), "Plain");
    EXPECT_NE(dynamic_cast<const CHighEditButton*>(widgets->GetAt(1)), nullptr);
    EXPECT_EQ(widgets->GetAt(1)->IsToggle(), 1);
    EXPECT_NE(dynamic_cast<const CHighEditListBox*>(widgets->GetAt(2)), nullptr);
    EXPECT_EQ(widgets->GetAt(2)->IsToggle(), 0);  // only buttons toggle
    EXPECT_NE(dynamic_cast<const CHighEditComboList*>(widgets->GetAt(3)), nullptr);
    EXPECT_NE(dynamic_cast<const CHighEditCaretControl*>(widgets->GetAt(4)), nullptr);
    EXPECT_NE(dynamic_cast<const CHighEditViewControl*>(widgets->GetAt(5)), nullptr);
    for (int i = 0; i < widgets->GetCount(); ++i)
        EXPECT_TRUE(widgets->GetAt(i)->IsEnabled() && widgets->GetAt(i)->IsVisible()) << i;

    // A rebuild replaces the widgets rather than adding to them.
    menu.BuildWidgets(rows + 1, 1);
    // Reads through the pointer taken before the rebuild, so it also relies on the menu keeping
    // the same manager while its contents are replaced.
    EXPECT_EQ(Names(widgets), (std::vector<std::string>{"TOGGLE"}));
}

// ---- the layout file ----

TEST_F(MenuHighEditLayoutTest, LayoutLinesMakeTheirWidgetsUnanchored)
{
    struct Case {
        const char* line;
        int scale;
        const char* kind;  // null: no widget
        const char* name;
        int toggle;
        Rect wanted;
    };
    // Fields are type, name, caption, toggle, x, y, width, height, split at commas or semicolons.
    // The toggle accepts "true" in either case with blanks around it, and "yes" counts as off. A
    // ninth field is ignored, while a line one number short makes no widget. An unknown type falls
    // back to a button.
    const Case cases[] = {
        {"ControlCaret, CARET_CONTROL, CaretCtrl, FALSE, 0.36, 0.79, 0.5, 0.2", 100, "caret", "CARET_CONTROL", 0,
         {0.36f, 0.79f, 0.5f, 0.2f}},
        // A file line scales towards the top left, even at the edges.
        {"ControlCaret, CARET_CONTROL, CaretCtrl, FALSE, 0.36, 0.79, 0.5, 0.2", 50, "caret", "CARET_CONTROL", 0,
         {0.18f, 0.395f, 0.25f, 0.1f}},
        {"ControlView, VIEW_CONTROL, ViewCtrl, FALSE, 0.86, 0.79, 0.13, 0.2", 100, "view", "VIEW_CONTROL", 0,
         {0.86f, 0.79f, 0.13f, 0.2f}},
        {"Button, HIDE_BTN, Hide->, TRUE, 0, 0.29, 0.15, 0.04", 100, "button", "HIDE_BTN", 1,
         {0.0f, 0.29f, 0.15f, 0.04f}},
        {"ControlButton, FOG_BTN, Fog,  true , 0.8, 0.1, 0.2, 0.04", 100, "button", "FOG_BTN", 1,
         {0.8f, 0.1f, 0.2f, 0.04f}},
        {"ControlButton, COPY_BTN, Copy, yes, 0, 0.17, 0.15, 0.04", 100, "button", "COPY_BTN", 0,
         {0.0f, 0.17f, 0.15f, 0.04f}},
        // Type names are exact: this is a button, not a caret control.
        {"controlcaret, LOWER, x, FALSE, 0.1, 0.2, 0.3, 0.4", 100, "button", "LOWER", 0, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"ControlList;LIST;Items;FALSE;0.1;0.2;0.3;0.4", 100, "list", "LIST", 0, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"ControlCombo, COMBO, c, FALSE, 0.1, 0.2, 0.3, 0.4, 0.9", 200, "combo", "COMBO", 0,
         {0.2f, 0.4f, 0.6f, 0.8f}},
        {"ControlButton, SHORT, Short, FALSE, 0.1, 0.2, 0.3", 100, nullptr, nullptr, 0, {}},
        {"", 100, nullptr, nullptr, 0, {}},
    };
    // No layout file exists here, so this menu starts with the built-in rows. The loop empties it
    // before each line, otherwise the count of one would not hold.
    CMenuHighEditMapEdit menu;
    CHighEditManager* widgets = menu.GetWidgets();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + std::string(" at ") + std::to_string(c.scale));
        widgets->RemoveAll();
        // The same menu is used at several scales, so the scale has to be in place before the line
        // is parsed.
        SetScale(c.scale, TRUE);
        menu.ParseLayoutLine(c.line);
        if (c.kind == nullptr) {
            EXPECT_EQ(widgets->GetCount(), 0);
            // Skips the checks below, which need a widget and would build a string from a null
            // kind.
            continue;
        }
        ASSERT_EQ(widgets->GetCount(), 1);
        const CHighEdit* widget = widgets->GetAt(0);
        const std::string kind = c.kind;
        // Starts false, so a kind in the table that matches none of the branches fails the check
        // rather than passing unnoticed.
        bool madeKind = false;
        if (kind == "button") {
            madeKind = dynamic_cast<const CHighEditButton*>(widget) != nullptr;
        } else if (kind == "caret") {
            madeKind = dynamic_cast<const CHighEditCaretControl*>(widget) != nullptr;
        } else if (kind == "view") {
            madeKind = dynamic_cast<const CHighEditViewControl*>(widget) != nullptr;
        } else if (kind == "list") {
            madeKind = dynamic_cast<const CHighEditListBox*>(widget) != nullptr;
        } else if (kind == "combo") {
            madeKind = dynamic_cast<const CHighEditComboList*>(widget) != nullptr;
        }
        EXPECT_TRUE(madeKind) << kind;
        EXPECT_EQ(widget->GetName(), c.name);
        EXPECT_EQ(widget->IsToggle(), c.toggle);
        EXPECT_TRUE(SameRect(RectOf(widget), c.wanted));
    }

    // A quoted caption keeps its separators.
    widgets->RemoveAll();
    SetScale(100, TRUE);
    menu.ParseLayoutLine("ControlButton, QUOTED, \"a, b; c\", FALSE, 0, 0, 0.1, 0.1");
    ASSERT_EQ(widgets->GetCount(), 1);
    // The quotes are removed and the caption stays one field. Split at its separators, it would
    // push "b" into the toggle field and "c" into x.
    EXPECT_EQ(widgets->GetAt(0)->GetText(), "a, b; c");
}

TEST_F(MenuHighEditLayoutTest, WithoutALayoutFileTheBuiltInNinetyRowsAreUsed)
{
    // SetUp removed the layout files from the three places searched, so the constructor falls back
    // to the built-in table.
    CMenuHighEditMapEdit menu;
    const CHighEditManager* widgets = menu.GetWidgets();
    ASSERT_EQ(widgets->GetCount(), 90);
    std::vector<std::string> rows;
    for (const THighEditDesc& row : CMenuHighEditMapEdit::DefaultMapEditLayout)
        rows.emplace_back(row.name);
    EXPECT_EQ(Names(widgets), rows);
    // The comparison above takes its names from the same table, so a reordered table would still
    // match itself. These fixed positions catch that.
    EXPECT_EQ(rows[0], "OBJECT_BTN");
    EXPECT_EQ(rows[32], "PATH_BTN");
    EXPECT_EQ(rows[82], "QUIT_BTN");
    EXPECT_EQ(rows[89], "INFO_BTN");
    EXPECT_NE(dynamic_cast<const CHighEditCaretControl*>(widgets->GetAt(83)), nullptr);
    EXPECT_NE(dynamic_cast<const CHighEditViewControl*>(widgets->GetAt(84)), nullptr);
    // IsToggle gives 0 or 1 here, so the sum is the number of toggle widgets.
    int toggles = 0;
    for (int i = 0; i < widgets->GetCount(); ++i)
        toggles += widgets->GetAt(i)->IsToggle();
    EXPECT_EQ(toggles, 12);  // the nine group buttons, AreaSEL, Shade and Fog
    EXPECT_TRUE(SameRect(RectOf(widgets->FindByName("MISSION_EDIT_BTN_MAP")), {0.7f, 0.82f, 0.1f, 0.04f}));
}

TEST_F(MenuHighEditLayoutTest, TheBuiltInRowsWrittenAsAFileGiveTheSameLayoutUntilScaled)
{
    const std::string fixture = ReadBytes(std::string(TARVIN_FIXTURES) + "/menu_mapedit/menu_mapedit.txt");
    for (int scale : {100, 50}) {
        SCOPED_TRACE(scale);
        SetScale(scale, TRUE);
        // On the second pass the file written by the first is still there and would be loaded
        // instead of the built-in rows. The order matters: remove, build, write, build again,
        // because a menu reads its layout when constructed.
        std::filesystem::remove(m_scenario + "/menu_mapedit.txt");
        CMenuHighEditMapEdit builtIn;
        Touch(m_scenario + "/menu_mapedit.txt", fixture);
        CMenuHighEditMapEdit fromFile;
        const CHighEditManager* a = builtIn.GetWidgets();
        const CHighEditManager* b = fromFile.GetWidgets();
        // These two checks are fatal because the loop indexes both managers and the table up to
        // 89. Matching names also ensure that index i means the same row in all three.
        ASSERT_EQ(a->GetCount(), 90);
        ASSERT_EQ(Names(b), Names(a));
        for (int i = 0; i < 90; ++i) {
            const THighEditDesc& row = CMenuHighEditMapEdit::DefaultMapEditLayout[i];
            SCOPED_TRACE(row.name);
            EXPECT_EQ(b->GetAt(i)->IsToggle(), a->GetAt(i)->IsToggle());
            EXPECT_EQ(b->GetAt(i)->GetText(), a->GetAt(i)->GetText());
            // A layout line has no anchor fields, so the two menus can differ in position only for
            // rows with an anchor, and only when the scale is not 100.
            const bool anchored = row.anchorRight || row.anchorBottom;
            if (scale == 100 || !anchored) {
                EXPECT_TRUE(SameRect(RectOf(b->GetAt(i)), RectOf(a->GetAt(i))));
            } else {
                // The file's copy of an anchored row scales towards the top left.
                EXPECT_TRUE(SameRect(RectOf(b->GetAt(i)),
                                     {row.x * 0.5f, row.y * 0.5f, row.width * 0.5f, row.height * 0.5f}));
                // At scale 50 an anchored coordinate is 1 - (1 - x) / 2 = 0.5 + x / 2, while the
                // file's copy gives x / 2. They lie half a screen apart whatever x is: for x =
                // 0.8, 0.9 against 0.4.
                EXPECT_FALSE(SameRect(RectOf(b->GetAt(i)), RectOf(a->GetAt(i))));
            }
        }
    }
}

TEST_F(MenuHighEditLayoutTest, ALayoutFileWithoutWidgetLinesGivesAnEmptyMenu)
{
    // The map folder's file comes before the scenario's.
    Touch(m_scenario + "/menu_mapedit.txt",
          ReadBytes(std::string(TARVIN_FIXTURES) + "/menu_mapedit/menu_mapedit.txt"));
    // Only comments and blank lines, one of them indented. The file exists, so it ends the search
    // even though it yields nothing.
    Touch(m_scenario + "/stage/menu_mapedit.txt", "// no widgets here\r\n\r\n   // nor here\r\n");
    CMenuHighEditMapEdit menu;
    // Zero shows that an empty result falls back neither to the scenario's file nor to the
    // built-in rows; either would give 90 widgets.
    EXPECT_EQ(menu.GetWidgets()->GetCount(), 0);

    // The program's common folder is the last place looked in.
    std::filesystem::remove(m_scenario + "/stage/menu_mapedit.txt");
    // Both nearer files have to go, since the common folder is reached only when neither exists.
    std::filesystem::remove(m_scenario + "/menu_mapedit.txt");
    Touch(ProgramFolderEnvironment::Folder() + "/__common/menu_mapedit.txt",
          "ControlButton, QUIT_BTN, Quit, FALSE, 0, 0.95, 0.2, 0.04\r\n");
    CMenuHighEditMapEdit common;
    // One name shows that a file replaces the built-in rows and does not add to them.
    EXPECT_EQ(Names(common.GetWidgets()), (std::vector<std::string>{"QUIT_BTN"}));
}

// ---- queries by name ----

TEST_F(MenuHighEditLayoutTest, IsClickedAnswersAndTakesTheLatchAsAsked)
{
    // The button's state before the query: its click latch and its down flag.
    struct Case {
        int latch, down;
        int take, needDown;
        int answer;
        int latchAfter;
    };
    // The answer is the latch if take is set, and the down flag if needDown is set, both being
    // required when both are set; with neither it is 1. The latch ends at 0 if take is set and is
    // otherwise unchanged. So {1, 0, 1, 1} answers 0, because the button is up, yet still uses up
    // the click.
    const Case cases[] = {
        // (name, 0, 0): always 1, nothing taken
        {0, 0, 0, 0, 1, 0}, {1, 1, 0, 0, 1, 1},
        // (name, 1, 0): the latch, taken
        {1, 0, 1, 0, 1, 0}, {1, 1, 1, 0, 1, 0}, {0, 1, 1, 0, 0, 0}, {0, 0, 1, 0, 0, 0},
        // (name, 1, 1): a click while still down; the latch is taken either way
        {1, 1, 1, 1, 1, 0}, {1, 0, 1, 1, 0, 0}, {0, 1, 1, 1, 0, 0}, {0, 0, 1, 1, 0, 0},
        // (name, 0, 1): down now; the latch stays
        {1, 1, 0, 1, 1, 1}, {0, 1, 0, 1, 1, 0}, {1, 0, 0, 1, 0, 1}, {0, 0, 0, 1, 0, 0},
    };
    CMenuHighEdit menu;
    const THighEditDesc row{THighEditDesc::BUTTON, "DELETE_BTN", "Delete", 0, 0.4f, 0.4f, 0.2f, 0.2f, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "latch " << c.latch << " down " << c.down << " take " << c.take
                                          << " needDown " << c.needDown);
        // Rebuilding gives each case a fresh button, with no latch or down flag carried over from
        // the previous one.
        menu.BuildWidgets(&row, 1);
        CHighEditManager* widgets = menu.GetWidgets();
        CHighEdit* button = widgets->GetAt(0);
        // Through the pointer: a press latches and holds the button down, a release lets go.
        if (c.latch || c.down) {
            // The point 0.5, 0.5 lies inside the button, which spans 0.4 to 0.6 both ways. A press
            // sets latch and down together; a release then clears only down, and TakeClicked
            // clears only the latch, which gives the remaining combinations.
            widgets->DispatchMouseMove(0.5f, 0.5f);
            widgets->DispatchLButtonDown(0.5f, 0.5f);
            if (!c.down)
                widgets->DispatchLButtonUp(0.5f, 0.5f);
            if (!c.latch)
                button->TakeClicked();
        }
        // Confirms the starting state first, so a mistake in the pointer steps is not mistaken for
        // a wrong answer from IsClicked.
        ASSERT_EQ(button->PeekClicked(), c.latch);
        ASSERT_EQ(button->IsDown(), c.down);
        EXPECT_EQ(menu.IsClicked("DELETE_BTN", c.take, c.needDown), c.answer);
        EXPECT_EQ(button->PeekClicked(), c.latchAfter);
    }
    // With both flags 0 an existing button answers 1, so this form tells whether the name exists
    // at all.
    EXPECT_EQ(menu.IsClicked("NO_SUCH_BTN", 0, 0), 0);
    EXPECT_EQ(menu.IsClicked("delete_btn", 0, 0), 0);  // names are exact
}

TEST_F(MenuHighEditLayoutTest, SetWidgetStateShowsAndEnablesByNameAndReachesAComposite)
{
    CMenuHighEdit menu;
    const THighEditDesc rows[] = {
        {THighEditDesc::BUTTON, "COPY_BTN", "Copy", 0, 0.0f, 0.0f, 0.1f, 0.1f, 0, 0},
        {THighEditDesc::LIST, "LIST", "", 0, 0.2f, 0.2f, 0.3f, 0.3f, 0, 0},
    };
    menu.BuildWidgets(rows, 2);
    CHighEdit* copy = menu.GetWidgets()->FindByName("COPY_BTN");
    // The lookup returns the base type. The cast gives null if the name is missing or the widget
    // is not a composite, which the next line turns into a fatal failure.
    auto* list = dynamic_cast<CHighEditComposite*>(menu.GetWidgets()->FindByName("LIST"));
    ASSERT_NE(list, nullptr);
    // Without children the loops below would pass without checking anything.
    ASSERT_GT(list->GetChildren()->GetCount(), 0);

    menu.SetWidgetState("COPY_BTN", 0, 0);
    EXPECT_EQ(copy->IsVisible(), 0);
    EXPECT_EQ(copy->IsEnabled(), 0);
    // Visible and enabled are set independently: the button comes back into view but stays
    // disabled.
    menu.SetWidgetState("COPY_BTN", 1, 0);
    EXPECT_EQ(copy->IsVisible(), 1);
    EXPECT_EQ(copy->IsEnabled(), 0);

    menu.SetWidgetState("LIST", 1, 0);
    EXPECT_EQ(list->IsEnabled(), 0);
    for (int i = 0; i < list->GetChildren()->GetCount(); ++i)
        EXPECT_EQ(list->GetChildren()->GetAt(i)->IsEnabled(), 0) << i;
    menu.SetWidgetState("LIST", 1, 1);
    for (int i = 0; i < list->GetChildren()->GetCount(); ++i)
        EXPECT_EQ(list->GetChildren()->GetAt(i)->IsEnabled(), 1) << i;

    // An unknown name is ignored, and the button set earlier keeps its state.
    menu.SetWidgetState("NO_SUCH_BTN", 0, 0);
    EXPECT_EQ(copy->IsVisible(), 1);
}

// ---- the pointer ----

TEST_F(MenuHighEditLayoutTest, ThePointerReachesTheMenuBeforeTheGlobalUpdateClearsIt)
{
    // The menu has its own manager, separate from the global one that receives the window's input.
    // ForwardMouse is the link between them.
    CMenuHighEdit menu;
    const THighEditDesc rows[] = {
        {THighEditDesc::BUTTON, "FOG_BTN", "Fog", 1, 0.45f, 0.45f, 0.1f, 0.1f, 0, 0},
        {THighEditDesc::BUTTON, "OTHER", "Other", 0, 0.0f, 0.0f, 0.1f, 0.1f, 0, 0},
    };
    menu.BuildWidgets(rows, 2);
    CHighEdit* fog = menu.GetWidgets()->FindByName("FOG_BTN");
    CHighEdit* other = menu.GetWidgets()->FindByName("OTHER");

    // The window's pointer, in client pixels of the 640x480 screen: the middle.
    CHighEditManager* global = CHighEditManager::GetInstance();
    // 320 / 640 and 240 / 480 both give 0.5, inside FOG_BTN (0.45 to 0.55) and outside OTHER (0 to
    // 0.1).
    global->SetMousePosition(320.0f, 240.0f);
    global->OnLButtonDown();

    // One frame: the menu first, then the global manager's update.
    menu.ForwardMouse();
    EXPECT_EQ(fog->IsHover(), 1);
    EXPECT_EQ(fog->IsDown(), 1);
    EXPECT_EQ(fog->PeekClicked(), 1);
    EXPECT_EQ(other->IsHover(), 0);
    EXPECT_EQ(other->PeekClicked(), 0);
    // Forwarding reads the pending press without consuming it. With the two steps of the frame
    // swapped, the update would clear the press before the menu saw it.
    EXPECT_EQ(global->IsLButtonDownPending(), 1);  // still pending for the global update
    global->Update(1.0f / 60);
    EXPECT_EQ(global->IsLButtonDownPending(), 0);

    // The next frame hands on no press again: the toggle stays on.
    menu.ForwardMouse();
    // FOG_BTN is a toggle, so a second press would switch it off again. Staying down shows that
    // the press arrived just once.
    EXPECT_EQ(fog->IsDown(), 1);
    // The click latched in the first frame is still there, since nothing has taken it. This call
    // takes it.
    EXPECT_EQ(menu.IsClicked("FOG_BTN", 1, 1), 1);

    // A right press and a release reach the menu too; the release ends the hold.
    global->OnLButtonUp();
    global->OnRButtonDown();
    menu.ForwardMouse();
    // IsHeld follows the mouse button, unlike the toggle's down state, which stayed on between
    // frames without a new press.
    EXPECT_EQ(fog->IsHeld(), 0);
    EXPECT_EQ(fog->IsRightHeld(), 1);
    // Clears the right press before the release is recorded, so the next forward hands on the
    // release alone.
    global->Update(1.0f / 60);
    global->OnRButtonUp();
    menu.ForwardMouse();
    EXPECT_EQ(fog->IsRightHeld(), 0);
    // Leaves no pointer event pending in the global manager, which outlives this menu.
    global->Update(1.0f / 60);
}

}  // namespace
