#include "world/CObjectBoundsIndex.h"

#include "core/MathUtil.h"
#include "world/CCollision.h"
#include "world/CObjParts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kUnits = CCollision::kCollisionScale;
// The share of a volume's or a query's own measures added around it. The swept tests
// accept contacts up to 0.000125 of the volume's size or of the move beyond them, and turns
// at a slant run in single precision (about 1e-7 of the distances involved): a hundredth
// is far more than both, and costs a query nearly nothing.
constexpr double kRelativeMargin = 0.01;
// One collision unit more in any case.
constexpr double kAbsoluteMargin = 1.0;
// The query extent the choice of axis assumes: about a living's step.
constexpr double kTypicalQuery = kUnits;
// An entry longer than this many times the median along the axis is kept apart, so that
// one long wall does not widen every search.
constexpr double kWideFactor = 4.0;
// Bounds beyond this are not held in single precision.
constexpr double kLargestSingle = 1.0e38;

// RotateAroundY turns exactly (no rounding) at these angles, and the bounds of a volume
// are then the exact turned box; at any other angle a query turns its mover into the
// object's frame and the box around the turned mover is larger than the mover.
bool IsQuarterTurn(float angle)
{
    return IsNearlyEqual(angle, 0.0) || IsNearlyEqual(angle, 90.0) || IsNearlyEqual(angle, -90.0) ||
           IsNearlyEqual(angle, 180.0) || IsNearlyEqual(angle, -180.0);
}

double Length(const CDoubleVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double Axis(const CDoubleVector& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

}  // namespace

double CObjectBoundsIndex::SweepMargin(const CDoubleVector& size, const CDoubleVector& move)
{
    return kRelativeMargin * (Length(size) + Length(move)) + kAbsoluteMargin;
}

double CObjectBoundsIndex::TurnMargin(const CDoubleVector& size)
{
    // The turned box has half extents of at most r, half the diagonal across (x, z), about
    // the turned centre; its square lies within a circle of r * sqrt(2), which turned back
    // lies within r * sqrt(2) of the mover's centre: never beyond max(|x|, |z|) of its box.
    return std::max(std::fabs(size.x), std::fabs(size.z));
}

void CObjectBoundsIndex::SweptBox(const CDoubleVector& position, const CDoubleVector& size,
                                  const CDoubleVector& move, CDoubleVector* outLo, CDoubleVector* outHi)
{
    const CDoubleVector end = position + move;
    *outLo = MinOf(MinOf(position, end), MinOf(position + size, end + size));
    *outHi = MaxOf(MaxOf(position, end), MaxOf(position + size, end + size));
}

CObjectBoundsIndex::TQuery CObjectBoundsIndex::MakeQuery(const CDoubleVector& lo, const CDoubleVector& hi,
                                                         double margin, double turnMargin)
{
    TQuery query;
    query.turnMargin = std::fabs(turnMargin);
    query.finite = std::isfinite(query.turnMargin);
    for (int axis = 0; axis < 3; ++axis) {
        query.lo[axis] = Axis(lo, axis) - margin;
        query.hi[axis] = Axis(hi, axis) + margin;
        query.finite = query.finite && std::isfinite(query.lo[axis]) && std::isfinite(query.hi[axis]);
    }
    return query;
}

bool CObjectBoundsIndex::MakeEntry(const CObjParts* object, uint32_t position, TEntry* out)
{
    const CCollision* volume = object->GetCollision();
    if (volume == nullptr)
        return false;
    const CDoubleVector place = object->GetPosition();
    const float angle = object->GetPostureY();
    const double margin = kRelativeMargin * kUnits *
                              (Length(volume->GetOffset()) + Length(volume->GetSizeVector()) +
                               Length(volume->GetFunctionAreaOffset()) + Length(volume->GetFunctionAreaSizeVector())) +
                          kAbsoluteMargin;
    const CDoubleVector lo = volume->GetBoundsMin(place, angle) * kUnits;
    const CDoubleVector hi = volume->GetBoundsMax(place, angle) * kUnits;
    out->finite = std::isfinite(margin);
    for (int axis = 0; axis < 3; ++axis) {
        out->lo[axis] = Axis(lo, axis) - margin;
        out->hi[axis] = Axis(hi, axis) + margin;
        out->finite = out->finite && std::isfinite(out->lo[axis]) && std::isfinite(out->hi[axis]);
    }
    out->position = position;
    out->turned = !IsQuarterTurn(angle);
    return true;
}

void CObjectBoundsIndex::Extend(TReach* reach, const TEntry& entry)
{
    if (entry.finite)
        reach->Add(entry.lo, entry.hi, entry.turned);
    else
        reach->m_unbounded = true;
}

void CObjectBoundsIndex::TReach::Add(const double* lo, const double* hi, bool turned)
{
    for (int axis = 0; axis < 3; ++axis) {
        // Outwards to single precision; beyond its range the bounds are not known.
        if (!(std::fabs(lo[axis]) < kLargestSingle && std::fabs(hi[axis]) < kLargestSingle)) {
            m_unbounded = true;
            return;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        float low = static_cast<float>(lo[axis]);
        if (static_cast<double>(low) > lo[axis])
            low = std::nextafter(low, -std::numeric_limits<float>::infinity());
        float high = static_cast<float>(hi[axis]);
        if (static_cast<double>(high) < hi[axis])
            high = std::nextafter(high, std::numeric_limits<float>::infinity());
        m_lo[axis] = m_empty ? low : std::min(m_lo[axis], low);
        m_hi[axis] = m_empty ? high : std::max(m_hi[axis], high);
    }
    m_empty = false;
    m_turned = m_turned || turned;
}

bool CObjectBoundsIndex::TReach::Meets(const TQuery& query) const
{
    if (m_unbounded || !query.finite)
        return true;
    if (m_empty)
        return false;
    const double across = m_turned ? query.turnMargin : 0.0;
    return m_lo[0] <= query.hi[0] + across && m_hi[0] >= query.lo[0] - across && m_lo[1] <= query.hi[1] &&
           m_hi[1] >= query.lo[1] && m_lo[2] <= query.hi[2] + across && m_hi[2] >= query.lo[2] - across;
}

CObjectBoundsIndex::TReach CObjectBoundsIndex::MakeReach(const std::vector<CObjParts*>& objects)
{
    TReach reach;
    for (size_t i = 0; i < objects.size(); ++i) {
        TEntry entry;
        if (MakeEntry(objects[i], static_cast<uint32_t>(i), &entry))
            Extend(&reach, entry);
    }
    return reach;
}

CObjectBoundsIndex::TReach CObjectBoundsIndex::ReachOf(const CObjParts* object)
{
    TReach reach;
    TEntry entry;
    if (MakeEntry(object, 0, &entry))
        Extend(&reach, entry);
    return reach;
}

void CObjectBoundsIndex::Build(const std::vector<CObjParts*>& objects)
{
    m_reach = TReach();
    m_entries.clear();
    m_keys.clear();
    m_wide.clear();
    m_always.clear();
    m_maxExtent = 0.0;
    m_axis = 0;

    std::vector<TEntry> entries;
    entries.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        TEntry entry;
        if (!MakeEntry(objects[i], static_cast<uint32_t>(i), &entry))
            continue;
        Extend(&m_reach, entry);
        if (entry.finite)
            entries.push_back(entry);
        else
            m_always.push_back(entry);
    }
    if (entries.empty())
        return;
    // The axis along which a query of the usual size finds the fewest entries in its
    // range: the entries spread along it, and are short against that spread.
    const size_t n = entries.size();
    std::vector<double> extents(n);
    double bestCost = std::numeric_limits<double>::infinity();
    double bestLimit = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        double lowest = entries[0].lo[axis];
        double highest = entries[0].hi[axis];
        for (size_t i = 0; i < n; ++i) {
            extents[i] = entries[i].hi[axis] - entries[i].lo[axis];
            lowest = std::min(lowest, entries[i].lo[axis]);
            highest = std::max(highest, entries[i].hi[axis]);
        }
        std::vector<double> sorted = extents;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n / 2), sorted.end());
        const double limit = sorted[n / 2] * kWideFactor;
        double longest = 0.0;
        size_t wide = 0;
        for (double extent : extents) {
            if (extent > limit)
                ++wide;
            else
                longest = std::max(longest, extent);
        }
        const double spread = highest - lowest;
        const double share = spread > 0.0 ? std::min(1.0, (longest + kTypicalQuery) / spread) : 1.0;
        const double cost = static_cast<double>(n - wide) * share + static_cast<double>(wide);
        if (cost < bestCost) {
            bestCost = cost;
            bestLimit = limit;
            m_axis = axis;
        }
    }

    const int axis = m_axis;
    for (const TEntry& entry : entries) {
        const double extent = entry.hi[axis] - entry.lo[axis];
        if (extent > bestLimit) {
            m_wide.push_back(entry);
        } else {
            m_entries.push_back(entry);
            m_maxExtent = std::max(m_maxExtent, extent);
        }
    }
    std::sort(m_entries.begin(), m_entries.end(),
              [axis](const TEntry& a, const TEntry& b) { return a.lo[axis] < b.lo[axis]; });
    m_keys.reserve(m_entries.size());
    for (const TEntry& entry : m_entries)
        m_keys.push_back(entry.lo[axis]);
}

