// The map-edit menu's built-in layout on the screen sizes a modder meets (640 x 480, the
// sample's, 800 x 600 and 1024 x 768): every button and every part of the caret and view pads
// lies on the screen and clear of every other widget, whichever groups are open (hidden
// widgets count); and the message lines have a part of the screen that no widget covers, for
// the built-in layout and for layout files of a modder's own, whichever groups are open.

#include "editor/CMenuHighEditMapEdit.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/TestFiles.h"
#include "ui/CHighEdit.h"
#include "ui/CHighEditComposite.h"
#include "ui/CHighEditManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

struct ScreenSize {
    int width, height;
};
const ScreenSize kScreens[] = {{640, 480}, {800, 600}, {1024, 768}};

// A rectangle in pixels: left and top inside, right and bottom outside.
struct Pixels {
    long left, top, right, bottom;
};

// A button, or a part of a pad, with the widget of the layout it belongs to.
struct Part {
    std::string name;
    int owner;
    float x, y, w, h;
};

std::vector<Part> Parts(const CHighEditManager* widgets)
{
    std::vector<Part> parts;
    for (int i = 0; i < widgets->GetCount(); ++i) {
        const CHighEdit* widget = widgets->GetAt(i);
        const std::string name = widget->GetName().GetString();
        if (const auto* pad = dynamic_cast<const CHighEditComposite*>(widget)) {
            // Every part, the spin fields the detail button shows included.
            for (int c = 0; c < pad->GetChildren()->GetCount(); ++c) {
                const CHighEdit* child = pad->GetChildren()->GetAt(c);
                parts.push_back({name + " " + child->GetName().GetString(), i, child->GetX(), child->GetY(),
                                 child->GetWidth(), child->GetHeight()});
            }
            continue;
        }
        parts.push_back({name, i, widget->GetX(), widget->GetY(), widget->GetWidth(), widget->GetHeight()});
    }
    return parts;
}

Pixels ToPixels(float x, float y, float w, float h, const ScreenSize& screen)
{
    return {std::lround(x * screen.width), std::lround(y * screen.height), std::lround((x + w) * screen.width),
            std::lround((y + h) * screen.height)};
}

bool Overlap(const Pixels& a, const Pixels& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class MapEditLayoutFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_scenario = ProgramFolderEnvironment::Folder() + "/fit";
        std::filesystem::remove_all(m_scenario);
        std::filesystem::remove_all(ProgramFolderEnvironment::Folder() + "/__common");
        std::filesystem::create_directories(m_scenario + "/stage");
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("fit");
        general->SetMapFolder("stage");
        general->SetModFolder("");
        CCheat::GetInstance()->StoreValue(CheatId::BUTTONSCALE, 100);
    }

    void TearDown() override
    {
        CGeneral::GetInstance()->SetScreenWidth(640);
        CGeneral::GetInstance()->SetScreenHeight(480);
    }

    static void UseScreen(const ScreenSize& screen)
    {
        CGeneral::GetInstance()->SetScreenWidth(screen.width);
        CGeneral::GetInstance()->SetScreenHeight(screen.height);
    }

    std::string m_scenario;
};

TEST_F(MapEditLayoutFitTest, EveryWidgetOfTheBuiltInLayoutLiesOnTheScreenClearOfTheOthers)
{
    for (const ScreenSize& screen : kScreens) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        UseScreen(screen);
        CMenuHighEditMapEdit menu;
        ASSERT_EQ(menu.GetWidgets()->GetCount(), CMenuHighEditMapEdit::kDefaultMapEditLayoutCount);
        const std::vector<Part> parts = Parts(menu.GetWidgets());
        std::vector<std::string> offScreen;
        std::vector<std::string> overlaps;
        for (size_t a = 0; a < parts.size(); ++a) {
            const Pixels first = ToPixels(parts[a].x, parts[a].y, parts[a].w, parts[a].h, screen);
            if (first.left < 0 || first.top < 0 || first.right > screen.width || first.bottom > screen.height)
                offScreen.push_back(parts[a].name);
            for (size_t b = a + 1; b < parts.size(); ++b) {
                // A pad's backdrop lies under its own arrows.
                if (parts[a].owner == parts[b].owner)
                    continue;
                if (Overlap(first, ToPixels(parts[b].x, parts[b].y, parts[b].w, parts[b].h, screen)))
                    overlaps.push_back(parts[a].name + " / " + parts[b].name);
            }
        }
        EXPECT_EQ(offScreen, std::vector<std::string>{});
        EXPECT_EQ(overlaps, std::vector<std::string>{});
    }
}

