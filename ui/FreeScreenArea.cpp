#include "ui/FreeScreenArea.h"

#include "ui/CHighEdit.h"
#include "ui/CHighEditComposite.h"
#include "ui/CHighEditManager.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Scores this close count as equal, so that the tie rules decide.
constexpr float kTolerance = 1e-6f;

void AddWidgetRects(const CHighEditManager& widgets, std::vector<CFloatRect>& rects)
{
    for (int i = 0; i < widgets.GetCount(); ++i) {
        const CHighEdit* widget = widgets.GetAt(i);
        if (widget == nullptr)
            continue;
        if (const auto* composite = dynamic_cast<const CHighEditComposite*>(widget)) {
            if (composite->GetChildren() != nullptr)
                AddWidgetRects(*composite->GetChildren(), rects);
            continue;
        }
        rects.emplace_back(widget->GetX(), widget->GetX() + widget->GetWidth(), widget->GetY(),
                           widget->GetY() + widget->GetHeight());
    }
}

float OnScreen(float value)
{
    // NaN goes to 0.
    return value > 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// The sorted distinct edges, the screen's own included.
std::vector<float> Edges(const std::vector<CFloatRect>& rects, bool horizontal)
{
    std::vector<float> edges = {0.0f, 1.0f};
    for (const CFloatRect& r : rects) {
        edges.push_back(horizontal ? r.left : r.top);
        edges.push_back(horizontal ? r.right : r.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

size_t IndexOf(const std::vector<float>& edges, float value)
{
    return static_cast<size_t>(std::lower_bound(edges.begin(), edges.end(), value) - edges.begin());
}

}  // namespace

std::vector<CFloatRect> WidgetRects(const CHighEditManager& widgets)
{
    std::vector<CFloatRect> rects;
    AddWidgetRects(widgets, rects);
    return rects;
}

CFloatRect FindFreeArea(const std::vector<CFloatRect>& taken, float leastHeight, float enoughHeight)
{
    // The taken rectangles on the screen, empty ones left out.
    std::vector<CFloatRect> rects;
    for (CFloatRect r : taken) {
        r.Normalize();
        r = CFloatRect(OnScreen(r.left), OnScreen(r.right), OnScreen(r.top), OnScreen(r.bottom));
        if (r.right > r.left && r.bottom > r.top)
            rects.push_back(r);
    }

    // The screen cut into cells at every edge: each cell is wholly taken or wholly free.
    const std::vector<float> xs = Edges(rects, true);
    const std::vector<float> ys = Edges(rects, false);
    const size_t columns = xs.size() - 1;
    const size_t rows = ys.size() - 1;
    std::vector<char> cellTaken(rows * columns, 0);
    for (const CFloatRect& r : rects) {
        for (size_t row = IndexOf(ys, r.top); row < IndexOf(ys, r.bottom); ++row) {
            for (size_t column = IndexOf(xs, r.left); column < IndexOf(xs, r.right); ++column)
                cellTaken[row * columns + column] = 1;
        }
    }

    // Row by row from the top, each column's free run upwards from the row's bottom edge is a
    // bar; the largest rectangles under the bars are the candidates.
    CFloatRect best(0.0f, 0.0f, 0.0f, 0.0f);
    float bestScore = -1.0f;
    const auto consider = [&](float left, float right, float top, float bottom) {
        const float height = bottom - top;
        if (height + kTolerance < leastHeight || right <= left)
            return;
        const float score = (right - left) * std::min(height, enoughHeight);
        const bool better = score > bestScore + kTolerance ||
                            (score > bestScore - kTolerance &&
                             (top < best.top - kTolerance || (top < best.top + kTolerance && left < best.left)));
        if (better) {
            best = CFloatRect(left, right, top, bottom);
            bestScore = score;
        }
    };
    std::vector<size_t> freeFrom(columns, 0);  // the row each column's free run starts at
    std::vector<size_t> stack;
    for (size_t row = 0; row < rows; ++row) {
        const float bottom = ys[row + 1];
        for (size_t column = 0; column < columns; ++column) {
            if (cellTaken[row * columns + column])
                freeFrom[column] = row + 1;
        }
        const auto barTop = [&](size_t column) { return freeFrom[column] > row ? bottom : ys[freeFrom[column]]; };
        stack.clear();
        for (size_t column = 0; column <= columns; ++column) {
            // A bar's top is higher the smaller it is; the screen's right edge ends every bar.
            const float top = column < columns ? barTop(column) : bottom;
            while (!stack.empty() && barTop(stack.back()) < top) {
                const float barTopHere = barTop(stack.back());
                stack.pop_back();
                const float left = stack.empty() ? xs[0] : xs[stack.back() + 1];
                consider(left, xs[column], barTopHere, bottom);
            }
            if (column < columns)
                stack.push_back(column);
        }
    }
    return best;
}
