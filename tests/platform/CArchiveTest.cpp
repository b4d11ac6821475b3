/*
 * Pins the byte format CArchive writes and what it does when loading damaged input. Stored runs a
 * lambda against a storing archive over a CMemFile and returns the bytes, which the tests compare
 * with literal arrays or load again through a second archive. The replaced global operator new
 * records the largest allocation, and tests on corrupt lengths reset that record just before the
 * load they measure. A failed load is expected to stick: later extractions give zero or empty, so
 * one IsFailed check after a whole chain is enough.
 */
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CMemFile.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

// The largest single allocation made through operator new, so a test can show that a
// corrupt length was refused before anything was reserved for it.
static std::atomic<size_t> g_largestNew{0};

// Replaces the allocator for the whole test program, so the record also picks up allocations by
// the test framework and the standard library. Reset it right before the step under test.
void* operator new(size_t size)
{
    size_t seen = g_largestNew.load();
    // A failed exchange reloads seen, so the loop ends either when this size is stored or when
    // another thread has already recorded one at least as large.
    while (size > seen && !g_largestNew.compare_exchange_weak(seen, size)) {
    }
    // malloc(0) may return null, which would look like exhausted memory here, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Memory from the operator new above comes from malloc, so both delete forms must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

using Bytes = std::vector<BYTE>;

// Runs write on a storing archive and returns what reached the file. The archive buffers, so it is
// closed and destroyed before Data is read; reading earlier could miss bytes still in the buffer.
Bytes Stored(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Data();
}

// Joins byte runs in order, so a case can spell out a short prefix and append a long payload to
// it.
Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Repeat(BYTE b, size_t n)
{
    // Parentheses select the count-and-value constructor; braces would be taken as a list of
    // elements.
    return Bytes(n, b);
}

// A file whose writes fail, as a full disk would.
class CFailingFile : public CMemFile {
public:
    // Everything but Write is inherited, so a storing archive opens normally and meets the failure
    // once it hands its buffer over.
    BOOL Write(const void*, UINT) override { return FALSE; }
};

} // namespace

