// The double vector's operators, guards and saved form, and the identifier's saved form.

#include "core/CDoubleVector.h"

#include "core/CIdentify.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// 2^31 - 1, which a double holds exactly, so it can be compared with == both as a guarded result
// and as a divisor.
constexpr double kMax = 2147483647.0;

// Compares bit-exact values on purpose: the class's own == accepts small differences and would
// hide a rounding error. A NaN component makes it false.
bool IsExactly(const CDoubleVector& v, double x, double y, double z)
{
    return v.x == x && v.y == y && v.z == z;
}

std::vector<BYTE> Store(auto& value)
{
    CMemFile file;
    {
        // The inner scope ends the archive before the bytes are read, since an archive may hold
        // writes back until it is closed.
        CArchive ar(&file, CArchive::store);
        value.Serialize(ar);
    }
    return file.Data();
}

}  // namespace

TEST(CDoubleVector, GuardedDivisionByDouble)
{
    struct Case {
        CDoubleVector v;
        double divisor;
        double x, y, z;
    };
    // The last row lies just outside the guard near 0: 1 / 0.000125 is an ordinary 8000, while
    // 0.0001 of either sign still counts as 0. A zero component over a zero divisor gives the
    // guard value too, not NaN.
    const Case cases[] = {
        // Near 0: every component becomes the guard value, whatever its sign or size.
        {{1, 2, 3}, 0.0001, kMax, kMax, kMax},
        {{-1, 0, 5}, 0.0, kMax, kMax, kMax},
        {{-1, 0, 5}, -0.0001, kMax, kMax, kMax},
        // Near the guard value: everything becomes 0.
        {{1, 2, 3}, kMax, 0, 0, 0},
        {{-7e9, 2, 3}, kMax + 0.0001, 0, 0, 0},
        {{2, 4, -6}, 2.0, 1, 2, -3},
        {{1, 1, 1}, 0.000125, 8000, 8000, 8000},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsExactly(c.v / c.divisor, c.x, c.y, c.z)) << c.divisor;
        // Both operators are checked against the same row, so the guard in / and the one in /=
        // cannot drift apart.
        CDoubleVector inPlace(c.v);
        inPlace /= c.divisor;
        EXPECT_TRUE(IsExactly(inPlace, c.x, c.y, c.z)) << c.divisor;
    }
}

TEST(CDoubleVector, DivisionByFloatIsUnguarded)
{
    const CDoubleVector v(1, 2, 3);
    // The f suffix picks the float overload; the same divisor as a double gives the guard value in
    // every component.
    const CDoubleVector small = v / 0.0001f;
    // The widened float differs from the double 0.0001 in its low digits, so the exact comparison
    // needs this value as the divisor.
    const double d = 0.0001f;
    EXPECT_TRUE(IsExactly(small, 1 / d, 2 / d, 3 / d));

    const CDoubleVector byZero = CDoubleVector(1, 0, -1) / 0.0f;
    EXPECT_TRUE(std::isinf(byZero.x) && byZero.x > 0);
    // 0 / 0 is NaN, which equals nothing, so IsExactly cannot check this vector.
    EXPECT_TRUE(std::isnan(byZero.y));
    EXPECT_TRUE(std::isinf(byZero.z) && byZero.z < 0);
}

TEST(CDoubleVector, ArithmeticWorksPerComponent)
{
    const CDoubleVector a(1, 2, 3);
    const CDoubleVector b(0.5, -4, 10);
    EXPECT_TRUE(IsExactly(a + b, 1.5, -2, 13));
    EXPECT_TRUE(IsExactly(a - b, 0.5, 6, -7));
    EXPECT_TRUE(IsExactly(-a, -1, -2, -3));
    EXPECT_TRUE(IsExactly(a * 2.5, 2.5, 5, 7.5));
    // A float factor is its own value widened, not the decimal it was written as.
    const double widened = 0.1f;
    EXPECT_TRUE(IsExactly(a * 0.1f, widened, 2 * widened, 3 * widened));

    CDoubleVector c(a);
    c += b;
    c -= CDoubleVector(1, 1, 1);
    c *= 2.0;
    // Traced: (1.5, -2, 13) after the sum, (0.5, -3, 12) after the subtraction, then doubled.
    EXPECT_TRUE(IsExactly(c, 1, -6, 24));

    // Floats widen exactly in the constructor.
    const CDoubleVector fromFloats(0.1f, 0.2f, 0.3f);
    EXPECT_TRUE(IsExactly(fromFloats, double(0.1f), double(0.2f), double(0.3f)));
}

TEST(CDoubleVector, EqualityUsesTheTolerancePerComponent)
{
    const CDoubleVector v(1, 2, 3);
    EXPECT_TRUE(v == CDoubleVector(1.0001, 2, 3));
    EXPECT_TRUE(v == CDoubleVector(0.9999, 1.9999, 3.0001));
    // Each refused vector is off by 0.001 in a different component, so a comparison that skipped
    // one would fail here.
    EXPECT_FALSE(v == CDoubleVector(1.001, 2, 3));
    EXPECT_FALSE(v == CDoubleVector(1, 2.001, 3));
    EXPECT_FALSE(v == CDoubleVector(1, 2, 2.999));
    EXPECT_TRUE(v != CDoubleVector(1, 2, 4));
}

