// The collision volume's part of an object-definition record: the keywords read by Parse,
// the text written by ToString, and the shape chosen by the type name.

#include "core/DataLine.h"
#include "world/CCollisionBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Cuts a record at its commas into the token list that Parse walks by index. The text from
// ToString goes through the same cut, so a hand-written record and a re-read one reach Parse
// alike.
CStringArray Tokens(const char* record)
{
    CStringArray tokens;
    SplitFields(record, tokens, ",", TRUE);
    return tokens;
}

// Gives one character per switch in index order, so a failed comparison shows at once which switch
// differs: "111000100" has switches 0, 1, 2 and 6 on.
std::string Switches(const CCollision& volume)
{
    std::string text;
    for (int which = 0; which < CCollision::kSwitchCount; ++which) {
        text += volume.GetSwitch(which) ? '1' : '0';
    }
    return text;
}

// A volume whose every value differs from the defaults, to see what a line leaves alone.
void Preset(CCollision* volume)
{
    for (int which = 0; which < CCollision::kSwitchCount; ++which) {
        volume->SetSwitch(which, which % 2);   // 010101010
    }
    // The four vectors get four different values, so a group read into the wrong vector, or one
    // that should have been left alone, shows up in the comparison.
    volume->SetOffset({7, 7, 7});
    volume->SetSizeVector({8, 8, 8});
    volume->SetFunctionAreaOffset({9, 9, 9});
    volume->SetFunctionAreaSizeVector({6, 6, 6});
}

} // namespace

TEST(CollisionTextFormTest, WritesTheFourGroupsInOrder)
{
    CCollisionBox box;
    // Just two switches are turned off here; the other seven TRUE values in the expected text are
    // what a new box starts with. The function area's offset is not set either, so its three zeros
    // are defaults too.
    box.SetSwitch(CCollision::kSwitchBottom, 0);
    box.SetSwitch(CCollision::kSwitchRoofSlope, 0);
    box.SetOffset({-0.5, 0.25, 1});
    box.SetSizeVector({2, 1.125, 3.33333});
    box.SetFunctionAreaSizeVector({1, 2, 3});
    // Numbers are written with four decimals, so 3.33333 comes out as 3.3333 and 1 as 1.0000. The
    // text ends in a comma and a space, which Parse has to cope with when it reads the text back.
    EXPECT_STREQ(box.ToString(),
                 "[CollisionType], \"Box\", "
                 "[CollisionEnable], TRUE, TRUE, FALSE, TRUE, TRUE, TRUE, TRUE, TRUE, FALSE, "
                 "[CollisionSize], -0.5000, 0.2500, 1.0000, 2.0000, 1.1250, 3.3333, "
                 "[FunctionArea], 0.0000, 0.0000, 0.0000, 1.0000, 2.0000, 3.0000, ");
}

TEST(CollisionTextFormTest, ReadWriteReadKeepsEveryValueToFourDecimals)
{
    CCollisionBox first;
    // Three values have more than four decimals. They are rounded when written: 1.23456 becomes
    // 1.2346, 0.00004 becomes 0.0000 and 4.44444 becomes 4.4444.
    first.Parse(0, Tokens("[CollisionType], \"Box\", [CollisionEnable], TRUE, FALSE, TRUE, "
                          "FALSE, TRUE, FALSE, TRUE, FALSE, TRUE, [CollisionSize], 1.23456, "
                          "-2.5, 0.00004, 10, 0.5, 3, [FunctionArea], -1, -2, -3, 4.44444, 5, 6"));
    EXPECT_EQ(Switches(first), "101010101");

    CCollisionBox second;
    const CStringArray written = Tokens(first.ToString());
    EXPECT_EQ(second.Parse(0, written), written.GetSize());
    EXPECT_EQ(Switches(second), Switches(first));
    // The expected values are the rounded ones. The tolerance of 1e-6 is fine enough to tell
    // 1.2346 from the 1.23456 first read, which is 0.00004 away.
    EXPECT_NEAR(second.GetOffset().x, 1.2346, 1e-6);
    EXPECT_NEAR(second.GetOffset().y, -2.5, 1e-6);
    EXPECT_NEAR(second.GetOffset().z, 0.0, 1e-6);
    EXPECT_NEAR(second.GetSizeVector().x, 10.0, 1e-6);
    EXPECT_NEAR(second.GetFunctionAreaOffset().z, -3.0, 1e-6);
    EXPECT_NEAR(second.GetFunctionAreaSizeVector().x, 4.4444, 1e-6);
    // Written again, the text is the same: a re-saved definition does not drift.
    EXPECT_STREQ(second.ToString(), first.ToString());
}

