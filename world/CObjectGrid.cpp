#include "world/CObjectGrid.h"

#include "world/CCollision.h"
#include "world/CCompositeField.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr double kUnits = CCollision::kCollisionScale;
// An entry that would fill more cells than this goes to the list every sweep looks at.
constexpr int64_t kMostCells = 64;
// Cells along either axis at most.
constexpr int32_t kMostAcross = 2048;

double Axis(const CDoubleVector& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// The value at `share` of the way through the sorted values (which it partly sorts).
double Quantile(std::vector<double>& values, double share)
{
    const size_t at = static_cast<size_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(at), values.end());
    return values[at];
}

}  // namespace

bool CObjectGrid::IsBefore(const TCandidate& a, const TCandidate& b)
{
    const uint32_t shallower = std::min(a.depth, b.depth);
    const uint32_t common = CommonDepth(a.path, b.path, shallower);
    // The paths part: the subtree of the first child comes first.
    if (common < shallower)
        return !TakesSecond(a.path, common);
    // One node holds the other in its subtree: the lower one is left first.
    if (a.depth != b.depth)
        return a.depth > b.depth;
    return a.position < b.position;
}

uint32_t CObjectGrid::CommonDepth(uint64_t a, uint64_t b, uint32_t limit)
{
    const uint32_t same = static_cast<uint32_t>(std::countl_zero(a ^ b));
    return std::min(same, limit);
}

void CObjectGrid::Update(const CCompositeField* root)
{
    if (root != m_pRoot || m_nBoxRevision != CField::GetBoxRevision() ||
        m_nShapeStamp != CCollision::GetShapeRevision()) {
        Build(root);
        return;
    }
    if (m_changed.empty())
        return;
    std::vector<uint32_t> changed;
    changed.swap(m_changed);
    for (uint32_t index : changed) {
        m_nodes[index].changed = false;
        FileEntries(index);
    }
    // Looking up the definitions may have made some (implicit ones): that changes no
    // bounds already taken.
    m_nShapeStamp = CCollision::GetShapeRevision();
}

void CObjectGrid::NoteNodeChanged(const CCompositeField* node)
{
    // A grid that is made again anyway, or a node it does not know (one that came with a
    // change of boxes).
    if (!m_bUsable || m_nBoxRevision != CField::GetBoxRevision())
        return;
    const auto found = m_nodeIndex.find(node);
    if (found == m_nodeIndex.end())
        return;
    TNode& record = m_nodes[found->second];
    if (record.changed)
        return;
    record.changed = true;
    m_changed.push_back(found->second);
}

void CObjectGrid::Build(const CCompositeField* root)
{
    m_pRoot = root;
    m_nBoxRevision = CField::GetBoxRevision();
    ++m_nBuilds;
    m_nodes.clear();
    m_nodeIndex.clear();
    m_changed.clear();
    m_ranges.clear();
    m_cells.clear();
    m_wide.clear();
    m_bUsable = true;
    AddNode(root, 0, 0, 0);
    if (!m_bUsable) {
        m_nodes.clear();
        m_nodeIndex.clear();
        m_nShapeStamp = CCollision::GetShapeRevision();
        return;
    }

    std::vector<TEntry> entries;
    for (uint32_t index = 0; index < m_nodes.size(); ++index) {
        const std::vector<CObjParts*>& objects = m_nodes[index].node->GetObjects();
        for (size_t i = 0; i < objects.size(); ++i) {
            const CObjectBoundsIndex::TReach reach = CObjectBoundsIndex::ReachOf(objects[i]);
            if (!reach.IsEmpty())
                entries.push_back({reach, index, static_cast<uint32_t>(i), 0, 0, objects[i]});
        }
    }
    PlaceCells(entries);
    m_ranges.resize(m_nodes.size());
    for (TEntry& entry : entries)
        File(entry);
    m_nShapeStamp = CCollision::GetShapeRevision();
}

