// The free part of the screen for lines of text: the room counted up to the height wanted,
// ties to the higher and then the left one, too low a room not counted, the widgets' parts as
// the rectangles taken.

#include "ui/FreeScreenArea.h"

#include "ui/CHighEditButton.h"
#include "ui/CHighEditComposite.h"
#include "ui/CHighEditManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// left, right, top, bottom as CFloatRect takes them.
using R = CFloatRect;

::testing::AssertionResult Same(const CFloatRect& actual, const CFloatRect& wanted)
{
    constexpr float kTolerance = 1e-5f;
    if (std::fabs(actual.left - wanted.left) < kTolerance && std::fabs(actual.right - wanted.right) < kTolerance &&
        std::fabs(actual.top - wanted.top) < kTolerance && std::fabs(actual.bottom - wanted.bottom) < kTolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.left << ", " << actual.right << ", " << actual.top << ", "
                                         << actual.bottom << ") wanted (" << wanted.left << ", " << wanted.right
                                         << ", " << wanted.top << ", " << wanted.bottom << ")";
}

TEST(FreeScreenAreaTest, TheRoomWithMostSpaceForLinesIsChosen)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<CFloatRect> taken;
        float least, enough;
        CFloatRect wanted;
    };
    const Case cases[] = {
        {"nothing taken", {}, 0.1f, 0.2f, R(0, 1, 0, 1)},
        {"a band across the top", {R(0, 1, 0, 0.3f)}, 0.1f, 0.2f, R(0, 1, 0.3f, 1)},
        // Left of the column the room is 0.6 by 1, right of it 0.3 by 1.
        {"a column", {R(0.6f, 0.7f, 0, 1)}, 0.1f, 0.2f, R(0, 0.6f, 0, 1)},
        // Beyond the height wanted only the width counts: the wide band under the column
        // beats the tall room beside it.
        {"a column down to the middle", {R(0.4f, 0.5f, 0, 0.7f)}, 0.1f, 0.2f, R(0, 1, 0.7f, 1)},
        {"the same with more height wanted", {R(0.4f, 0.5f, 0, 0.7f)}, 0.1f, 1.0f, R(0.5f, 1, 0, 1)},
        // Two rooms alike: the higher, then the left one.
        {"two bands alike", {R(0, 1, 0.2f, 0.4f), R(0, 1, 0.6f, 0.8f), R(0, 1, 0.9f, 1)}, 0.1f, 0.2f,
         R(0, 1, 0, 0.2f)},
        {"two columns alike", {R(0.3f, 0.7f, 0, 1)}, 0.1f, 0.2f, R(0, 0.3f, 0, 1)},
        // Gaps lower than the least height do not count.
        {"only thin gaps", {R(0, 1, 0, 0.45f), R(0, 1, 0.5f, 0.95f)}, 0.1f, 0.2f, R(0, 0, 0, 0)},
        // Rectangles off the screen or upside down count where they lie on it: the top half
        // and the bottom left.
        {"rectangles reaching off the screen", {R(-1, 2, -1, 0.5f), R(0.5f, -3, 2, 0.7f)}, 0.1f, 0.5f,
         R(0.5f, 1, 0.5f, 1)},
        {"NaN edges", {R(nan, 0.5f, nan, 1)}, 0.1f, 0.2f, R(0.5f, 1, 0, 1)},
        {"the whole screen taken", {R(0, 1, 0, 1)}, 0.1f, 0.2f, R(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Same(FindFreeArea(c.taken, c.least, c.enough), c.wanted));
    }
}

TEST(FreeScreenAreaTest, AWidgetTakesItsOwnRectangleAndACompositeItsPartsShownOrNot)
{
    class TwoParts : public CHighEditComposite {
    public:
        void CreateChildren() override
        {
            auto* left = new CHighEditButton;
            left->SetRect(x, y, width * 0.25f, height);
            children->Add(left);
            auto* right = new CHighEditButton;
            right->SetRect(x + width * 0.75f, y, width * 0.25f, height);
            right->SetVisible(0);
            children->Add(right);
        }
    };
    CHighEditManager widgets;
    auto* button = new CHighEditButton;
    button->SetRect(0.1f, 0.2f, 0.3f, 0.05f);
    button->SetVisible(0);
    widgets.Add(button);
    auto* pad = new TwoParts;
    pad->SetRect(0.2f, 0.6f, 0.4f, 0.2f);
    widgets.Add(pad);

    const std::vector<CFloatRect> rects = WidgetRects(widgets);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_TRUE(Same(rects[0], R(0.1f, 0.4f, 0.2f, 0.25f)));
    EXPECT_TRUE(Same(rects[1], R(0.2f, 0.3f, 0.6f, 0.8f)));
    EXPECT_TRUE(Same(rects[2], R(0.5f, 0.6f, 0.6f, 0.8f)));
}

}  // namespace