TEST(CollisionTextFormTest, ParseTakesEachGroupOnlyWhenItHasItsValues)
{
    struct Row {
        const char* name;
        const char* record;
        const char* switches;      // after reading, from the preset 010101010
        CDoubleVector offset;      // preset (7, 7, 7)
        CDoubleVector areaSize;    // preset (6, 6, 6)
    };
    // With fewer than nine switches Parse falls back to the seven-switch form: given eight, it
    // ignores the eighth, so its FALSE is lost and both shape switches come on. With fewer than
    // seven the group is dropped whole, as is a size group of five values, but a tag that follows
    // is still read.
    const Row rows[] = {
        {"nine switches", "[CollisionEnable], TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, TRUE, FALSE, FALSE",
         "111000100", {7, 7, 7}, {6, 6, 6}},
        // The older seven-switch form turns both shape switches on.
        {"seven switches", "[CollisionEnable], TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, TRUE",
         "111000111", {7, 7, 7}, {6, 6, 6}},
        {"eight switches read seven",
         "[CollisionEnable], FALSE, TRUE, TRUE, FALSE, FALSE, FALSE, TRUE, FALSE",
         "011000111", {7, 7, 7}, {6, 6, 6}},
        {"six switches change nothing", "[CollisionEnable], TRUE, TRUE, TRUE, TRUE, TRUE, TRUE",
         "010101010", {7, 7, 7}, {6, 6, 6}},
        // Only "TRUE" once trimmed and upper-cased is on.
        {"switch spellings", "[CollisionEnable], true, \" TRUE \", 1, yes, True, FALSE, tRuE, 0, FALSE",
         "110010100", {7, 7, 7}, {6, 6, 6}},
        {"short size", "[CollisionSize], 1, 2, 3, 4, 5", "010101010", {7, 7, 7}, {6, 6, 6}},
        {"short size before a tag",
         "[CollisionSize], 1, 2, 3, 4, 5, [FunctionArea], 1, 1, 1, 2, 2, 2", "010101010",
         {7, 7, 7}, {2, 2, 2}},
        {"values that are no numbers read 0", "[CollisionSize], a, 2, , 4, 5, 6", "010101010",
         {0, 2, 0}, {6, 6, 6}},
        {"groups in any order",
         "[FunctionArea], 0, 0, 0, 1, 1, 1, [CollisionSize], 3, 3, 3, 1, 1, 1", "010101010",
         {3, 3, 3}, {1, 1, 1}},
        {"a repeated group: the last wins",
         "[CollisionSize], 1, 1, 1, 1, 1, 1, [Other], [CollisionSize], 2, 2, 2, 1, 1, 1",
         "010101010", {2, 2, 2}, {6, 6, 6}},
        {"keyword at the very end", "[CollisionSize]", "010101010", {7, 7, 7}, {6, 6, 6}},
        {"unknown keywords and stray values", "[Name], \"x\", 5, [CollisionType], \"Slope\"",
         "010101010", {7, 7, 7}, {6, 6, 6}},
    };
    for (const Row& row : rows) {
        CCollisionBox box;
        Preset(&box);
        const CStringArray tokens = Tokens(row.record);
        // Parse answers the index where it stopped. Even short groups, unknown keywords and stray
        // values do not end it early, so this is the token count in each row.
        EXPECT_EQ(box.Parse(0, tokens), tokens.GetSize()) << row.name;
        EXPECT_EQ(Switches(box), row.switches) << row.name;
        // Exact comparison is fine here, as the rows use small whole numbers, which a double holds
        // without rounding.
        EXPECT_EQ(box.GetOffset().x, row.offset.x) << row.name;
        EXPECT_EQ(box.GetOffset().y, row.offset.y) << row.name;
        EXPECT_EQ(box.GetOffset().z, row.offset.z) << row.name;
        EXPECT_EQ(box.GetFunctionAreaSizeVector().x, row.areaSize.x) << row.name;
        EXPECT_EQ(box.GetFunctionAreaSizeVector().z, row.areaSize.z) << row.name;
    }
}