bool CObjectBoundsIndex::Meets(const TEntry& entry, const TQuery& query)
{
    const double across = entry.turned ? query.turnMargin : 0.0;
    return entry.lo[0] <= query.hi[0] + across && entry.hi[0] >= query.lo[0] - across &&
           entry.lo[1] <= query.hi[1] && entry.hi[1] >= query.lo[1] && entry.lo[2] <= query.hi[2] + across &&
           entry.hi[2] >= query.lo[2] - across;
}

void CObjectBoundsIndex::Collect(const TQuery& query, std::vector<uint32_t>& out) const
{
    const size_t first = out.size();
    const int axis = m_axis;
    const double across = axis != 1 ? query.turnMargin : 0.0;
    // An entry reaches at most m_maxExtent above its key; a collision unit more covers the
    // rounding of the extents.
    const auto begin = std::lower_bound(m_keys.begin(), m_keys.end(),
                                        query.lo[axis] - across - m_maxExtent - kAbsoluteMargin);
    const auto end = std::upper_bound(begin, m_keys.end(), query.hi[axis] + across);
    for (auto key = begin; key != end; ++key) {
        const TEntry& entry = m_entries[static_cast<size_t>(key - m_keys.begin())];
        if (Meets(entry, query))
            out.push_back(entry.position);
    }
    for (const TEntry& entry : m_wide) {
        if (Meets(entry, query))
            out.push_back(entry.position);
    }
    for (const TEntry& entry : m_always)
        out.push_back(entry.position);
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}
