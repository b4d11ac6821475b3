// The font description: its defaults, the LOGFONT it builds, with the face name cut
// to the field without splitting a Shift-JIS character, and the GDI font it owns.

#include "core/CLogFont.h"

#include "platform/d3d/CRecordingDevice.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFontEngine.h"
#include "platform/gdi/WinGdi.h"
#include "platform/gdi/SurfaceDC.h"
#include "platform/win32/MulDiv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// A back-buffer device context of a device without GL (96 dots per inch).
class SurfaceContext {
public:
    // m_dc is already nullptr from its member initialiser when the body runs, so Dc() has a
    // defined handle to look up whatever CreateSurfaceDC does with its out parameter.
    SurfaceContext()
        : m_device(new CRecordingDevice(640, 480))
    {
        CreateSurfaceDC(m_device, 640, 480, &m_dc);
    }
    ~SurfaceContext()
    {
        // The order matters: the context goes first, then what is kept for the device, and the
        // device's own reference last, because ReleaseSurfaceDCResources still needs the device
        // pointer.
        ReleaseSurfaceDC(m_dc);
        ReleaseSurfaceDCResources(m_device);
        m_device->Release();
    }
    // A copy would hold the same handle and device pointer, and both destructors would release
    // them.
    SurfaceContext(const SurfaceContext&) = delete;
    SurfaceContext& operator=(const SurfaceContext&) = delete;

    // The CDC belongs to the handle held here, so the pointer is not to be used after the
    // SurfaceContext is gone.
    CDC* Dc() const { return CDC::FromHandle(m_dc); }

private:
    CRecordingDevice* m_device;
    HDC m_dc = nullptr;
};

// The length is bounded by the 32-byte field, so a face without a terminator is not read past its
// end. It would come back as 32 bytes and fail against the expected texts, which have at most 31.
std::string FaceOf(const LOGFONTA& lf)
{
    return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof lf.lfFaceName));
}

}  // namespace

TEST(CLogFont, Defaults)
{
    const CLogFont font;
    EXPECT_EQ(font.m_size, 12);
    // "ＭＳ Ｐゴシック" in Shift-JIS.
    EXPECT_EQ(std::string(font.m_faceName.GetString()),
              std::string("\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E"));
    EXPECT_TRUE(font.m_name.IsEmpty());
    EXPECT_EQ(font.m_bold, FALSE);
    EXPECT_EQ(font.m_italic, FALSE);
    EXPECT_EQ(font.m_underline, FALSE);
    EXPECT_EQ(font.m_strikeOut, FALSE);
    EXPECT_EQ(font.m_charSet, 128);
    EXPECT_EQ(font.m_fontCreated, FALSE);
}

// With a context a positive size is in points and becomes a negative height, size * dpi / 72
// rounded: 11 * 96 / 72 = 14.67 gives -15. LOGFONT reads a negative height as character height and
// a positive one as cell height, so the sign matters as much as the number.
TEST(CLogFont, HeightIsPixelsOnlyWithADeviceContext)
{
    struct Case {
        int size;
        bool withDc;
        LONG height;
    };
    const Case cases[] = {
        {12, true, -16},   // 12 pt at 96 dpi
        {11, true, -15},   // 14.67 rounds to 15
        {10, true, -13},   // 13.33 rounds to 13
        {0, true, 0},
        {-20, true, -20},  // already pixels
        {12, false, 12},
        {-9, false, -9},
    };
    SurfaceContext surface;
    ASSERT_NE(surface.Dc(), nullptr);
    // The expected heights hold only at 96 dpi; at 120 dpi, 12 points would be -20.
    ASSERT_EQ(surface.Dc()->GetDeviceCaps(LOGPIXELSY), 96);
    for (const Case& c : cases) {
        CLogFont font;
        font.m_size = c.size;
        const LOGFONTA* lf = font.BuildLogFont(c.withDc ? surface.Dc() : nullptr);
        ASSERT_NE(lf, nullptr);
        EXPECT_EQ(lf->lfHeight, c.height) << c.size << (c.withDc ? " with" : " without") << " a dc";
    }
}

