/*
 * Pins down how CStringArray treats indexes and counts outside its range, and what its editing
 * calls answer. Abc builds a fresh three-element array and Joined flattens an array into one
 * comma-separated string, so an edit is judged by the whole content left behind and not by a
 * single element. The first test runs a table of edits, each on its own array; the second follows
 * one array through reads, appends and removal, so its steps depend on their order.
 */
#include "platform/mfc/CStringArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Empty elements show up as bare commas: "a,b,c,," is three letters and two empty strings. An
// empty array and an array of one empty string both give "".
std::string Joined(const CStringArray& a)
{
    std::string out;
    for (int i = 0; i < a.GetSize(); ++i) {
        if (i)
            out += ',';
        out += a.GetAt(i).GetString();
    }
    return out;
}

CStringArray Abc()
{
    CStringArray a;
    a.Add("a");
    a.Add("b");
    a.Add("c");
    return a;
}

} // namespace

TEST(CStringArrayTest, BadIndexesChangeNothing)
{
    struct Case {
        const char* what;
        // A lambda without captures converts to this plain function pointer.
        void (*edit)(CStringArray&);
        const char* want;
    };
    // A removal that runs past the end is refused whole, not shortened: RemoveAt(2, 2) on three
    // elements removes nothing. With a count of INT_MAX, index plus count would overflow an int,
    // so the range check can't rest on that sum.
    const Case cases[] = {
        {"RemoveAt(1)", [](CStringArray& a) { a.RemoveAt(1); }, "a,c"},
        {"RemoveAt(0, 3)", [](CStringArray& a) { a.RemoveAt(0, 3); }, ""},
        {"RemoveAt(-1)", [](CStringArray& a) { a.RemoveAt(-1); }, "a,b,c"},
        {"RemoveAt(3)", [](CStringArray& a) { a.RemoveAt(3); }, "a,b,c"},
        {"RemoveAt(1, 0)", [](CStringArray& a) { a.RemoveAt(1, 0); }, "a,b,c"},
        {"RemoveAt(1, -2)", [](CStringArray& a) { a.RemoveAt(1, -2); }, "a,b,c"},
        {"RemoveAt(2, 2)", [](CStringArray& a) { a.RemoveAt(2, 2); }, "a,b,c"},
        {"RemoveAt(1, INT_MAX)", [](CStringArray& a) { a.RemoveAt(1, INT_MAX); }, "a,b,c"},
        {"InsertAt(0)", [](CStringArray& a) { a.InsertAt(0, "x"); }, "x,a,b,c"},
        {"InsertAt(3) appends", [](CStringArray& a) { a.InsertAt(3, "x"); }, "a,b,c,x"},
        {"InsertAt(-1)", [](CStringArray& a) { a.InsertAt(-1, "x"); }, "a,b,c"},
        {"InsertAt(4)", [](CStringArray& a) { a.InsertAt(4, "x"); }, "a,b,c"},
        {"SetAt(2)", [](CStringArray& a) { a.SetAt(2, "x"); }, "a,b,x"},
        {"SetAt(-1)", [](CStringArray& a) { a.SetAt(-1, "x"); }, "a,b,c"},
        {"SetAt(3)", [](CStringArray& a) { a.SetAt(3, "x"); }, "a,b,c"},
        {"ElementAt(9) =", [](CStringArray& a) { a.ElementAt(9) = "x"; }, "a,b,c"},
        {"[] = in range", [](CStringArray& a) { a[1] = "x"; }, "a,x,c"},
        {"[-1] =", [](CStringArray& a) { a[-1] = "x"; }, "a,b,c"},
        {"SetSize(5)", [](CStringArray& a) { a.SetSize(5); }, "a,b,c,,"},
        {"SetSize(1)", [](CStringArray& a) { a.SetSize(1); }, "a"},
        {"SetSize(-1)", [](CStringArray& a) { a.SetSize(-1); }, ""},
        {"Append(self)", [](CStringArray& a) { a.Append(a); }, "a,b,c,a,b,c"},
        {"Copy(self)", [](CStringArray& a) { a.Copy(a); }, "a,b,c"},
    };
    for (const Case& c : cases) {
        CStringArray a = Abc();
        c.edit(a);
        EXPECT_EQ(Joined(a), c.want) << c.what;
    }
}

TEST(CStringArrayTest, ReadsOutOfRangeAnswerEmpty)
{
    CStringArray a = Abc();
    a.ElementAt(7) = "junk";  // must not show up anywhere
    // The const reference selects the const operator[], which is a separate path from the writable
    // one.
    const CStringArray& ca = a;
    EXPECT_TRUE(a.GetAt(-1).IsEmpty());
    EXPECT_TRUE(a.GetAt(3).IsEmpty());
    EXPECT_TRUE(ca[3].IsEmpty());
    EXPECT_TRUE(a.ElementAt(8).IsEmpty());
    EXPECT_EQ(std::string(ca[2].GetString()), "c");

    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.GetUpperBound(), 2);
    EXPECT_EQ(a.Add("d"), 3);
    CStringArray other = Abc();
    // Append answers the index of the first element it added: the array held four, so 4.
    EXPECT_EQ(a.Append(other), 4);
    EXPECT_EQ(Joined(a), "a,b,c,d,a,b,c");
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
    // The upper bound is the size less one, hence -1 when empty.
    EXPECT_EQ(a.GetUpperBound(), -1);
}
