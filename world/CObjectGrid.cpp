#include "world/CObjectGrid.h"

#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

constexpr double kUnits = CCollision::kCollisionScale;
// An entry that would fill more cells than this goes to the list every sweep looks at.
constexpr int64_t kMostCells = 64;
// Cells along either axis at most (a cell's place fits 16 bits).
constexpr int32_t kMostAcross = 2048;
// Entries struck out that never call for making the grid again.
constexpr size_t kFewStruckOut = 1024;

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

void CObjectGrid::Update(CCompositeField* root)
{
    if (root != m_pRoot || m_bRebuild || m_nBoxRevision != CField::GetBoxRevision() ||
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
        Refile(index);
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
    const uint32_t index = node->m_nGridNode;
    if (index >= m_nodeFields.size() || m_nodeFields[index] != node || m_nodes[index].changed)
        return;
    m_nodes[index].changed = true;
    m_changed.push_back(index);
}

void CObjectGrid::Build(CCompositeField* root)
{
    static_assert(sizeof(TEntry) == 48, "a sweep reads a few entries of a cache line or so each");
    m_pRoot = root;
    m_nBoxRevision = CField::GetBoxRevision();
    ++m_nBuilds;
    m_bRebuild = false;
    m_nodes.clear();
    m_nodeFields.clear();
    m_places.clear();
    m_spreadRanges.clear();
    m_changed.clear();
    m_start.clear();
    m_filed.clear();
    m_later.clear();
    m_nLater = 0;
    m_nStruckOut = 0;
    m_wide.clear();
    m_bUsable = true;
    AddNode(root, 0, 0, 0);
    if (!m_bUsable) {
        m_nodes.clear();
        m_nodeFields.clear();
        m_nShapeStamp = CCollision::GetShapeRevision();
        return;
    }

    // The entries node after node, then counted into their cells and filed there.
    std::vector<TEntry> entries;
    std::vector<size_t> firstOfNode(m_nodes.size() + 1);
    for (uint32_t index = 0; index < m_nodes.size(); ++index) {
        firstOfNode[index] = entries.size();
        MakeEntries(index, entries);
    }
    firstOfNode[m_nodes.size()] = entries.size();
    PlaceCells(entries);
    const size_t cells = static_cast<size_t>(m_nx) * static_cast<size_t>(m_nz);
    std::vector<TRange> ranges(entries.size());
    m_start.assign(cells + 1, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TRange range = RangeOf(entries[i]);
        ranges[i] = range;
        entries[i].cellX = static_cast<int16_t>(range.x0);
        entries[i].cellZ = static_cast<int16_t>(range.z0);
        if (range.wide) {
            m_wide.push_back(entries[i]);
            continue;
        }
        for (int32_t z = range.z0; z <= range.z1; ++z) {
            for (int32_t x = range.x0; x <= range.x1; ++x)
                ++m_start[Cell(x, z) + 1];
        }
    }
    for (size_t c = 0; c < cells; ++c)
        m_start[c + 1] += m_start[c];
    m_filed.resize(m_start[cells]);
    std::vector<uint32_t> next(m_start.begin(), m_start.end() - 1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TRange& range = ranges[i];
        if (range.wide)
            continue;
        for (int32_t z = range.z0; z <= range.z1; ++z) {
            for (int32_t x = range.x0; x <= range.x1; ++x)
                m_filed[next[Cell(x, z)]++] = entries[i];
        }
    }
    m_later.resize(cells);
    m_places.resize(m_nodes.size());
    std::vector<TRange> nodeRanges;
    for (uint32_t index = 0; index < m_nodes.size(); ++index) {
        nodeRanges.assign(ranges.begin() + static_cast<std::ptrdiff_t>(firstOfNode[index]),
                          ranges.begin() + static_cast<std::ptrdiff_t>(firstOfNode[index + 1]));
        NotePlaces(index, nodeRanges);
    }
    m_nShapeStamp = CCollision::GetShapeRevision();
}

void CObjectGrid::AddNode(CCompositeField* node, uint32_t parent, uint64_t path, uint32_t depth)
{
    if (depth > kMaxDepth) {
        m_bUsable = false;
        return;
    }
    TNode record{};
    const CDoubleVector& origin = node->GetOrigin();
    const CDoubleVector& size = node->GetSize();
    // The values IsReachedBy compares with.
    for (int axis = 0; axis < 3; ++axis) {
        record.lo[axis] = Axis(origin, axis) * kUnits;
        record.hi[axis] = (Axis(origin, axis) + Axis(size, axis)) * kUnits;
    }
    record.path = path;
    record.parent = parent;
    record.depth = static_cast<uint8_t>(depth);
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
    m_nodeFields.push_back(node);
    node->m_nGridNode = index;
    if (CCompositeField* first = node->GetFirstChild())
        AddNode(first, index, path, depth + 1);
    if (CCompositeField* second = node->GetSecondChild())
        AddNode(second, index, depth < 64 ? path | (1ull << (63 - depth)) : path, depth + 1);
}

void CObjectGrid::MakeEntries(uint32_t index, std::vector<TEntry>& out) const
{
    const std::vector<CObjParts*>& objects = m_nodeFields[index]->GetObjects();
    for (size_t i = 0; i < objects.size(); ++i) {
        const CObjectBoundsIndex::TReach reach = CObjectBoundsIndex::ReachOf(objects[i]);
        // An object without a volume meets nothing.
        if (!reach.IsEmpty())
            out.push_back({objects[i], reach, index, static_cast<uint32_t>(i), 0, 0});
    }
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

CObjectGrid::TRange CObjectGrid::RangeOf(const TEntry& entry) const
{
    const TRange wide{0, 0, -1, -1, true};
    if (entry.reach.IsUnbounded())
        return wide;
    const TRange range{CellX(entry.reach.GetLo(0)), CellZ(entry.reach.GetLo(2)), CellX(entry.reach.GetHi(0)),
                       CellZ(entry.reach.GetHi(2)), false};
    const int64_t cells = (int64_t{range.x1} - range.x0 + 1) * (int64_t{range.z1} - range.z0 + 1);
    return cells > kMostCells ? wide : range;
}

void CObjectGrid::NotePlaces(uint32_t index, const std::vector<TRange>& ranges)
{
    TPlace place;
    bool any = false;
    for (const TRange& range : ranges) {
        if (range.wide) {
            place.wide = true;
            continue;
        }
        if (!any) {
            place.around = range;
            any = true;
            continue;
        }
        place.around = {std::min(place.around.x0, range.x0), std::min(place.around.z0, range.z0),
                        std::max(place.around.x1, range.x1), std::max(place.around.z1, range.z1), false};
    }
    const int64_t around =
        any ? (int64_t{place.around.x1} - place.around.x0 + 1) * (int64_t{place.around.z1} - place.around.z0 + 1) : 0;
    if (around > kMostCells) {
        // Kept entry by entry, so that striking them out looks only where they are.
        place.spread = true;
        std::vector<TRange>& own = m_spreadRanges[index];
        own.clear();
        for (const TRange& range : ranges) {
            if (!range.wide)
                own.push_back(range);
        }
    } else {
        m_spreadRanges.erase(index);
    }
    m_places[index] = place;
}

void CObjectGrid::Refile(uint32_t index)
{
    const auto ofNode = [index](const TEntry& entry) { return entry.node == index; };
    const auto strikeOut = [&](const TRange& range) {
        for (int32_t z = range.z0; z <= range.z1; ++z) {
            for (int32_t x = range.x0; x <= range.x1; ++x) {
                const size_t cell = Cell(x, z);
                for (uint32_t k = m_start[cell]; k < m_start[cell + 1]; ++k) {
                    if (m_filed[k].node == index) {
                        m_filed[k].node = kStruckOut;
                        ++m_nStruckOut;
                    }
                }
                m_nLater -= std::erase_if(m_later[cell], ofNode);
            }
        }
    };
    const TPlace& place = m_places[index];
    if (place.spread) {
        for (const TRange& range : m_spreadRanges[index])
            strikeOut(range);
    } else {
        strikeOut(place.around);
    }
    if (place.wide)
        std::erase_if(m_wide, ofNode);

    std::vector<TEntry> entries;
    MakeEntries(index, entries);
    std::vector<TRange> ranges;
    ranges.reserve(entries.size());
    for (TEntry& entry : entries) {
        const TRange range = RangeOf(entry);
        ranges.push_back(range);
        entry.cellX = static_cast<int16_t>(range.x0);
        entry.cellZ = static_cast<int16_t>(range.z0);
        if (range.wide) {
            m_wide.push_back(entry);
            continue;
        }
        for (int32_t z = range.z0; z <= range.z1; ++z) {
            for (int32_t x = range.x0; x <= range.x1; ++x)
                m_later[Cell(x, z)].push_back(entry);
        }
        m_nLater += static_cast<size_t>(range.x1 - range.x0 + 1) * static_cast<size_t>(range.z1 - range.z0 + 1);
    }
    NotePlaces(index, ranges);
    // Once half the array is struck out, the grid is made again (in one array, cell after
    // cell). Objects that keep moving are struck out once and then stay beside the cells.
    if (m_nStruckOut > std::max<size_t>(kFewStruckOut, m_filed.size() / 2))
        m_bRebuild = true;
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
    // An object at a slant is met by the query grown by its turn margin across.
    const int32_t x0 = CellX(query.lo[0] - query.turnMargin);
    const int32_t x1 = CellX(query.hi[0] + query.turnMargin);
    const int32_t z0 = CellZ(query.lo[2] - query.turnMargin);
    const int32_t z1 = CellZ(query.hi[2] + query.turnMargin);
    // The cells of a row of the query's stand side by side in the array: every row's
    // entries are asked for at once, before any is read.
    for (int32_t z = z0; z <= z1; ++z) {
        const char* begin = reinterpret_cast<const char*>(m_filed.data() + m_start[Cell(x0, z)]);
        const char* end = reinterpret_cast<const char*>(m_filed.data() + m_start[Cell(x1, z) + 1]);
        for (const char* line = begin; line < end; line += 64)
            __builtin_prefetch(line);
    }
    // The entries near the query (each taken in the first cell of the query's that it
    // fills); their nodes and objects are asked for as they are found.
    m_near.clear();
    const auto near = [&](const TEntry& entry, int32_t x, int32_t z) {
        if (std::max<int32_t>(entry.cellX, x0) == x && std::max<int32_t>(entry.cellZ, z0) == z &&
            entry.reach.Meets(query)) {
            __builtin_prefetch(&m_nodes[entry.node]);
            entry.object->PrefetchForSweep();
            m_near.push_back(&entry);
        }
    };
    for (int32_t z = z0; z <= z1; ++z) {
        for (int32_t x = x0; x <= x1; ++x) {
            const size_t cell = Cell(x, z);
            for (uint32_t k = m_start[cell]; k < m_start[cell + 1]; ++k) {
                if (m_filed[k].node != kStruckOut)
                    near(m_filed[k], x, z);
            }
            if (m_nLater == 0)
                continue;
            for (const TEntry& entry : m_later[cell])
                near(entry, x, z);
        }
    }
    for (const TEntry& entry : m_wide)
        near(entry, std::max<int32_t>(entry.cellX, x0), std::max<int32_t>(entry.cellZ, z0));
    for (const TEntry* entry : m_near) {
        if (IsReached(entry->node, lo, hi)) {
            const TNode& record = m_nodes[entry->node];
            out.push_back({entry->object, record.path, entry->position, record.depth});
        }
    }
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