void CObjectGrid::AddNode(const CCompositeField* node, uint32_t parent, uint64_t path, uint32_t depth)
{
    if (depth > kMaxDepth) {
        m_bUsable = false;
        return;
    }
    TNode record{};
    record.node = node;
    const CDoubleVector& origin = node->GetOrigin();
    const CDoubleVector& size = node->GetSize();
    // The values IsReachedBy compares with.
    for (int axis = 0; axis < 3; ++axis) {
        record.lo[axis] = Axis(origin, axis) * kUnits;
        record.hi[axis] = (Axis(origin, axis) + Axis(size, axis)) * kUnits;
    }
    record.path = path;
    record.parent = parent;
    record.depth = depth;
    record.root = depth == 0;
    if (depth <= 1) {
        // Every sweep reaches the root.
        record.nested = true;
    } else {
        const TNode& above = m_nodes[parent];
        record.nested = above.nested;
        for (int axis = 0; axis < 3; ++axis) {
            if (!(record.lo[axis] >= above.lo[axis] && record.hi[axis] <= above.hi[axis]))
                record.nested = false;
        }
    }
    const uint32_t index = static_cast<uint32_t>(m_nodes.size());
    m_nodes.push_back(record);
    m_nodeIndex[node] = index;
    if (const CCompositeField* first = node->GetFirstChild())
        AddNode(first, index, path, depth + 1);
    if (const CCompositeField* second = node->GetSecondChild())
        AddNode(second, index, depth < 64 ? path | (1ull << (63 - depth)) : path, depth + 1);
}

void CObjectGrid::PlaceCells(const std::vector<TEntry>& entries)
{
    // Over the middle of the entries' centres, so that a few far off do not stretch the
    // cells; those beyond are filed in the cells at the edge.
    std::vector<double> xs, zs;
    for (const TEntry& entry : entries) {
        if (entry.reach.IsUnbounded())
            continue;
        xs.push_back((static_cast<double>(entry.reach.GetLo(0)) + entry.reach.GetHi(0)) * 0.5);
        zs.push_back((static_cast<double>(entry.reach.GetLo(2)) + entry.reach.GetHi(2)) * 0.5);
    }
    m_x0 = 0.0;
    m_z0 = 0.0;
    m_side = kUnits;
    m_nx = 1;
    m_nz = 1;
    if (!xs.empty()) {
        m_x0 = Quantile(xs, 0.005);
        m_z0 = Quantile(zs, 0.005);
        const double width = std::max(Quantile(xs, 0.995) - m_x0, kUnits);
        const double depth = std::max(Quantile(zs, 0.995) - m_z0, kUnits);
        // About one entry a cell.
        m_side = std::sqrt(width * depth / static_cast<double>(xs.size()));
        m_side = std::max({m_side, width / kMostAcross, depth / kMostAcross});
        m_nx = static_cast<int32_t>(std::clamp(std::ceil(width / m_side), 1.0, static_cast<double>(kMostAcross)));
        m_nz = static_cast<int32_t>(std::clamp(std::ceil(depth / m_side), 1.0, static_cast<double>(kMostAcross)));
    }
    m_cells.assign(static_cast<size_t>(m_nx) * static_cast<size_t>(m_nz), {});
}

int32_t CObjectGrid::CellX(double x) const
{
    const double cell = std::floor((x - m_x0) / m_side);
    if (!(cell > 0.0))
        return 0;
    return cell < m_nx - 1 ? static_cast<int32_t>(cell) : m_nx - 1;
}

int32_t CObjectGrid::CellZ(double z) const
{
    const double cell = std::floor((z - m_z0) / m_side);
    if (!(cell > 0.0))
        return 0;
    return cell < m_nz - 1 ? static_cast<int32_t>(cell) : m_nz - 1;
}

void CObjectGrid::File(TEntry& entry)
{
    std::vector<TRange>& ranges = m_ranges[entry.node];
    TRange range{0, 0, 0, 0, true};
    if (!entry.reach.IsUnbounded()) {
        range = {CellX(entry.reach.GetLo(0)), CellZ(entry.reach.GetLo(2)), CellX(entry.reach.GetHi(0)),
                 CellZ(entry.reach.GetHi(2)), false};
        const int64_t cells = (int64_t{range.x1} - range.x0 + 1) * (int64_t{range.z1} - range.z0 + 1);
        if (cells > kMostCells)
            range = {0, 0, 0, 0, true};
    }
    entry.cellX = range.x0;
    entry.cellZ = range.z0;
    if (range.wide) {
        m_wide.push_back(entry);
    } else {
        for (int32_t z = range.z0; z <= range.z1; ++z) {
            for (int32_t x = range.x0; x <= range.x1; ++x)
                m_cells[static_cast<size_t>(z) * static_cast<size_t>(m_nx) + static_cast<size_t>(x)].push_back(entry);
        }
    }
    const bool same = !ranges.empty() && ranges.back().wide == range.wide && ranges.back().x0 == range.x0 &&
                      ranges.back().z0 == range.z0 && ranges.back().x1 == range.x1 && ranges.back().z1 == range.z1;
    if (!same)
        ranges.push_back(range);
}

