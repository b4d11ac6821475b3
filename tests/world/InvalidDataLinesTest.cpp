// The "Invalid Data" lines of objects drawn without a model, gathered by definition.

#include "world/CInvalidDataLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The three strings go to Add in this order; an empty model shows up in the line as an empty pair
// of brackets.
struct TObject {
    const char* name;
    const char* define;
    const char* model;
};

// Feeds one fresh collector in the order given, since that order decides the order of the lines,
// and copies the result into std::string so that whole vectors can be compared and printed on
// failure.
std::vector<std::string> LinesOf(const std::vector<TObject>& objects)
{
    CInvalidDataLines gathered;
    for (const TObject& object : objects)
        gathered.Add(object.name, object.define, object.model);
    std::vector<std::string> lines;
    for (const CString& line : gathered.GetLines())
        lines.emplace_back(line.GetString());
    return lines;
}

TEST(InvalidDataLines, OneLineADefinitionWithItsCountAndTheObjectsNameWhenItIsAlone)
{
    struct Row {
        const char* what;
        std::vector<TObject> objects;
        std::vector<std::string> lines;
    };
    // In the mixed row b0 opens the barrel line, dot0 opens the second and b1 only raises the
    // first to a count of 2, so barrel stays ahead and its object names give way to the number.
    const Row rows[] = {
        {"nothing", {}, {}},
        {"one object: its own line", {{"dot0", "benchdot", ""}}, {"Invalid Data : dot0 (benchdot) []"}},
        {"many of one definition: one line with the count",
         {{"dot0", "benchdot", ""}, {"dot1", "benchdot", ""}, {"dot2", "benchdot", ""}},
         {"Invalid Data : 3 objects of benchdot []"}},
        {"two definitions: two lines, in the order first met",
         {{"b0", "barrel", "barrel:"}, {"dot0", "benchdot", ""}, {"b1", "barrel", "barrel:"}},
         {"Invalid Data : 2 objects of barrel [barrel:]", "Invalid Data : dot0 (benchdot) []"}},
        {"a definition name is not a prefix of another",
         {{"a", "dot", ""}, {"b", "dots", ""}, {"c", "dots", ""}},
         {"Invalid Data : a (dot) []", "Invalid Data : 2 objects of dots []"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(LinesOf(row.objects), row.lines);
    }
}

TEST(InvalidDataLines, ClearStartsAgain)
{
    CInvalidDataLines gathered;
    gathered.Add("dot0", "benchdot", "");
    gathered.Add("dot1", "benchdot", "");
    gathered.Clear();
    EXPECT_TRUE(gathered.IsEmpty());
    // A count left over from before Clear would make this the third benchdot and give "3 objects
    // of benchdot"; the name form proves that counting restarted at one.
    gathered.Add("dot7", "benchdot", "");
    ASSERT_EQ(gathered.GetLines().size(), 1u);
    EXPECT_STREQ(gathered.GetLines()[0].GetString(), "Invalid Data : dot7 (benchdot) []");
}

}  // namespace
