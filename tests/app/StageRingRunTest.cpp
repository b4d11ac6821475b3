// The real program on the sample: Escape on the first stage opens the stage's menu on its
// "System" ring of nine items, and all nine stand round the ring, 40 degrees apart, the
// current one in front.
//
// Where the items stand is read from the pictures the program presents. Three runs with one
// key script: the sample as it is; the sample with the ring's items shrunk to a speck (their
// scale field 0.001: drawn, but covering no pixel); and the sample with only the message
// record's item at its own size. The same frame of two runs differs only where the items
// left at their size are drawn, so the first run less the second shows every item of the
// ring, and the third less the second the message record's item alone. Each Right turns the
// ring one item on, so the message record's item passes through every place of the ring.

#include "tests/support/ProgramRunTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 9;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Escape at frame 30 opens the menu; Right at 60, 85, ... turns the ring, and each picture is
// taken five frames before the next Right (a turn takes 18 frames, the front item's zoom 8
// more). The picture of place j is taken after j turns.
constexpr int kFirstShot = 55;
constexpr int kTurnGap = 25;

int ShotFrame(int place)
{
    return kFirstShot + kTurnGap * place;
}

std::string Keys()
{
    std::string keys = "30:Escape";
    for (int turn = 0; turn < kItems - 1; ++turn)
        keys += " " + std::to_string(ShotFrame(turn) + 5) + ":Right";
    return keys;
}

struct Point {
    double x = 0.0, y = 0.0;
};

// Where the menu's camera, eye (0, 2, -30) looking at (0, 0, -20), shows the point at `degrees`
// round the front ring (centre (0, 0, -10 sqrt 2), radius 5) from its front, to the right, in
// a picture of 640 x 480 with a vertical field of view of `fov` radians.
Point RingPlace(double degrees, double fov)
{
    const double a = degrees * 3.14159265358979323846 / 180.0;
    const double px = 5.0 * std::sin(a);
    const double py = 0.0;
    const double pz = -10.0 * std::sqrt(2.0) - 5.0 * std::cos(a);
    // The view's axes: forward along (0, -2, 10), right along x, up (0, 10, 2).
    const double length = std::sqrt(104.0);
    const double dx = px - 0.0, dy = py - 2.0, dz = pz + 30.0;
    const double forward = (-2.0 * dy + 10.0 * dz) / length;
    const double up = (10.0 * dy + 2.0 * dz) / length;
    const double focal = kHeight / 2.0 / std::tan(fov / 2.0);
    return {kWidth / 2.0 + focal * dx / forward, kHeight / 2.0 - focal * up / forward};
}

// The pixels in which two pictures of the same frame differ.
std::vector<Point> Differing(const PpmImage& a, const PpmImage& b)
{
    std::vector<Point> pixels;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned char* p = a.At(x, y);
            const unsigned char* q = b.At(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24)
                pixels.push_back({static_cast<double>(x), static_cast<double>(y)});
        }
    return pixels;
}

