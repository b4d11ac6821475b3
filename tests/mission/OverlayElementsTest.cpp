// The framed-message overlay's element records: their saved records byte by byte and a
// short record refused, the storm layers' timing (a zero period included), pictures and
// storms drawn on the recording device, models' spin and drawing, and the private font's
// file kept inside the data roots.

#include "mission/TImageFontMessage.h"
#include "mission/TMangaImage.h"
#include "mission/TMangaModel.h"
#include "mission/TPrivateFontMessage.h"
#include "mission/TStorm.h"

#include "core/DataPath.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3dx/D3DX.h"
#include "platform/gdi/WinGdi.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CPartsManager.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "render/GRADIENTVERTEX.h"
#include "render/ITextGlyphBackend.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the overlay records in three ways. The record tests push each type through an in-memory
// archive and compare raw bytes, the timing tests call TStorm's functions with plain clock values,
// and the drawing and font tests render into recorders and read back what arrived. Those last
// tests share singletons that outlive a test, so they set what they need first and detach their
// own objects at the end. GoogleTest takes ownership of the environment registered here, and
// static initialisation registers it before the tests run, so the folder they write into is ready
// for them.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// --- Saved records -----------------------------------------------------------------------

template <class T>
std::string Store(T& record)
{
    // The archive writes through to this file, so it is declared outside the inner block: the
    // archive is closed and destroyed there before the bytes are read, and nothing can still be
    // sitting in its buffer.
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        EXPECT_TRUE(record.Serialize(ar));
        ar.Close();
    }
    return std::string(memory.Data().begin(), memory.Data().end());
}

// Hands back Serialize's own result instead of asserting on it, because ExpectRecord needs both
// outcomes: TRUE for a whole record, FALSE for a cut one.
template <class T>
BOOL Load(const std::string& bytes, T& record)
{
    CMemFile memory(std::vector<BYTE>(bytes.begin(), bytes.end()));
    CArchive ar(&memory, CArchive::load);
    return record.Serialize(ar);
}

// An archive string of fewer than 255 bytes, a raw float, a raw 32-bit value.
void PutString(std::string& bytes, const char* text)
{
    // The length goes in as a single byte with no terminator after the text, so "hero" becomes 04
    // 68 65 72 6F. A text of 255 bytes or more would need the archive's longer prefix, which this
    // helper does not write.
    bytes += static_cast<char>(std::strlen(text));
    bytes += text;
}
void PutFloat(std::string& bytes, float value)
{
    // Copies the bit pattern, not the numeric value, so the comparison is exact to the last bit:
    // 1.5f is 0x3FC00000 and is stored as 00 00 C0 3F.
    uint32_t raw = 0;
    std::memcpy(&raw, &value, 4);
    Put32(bytes, raw);
}

// The record stores exactly `expected`, loads back into a blank record that stores the same
// bytes again, and every shortened record fails and leaves its target as it was.
template <class T>
void ExpectRecord(T& record, const std::string& expected, const T& other)
{
    const std::string bytes = Store(record);
    EXPECT_EQ(bytes, expected);
    T loaded;
    EXPECT_TRUE(Load(bytes, loaded));
    EXPECT_EQ(Store(loaded), bytes);

    // Store takes a non-const reference, so the const `other` is copied before its bytes are
    // taken. `other` has to differ from the record under test, otherwise a load that overwrote
    // some fields before failing could go unnoticed.
    T before = other;
    const std::string untouched = Store(before);
    // Cuts the record at each length from 0 to one byte short, which covers a cut inside a string,
    // inside a number and exactly between two fields. Each round starts from a fresh copy, so
    // damage from one length cannot hide or cause a failure at the next.
    for (size_t length = 0; length < bytes.size(); ++length) {
        T target = other;
        EXPECT_FALSE(Load(bytes.substr(0, length), target)) << length;
        EXPECT_EQ(Store(target), untouched) << length;
    }
}