TEST_F(MapEditLayoutFitTest, TheMessageLinesHaveRoomThatNoWidgetCovers)
{
    const float line = CGeneral::kMessageTextHeight * (1.0f + CGeneral::kMessageLineSpacing);
    struct Case {
        const char* what;
        const char* file;  // null: the built-in layout
        float leastWidth;  // of the room found; 1: the whole screen
    };
    const Case cases[] = {
        // A "Map saved : <folder>\<stage>\stage.map" line of 40 characters at 640 x 480 is
        // about 280 pixels long.
        {"the built-in layout", nullptr, 0.45f},
        {"buttons along the top and a pad at the bottom right",
         "ControlButton, QUIT_BTN, Quit, FALSE, 0, 0, 1, 0.1\r\n"
         "ControlCaret, CARET_CONTROL, CaretCtrl, FALSE, 0.5, 0.7, 0.5, 0.3\r\n",
         0.5f},
        // Nowhere two lines of a fifth of the screen are free: the lines keep the whole screen.
        {"buttons everywhere", "ControlButton, A, A, FALSE, 0, 0, 0.5, 1\r\nControlButton, B, B, FALSE, 0.55, 0, 0.45, 1\r\n",
         1.0f},
    };
    for (const ScreenSize& screen : kScreens) {
        UseScreen(screen);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(screen.width) + " x " +
                         std::to_string(screen.height));
            std::filesystem::remove(m_scenario + "/menu_mapedit.txt");
            if (c.file != nullptr)
                Touch(m_scenario + "/menu_mapedit.txt", c.file);
            CMenuHighEditMapEdit menu;
            const CFloatRect area = menu.GetMessageArea();
            if (c.leastWidth >= 1.0f) {
                EXPECT_TRUE(area.left == 0.0f && area.top == 0.0f && area.right == 1.0f && area.bottom == 1.0f);
                continue;
            }
            EXPECT_TRUE(area.left >= 0.0f && area.top >= 0.0f && area.right <= 1.0f && area.bottom <= 1.0f)
                << area.left << " " << area.top << " " << area.right << " " << area.bottom;
            EXPECT_GE(area.right - area.left, c.leastWidth);
            EXPECT_GE(area.bottom - area.top, 2.0f * line);
            const Pixels room = ToPixels(area.left, area.top, area.right - area.left, area.bottom - area.top, screen);
            for (const Part& part : Parts(menu.GetWidgets()))
                EXPECT_FALSE(Overlap(room, ToPixels(part.x, part.y, part.w, part.h, screen))) << part.name;
        }
    }
}

// The room of the message lines in the built-in layout with no group open, each group open
// alone and every group open: the same room each time, clear of every widget shown then (and
// of the hidden ones), wide enough for a line naming a stage's file.
TEST_F(MapEditLayoutFitTest, TheMessageLinesRoomStaysClearWhicheverGroupsAreOpen)
{
    const char* const groups[] = {"OBJECT_BTN", "HIDE_BTN", "EDIT_BTN", "PATH_BTN", "MAP_BTN",
                                  "MATERIAL_BTN", "MISSION_BTN", "LIVING_BTN", "DEFINE_BTN"};
    struct Open {
        std::string what;
        std::vector<const char*> groups;
    };
    std::vector<Open> opens = {{"no group", {}}};
    for (const char* group : groups)
        opens.push_back({group, {group}});
    opens.push_back({"every group", std::vector<const char*>(std::begin(groups), std::end(groups))});

    const float line = CGeneral::kMessageTextHeight * (1.0f + CGeneral::kMessageLineSpacing);
    for (const ScreenSize& screen : kScreens) {
        UseScreen(screen);
        CMenuHighEditMapEdit menu;
        CHighEditManager* widgets = menu.GetWidgets();
        const CFloatRect closed = menu.GetMessageArea();
        for (const Open& open : opens) {
            SCOPED_TRACE(open.what + " open at " + std::to_string(screen.width) + " x " + std::to_string(screen.height));
            for (const char* group : groups)
                widgets->FindByName(group)->SetDown(0);
            for (const char* group : open.groups)
                widgets->FindByName(group)->SetDown(1);
            menu.UpdateWidgetStates();
            // The group's own buttons are shown.
            if (open.groups.size() == 1 && std::string(open.groups[0]) == "PATH_BTN") {
                EXPECT_TRUE(widgets->FindByName("PATH_EDIT_BTN")->IsVisible());
                EXPECT_TRUE(widgets->FindByName("PATH_ADD_BTN")->IsVisible());
            }

            const CFloatRect area = menu.GetMessageArea();
            EXPECT_TRUE(area.left == closed.left && area.right == closed.right && area.top == closed.top &&
                        area.bottom == closed.bottom);
            EXPECT_TRUE(area.left >= 0.0f && area.top >= 0.0f && area.right <= 1.0f && area.bottom <= 1.0f)
                << area.left << " " << area.top << " " << area.right << " " << area.bottom;
            EXPECT_GE(area.right - area.left, 0.45f);
            EXPECT_GE(area.bottom - area.top, 2.0f * line);
            const Pixels room = ToPixels(area.left, area.top, area.right - area.left, area.bottom - area.top, screen);
            std::vector<std::string> covered;
            for (const Part& part : Parts(widgets)) {
                if (Overlap(room, ToPixels(part.x, part.y, part.w, part.h, screen)))
                    covered.push_back(part.name);
            }
            EXPECT_EQ(covered, std::vector<std::string>{});
        }
    }
}

}  // namespace