void CObjectGrid::FileEntries(uint32_t index)
{
    DropEntries(index);
    const std::vector<CObjParts*>& objects = m_nodes[index].node->GetObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        const CObjectBoundsIndex::TReach reach = CObjectBoundsIndex::ReachOf(objects[i]);
        if (reach.IsEmpty())
            continue;
        TEntry entry{reach, index, static_cast<uint32_t>(i), 0, 0, objects[i]};
        File(entry);
    }
}

void CObjectGrid::DropEntries(uint32_t index)
{
    const auto ofNode = [index](const TEntry& entry) { return entry.node == index; };
    bool wideDone = false;
    for (const TRange& range : m_ranges[index]) {
        if (range.wide) {
            if (!wideDone)
                std::erase_if(m_wide, ofNode);
            wideDone = true;
            continue;
        }
        for (int32_t z = range.z0; z <= range.z1; ++z) {
            for (int32_t x = range.x0; x <= range.x1; ++x)
                std::erase_if(m_cells[static_cast<size_t>(z) * static_cast<size_t>(m_nx) + static_cast<size_t>(x)],
                              ofNode);
        }
    }
    m_ranges[index].clear();
}

bool CObjectGrid::IsReached(uint32_t index, const CDoubleVector& lo, const CDoubleVector& hi) const
{
    for (const TNode* record = &m_nodes[index];; record = &m_nodes[record->parent]) {
        if (record->root)
            return true;
        if (!(lo.x <= record->hi[0] && hi.x >= record->lo[0] && lo.y <= record->hi[1] && hi.y >= record->lo[1] &&
              lo.z <= record->hi[2] && hi.z >= record->lo[2]))
            return false;
        if (record->nested)
            return true;
    }
}

size_t CObjectGrid::Collect(const CObjectBoundsIndex::TQuery& query, const CDoubleVector& lo,
                            const CDoubleVector& hi, std::vector<TCandidate>& out) const
{
    const size_t first = out.size();
    const auto take = [&](const TEntry& entry) {
        if (!entry.reach.Meets(query) || !IsReached(entry.node, lo, hi))
            return;
        const TNode& record = m_nodes[entry.node];
        out.push_back({entry.object, record.path, entry.position, record.depth});
    };
    // An object at a slant is met by the query grown by its turn margin across.
    const int32_t x0 = CellX(query.lo[0] - query.turnMargin);
    const int32_t x1 = CellX(query.hi[0] + query.turnMargin);
    const int32_t z0 = CellZ(query.lo[2] - query.turnMargin);
    const int32_t z1 = CellZ(query.hi[2] + query.turnMargin);
    for (int32_t z = z0; z <= z1; ++z) {
        for (int32_t x = x0; x <= x1; ++x) {
            for (const TEntry& entry :
                 m_cells[static_cast<size_t>(z) * static_cast<size_t>(m_nx) + static_cast<size_t>(x)]) {
                // Taken in the first cell of the query's that the entry fills.
                if (std::max(entry.cellX, x0) == x && std::max(entry.cellZ, z0) == z)
                    take(entry);
            }
        }
    }
    for (const TEntry& entry : m_wide)
        take(entry);
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), IsBefore);
    // The root, and every other node of a candidate.
    size_t nodes = 1;
    for (size_t i = first; i < out.size(); ++i) {
        if (out[i].depth != 0 &&
            (i == first || out[i].depth != out[i - 1].depth || out[i].path != out[i - 1].path))
            ++nodes;
    }
    return nodes;
}