TEST(CLogFont, StyleFlagsAndCharacterSet)
{
    CLogFont font;
    font.m_bold = TRUE;
    // lfItalic is a single byte, so the flag has to be turned into 0 or 1 rather than copied: a
    // BOOL of 256 cut to a byte would read as off.
    font.m_italic = 5;  // any non-zero BOOL
    font.m_strikeOut = TRUE;
    font.m_charSet = ANSI_CHARSET;
    // The structure is copied within the full expression, because the temporary CLogFont is
    // destroyed at the semicolon and a kept pointer might not outlive it.
    const LOGFONTA plain = *CLogFont().BuildLogFont(nullptr);
    const LOGFONTA styled = *font.BuildLogFont(nullptr);

    EXPECT_EQ(plain.lfWeight, FW_NORMAL);
    EXPECT_EQ(plain.lfItalic, 0);
    EXPECT_EQ(plain.lfUnderline, 0);
    EXPECT_EQ(plain.lfStrikeOut, 0);
    EXPECT_EQ(plain.lfCharSet, SHIFTJIS_CHARSET);

    EXPECT_EQ(styled.lfWeight, FW_BOLD);
    EXPECT_EQ(styled.lfItalic, 1);
    EXPECT_EQ(styled.lfUnderline, 0);
    EXPECT_EQ(styled.lfStrikeOut, 1);
    EXPECT_EQ(styled.lfCharSet, ANSI_CHARSET);
    // Everything the description does not set is cleared.
    EXPECT_EQ(styled.lfWidth, 0);
    EXPECT_EQ(styled.lfEscapement, 0);
    EXPECT_EQ(styled.lfQuality, 0);
}

// The field has 32 bytes, the last of them for the terminator, so at most 31 bytes of the face can
// stay.
TEST(CLogFont, FaceIsCutAtACharacterBoundary)
{
    const std::string a = "\x83\x41";   // ア
    const std::string so = "\x83\x5C";  // ソ: its second byte is a backslash
    std::string twentyKana;
    for (int i = 0; i < 20; ++i) {
        twentyKana += a;
    }
    // The leading single byte moves the pairs to odd offsets: they fill bytes 1 to 30, where those
    // of twentyKana fill 0 to 29. Together the two texts try the cut both on a boundary and inside
    // a pair.
    std::string mixed = "A";
    for (int i = 0; i < 19; ++i) {
        mixed += so;
    }
    mixed += "B";

    struct Case {
        const char* what;
        std::string face;
        std::string expected;
    };
    const Case cases[] = {
        // 40 bytes, the 16th character would need bytes 30 and 31: 15 characters fit.
        {"double-byte", twentyKana, twentyKana.substr(0, 30)},
        // 40 bytes, a pair ends at byte 30: 31 bytes fit.
        {"mixed", mixed, mixed.substr(0, 31)},
        {"single-byte", std::string(40, 'x'), std::string(31, 'x')},
        {"the default", "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E",
         "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E"},
        // A lead byte with nothing after it is kept as the byte it is.
        {"dangling lead byte", "abc\x83", "abc\x83"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        CLogFont font;
        font.m_faceName = c.face.c_str();
        const LOGFONTA* lf = font.BuildLogFont(nullptr);
        EXPECT_EQ(FaceOf(*lf), c.expected) << c.what;
        // For the faces cut to 31 bytes the terminator sits exactly here.
        EXPECT_EQ(lf->lfFaceName[LF_FACESIZE - 1], '\0') << c.what;
    }
}

TEST(CLogFont, CreateFontMakesTheDescribedFontAndReplacesTheOldOne)
{
    SurfaceContext surface;
    CLogFont font;
    font.m_size = 12;
    font.m_bold = TRUE;
    CFont* first = font.CreateFont(surface.Dc());
    ASSERT_NE(first, nullptr);
    // CreateFont hands out the address of the member, not a new object. The caller must not delete
    // it, and a later call changes the font behind the same pointer.
    EXPECT_EQ(first, &font.m_font);
    EXPECT_TRUE(font.m_fontCreated);
    LOGFONTA made{};
    // GetLogFont asks the GDI font itself, so this checks what was really made and not just the
    // description.
    ASSERT_NE(first->GetLogFont(&made), 0);
    EXPECT_EQ(made.lfHeight, -16);
    EXPECT_EQ(made.lfWeight, FW_BOLD);

    // Saved now, since first and second point to the same CFont and the old handle cannot be read
    // from it after the next call.
    const HGDIOBJ firstHandle = first->GetSafeHandle();
    font.m_size = -30;
    font.m_bold = FALSE;
    CFont* second = font.CreateFont(surface.Dc());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->GetLogFont(&made), 0);
    EXPECT_EQ(made.lfHeight, -30);
    EXPECT_EQ(made.lfWeight, FW_NORMAL);
    // GDI may give the freed handle value to the new font. FromHandle would then find that one, so
    // the deletion can be checked only when the two values differ.
    if (second->GetSafeHandle() != firstHandle) {
        EXPECT_EQ(CFont::FromHandle(static_cast<HFONT>(firstHandle)), nullptr) << "the old font was not deleted";
    }
}