TEST(CollisionTextFormTest, ParseStartsAtTheGivenToken)
{
    // The definition reads its own keywords first and hands over the rest by index.
    const CStringArray tokens =
        Tokens("[CollisionSize], 1, 1, 1, 1, 1, 1, [CollisionSize], 2, 2, 2, 3, 3, 3");
    CCollisionBox box;
    // The first group is a keyword and six values, tokens 0 to 6, so 7 is the second keyword. The
    // answer is the end index 14, not the 7 tokens read.
    EXPECT_EQ(box.Parse(7, tokens), 14);
    EXPECT_EQ(box.GetOffset().x, 2.0);
    EXPECT_EQ(box.GetSizeVector().z, 3.0);

    CCollisionBox untouched;
    // Starting at the end is allowed: nothing is read, the index comes back unchanged and the new
    // box keeps its zero size.
    EXPECT_EQ(untouched.Parse(14, tokens), 14);
    EXPECT_EQ(untouched.GetSizeVector().x, 0.0);
}

TEST(CollisionTextFormTest, TypeNamesChooseTheShapeAndEveryOtherNameGivesABox)
{
    const char* shapes[] = {"Slope",     "CornerBottom",     "CornerTop",     "Triangulpil",
                            "Mountain",  "RoofSlope",        "RoofCornerBottom",
                            "RoofCornerTop", "RoofMountain", "Box"};
    for (const char* name : shapes) {
        const auto volume = CCollision::CreateByTypeName(name);
        ASSERT_NE(volume, nullptr);
        EXPECT_STREQ(volume->GetTypeName(), name);
        // The written line names the shape it was read as.
        const CStringArray tokens = Tokens(volume->ToString());
        // Token 0 is the [CollisionType] keyword and token 1 its quoted value, hence the stripping
        // before the comparison.
        EXPECT_STREQ(StripQuotes(tokens[1]), name);
    }
    // The match is exact: a lower-case "slope" or a leading space already gives the box, as do the
    // empty name and, below, a null pointer.
    for (const char* other : {"Corner", "unknown", "", "slope", " Slope", "Cube"}) {
        const auto volume = CCollision::CreateByTypeName(other);
        EXPECT_STREQ(volume->GetTypeName(), "Box") << "\"" << other << "\"";
        EXPECT_STREQ(volume->GetModelPrefix(), "collision_box:");
    }
    EXPECT_STREQ(CCollision::CreateByTypeName(nullptr)->GetTypeName(), "Box");
}

TEST(CollisionTextFormTest, CopyFromTakesEveryValueButKeepsTheClass)
{
    CCollisionBox source;
    Preset(&source);
    const auto slope = CCollision::CreateByTypeName("Slope");
    slope->CopyFrom(source);
    EXPECT_EQ(Switches(*slope), "010101010");
    EXPECT_EQ(slope->GetSizeVector().y, 8.0);
    EXPECT_EQ(slope->GetFunctionAreaOffset().z, 9.0);
    EXPECT_EQ(slope->GetFunctionAreaSizeVector().x, 6.0);
    EXPECT_STREQ(slope->GetTypeName(), "Slope");
    // The text before [CollisionEnable] names the shape and differs between Slope and Box, so the
    // comparison starts at that keyword and covers the switches and both areas.
    const CString tail = slope->ToString().Mid(slope->ToString().Find("[CollisionEnable]"));
    EXPECT_STREQ(tail, source.ToString().Mid(source.ToString().Find("[CollisionEnable]")));
}