TEST(CArchiveTest, NumbersAreStoredLittleEndian)
{
    struct Case {
        const char* what;
        std::function<void(CArchive&)> write;
        Bytes want;
    };
    // Each expected array is the value's bytes with the lowest first: int16_t(-2) is 0xFFFE and
    // becomes FE FF, and 1.0f is 0x3F800000 and becomes 00 00 80 3F. An MFC count takes two bytes
    // up to 0xFFFE; 0xFFFF is the escape that announces a four-byte count, so the value 0xFFFF
    // itself needs six bytes.
    const Case cases[] = {
        {"BYTE", [](CArchive& ar) { ar << BYTE(0xAB); }, {0xAB}},
        {"WORD", [](CArchive& ar) { ar << WORD(0x1234); }, {0x34, 0x12}},
        {"int16", [](CArchive& ar) { ar << int16_t(-2); }, {0xFE, 0xFF}},
        {"int32", [](CArchive& ar) { ar << int32_t(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"BOOL", [](CArchive& ar) { ar << BOOL(TRUE); }, {0x01, 0x00, 0x00, 0x00}},
        {"DWORD", [](CArchive& ar) { ar << DWORD(0x11223344); }, {0x44, 0x33, 0x22, 0x11}},
        {"float", [](CArchive& ar) { ar << 1.0f; }, {0x00, 0x00, 0x80, 0x3F}},
        {"float -0.5", [](CArchive& ar) { ar << -0.5f; }, {0x00, 0x00, 0x00, 0xBF}},
        {"double", [](CArchive& ar) { ar << 1.0; }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
        {"double -2.5", [](CArchive& ar) { ar << -2.5; }, {0, 0, 0, 0, 0, 0, 0x04, 0xC0}},
        {"empty string", [](CArchive& ar) { ar << CString(); }, {0x00}},
        {"string", [](CArchive& ar) { ar << CString("ab"); }, {0x02, 'a', 'b'}},
        {"char pointer", [](CArchive& ar) { ar << "\x82\xA0"; }, {0x02, 0x82, 0xA0}},
        {"MFC count", [](CArchive& ar) { ar.WriteMfcCount(3); }, {0x03, 0x00}},
        {"MFC count 0xFFFE", [](CArchive& ar) { ar.WriteMfcCount(0xFFFE); }, {0xFE, 0xFF}},
        {"MFC count 0xFFFF", [](CArchive& ar) { ar.WriteMfcCount(0xFFFF); },
         {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {"string array", [](CArchive& ar) {
             // The array writes its count in the two-byte MFC form, then each string with its own
             // length prefix.
             CStringArray a;
             a.Add("a");
             a.Add("bc");
             a.Serialize(ar);
         }, {0x02, 0x00, 0x01, 'a', 0x02, 'b', 'c'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Stored(c.write), c.want) << c.what;
}

// Lengths to 254 take one byte, lengths to 0xFFFD take FF and a u16, and longer ones take FF, FF
// FF and a u32. The middle form stops at 0xFFFD because a u16 of 0xFFFE would give FF FE FF, the
// wide-character marker, and 0xFFFF is the escape to the u32.
TEST(CArchiveTest, StringLengthPrefixTakesMfcsThreeForms)
{
    struct Case {
        size_t length;
        Bytes prefix;
    };
    // The lengths sit on both sides of each change of form, where an off-by-one in a comparison
    // would show.
    const Case cases[] = {
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        std::string text(c.length, 'x');
        // Distinct first and last characters expose a payload that is shifted by a byte or cut at
        // either end, which a run of equal letters would hide.
        text.front() = '<';
        text.back() = '>';
        Bytes bytes = Stored([&](CArchive& ar) { ar << CString(text); });
        EXPECT_EQ(bytes, Cat({c.prefix, Bytes(text.begin(), text.end())})) << c.length;

        CMemFile in(bytes);
        CArchive ar(&in, CArchive::load);
        CString back;
        ar >> back;
        EXPECT_FALSE(ar.IsFailed()) << c.length;
        EXPECT_EQ(std::string(back.View()), text) << c.length;
        EXPECT_EQ(ar.GetBytesLeft(), 0u);
    }
}

TEST(CArchiveTest, EveryValueSurvivesARoundTrip)
{
    // Built from raw bits because a NaN never compares equal; the check after loading therefore
    // compares bytes, which also proves the payload survived.
    const float nanBits = [] {
        uint32_t bits = 0x7FC01234;  // a quiet NaN with a payload
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }();
    // The explicit length keeps the character after the embedded NUL, where a plain literal
    // conversion would stop.
    const std::string withNul("a\0b", 3);

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << BYTE(0) << BYTE(255) << WORD(65535) << int16_t(-32768) << int32_t(INT32_MIN)
           << uint32_t(0xFFFFFFFF) << -0.0f << std::numeric_limits<float>::denorm_min()
           << nanBits << std::numeric_limits<double>::infinity() << 0.1
           << CString("\x95\x5C\x83\x41") << CString(withNul) << CString();
        // Destroyed without Close: the buffered bytes are still written out.
    }

    CMemFile in(file.Data());
    CArchive ar(&in, CArchive::load);
    BYTE b0, b1;
    WORD w;
    int16_t s;
    int32_t i;
    uint32_t u;
    float negZero, denorm, nan;
    double inf, tenth;
    // empty starts non-empty, so the stored empty string has to clear it.
    CString sjis, nul, empty("x");
    ar >> b0 >> b1 >> w >> s >> i >> u >> negZero >> denorm >> nan >> inf >> tenth >> sjis >> nul
        >> empty;
    EXPECT_FALSE(ar.IsFailed());
    EXPECT_EQ(b0, 0);
    EXPECT_EQ(b1, 255);
    EXPECT_EQ(w, 65535);
    EXPECT_EQ(s, -32768);
    EXPECT_EQ(i, INT32_MIN);
    EXPECT_EQ(u, 0xFFFFFFFFu);
    // -0.0f == 0.0f holds, so only the sign bit tells whether the minus survived.
    EXPECT_TRUE(negZero == 0.0f && std::signbit(negZero));
    EXPECT_EQ(denorm, std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(std::memcmp(&nan, &nanBits, sizeof nan), 0);
    EXPECT_EQ(inf, std::numeric_limits<double>::infinity());
    EXPECT_EQ(tenth, 0.1);
    EXPECT_EQ(std::string(sjis.View()), "\x95\x5C\x83\x41");
    EXPECT_EQ(std::string(nul.View()), withNul);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(ar.GetBytesLeft(), 0u);
}

// A record of every kind, cut after each of its bytes: the fields wholly before the cut load,
// the load fails, and everything from the cut on reads as zero or empty.
TEST(CArchiveTest, TruncatedInputFailsCleanlyAtEveryCut)
{
    const Bytes full = Stored([](CArchive& ar) {
        ar << BYTE(0x11) << WORD(0x2222) << int16_t(0x3333) << int32_t(0x44444444)
           << uint32_t(0x55555555) << 6.5f << 7.25 << CString("short")
           << CString(std::string(300, 'm')) << CString(std::string(0x10000, 'L')) << BYTE(0x99);
    });
    // Offsets at which each field ends.
    const size_t ends[] = {1, 3, 5, 9, 13, 17, 25, 31, 31 + 3 + 300, 334 + 7 + 0x10000,
                           334 + 7 + 0x10000 + 1};
    // Guards the table: were it out of step with the record, the comparisons in the loop would
    // test the wrong offsets.
    ASSERT_EQ(full.size(), ends[10]);

    // cut stays below the full size, so at least the final BYTE is missing. That is why each pass
    // must fail and last must read as 0.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        // Every cut inside the long string behaves the same; sample it.
        if (cut > 360 && cut < full.size() - 300 && cut % 4093 != 0)
            continue;
        CMemFile in(Bytes(full.begin(), full.begin() + static_cast<ptrdiff_t>(cut)));
        CArchive ar(&in, CArchive::load);
        // Non-zero starting values prove that a zero seen later was written by the archive and not
        // simply left in place.
        BYTE b = 1, last = 1;
        WORD w = 1;
        int16_t s = 1;
        int32_t i = 1;
        uint32_t u = 1;
        float f = 1;
        double d = 1;
        CString shortText("x"), medium("x"), longText("x");
        ar >> b >> w >> s >> i >> u >> f >> d >> shortText >> medium >> longText >> last;
        ASSERT_TRUE(ar.IsFailed()) << "cut " << cut;
        // No partial field is left over. With cut 2 the BYTE loads, the WORD finds one byte of its
        // two, reads as 0, and nothing remains.
        EXPECT_EQ(ar.GetBytesLeft(), 0u);

        EXPECT_EQ(b, cut >= ends[0] ? 0x11 : 0) << cut;
        EXPECT_EQ(w, cut >= ends[1] ? 0x2222 : 0) << cut;
        EXPECT_EQ(s, cut >= ends[2] ? 0x3333 : 0) << cut;
        EXPECT_EQ(i, cut >= ends[3] ? 0x44444444 : 0) << cut;
        EXPECT_EQ(u, cut >= ends[4] ? 0x55555555u : 0u) << cut;
        EXPECT_EQ(f, cut >= ends[5] ? 6.5f : 0.0f) << cut;
        EXPECT_EQ(d, cut >= ends[6] ? 7.25 : 0.0) << cut;
        EXPECT_EQ(std::string(shortText.View()), cut >= ends[7] ? "short" : "") << cut;
        EXPECT_EQ(medium.GetLength(), cut >= ends[8] ? 300 : 0) << cut;
        // A string is all or nothing: a cut inside its text gives length 0, not the part that was
        // present.
        EXPECT_EQ(longText.GetLength(), cut >= ends[9] ? 0x10000 : 0) << cut;
        EXPECT_EQ(last, 0) << cut;
    }
}

TEST(CArchiveTest, ACorruptStringLengthFailsWithoutReservingIt)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"u32 length 2 GB", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'}},
        {"u32 length 4 GB", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'}},
        {"u16 length", {0xFF, 0xFD, 0xFF, 'a', 'b', 'c'}},
        {"byte length", {0xFE, 'a'}},
        // The wide-character marker: this archive only holds byte strings.
        {"wide marker", {0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b', 0}},
        {"prefix cut short", {0xFF, 0xFF, 0xFF, 0x00}},
    };
    for (const Case& c : cases) {
        CMemFile in(c.bytes);
        CArchive ar(&in, CArchive::load);
        // Reset after the input and the archive exist, so that only allocations from here on
        // count.
        g_largestNew = 0;
        CString s("old");
        ar >> s;
        // The bound catches the u16 and u32 lengths. The one-byte length claims just 254, under
        // the limit anyway, so that case rests on the two checks below.
        EXPECT_LT(g_largestNew.load(), 4096u) << c.what;
        EXPECT_TRUE(ar.IsFailed()) << c.what;
        EXPECT_TRUE(s.IsEmpty()) << c.what;
        // In the wide-marker case five bytes follow the marker, enough for an int32_t, so a zero
        // there shows the failure sticking and not the input running out.
        int32_t after = 7;
        ar >> after;
        EXPECT_EQ(after, 0) << c.what;
    }
}

// ReadCount reads a u32 and accepts it only if that many items of minBytesEach bytes fit in what
// remains. ReadMfcCount applies the same rule to the escaped count form.
TEST(CArchiveTest, ReadCountRefusesCountsTheRestCannotHold)
{
    struct Case {
        const char* what;
        Bytes bytes;
        uint32_t minBytesEach;
        BOOL ok;
        uint32_t count;
    };
    const Bytes eight = Repeat(0xAA, 8);
    // Two items of 4 bytes fit in eight and are refused with seven. A minimum of 0 lets even
    // 0xFFFFFFFF through, so a caller passing 0 must bound the count itself.
    const Case cases[] = {
        {"fits exactly", Cat({{2, 0, 0, 0}, eight}), 4, TRUE, 2},
        {"one byte short", Cat({{2, 0, 0, 0}, Repeat(0xAA, 7)}), 4, FALSE, 0},
        {"zero", {0, 0, 0, 0}, 4, TRUE, 0},
        {"huge", Cat({{0xFF, 0xFF, 0xFF, 0xFF}, eight}), 1, FALSE, 0},
        // 0x40000000 * 4 wraps to 0 in 32 bits.
        {"wrapping product", Cat({{0, 0, 0, 0x40}, eight}), 4, FALSE, 0},
        {"no minimum", {0xFF, 0xFF, 0xFF, 0xFF}, 0, TRUE, 0xFFFFFFFF},
        {"count cut short", {2, 0}, 1, FALSE, 0},
    };
    for (const Case& c : cases) {
        CMemFile in(c.bytes);
        CArchive ar(&in, CArchive::load);
        // A start value no case expects shows that a refused count is overwritten with 0, so a
        // loop over it does nothing.
        uint32_t count = 12345;
        EXPECT_EQ(ar.ReadCount(count, c.minBytesEach), c.ok) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(ar.IsFailed(), !c.ok) << c.what;
    }

    // MFC's own count form, and a string array that claims more strings than there are bytes.
    struct MfcCase {
        const char* what;
        Bytes bytes;
        BOOL ok;
        uint32_t count;
    };
    const MfcCase mfc[] = {
        {"u16", {3, 0, 1, 2, 3}, TRUE, 3},
        {"escaped u32", Cat({{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}, Repeat(0, 0xFFFF)}), TRUE, 0xFFFF},
        {"escaped huge", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1, 2}, FALSE, 0},
        {"u16 too many", {3, 0, 1, 2}, FALSE, 0},
    };
    for (const MfcCase& c : mfc) {
        CMemFile in(c.bytes);
        CArchive ar(&in, CArchive::load);
        uint32_t count = 12345;
        EXPECT_EQ(ar.ReadMfcCount(count, 1), c.ok) << c.what;
        EXPECT_EQ(count, c.count) << c.what;
    }

    // The escape is followed by a count of 0xFFFFFFFF with two bytes left. Serialize must refuse
    // it before sizing the array, and must drop the string added beforehand.
    CMemFile in(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 'a'});
    CArchive ar(&in, CArchive::load);
    CStringArray lines;
    lines.Add("kept?");
    g_largestNew = 0;
    lines.Serialize(ar);
    EXPECT_LT(g_largestNew.load(), 4096u);
    EXPECT_TRUE(ar.IsFailed());
    EXPECT_TRUE(lines.IsEmpty());
}

TEST(CArchiveTest, CountsAreCheckedAgainstWhatIsLeftFromTheFilePosition)
{
    // Four bytes of something else come first; the archive starts after them.
    CMemFile in(Bytes{9, 9, 9, 9, 2, 0, 0, 0, 0xAA, 0xBB, 0xCC});
    in.Seek(4, CFile::begin);
    CArchive ar(&in, CArchive::load);
    // Eleven bytes minus the four skipped.
    EXPECT_EQ(ar.GetBytesLeft(), 7u);
    uint32_t count = 0;
    EXPECT_TRUE(ar.ReadCount(count, 1));
    EXPECT_EQ(count, 2u);
    // A minimum of 0 would pass any count, so this refusal can only come from the count's own four
    // bytes being short.
    EXPECT_FALSE(ar.ReadCount(count, 0));  // three bytes cannot hold a u32
    EXPECT_TRUE(ar.IsFailed());
}

TEST(CArchiveTest, RawReadsZeroFillWhatIsMissing)
{
    CMemFile in(Bytes{1, 2, 3});
    CArchive ar(&in, CArchive::load);
    BYTE buf[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_EQ(ar.Read(buf, 2), 2u);
    EXPECT_FALSE(ar.IsFailed());
    // One byte is left: it is returned, the archive fails, and the other five places become 0
    // instead of keeping their 7s.
    EXPECT_EQ(ar.Read(buf, 6), 1u);
    EXPECT_TRUE(ar.IsFailed());
    const BYTE want[6] = {3, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(buf, want, sizeof buf), 0);
    EXPECT_EQ(ar.Read(buf, 1), 0u);
}

TEST(CArchiveTest, AFailedWriteIsReported)
{
    // Declared before the archive so that it outlives it, since an archive's destructor still
    // writes out its buffer.
    CFailingFile file;
    CArchive ar(&file, CArchive::store);
    ar << int32_t(1) << CString("abc");
    EXPECT_FALSE(ar.IsFailed());  // still buffered
    // The file's refusal surfaces only when the buffer is handed over, so code that saves must
    // check IsFailed after Flush or Close, not after the last insertion.
    ar.Flush();
    EXPECT_TRUE(ar.IsFailed());

    // An archive without a file can be constructed; the first extraction fails and zeroes its
    // target.
    CArchive none(nullptr, CArchive::load);
    int32_t v = 5;
    none >> v;
    EXPECT_TRUE(none.IsFailed());
    EXPECT_EQ(v, 0);
}

TEST(CArchiveTest, RoundTripThroughAFileOnDisk)
{
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string path = folder.path + "/save.bin";
    const std::string big(70000, 'q');  // more than one buffer's worth

    {
        CFile out;
        ASSERT_TRUE(out.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&out, CArchive::store);
        ar << int32_t(-7) << CString(big) << 2.5f;
        // The archive closes first to push its buffer into the file; closing the file first would
        // leave those bytes nowhere to go.
        ar.Close();
        EXPECT_FALSE(ar.IsFailed());
        EXPECT_TRUE(out.Close());
    }
    {
        CFile in;
        ASSERT_TRUE(in.Open(path.c_str(), CFile::modeRead));
        // 4 for the int, 7 for the longest prefix form (70000 is above 0xFFFD), the text, and 4
        // for the float.
        EXPECT_EQ(in.GetLength(), 4u + 7u + big.size() + 4u);
        CArchive ar(&in, CArchive::load);
        int32_t i = 0;
        CString s;
        float f = 0;
        ar >> i >> s >> f;
        EXPECT_FALSE(ar.IsFailed());
        EXPECT_EQ(i, -7);
        EXPECT_EQ(std::string(s.View()), big);
        EXPECT_EQ(f, 2.5f);
    }
}

TEST(CArchiveTest, MemFileSeeksWritesAndReads)
{
    CMemFile f;
    EXPECT_TRUE(f.Write("abc", 3));
    EXPECT_EQ(f.Seek(5, CFile::begin), 5u);
    EXPECT_TRUE(f.Write("z", 1));  // the gap reads as zeros
    EXPECT_EQ(f.Data(), (Bytes{'a', 'b', 'c', 0, 0, 'z'}));
    // 6 - 7 lies before the start, so the seek is refused with all bits set and the position stays
    // at 6.
    EXPECT_EQ(f.Seek(-7, CFile::end), static_cast<uint64_t>(-1));
    EXPECT_EQ(f.GetPosition(), 6u);
    EXPECT_EQ(f.Seek(-5, CFile::current), 1u);
    EXPECT_TRUE(f.Write("B", 1));
    char buf[8] = {};
    // The write at 1 left the position at 2, so four of the six bytes remain.
    EXPECT_EQ(f.Read(buf, 8), 4u);
    EXPECT_EQ(std::string(buf, 4), std::string("c\0\0z", 4));
    EXPECT_EQ(f.Read(buf, 8), 0u);
    EXPECT_EQ(f.GetLength(), 6u);
    EXPECT_EQ(f.Data()[1], 'B');
}