// Each block builds the expected bytes by hand in storage order and lets ExpectRecord do the round
// trip and the truncations. Changing the order or width of a field breaks these expectations, just
// as it would make records saved earlier unreadable.
TEST(OverlayElementRecords, EachRecordIsWrittenInFieldOrderAndAShortOneChangesNothing)
{
    {
        SCOPED_TRACE("picture");
        TMangaImage image;
        image.m_strName = "hero";
        image.m_strTexture = "hero.bmp";
        // The twelve values differ from one another, so two fields swapped in Serialize change the
        // bytes. The whole picture record is 5 + 9 bytes of strings, 48 of floats and 8 of flags:
        // 70 bytes, hence 70 shortened loads.
        const float values[12] = {0.1f, 0.2f, 0.3f, 0.4f, 5.0f, 0.6f, 0.7f, 0.8f, 0.9f, 10.0f, 2.0f, 1.5f};
        // Pointers in storage order, matched by index with `values`; start values come first, then
        // targets, then the time and the elapsed time. Because the elapsed time is saved too, a
        // picture loaded half way through its move goes on from there.
        float* fields[12] = {&image.m_fStartX, &image.m_fStartY, &image.m_fStartSize, &image.m_fStartAlpha,
                             &image.m_fStartAngle, &image.m_fTargetX, &image.m_fTargetY, &image.m_fTargetSize,
                             &image.m_fTargetAlpha, &image.m_fTargetAngle, &image.m_fTime, &image.m_fElapsed};
        std::string expected;
        PutString(expected, "hero");
        PutString(expected, "hero.bmp");
        for (int i = 0; i < 12; ++i) {
            *fields[i] = values[i];
            PutFloat(expected, values[i]);
        }
        // One flag set and one clear, so that exchanging the two is visible. Each takes four bytes
        // in the record.
        image.m_bStretch = TRUE;
        image.m_bReverse = FALSE;
        Put32(expected, 1);
        Put32(expected, 0);
        TMangaImage other;
        other.m_strName = "other";
        other.m_fTargetX = 3.0f;
        ExpectRecord(image, expected, other);
        // Assignment onto an existing object is checked apart from the copy construction that
        // ExpectRecord uses; a field left out of operator= would show up here as a default value.
        TMangaImage copy;
        copy = image;
        EXPECT_EQ(Store(copy), expected);
    }
    {
        SCOPED_TRACE("model");
        TMangaModel model;
        model.m_strName = "cube";
        model.m_strTexture = "wall.bmp";
        model.m_strParts = "box/1";
        // The spin speed leads the floats while the spin angle closes them, after the elapsed
        // time, so the running state sits together at the end. The values run from 0.25 to 3.5 in
        // steps of 0.25, each exact as a float.
        float* fields[14] = {&model.m_fSpinSpeed,   &model.m_fStartX,     &model.m_fStartY,     &model.m_fStartZ,
                             &model.m_fStartScale,  &model.m_fStartAlpha, &model.m_fTargetX,    &model.m_fTargetY,
                             &model.m_fTargetZ,     &model.m_fTargetScale, &model.m_fTargetAlpha, &model.m_fTime,
                             &model.m_fElapsed,     &model.m_fSpinAngle};
        std::string expected;
        PutString(expected, "cube");
        PutString(expected, "wall.bmp");
        PutString(expected, "box/1");
        for (int i = 0; i < 14; ++i) {
            *fields[i] = 0.25f * static_cast<float>(i + 1);
            PutFloat(expected, 0.25f * static_cast<float>(i + 1));
        }
        TMangaModel other;
        other.m_strParts = "other";
        ExpectRecord(model, expected, other);
        TMangaModel copy;
        copy = model;
        EXPECT_EQ(Store(copy), expected);
    }
    {
        SCOPED_TRACE("storm");
        TStorm storm;
        storm.m_strTexture = "rain.dds";
        // The storm has one string and thirteen floats, 61 bytes in all. The values run from -1.5
        // down to -19.5, so the test also shows that negative ranges, times and alphas are stored
        // and loaded as they are, without clamping.
        float* fields[13] = {&storm.m_fRangeH,    &storm.m_fRangeV,    &storm.m_fOffsetYaw, &storm.m_fOffsetPitch,
                             &storm.m_fSpeedH,    &storm.m_fSpeedV,    &storm.m_fZoomRise,  &storm.m_fZoomFall,
                             &storm.m_fZoomStart, &storm.m_fZoomPeak,  &storm.m_fAlphaEnd,  &storm.m_fAlphaMiddle,
                             &storm.m_fAlphaPeriod};
        std::string expected;
        PutString(expected, "rain.dds");
        for (int i = 0; i < 13; ++i) {
            *fields[i] = -1.5f * static_cast<float>(i + 1);
            PutFloat(expected, -1.5f * static_cast<float>(i + 1));
        }
        TStorm other;
        other.m_fAlphaPeriod = 9.0f;
        ExpectRecord(storm, expected, other);
        TStorm copy;
        copy = storm;
        EXPECT_EQ(Store(copy), expected);
    }
    {
        SCOPED_TRACE("image-font text");
        TImageFontMessage text;
        text.m_strText = "SCORE";
        text.m_fX = 0.1f;
        text.m_fWidth = 0.3f;
        text.m_fY = 0.05f;
        text.m_fHeight = 0.1f;
        text.m_fAlpha = 0.75f;
        text.m_dwColor = 0x00123456;
        std::string expected;
        PutString(expected, "SCORE");
        // The horizontal pair comes before the vertical one: x, width, y, height, then alpha. This
        // is not the more usual x, y, width, height.
        for (float v : {0.1f, 0.3f, 0.05f, 0.1f, 0.75f})
            PutFloat(expected, v);
        Put32(expected, 0x00123456);
        TImageFontMessage other;
        other.m_strText = "other";
        ExpectRecord(text, expected, other);
    }
    {
        SCOPED_TRACE("private-font text");
        TPrivateFontMessage text;
        text.m_strText = "Title";
        text.m_fLeft = 0.2f;
        text.m_fWidth = 0.6f;
        text.m_fTop = 0.1f;
        text.m_fHeight = 0.08f;
        text.m_fSmallFontScale = 0.4f;
        text.m_dwColor = 0x00FF8000;
        text.m_strAlign = "Center";
        text.m_bBold = FALSE;
        text.m_bItalic = TRUE;
        std::string expected;
        PutString(expected, "Title");
        // Same pairing as the image-font text: left and width, then top and height, with the
        // small-font scale last. The alignment is stored as its text, between the colour and the
        // two flags.
        for (float v : {0.2f, 0.6f, 0.1f, 0.08f, 0.4f})
            PutFloat(expected, v);
        Put32(expected, 0x00FF8000);
        PutString(expected, "Center");
        Put32(expected, 0);
        Put32(expected, 1);
        TPrivateFontMessage other;
        other.m_strAlign = "Right";
        ExpectRecord(text, expected, other);
    }
}