TEST(CLogFont, TheFontDiesWithItsOwnerAndIsNotShared)
{
    SurfaceContext surface;
    // Held by pointer so that the test chooses when the owner is destroyed.
    auto owner = std::make_unique<CLogFont>();
    ASSERT_NE(owner->CreateFont(surface.Dc()), nullptr);
    const HFONT handle = static_cast<HFONT>(owner->m_font.GetSafeHandle());

    {
        // A copy takes the description, never the font: destroying it leaves the font alive.
        CLogFont copy(*owner);
        EXPECT_FALSE(copy.m_fontCreated);
        EXPECT_EQ(copy.m_font.GetSafeHandle(), nullptr);
        EXPECT_EQ(copy.m_size, owner->m_size);
        CLogFont assigned;
        assigned = *owner;
        EXPECT_EQ(assigned.m_font.GetSafeHandle(), nullptr);
    }
    // Both copies are destroyed by now; had either taken over the handle, its destructor would
    // have deleted the owner's font.
    EXPECT_NE(CFont::FromHandle(handle), nullptr);

    owner.reset();
    EXPECT_EQ(CFont::FromHandle(handle), nullptr);
}

// A font kept while selected into a context is retired, not freed, when it is replaced, so a
// font made again always has a handle of its own.
TEST(CLogFont, TheSameDescriptionKeepsItsFontAndAnyChangeMakesANewOne)
{
    // change alters one field of the description, and shows tells from the new font's LOGFONT
    // whether that field reached GDI.
    struct Case {
        const char* what;
        void (*change)(CLogFont&);
        bool (*shows)(const LOGFONTA&);
    };
    const Case cases[] = {
        {"size", [](CLogFont& f) { f.m_size = -30; }, [](const LOGFONTA& lf) { return lf.lfHeight == -30; }},
        {"bold", [](CLogFont& f) { f.m_bold = TRUE; }, [](const LOGFONTA& lf) { return lf.lfWeight == FW_BOLD; }},
        {"italic", [](CLogFont& f) { f.m_italic = TRUE; }, [](const LOGFONTA& lf) { return lf.lfItalic == 1; }},
        {"underline", [](CLogFont& f) { f.m_underline = TRUE; },
         [](const LOGFONTA& lf) { return lf.lfUnderline == 1; }},
        {"strike-out", [](CLogFont& f) { f.m_strikeOut = TRUE; },
         [](const LOGFONTA& lf) { return lf.lfStrikeOut == 1; }},
        {"character set", [](CLogFont& f) { f.m_charSet = ANSI_CHARSET; },
         [](const LOGFONTA& lf) { return lf.lfCharSet == ANSI_CHARSET; }},
        {"face", [](CLogFont& f) { f.m_faceName = "ANSI"; }, [](const LOGFONTA& lf) { return FaceOf(lf) == "ANSI"; }},
    };
    for (const Case& c : cases) {
        // A new context and font for each row, so the one changed field is the only reason for a
        // new font.
        SurfaceContext surface;
        CLogFont font;
        font.m_size = 12;
        CFont* made = font.CreateFont(surface.Dc());
        ASSERT_NE(made, nullptr) << c.what;
        const HGDIOBJ first = made->GetSafeHandle();
        // Keeping the font selected is what makes the handle comparison below meaningful: its
        // value cannot be reused while the context holds it.
        CFont* previous = surface.Dc()->SelectObject(made);

        // The same description again: the same font, alive.
        ASSERT_EQ(font.CreateFont(surface.Dc()), &font.m_font) << c.what;
        EXPECT_EQ(font.m_font.GetSafeHandle(), first) << c.what;
        EXPECT_NE(CFont::FromHandle(static_cast<HFONT>(first)), nullptr) << c.what;

        c.change(font);
        ASSERT_NE(font.CreateFont(surface.Dc()), nullptr) << c.what;
        EXPECT_NE(font.m_font.GetSafeHandle(), first) << c.what << ": a changed description made no new font";
        LOGFONTA made2{};
        ASSERT_NE(font.m_font.GetLogFont(&made2), 0) << c.what;
        EXPECT_TRUE(c.shows(made2)) << c.what;
        // Puts back the context's earlier font before font and surface are destroyed, so neither
        // goes while the member's font is selected.
        surface.Dc()->SelectObject(previous);
    }
}