TEST(CDoubleVector, IsInRangeIsStrict)
{
    struct Case {
        CDoubleVector v;
        BOOL expected;
    };
    // The limit of 10000 is itself out of range, with either sign, and one component outside is
    // enough.
    const Case cases[] = {
        {{0, 0, 0}, TRUE},           {{9999.9, 0, 0}, TRUE},    {{0, -9999.9, 9999.9}, TRUE},
        {{10000.0, 0, 0}, FALSE},    {{0, -10000.0, 0}, FALSE}, {{0, 0, 10000.5}, FALSE},
        {{-1e9, 0, 0}, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.IsInRange(), c.expected) << c.v.x << " " << c.v.y << " " << c.v.z;
    }
}

TEST(CDoubleVector, NormalizeGoesThroughFloats)
{
    CDoubleVector zero;
    // A vector without length has no direction: it must stay zero rather than become NaN from a
    // division by 0.
    zero.Normalize();
    EXPECT_TRUE(IsExactly(zero, 0, 0, 0));

    const CDoubleVector inputs[] = {{3, 4, 0}, {0.1, 0.2, 0.3}, {-5e3, 1e-3, 7}, {0, 0, -2}};
    for (const CDoubleVector& in : inputs) {
        CDoubleVector v(in);
        v.Normalize();
        // The input is narrowed before normalizing, as the class must do it; a result computed in
        // doubles would differ in its low digits and fail the exact check.
        const D3DXVECTOR3 f(static_cast<float>(in.x), static_cast<float>(in.y), static_cast<float>(in.z));
        D3DXVECTOR3 expected;
        D3DXVec3Normalize(&expected, &f);
        EXPECT_TRUE(IsExactly(v, expected.x, expected.y, expected.z)) << in.x << " " << in.y << " " << in.z;
        // The tolerance allows for the float rounding of the components.
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 1.0, 1e-6);
    }
}

TEST(CDoubleVector, GetD3DXVectorNarrowsEachComponent)
{
    const D3DXVECTOR3 f = CDoubleVector(0.1, -2.5, 1e10).GetD3DXVector();
    EXPECT_EQ(f.x, 0.1f);
    EXPECT_EQ(f.y, -2.5f);
    EXPECT_EQ(f.z, 1e10f);
}

TEST(CDoubleVector, SerializeIsThreeDoubles)
{
    CDoubleVector v(1.0, -2.0, 0.5);
    const std::vector<BYTE> bytes = Store(v);
    // x, y and z in order, eight little-endian bytes each, with no header or padding.
    const std::vector<BYTE> golden = {
        0, 0, 0, 0, 0, 0, 0xF0, 0x3F,  // 1.0
        0, 0, 0, 0, 0, 0, 0x00, 0xC0,  // -2.0
        0, 0, 0, 0, 0, 0, 0xE0, 0x3F,  // 0.5
    };
    EXPECT_EQ(bytes, golden);

    // 0.1 would lose digits in a float and 1e300 would overflow one, so the round trip proves that
    // full doubles are stored.
    CDoubleVector precise(0.1, 1e300, -3.25);
    CMemFile file(Store(precise));
    CArchive ar(&file, CArchive::load);
    CDoubleVector loaded;
    loaded.Serialize(ar);
    EXPECT_FALSE(ar.IsFailed());
    EXPECT_TRUE(IsExactly(loaded, 0.1, 1e300, -3.25));
}

TEST(CIdentify, DefaultsAndAssignment)
{
    CIdentify id;
    EXPECT_TRUE(id.GetName().IsEmpty());
    EXPECT_EQ(id.GetId(), -1);

    CIdentify other;
    other.SetName("box");
    other.SetId(10003);
    id = other;
    EXPECT_EQ(id.GetName(), "box");
    EXPECT_EQ(id.GetId(), 10003);
}

TEST(CIdentify, SerializeIsStringThenId)
{
    struct Case {
        const char* name;
        int32_t id;
        std::vector<BYTE> golden;
    };
    // One length byte, the characters without a terminator, then the id as four little-endian
    // bytes: 20000 is 0x4E20, stored as 20 4E 00 00. The length counts bytes, so two double-byte
    // characters give 4.
    const Case cases[] = {
        {"ab", 7, {0x02, 'a', 'b', 0x07, 0x00, 0x00, 0x00}},
        {"", -1, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        // Shift-JIS bytes pass as they are ("木箱").
        {"木箱", 20000, {0x04, 0x96, 0xD8, 0x94, 0xA0, 0x20, 0x4E, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        CIdentify id;
        id.SetName(c.name);
        id.SetId(c.id);
        const std::vector<BYTE> bytes = Store(id);
        EXPECT_EQ(bytes, c.golden) << c.id;

        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        CIdentify loaded;
        // A fresh identifier already has id -1, so without this the row storing -1 would pass even
        // if loading left the id alone.
        loaded.SetId(5);
        loaded.Serialize(ar);
        EXPECT_FALSE(ar.IsFailed());
        EXPECT_EQ(loaded.GetName(), c.name);
        EXPECT_EQ(loaded.GetId(), c.id);
    }
}
