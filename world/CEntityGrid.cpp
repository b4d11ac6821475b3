/*
 * Keeps one slot in m_entries for each place of an entity and lists the slot's index in every
 * ground cell the box covers, so a region query visits just a few cells. The slots of one entity
 * are chained through nextOfEntity, starting at m_first; Add, Remove and Moved keep chain, cells
 * and wide list in step. The range stored in a slot records where its index was filed, so Unbin
 * has to run before that range changes. Collect gathers indices from the wide list and the cells,
 * drops repeats by stamp and sorts by filing order.
 */
#include "world/CEntityGrid.h"

#include "entity/CEntity.h"

#include <algorithm>
#include <cmath>

namespace {

// The side of a cell: 4 world units in collision units, a few livings wide.
constexpr double kCell = 4.0 * 4096.0;
// The box test's tolerance (collision units): a box this close still counts.
constexpr double kTolerance = 1.0;
// An entity box over more cells than this goes to the list every query looks at; a query
// over more cells than this looks at every entity.
constexpr int64_t kMaxEntityCells = 256;
// A query over 32 by 32 cells is exactly 1024 and still uses the cells; 33 by 32 is 1056 and
// counts as wide.
constexpr int64_t kMaxQueryCells = 1024;
// Cell indices stay well inside 32 bits; anything beyond is "wide".
constexpr double kMaxIndex = 1.0e9;

}  // namespace