// --- Storm timing -------------------------------------------------------------------------

TEST(StormTiming, ZoomAndAlphaFollowTheClockOverOnePeriod)
{
    // The zoom climbs from 1 to 2 in one second and falls back in three, a cycle of 4, while the
    // alpha has its own period of 2 and peaks half way through it. The two cycles run
    // independently of each other.
    TStorm storm;
    storm.m_fZoomRise = 1.0f;
    storm.m_fZoomFall = 3.0f;
    storm.m_fZoomStart = 1.0f;
    storm.m_fZoomPeak = 2.0f;
    storm.m_fAlphaEnd = 0.2f;
    storm.m_fAlphaMiddle = 1.0f;
    storm.m_fAlphaPeriod = 2.0f;
    struct Case {
        float clock, zoom, alpha;
    };
    // At 1.5 the zoom is half a second into its fall, 2 - 0.5 / 3 = 1.8333. At 100.25 the zoom is
    // 0.25 into its cycle, giving 1.25, and the alpha is also 0.25 into its period: 0.2 + 0.8 x
    // 0.25 = 0.4.
    const Case cases[] = {
        {0.0f, 1.0f, 0.2f},  {0.5f, 1.5f, 0.6f},  {1.0f, 2.0f, 1.0f},  {1.5f, 1.8333333f, 0.6f},
        {2.5f, 1.5f, 0.6f},  {4.0f, 1.0f, 0.2f},  {4.5f, 1.5f, 0.6f},  {100.25f, 1.25f, 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        EXPECT_NEAR(storm.GetZoom(c.clock), c.zoom, 1e-3);
        EXPECT_NEAR(storm.GetPeriodAlpha(c.clock), c.alpha, 1e-3);
    }
}

TEST(StormTiming, CyclesCountTenThousandthsIn64BitsAndAZeroPeriodIsTheShortest)
{
    struct Case {
        float clock, length, position;
    };
    // The first row in ten-thousandths: 12500 modulo 10000 leaves 2500, so 0.25. Lengths that are
    // zero, negative or below one ten-thousandth count as one unit; any whole number modulo 1 is
    // 0, so the division has no zero divisor and the position stays at the start.
    const Case cases[] = {
        {1.25f, 1.0f, 0.25f},
        {0.0f, 1.0f, 0.0f},
        {7.5f, 0.0f, 0.0f},        // no period: the shortest cycle, always at its start
        {7.5f, -3.0f, 0.0f},
        {7.5f, 0.00001f, 0.0f},
        {7.5f, 0.0001f, 0.0f},
        {0.00005f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clock << " over " << c.length);
        EXPECT_NEAR(TStorm::GetCyclePosition(c.clock, c.length), c.position, 1e-4);
    }
    // Past 59 hours ten-thousandths of the clock no longer fit 32 bits.
    for (float clock : {215000.0f, 250000.75f, 1.0e7f}) {
        SCOPED_TRACE(clock);
        // The result has to stay in the half-open range from 0 up to but not including the length.
        // A count overflowing a signed 32-bit integer, which ends at 2147483647, could come out
        // negative; 215000 seconds is already 2150000000 units.
        const float p = TStorm::GetCyclePosition(clock, 1.0f);
        EXPECT_GE(p, 0.0f);
        EXPECT_LT(p, 1.0f);
    }
    // A float near 250000 has steps of 1/64, so .75 is held exactly and the fraction can still be
    // checked at this size.
    EXPECT_NEAR(TStorm::GetCyclePosition(250000.75f, 1.0f), 0.75f, 1e-3);

    // A layer with no times at all: no fault, a steady zoom and alpha.
    TStorm still;
    // With start equal to peak, and end equal to middle, the blend gives the same value at
    // whatever position the cycle reports, so the result does not depend on the clock.
    still.m_fZoomStart = 1.0f;
    still.m_fZoomPeak = 1.0f;
    still.m_fAlphaEnd = 0.5f;
    still.m_fAlphaMiddle = 0.5f;
    for (float clock : {0.0f, 0.3f, 12345.6f}) {
        EXPECT_FLOAT_EQ(still.GetZoom(clock), 1.0f);
        EXPECT_FLOAT_EQ(still.GetPeriodAlpha(clock), 0.5f);
    }
}

// The factor is a product of a horizontal and a vertical part. Each part is 1 - |angle + offset| /
// range, held at 0 once the angle is out of range, and a range of 180 or more gives 1.
TEST(StormTiming, DirectionFadesWithinItsRange)
{
    struct Case {
        float rangeH, offsetYaw, yaw, rangeV, offsetPitch, pitch, factor;
    };
    // Three rows worked out: yaw 50 with offset 150 wraps to -160, so 1 - 160 / 170 = 0.0588;
    // pitch 10 in a range of 40 gives 0.75; and the last row multiplies 0.5 for the yaw by 0.75
    // for the pitch offset, 0.375.
    const Case cases[] = {
        {180.0f, 0.0f, 135.0f, 180.0f, 0.0f, 80.0f, 1.0f},   // 180 and more: everywhere
        {200.0f, 0.0f, -170.0f, 360.0f, 0.0f, 0.0f, 1.0f},
        {90.0f, 0.0f, 90.0f, 180.0f, 0.0f, 0.0f, 0.0f},     // 90 away with a range of 90
        {90.0f, 0.0f, -120.0f, 180.0f, 0.0f, 0.0f, 0.0f},
        {90.0f, 0.0f, 45.0f, 180.0f, 0.0f, 0.0f, 0.5f},
        {90.0f, -45.0f, 45.0f, 180.0f, 0.0f, 0.0f, 1.0f},   // strongest where yaw = -offset
        {170.0f, 150.0f, 50.0f, 180.0f, 0.0f, 0.0f, 0.0588235f},   // wrapped: 200 is -160
        {90.0f, 0.0f, 0.0f, 40.0f, 0.0f, 10.0f, 0.75f},
        {90.0f, 0.0f, 45.0f, 40.0f, 10.0f, 0.0f, 0.375f},
    };
    for (const Case& c : cases) {
        TStorm storm;
        storm.m_fRangeH = c.rangeH;
        storm.m_fOffsetYaw = c.offsetYaw;
        storm.m_fRangeV = c.rangeV;
        storm.m_fOffsetPitch = c.offsetPitch;
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
        EXPECT_NEAR(storm.GetDirectionFactor(c.yaw, c.pitch), c.factor, 1e-5);
    }
}

// --- Drawing on the recording device -----------------------------------------------------

class OverlayDrawTest : public ::testing::Test {
protected:
    // Puts the shared singletons into a known state before each drawing test. The bitmaps go under
    // __common, not under the scenario folder "overlay", so finding them by bare name relies on
    // the common folder being searched.
    void SetUp() override
    {
        const std::string root = ProgramFolderEnvironment::Folder();
        Touch(root + "/__common/texture/wide.bmp", SolidBitmap(4, 2, 0xFFFFFF));
        Touch(root + "/__common/texture/rain.bmp", SolidBitmap(2, 2, 0x808080));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("overlay");
        general->SetMapFolder("stage");
        general->SetModFolder("");
        m_device = new AnnotatingDevice;
        general->SetDevice(m_device);
        m_backBuffer.Width = 640;
        m_backBuffer.Height = 480;
        // The singleton is given the address of a fixture member, which therefore has to stay
        // alive until TearDown takes the pointer back.
        general->SetBackBufferDesc(&m_backBuffer);
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        cheat->SetEnabled(CheatId::WORLDSCALE, TRUE);
        // A world scale other than 1 makes it visible whether a model applies the scale to its
        // position: the model test expects coordinates twice as large.
        cheat->SetValue(CheatId::WORLDSCALE, 2);
        Textures()->RemoveAll();
        // Clears the trace last, so that calls made during the set-up are not taken for the test's
        // own.
        m_device->ClearTrace();
    }

    // The order matters: the caches are emptied while the device still exists, then the singletons
    // drop their pointers, and only then is the fixture's own reference released.
    void TearDown() override
    {
        Textures()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        m_device->Release();
    }

    static CTextureManager* Textures() { return CTextureManager::GetInstance(); }

    // The corners of the last quad drawn: top left, top right, bottom right, bottom left.
    std::vector<ScreenVertex> LastQuad() const
    {
        // Without a draw the list is empty and back() would be undefined. Callers assert a size of
        // 4 before they index the corners.
        if (m_device->Draws().empty())
            return {};
        return ScreenVertices(m_device->Draws().back());
    }

    AnnotatingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_backBuffer{};
};

TMangaImage Picture(const char* texture, float size, float angle, BOOL stretch, BOOL mirrored)
{
    TMangaImage image;
    image.m_strName = "p";
    image.m_strTexture = texture;
    image.m_fTargetX = 0.5f;
    image.m_fTargetY = 0.5f;
    image.m_fTargetSize = size;
    image.m_fTargetAlpha = 0.5f;
    image.m_fTargetAngle = angle;
    image.m_bStretch = stretch;
    image.m_bReverse = mirrored;
    return image;   // time 0: the targets at once
}

TEST_F(OverlayDrawTest, APictureKeepsItsProportionsTurnsAndMirrors)
{
    struct Corner {
        float x, y, u, v;
    };
    struct Case {
        const char* name;
        TMangaImage image;
        Corner corners[4];   // top left, top right, bottom right, bottom left
    };
    // A 2:1 image half the screen high on 640 x 480: 480 x 240 pixels around the centre.
    const Case cases[] = {
        {"2:1 kept", Picture("wide.bmp", 0.5f, 0.0f, FALSE, FALSE),
         {{80, 120, 0, 0}, {560, 120, 1, 0}, {560, 360, 1, 1}, {80, 360, 0, 1}}},
        {"stretched", Picture("wide.bmp", 0.5f, 0.0f, TRUE, FALSE),
         {{160, 120, 0, 0}, {480, 120, 1, 0}, {480, 360, 1, 1}, {160, 360, 0, 1}}},
        {"mirrored", Picture("wide.bmp", 0.5f, 0.0f, FALSE, TRUE),
         {{80, 120, 1, 0}, {560, 120, 0, 0}, {560, 360, 0, 1}, {80, 360, 1, 1}}},
        // Turned clockwise by 90 degrees in screen fractions: (-a, -b) goes to (b, -a).
        {"turned 90", Picture("wide.bmp", 0.5f, 90.0f, FALSE, FALSE),
         {{480, 60, 0, 0}, {480, 420, 1, 0}, {160, 420, 1, 1}, {160, 60, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_device->ClearTrace();
        c.image.Render();
        const std::vector<ScreenVertex> quad = LastQuad();
        ASSERT_EQ(quad.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(quad[i].x, c.corners[i].x, 0.01f);
            EXPECT_NEAR(quad[i].y, c.corners[i].y, 0.01f);
            EXPECT_FLOAT_EQ(quad[i].u, c.corners[i].u);
            EXPECT_FLOAT_EQ(quad[i].v, c.corners[i].v);
            EXPECT_EQ(quad[i].color, 0x7FFFFFFFu);   // white at half alpha
        }
    }

    // A missing texture draws nothing.
    m_device->ClearTrace();
    Picture("missing.bmp", 0.5f, 0.0f, FALSE, FALSE).Render();
    EXPECT_TRUE(m_device->Draws().empty());
}

TEST_F(OverlayDrawTest, APictureMovesFromItsStartToItsTargetOverItsTime)
{
    TMangaImage image = Picture("wide.bmp", 0.5f, 0.0f, TRUE, FALSE);
    image.m_fStartX = 0.25f;
    image.m_fStartY = 0.5f;
    image.m_fStartSize = 0.5f;
    image.m_fStartAlpha = 0.0f;
    image.m_fTime = 2.0f;
    // Half a second out of two is a quarter of the way: x is 0.25 + 0.25 x 0.25 = 0.3125 and alpha
    // 0.25 x 0.5 = 0.125.
    image.FrameMove(0.5f);
    EXPECT_FLOAT_EQ(image.GetX(), 0.3125f);
    EXPECT_FLOAT_EQ(image.GetAlpha(), 0.125f);
    image.Render();
    ASSERT_EQ(LastQuad().size(), 4u);
    // The stretched picture is half the screen wide, so its left edge lies 0.25 before its centre:
    // 0.0625 x 640 = pixel 40.
    EXPECT_NEAR(LastQuad()[0].x, (0.3125f - 0.25f) * 640.0f, 0.01f);
    EXPECT_EQ(LastQuad()[0].color >> 24, 31u);   // 0.125 x 255, truncated
    image.FrameMove(5.0f);
    EXPECT_FLOAT_EQ(image.m_fElapsed, 2.0f);      // never past its time
    EXPECT_FLOAT_EQ(image.GetX(), 0.5f);
}

TEST_F(OverlayDrawTest, AStormCoversTheScreenThroughItsZoomWindowWithItsAlpha)
{
    TStorm storm;
    storm.m_strTexture = "rain.bmp";
    storm.m_fRangeH = 180.0f;
    storm.m_fRangeV = 180.0f;
    storm.m_fSpeedH = 0.5f;
    storm.m_fSpeedV = -1.0f;
    storm.m_fZoomRise = 1.0f;
    storm.m_fZoomFall = 1.0f;
    storm.m_fZoomStart = 2.0f;
    storm.m_fZoomPeak = 2.0f;
    storm.m_fAlphaEnd = 1.0f;
    storm.m_fAlphaMiddle = 1.0f;
    storm.m_fAlphaPeriod = 1.0f;

    struct Case {
        int visibleStorm;
        float stormAlpha;
        DWORD alphaByte;
    };
    // The last number of Render acts as a percentage on top of the layer's alpha: 50 gives 127.5,
    // truncated to 127, and a negative setting counts as 0. A fully transparent layer still
    // submits its quad, which is why four corners are required in every case.
    const Case cases[] = {{100, 1.0f, 255}, {50, 1.0f, 127}, {100, 0.5f, 127}, {0, 1.0f, 0}, {-20, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.visibleStorm);
        m_device->ClearTrace();
        storm.Render(2.0f, 0.0f, 0.0f, c.stormAlpha, c.visibleStorm);
        const std::vector<ScreenVertex> quad = LastQuad();
        ASSERT_EQ(quad.size(), 4u);
        // Zoom 2 shows the middle half of the texture, moved by clock x speed.
        const float left = 0.25f + 2.0f * 0.5f;
        const float top = 0.25f - 2.0f;
        const float expected[4][4] = {{0, 0, left, top},
                                      {640, 0, left + 0.5f, top},
                                      {640, 480, left + 0.5f, top + 0.5f},
                                      {0, 480, left, top + 0.5f}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(quad[i].x, expected[i][0]);
            EXPECT_FLOAT_EQ(quad[i].y, expected[i][1]);
            EXPECT_FLOAT_EQ(quad[i].u, expected[i][2]);
            EXPECT_FLOAT_EQ(quad[i].v, expected[i][3]);
            EXPECT_EQ(quad[i].color >> 24, c.alphaByte);
        }
    }

    // No period and no zoom times: drawn at its steady alpha, without a fault.
    storm.m_fAlphaPeriod = 0.0f;
    storm.m_fZoomRise = 0.0f;
    storm.m_fZoomFall = 0.0f;
    storm.m_fAlphaEnd = 0.5f;
    storm.m_fAlphaMiddle = 0.5f;
    m_device->ClearTrace();
    storm.Render(3.3f, 0.0f, 0.0f, 1.0f, 100);
    ASSERT_EQ(LastQuad().size(), 4u);
    EXPECT_EQ(LastQuad()[0].color >> 24, 127u);

    // Looking away from a narrow layer hides it.
    storm.m_fRangeH = 90.0f;
    m_device->ClearTrace();
    storm.Render(3.3f, 90.0f, 0.0f, 1.0f, 100);
    ASSERT_EQ(LastQuad().size(), 4u);
    EXPECT_EQ(LastQuad()[0].color >> 24, 0u);
}

TEST_F(OverlayDrawTest, AModelSpinsWithinAHalfTurnAndDrawsItsPieceScaledAndPlaced)
{
    TMangaModel model;
    model.m_fSpinSpeed = 40.0f;
    model.m_fSpinAngle = 170.0f;
    model.m_fTime = 1.0f;
    // 170 + 40 x 0.5 = 190, which wraps to -170.
    model.FrameMove(0.5f);
    EXPECT_FLOAT_EQ(model.m_fSpinAngle, -170.0f);
    EXPECT_FLOAT_EQ(model.m_fElapsed, 0.5f);
    model.m_fSpinSpeed = -60.0f;
    // -170 - 60 = -230 wraps to 130. The elapsed time would reach 1.5 and stops at the model's
    // time of 1, yet the spin takes the full second: it goes on after the move has ended.
    model.FrameMove(1.0f);
    EXPECT_FLOAT_EQ(model.m_fSpinAngle, 130.0f);
    EXPECT_FLOAT_EQ(model.m_fElapsed, 1.0f);

    // One vertex used three times makes a triangle without area. That is enough here, since only
    // the world matrix, the material and the number of draws are examined.
    GRADIENTVERTEX v{};
    v.ny = 1.0f;
    v.color = 0xFFFFFFFF;
    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
    CPartsManager::GetInstance()->RemoveAll();
    CPartsManager::GetInstance()->AddMeshParts("test:tri", {v, v, v}, zero, zero);

    model.m_strParts = "test:tri";
    model.m_strTexture = "rain.bmp";
    model.m_fStartX = 0.0f;
    model.m_fTargetX = 1.0f;
    model.m_fTargetY = 2.0f;
    model.m_fTargetZ = 3.0f;
    model.m_fStartScale = 1.0f;
    model.m_fTargetScale = 1.0f;
    model.m_fStartAlpha = 0.2f;
    model.m_fTargetAlpha = 0.6f;
    model.m_fSpinAngle = 0.0f;
    // The earlier steps left the elapsed time at its end, so it is set back to half way. The
    // position is then (0.5, 1, 1.5) before the scale, and the alpha midway between 0.2 and 0.6 is
    // 0.4.
    model.m_fElapsed = 0.5f;
    m_device->ClearTrace();
    model.Render();
    ASSERT_FALSE(m_device->worlds.empty());
    // Half way to (1, 2, 3), then the world scale of 2.
    EXPECT_FLOAT_EQ(m_device->worlds.back()._41, 1.0f);
    EXPECT_FLOAT_EQ(m_device->worlds.back()._42, 2.0f);
    EXPECT_FLOAT_EQ(m_device->worlds.back()._43, 3.0f);
    ASSERT_FALSE(m_device->materials.empty());
    EXPECT_FLOAT_EQ(m_device->materials.back().Diffuse.a, 0.4f);
    EXPECT_FLOAT_EQ(m_device->materials.back().Ambient.r, 0.7f);
    EXPECT_FLOAT_EQ(m_device->materials.back().Emissive.r, 0.0f);
    EXPECT_EQ(m_device->Draws().size(), 1u);

    // An unknown piece draws nothing.
    model.m_strParts = "test:none";
    m_device->ClearTrace();
    model.Render();
    EXPECT_TRUE(m_device->Draws().empty());
}

// --- The private font ----------------------------------------------------------------------

// Records the text font's runs with their colours.
class RecordingGlyphs : public ITextGlyphBackend {
public:
    BOOL Begin() override { return TRUE; }
    void End() override {}
    void SelectFont(CLogFont&) override {}
    void SetTextColor(COLORREF color) override { colour = color; }
    // A fixed width of 4 pixels a byte makes the expected text positions plain arithmetic,
    // whatever fonts the machine has.
    SIZE Measure(const char*, int length) override { return SIZE{4 * length, 8}; }
    void Draw(int x, int, const char* bytes, int length) override
    {
        // Keeps the x of the first run only, since a line may arrive in several runs. An empty
        // `drawn` marks the start, so clearing it is what allows the next text to record its own
        // position.
        if (drawn.empty())
            firstX = x;
        drawn.append(bytes, length);
    }
    void DrawInRect(const RECT&, const char* text, int length) override { drawn.append(text, length); }
    std::string drawn;
    COLORREF colour = 0;
    int firstX = -1;
};

TEST(PrivateFont, TheFontFileStaysInsideTheDataRootsAndTheFaceIsSwitchedOnlyForTheDrawing)
{
    const std::string root = ProgramFolderEnvironment::Folder();
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder("fonts");
    general->SetMapFolder("stage");
    general->SetModFolder("");
    // The test needs a real font file on the machine; without it the assertion ends the test
    // before any shared pointer has been set.
    const std::string font = ReadBytes("/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf");
    ASSERT_FALSE(font.empty());
    Touch(root + "/fonts/title.ttf", font);
    Touch(root + "/fonts/broken.ttf", "not a font");

    EXPECT_EQ(TPrivateFontMessage::AddFontFile("missing.ttf"), "");
    EXPECT_EQ(TPrivateFontMessage::AddFontFile("broken.ttf"), "");
    // This path leads back to the valid file written above and is refused all the same, so it is
    // the ".." in the name that counts, not where the path ends up.
    EXPECT_EQ(TPrivateFontMessage::AddFontFile("..\\fonts\\title.ttf"), "");
    const CString path = TPrivateFontMessage::AddFontFile("title.ttf");
    EXPECT_EQ(path, ResolveDataPath("title.ttf", nullptr, TRUE, TRUE));
    ASSERT_FALSE(path.IsEmpty());
    // Added once: removed once.
    TPrivateFontMessage::RemoveFontFile(path);
    // Windows font registrations are counted and each removal takes one away. A FALSE here shows
    // that none was left after RemoveFontFile.
    EXPECT_FALSE(RemoveFontResourceA(path));

    // A path kept by a saved game: added again only when it is still a data file.
    CString kept = path;
    EXPECT_TRUE(TPrivateFontMessage::RestoreFontFile(kept));
    EXPECT_EQ(kept, path);
    // Serves twice: success proves that RestoreFontFile really registered the font, and the
    // registration is gone again before the refused paths are tried.
    EXPECT_TRUE(RemoveFontResourceA(kept));
    const CString outside[] = {
        "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
        GetExeFolder() + "\\fonts\\missing.ttf",
        GetExeFolder() + "\\fonts\\..\\fonts\\title.ttf",
        GetExeFolder() + "\\other\\title.ttf",
        "",
    };
    for (const CString& stale : outside) {
        SCOPED_TRACE(stale.GetString());
        // RestoreFontFile works on the caller's string and empties it on refusal, so each case
        // passes a copy it may change.
        CString text = stale;
        EXPECT_FALSE(TPrivateFontMessage::RestoreFontFile(text));
        EXPECT_TRUE(text.IsEmpty());
    }

    // The face is the private one while drawing, the defaults after.
    CTextFont* textFont = CTextFont::GetInstance();
    RecordingGlyphs glyphs;
    // The shared text font now points at a local object. It has to be detached before this test
    // returns, and likewise the back-buffer description set below.
    textFont->SetGlyphBackend(&glyphs);
    TPrivateFontMessage::BeginFont("IPAGothic", 128);
    EXPECT_EQ(textFont->GetFaceName(), "IPAGothic");
    EXPECT_EQ(textFont->GetCharSet(), 128);
    EXPECT_FALSE(textFont->GetBold());
    TPrivateFontMessage::EndFont();
    EXPECT_EQ(textFont->GetFaceName(), textFont->GetDefaultFaceName());
    EXPECT_EQ(textFont->GetCharSet(), textFont->GetDefaultCharSet());
    EXPECT_EQ(textFont->GetBold(), textFont->GetDefaultBold());

    D3DSURFACE_DESC backBuffer{};
    backBuffer.Width = 640;
    backBuffer.Height = 480;
    general->SetBackBufferDesc(&backBuffer);
    struct Case {
        const char* align;
        int alignment;
        int firstX;   // 4 pixels a byte in a box from 64 to 320
    };
    // "Hello" is 20 pixels wide, so it starts at 300 when right-aligned and at 182 when centred.
    // The alignment word is compared with its case: "center" is not recognised and falls back to
    // the left edge, as an empty word does.
    const Case cases[] = {{"Right", 2, 320 - 20}, {"Center", 1, 192 - 10}, {"center", 0, 64}, {"", 0, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        TPrivateFontMessage text;
        text.m_strText = "Hello";
        text.m_fLeft = 0.1f;
        text.m_fWidth = 0.4f;
        text.m_fTop = 0.2f;
        text.m_fHeight = 0.05f;
        text.m_dwColor = 0x00336699;
        text.m_strAlign = c.align;
        EXPECT_EQ(text.GetAlignment(), c.alignment);
        // Resets the recorder for the next alignment; otherwise firstX would keep the position
        // from the previous case.
        glyphs.drawn.clear();
        text.Render(0.5f);
        EXPECT_EQ(glyphs.drawn, "Hello");
        EXPECT_EQ(glyphs.colour, 0x00336699u);
        EXPECT_NEAR(glyphs.firstX, c.firstX, 2);
    }
    textFont->SetGlyphBackend(nullptr);
    general->SetBackBufferDesc(nullptr);
}

}  // namespace