// The faces a description matches change when a font file is added or removed: a kept font
// is made again then.
TEST(CLogFont, AFontFileAddedOrRemovedMakesTheFontAgain)
{
    SurfaceContext surface;
    CLogFont font;
    CFont* made = font.CreateFont(surface.Dc());
    ASSERT_NE(made, nullptr);
    CFont* previous = surface.Dc()->SelectObject(made);
    const HGDIOBJ first = made->GetSafeHandle();
    CFontEngine::Match match;
    // The match supplies the path of a font file that is known to exist, which can then be added
    // and removed without a fixture.
    ASSERT_TRUE(CFontEngine::Instance().MatchFont(*font.BuildLogFont(surface.Dc()), match));

    ASSERT_GT(AddFontResourceA(match.file.c_str()), 0);
    ASSERT_NE(font.CreateFont(surface.Dc()), nullptr);
    const HGDIOBJ afterAdd = font.m_font.GetSafeHandle();
    EXPECT_NE(afterAdd, first);
    // Selects the remade font so that its handle, too, stays taken when the removal replaces it;
    // otherwise the new font could get the same value and the check against afterAdd would fail.
    surface.Dc()->SelectObject(&font.m_font);

    // Undoes the addition above, which also leaves the process without the extra font resource for
    // later tests.
    ASSERT_TRUE(RemoveFontResourceA(match.file.c_str()));
    ASSERT_NE(font.CreateFont(surface.Dc()), nullptr);
    EXPECT_NE(font.m_font.GetSafeHandle(), afterAdd);
    // Nothing changed since: kept.
    const HGDIOBJ afterRemove = font.m_font.GetSafeHandle();
    ASSERT_NE(font.CreateFont(surface.Dc()), nullptr);
    EXPECT_EQ(font.m_font.GetSafeHandle(), afterRemove);
    surface.Dc()->SelectObject(previous);
}

// The quotient is rounded by magnitude and then takes its sign from the three operands: -3 / 2
// gives -2, where adding half the divisor and truncating would give (-3 + 1) / 2 = -1. A zero
// divisor or a result beyond 32 bits gives -1, which a caller cannot tell from a true -1.
TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsAsWindowsDoes)
{
    struct Case {
        int a, b, c, expected;
    };
    // The last row misses by one: 65536 * 65536 / 2 is 2147483648, just past the largest int.
    const Case cases[] = {
        {12, 96, 72, 16},
        {3, 1, 2, 2},        // 1.5
        {-3, 1, 2, -2},      // -1.5
        {3, -1, 2, -2},
        {3, 1, -2, -2},
        {-3, -1, 2, 2},
        {-3, -1, -2, -2},
        {5, 1, 4, 1},        // 1.25
        {7, 1, 4, 2},        // 1.75
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {1, 1, 0, -1},       // no divisor
        {2147483647, 2, 2, 2147483647},  // the product needs 64 bits
        {2147483647, 2, 1, -1},          // the result does not fit
        {65536, 65536, 2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
    }
}