uint64_t CEntityGrid::Key(int64_t x, int64_t z)
{
    // The cast through uint32_t keeps the sign of a negative z out of the upper half: x = -1, z =
    // 2 gives 0xFFFFFFFF00000002. Keys stay unique because RangeOf holds indices below 1e9 either
    // way.
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

CEntityGrid::Range CEntityGrid::RangeOf(const CDoubleVector& lo, const CDoubleVector& hi, int64_t maxCells)
{
    Range range;
    const double bounds[4] = {std::min(lo.x, hi.x), std::max(lo.x, hi.x), std::min(lo.z, hi.z),
                              std::max(lo.z, hi.z)};
    double cells[4];
    for (int i = 0; i < 4; ++i) {
        // Floor, not truncation, so that cells are equally wide across zero: -1 falls in cell -1,
        // 16383 in cell 0 and 16384 in cell 1.
        cells[i] = std::floor(bounds[i] / kCell);
        // Not finite (NaN included) or absurdly far: no cells can hold it.
        if (!(std::fabs(cells[i]) < kMaxIndex)) {
            // The cell bounds keep their defaults here, so two such ranges compare equal and Moved
            // leaves the entry alone.
            range.wide = true;
            return range;
        }
    }
    range.x0 = static_cast<int64_t>(cells[0]);
    range.x1 = static_cast<int64_t>(cells[1]);
    range.z0 = static_cast<int64_t>(cells[2]);
    range.z1 = static_cast<int64_t>(cells[3]);
    // Both ends are inclusive, hence the + 1. Each side is below 2e9 cells, so the product stays
    // below 4e18 and fits int64_t.
    if ((range.x1 - range.x0 + 1) * (range.z1 - range.z0 + 1) > maxCells)
        range.wide = true;
    return range;
}

CEntityGrid::Range CEntityGrid::BoxRange(const CEntity* entity)
{
    // The box as the entity's own box test forms it.
    const CDoubleVector boxMin = entity->GetFixedPosition() + entity->GetBoxOffset() * 4096.0;
    const CDoubleVector boxMax = boxMin + entity->GetBoxSize() * 4096.0;
    // Only x and z are binned: a box clear of a region on either is skipped by the box test
    // whatever its y.
    return RangeOf(boxMin, boxMax, kMaxEntityCells);
}

// Files the index either in m_wide or in the cells. The entry must not be filed already: its index
// would stand twice in a list and Unbin drops one per list.
void CEntityGrid::Bin(uint32_t index)
{
    Entry& entry = m_entries[index];
    entry.range = BoxRange(entry.entity);
    if (entry.range.wide) {
        m_wide.push_back(index);
        return;
    }
    for (int64_t x = entry.range.x0; x <= entry.range.x1; ++x) {
        for (int64_t z = entry.range.z0; z <= entry.range.z1; ++z)
            m_cells[Key(x, z)].push_back(index);
    }
}

void CEntityGrid::Unbin(uint32_t index)
{
    // The stored range, not the entity's present box: when Moved calls this, the entity already
    // stands elsewhere.
    const Range& range = m_entries[index].range;
    auto drop = [index](std::vector<uint32_t>& list) {
        const auto found = std::find(list.begin(), list.end(), index);
        // Order inside a list carries no meaning, as Collect sorts, so the last index fills the
        // hole.
        if (found != list.end()) {
            *found = list.back();
            list.pop_back();
        }
    };
    if (range.wide) {
        drop(m_wide);
        return;
    }
    for (int64_t x = range.x0; x <= range.x1; ++x) {
        for (int64_t z = range.z0; z <= range.z1; ++z) {
            const auto cell = m_cells.find(Key(x, z));
            if (cell == m_cells.end())
                continue;
            drop(cell->second);
            if (cell->second.empty())
                m_cells.erase(cell);
        }
    }
}

void CEntityGrid::Add(CEntity* entity, const CCompositeField* node, Place place)
{
    uint32_t index;
    // Freed slots are reused and the others never shift, because cells, chains and m_first all
    // refer to slots by index.
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& entry = m_entries[index];
    entry = Entry();
    entry.entity = entity;
    entry.node = node;
    entry.place = place;
    // Numbers are not reused with the slot, so a refilled low slot still sorts as the newest
    // filing.
    entry.order = m_nNextOrder++;
    Bin(index);
    ++m_nCount;

    // Appended after the entity's other places, if it has any.
    const auto first = m_first.find(entity);
    if (first == m_first.end()) {
        m_first.emplace(entity, index);
        return;
    }
    uint32_t last = first->second;
    while (m_entries[last].nextOfEntity != kNone)
        last = m_entries[last].nextOfEntity;
    m_entries[last].nextOfEntity = index;
}

bool CEntityGrid::Remove(CEntity* entity, const CCompositeField* node, Place* place)
{
    const auto first = m_first.find(entity);
    if (first == m_first.end())
        return false;
    uint32_t previous = kNone;
    for (uint32_t index = first->second; index != kNone; index = m_entries[index].nextOfEntity) {
        if (m_entries[index].node != node) {
            previous = index;
            continue;
        }
        // Unlinks the slot: from the middle or end of the chain, from its head, or as the entity's
        // sole place, which ends its m_first record.
        const uint32_t next = m_entries[index].nextOfEntity;
        if (previous != kNone)
            m_entries[previous].nextOfEntity = next;
        else if (next != kNone)
            first->second = next;
        else
            m_first.erase(first);
        *place = m_entries[index].place;
        // Has to come before the reset, which wipes the range Unbin reads.
        Unbin(index);
        m_entries[index] = Entry();
        m_free.push_back(index);
        --m_nCount;
        return true;
    }
    return false;
}

void CEntityGrid::Moved(const CEntity* entity)
{
    const auto first = m_first.find(entity);
    if (first == m_first.end())
        return;
    const Range now = BoxRange(entity);
    for (uint32_t index = first->second; index != kNone; index = m_entries[index].nextOfEntity) {
        // A move within the same cells ends at this comparison. Otherwise Bin rewrites just the
        // range and the lists, so the chain can still be followed.
        if (m_entries[index].range == now)
            continue;
        Unbin(index);
        Bin(index);
    }
}

void CEntityGrid::Clear()
{
    // m_nNextOrder and m_nStamp run on; new entries start with stamp 0, which Collect never uses
    // for a query.
    m_entries.clear();
    m_free.clear();
    m_cells.clear();
    m_wide.clear();
    m_first.clear();
    m_nCount = 0;
}

bool CEntityGrid::Collect(const CDoubleVector& lo, const CDoubleVector& hi, std::vector<Candidate>& out)
{
    out.clear();
    // Without this margin a region starting at 16384 would begin in cell 1 and miss a box ending
    // at 16383.5 in cell 0.
    const CDoubleVector reach(kTolerance, kTolerance, kTolerance);
    const Range range = RangeOf(lo - reach, hi + reach, kMaxQueryCells);
    if (range.wide)
        return false;
    // After the counter wraps, an old stamp could equal a new one and hide an entry, so all stamps
    // are cleared and counting restarts at 1.
    if (++m_nStamp == 0) {
        for (Entry& entry : m_entries)
            entry.stamp = 0;
        m_nStamp = 1;
    }
    // A box over 2 by 3 cells can be met six times but is taken once. Two places of one entity are
    // separate entries and both come out.
    auto take = [this, &out](uint32_t index) {
        Entry& entry = m_entries[index];
        if (entry.stamp == m_nStamp)
            return;
        entry.stamp = m_nStamp;
        out.push_back(Candidate{entry.entity, entry.node, entry.order});
    };
    for (uint32_t index : m_wide)
        take(index);
    for (int64_t x = range.x0; x <= range.x1; ++x) {
        for (int64_t z = range.z0; z <= range.z1; ++z) {
            const auto cell = m_cells.find(Key(x, z));
            if (cell == m_cells.end())
                continue;
            for (uint32_t index : cell->second)
                take(index);
        }
    }
    std::sort(out.begin(), out.end(),
              [](const Candidate& a, const Candidate& b) { return a.order < b.order; });
    return true;
}