class StageRingRunTest : public ProgramRunTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(CopySampleProgram("stage1"));
        // The opening scene's messages would take the keys.
        ASSERT_NO_FATAL_FAILURE(LeaveOutSampleOpening(m_folder.path));
        m_items = ReadBytes(ItemsPath());
    }

    std::string ItemsPath() const { return m_folder.path + "/sample/item_define.txt"; }
    std::string Shot(const std::string& run, int place) const
    {
        return m_folder.path + "/" + run + std::to_string(place) + ".ppm";
    }

    // The sample's item definitions with the "System" ring's items shrunk to a speck, all but
    // `kept` ("" for none).
    void ShrinkRingItems(const std::string& kept)
    {
        std::string text = m_items;
        int shrunk = 0;
        // The scale follows the model's piece name ("menu_record:").
        const std::string scale = ":\", 1.0, ";
        for (size_t line = 0; line < text.size();) {
            const size_t end = std::min(text.find('\n', line), text.size());
            const bool ring = text.compare(line, 8, "system, ") == 0;
            if (ring && (kept.empty() || text.compare(line + 8, kept.size() + 1, kept + ",") != 0)) {
                const size_t at = text.find(scale, line);
                ASSERT_LT(at, end) << text.substr(line, end - line);
                text.replace(at, scale.size(), ":\", 0.001, ");
                ++shrunk;
            }
            line = std::min(text.find('\n', line), text.size()) + 1;
        }
        ASSERT_EQ(shrunk, kept.empty() ? kItems : kItems - 1);
        WriteBytes(ItemsPath(), text);
    }

    // Runs the key script with pictures of the places `places` as "<run><place>.ppm".
    void Run(const std::string& run, int places)
    {
        std::string shots;
        for (int place = 0; place < places; ++place)
            shots += (shots.empty() ? "" : ",") + std::to_string(ShotFrame(place)) + ":" + Shot(run, place);
        const std::string environment = "TARVIN_GAME_INPUT='" + Keys() + "' TARVIN_SCREENSHOT='" + shots + "'";
        ASSERT_EQ(RunProgram(ShotFrame(places - 1) + 2, environment), 0) << Output();
    }

    PpmImage Picture(const std::string& run, int place) const
    {
        PpmImage picture;
        EXPECT_TRUE(ReadPpm(Shot(run, place), picture)) << run << place << "\n" << Output();
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
        return picture;
    }

    std::string m_items;
};

TEST_F(StageRingRunTest, TheSystemRingStandsItsNineItemsFortyDegreesApart)
{
    ASSERT_NO_FATAL_FAILURE(Run("sample", 1));
    // The view's field: pi / (VISIBLEFOV / 100).
    const std::string fovLine = LineStarting("switch VISIBLEFOV ");
    ASSERT_FALSE(fovLine.empty()) << Report();
    const double fov = 3.14159265358979323846 / (std::atof(fovLine.substr(fovLine.rfind(' ') + 1).c_str()) / 100.0);
    ASSERT_NO_FATAL_FAILURE(ShrinkRingItems(""));
    ASSERT_NO_FATAL_FAILURE(Run("bare", kItems));
    ASSERT_NO_FATAL_FAILURE(ShrinkRingItems("message_record"));
    ASSERT_NO_FATAL_FAILURE(Run("record", kItems));

    // The message record's item after j turns to the right stands j steps to the left of the
    // front: alone in its picture, centred where 40 j degrees round the ring shows (places 35
    // or 45 degrees apart would miss most of these by 10 pixels or more).
    for (int place = 0; place < kItems; ++place) {
        SCOPED_TRACE("after " + std::to_string(place) + " turns");
        const std::vector<Point> item = Differing(Picture("record", place), Picture("bare", place));
        ASSERT_GT(item.size(), 300u) << "no item drawn";
        Point middle;
        for (const Point& p : item) {
            middle.x += p.x / static_cast<double>(item.size());
            middle.y += p.y / static_cast<double>(item.size());
        }
        const Point expected = RingPlace(-40.0 * place, fov);
        EXPECT_NEAR(middle.x, expected.x, 4.0);
        EXPECT_NEAR(middle.y, expected.y, 4.0);
        // Nothing else drawn: every differing pixel belongs to the item.
        double farthest = 0.0;
        for (const Point& p : item)
            farthest = std::max(farthest, std::hypot(p.x - expected.x, p.y - expected.y));
        EXPECT_LT(farthest, 70.0);
    }

    // On the menu as it opens, the nine items at once: something of an item at every place.
    const std::vector<Point> ring = Differing(Picture("sample", 0), Picture("bare", 0));
    for (int place = 0; place < kItems; ++place) {
        const Point expected = RingPlace(40.0 * place, fov);
        int near = 0;
        for (const Point& p : ring)
            near += std::fabs(p.x - expected.x) <= 4.0 && std::fabs(p.y - expected.y) <= 4.0;
        EXPECT_GE(near, 20) << "nothing drawn at " << 40 * place << " degrees (" << expected.x << ", " << expected.y
                            << ")";
    }
}

}  // namespace
