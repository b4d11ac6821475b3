// Menu lines and menu definition files: which items of item_define.txt each line puts on
// its ring, read from the fixture item list (CRLF, Shift-JIS) with counts in the state store.

#include "ui/CMenuBaseMenu.h"

#include "core/DebugUtil.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "mission/CItemManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestFiles.h"
#include "ui/CRingMenu.h"
#include "ui/CRingMenuItem.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// A ring as its title and the names of its items, in order.
using Ring = std::pair<std::string, std::vector<std::string>>;

std::vector<Ring> Rings(const CMenuBaseMenu& menu)
{
    std::vector<Ring> rings;
    const CRingMenuManager& manager = menu.GetRings();
    for (int i = 0; i < manager.GetRingCount(); ++i) {
        const CRingMenu* ring = manager.GetRing(i);
        Ring out{ring->GetName().GetString(), {}};
        for (int k = 0; k < ring->GetItemCount(); ++k)
            out.second.emplace_back(ring->GetItem(k)->GetName().GetString());
        rings.push_back(out);
    }
    return rings;
}

class MenuFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string scenario = ProgramFolderEnvironment::Folder() + "/menus";
        for (const char* name : {"item_define.txt", "menu_test.txt"})
            Touch(scenario + "/" + name, ReadBytes(std::string(TARVIN_FIXTURES) + "/menu/" + name));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("menus");
        general->SetMapFolder("stage");
        general->SetModFolder("");
        CItemManager::GetInstance()->Load();
        ASSERT_EQ(CItemManager::GetInstance()->GetItemCount(), 6);

        // Owned: two hammers and one pair of boots; the rest none.
        ResetGameSingletons();
        CStateManager* states = CStateManager::GetInstance();
        states->SetState("hammer", "2");
        states->SetState("boots", "1");
    }

    void TearDown() override { ResetGameSingletons(); }
};

TEST_F(MenuFileTest, EachMenuLineShowsTheItemsOfItsGroupThatItsFlagAllows)
{
    // This build answers a current system version, which hides the ACTIONMAP item always.
    ASSERT_TRUE(IsOsVersion6OrLater());
    struct Case {
        const char* group;
        BOOL ownedOnly;
        std::vector<std::string> items;   // none: the ring is removed again
    };
    const Case cases[] = {
        {"tool", TRUE, {"hammer", "@compass"}},            // owned, and the "@" item at 0
        {"tool", FALSE, {"hammer", "rope", "@compass"}},   // ACTIONMAP hidden even here
        {"gear", TRUE, {"boots"}},
        {"empty", TRUE, {}},                               // a group with nothing owned
        {"empty", FALSE, {"ghost"}},
        {"Tool", FALSE, {}},                               // groups compare exactly
        {"nothing", FALSE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.group) + (c.ownedOnly ? " owned" : " all"));
        CMenuBaseMenu menu;
        menu.AddMenuLine(c.group, c.ownedOnly, "Ring");
        std::vector<Ring> expected;
        if (!c.items.empty())
            expected.push_back({"Ring", c.items});
        EXPECT_EQ(Rings(menu), expected);
    }
}

TEST_F(MenuFileTest, AnItemCarriesItsDefinitionItsCountAndItsPlaceInTheItemList)
{
    CMenuBaseMenu menu;
    menu.AddMenuLine("tool", FALSE, "Tools");
    menu.AddMenuLine("gear", FALSE, "Gear");
    ASSERT_EQ(menu.GetRings().GetRingCount(), 2);

    const CRingMenuItem* hammer = menu.GetRings().GetRing(0)->GetItem(0);
    EXPECT_EQ(hammer->GetCaption(), "Hammer");
    EXPECT_EQ(hammer->GetCount(), 2);
    EXPECT_EQ(hammer->GetPartName(), "_a_box:");
    EXPECT_EQ(hammer->GetTextureName(), "hammer.bmp");
    EXPECT_EQ(hammer->GetDescription(), "Knocks %target% down");   // expanded when drawn
    EXPECT_FLOAT_EQ(hammer->GetScale(), 1.5f);
    EXPECT_EQ(hammer->GetIndex(), 0);

    // The compass comes after the rope (item 1): its index is still its place in the list.
    const CRingMenuItem* compass = menu.GetRings().GetRing(0)->GetItem(2);
    EXPECT_EQ(compass->GetName(), "@compass");
    EXPECT_EQ(compass->GetIndex(), 2);
    EXPECT_EQ(compass->GetCount(), 0);

    // Shift-JIS texts come through byte for byte.
    const CRingMenuItem* boots = menu.GetRings().GetRing(1)->GetItem(0);
    EXPECT_EQ(boots->GetCaption(), "長靴");
    EXPECT_EQ(boots->GetDescription(), "水の中も歩ける");
    EXPECT_EQ(boots->GetIndex(), 4);
    EXPECT_FLOAT_EQ(boots->GetScale(), 2.0f);

    // The selection starts at the first item of the first ring.
    EXPECT_EQ(menu.GetRings().GetSelectedName(), "hammer");
    EXPECT_EQ(menu.GetRings().GetSelectedIndex(), 0);
}

TEST_F(MenuFileTest, AMenuFileMakesOneRingPerLineOfThreeFields)
{
    CMenuBaseMenu menu;
    menu.ReadMenuFile("menu_test.txt");
    const std::vector<Ring> expected = {
        {"Tools", {"hammer", "@compass"}},               // "TRUE"
        {"Tools, all owned", {"hammer", "@compass"}},    // " true ", a quoted name with ","
        {"装備", {"boots"}},                             // "yes" shows all
        {"Everything", {"hammer", "rope", "@compass"}},  // an empty flag shows all
        // "Nobody" showed nothing; the lines of two and four fields, the comment and the
        // blank lines made nothing.
        {"Tools", {"boots"}},                            // a second ring of the same name
        // and a third "Tools" with nothing in it went again, leaving both.
    };
    EXPECT_EQ(Rings(menu), expected);
    // The lines that make nothing are named by their number in the file, comments and blank
    // lines counted; a line whose group has items, none shown, is not at fault.
    std::vector<std::string> reports;
    for (int i = 0; i < menu.GetReports().GetSize(); ++i)
        reports.emplace_back(menu.GetReports()[i].GetString());
    EXPECT_EQ(reports, (std::vector<std::string>{"Menu line not usable : menu_test.txt line 8 : 2 fields, not 3",
                                                 "Menu line not usable : menu_test.txt line 9 : 4 fields, not 3"}));
}

TEST_F(MenuFileTest, AMissingMenuFileLeavesTheMenuWithoutRings)
{
    CMenuBaseMenu menu;
    menu.ReadMenuFile("menu_none.txt");
    EXPECT_EQ(menu.GetRings().GetRingCount(), 0);
    EXPECT_EQ(menu.GetRings().GetSelectedName(), "");
    EXPECT_EQ(menu.GetRings().GetSelectedIndex(), 0xFFFF);
    EXPECT_EQ(menu.Update(0.016f), 1);
}

}  // namespace
