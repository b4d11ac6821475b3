#pragma once
// The broad phase of the object tree's entity sweeps: every entity filed in the tree,
// binned by its collision box in square cells of the ground plane, so that a sweep looks
// only at the entities near it instead of every entity of the nodes it reaches.
//
// The grid follows the tree's filing: an entry per place in a node's list, made when the
// node takes the entity and dropped when it lets it go, numbered in filing order (a node's
// list is in that order). An entity that moves or changes its box while filed is re-binned
// at once, so an entry's cells always cover the entity's current box: a sweep skips only
// entities that its box test would have skipped.

#include "core/CDoubleVector.h"

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

class CCompositeField;
class CEntity;

class CEntityGrid {
public:
    // One place of an entity in a node's list; `order` grows with every filing.
    struct Candidate {
        CEntity* entity;
        const CCompositeField* node;
        uint64_t order;
    };

    CEntityGrid() = default;
    CEntityGrid(const CEntityGrid&) = delete;
    CEntityGrid& operator=(const CEntityGrid&) = delete;

    using Place = std::list<CEntity*>::iterator;

    // The node appended the entity to its list, at `place`.
    void Add(CEntity* entity, const CCompositeField* node, Place place);
    // The entity's earliest place in the node's list, dropped here; FALSE when the node does
    // not hold it.
    bool Remove(CEntity* entity, const CCompositeField* node, Place* place);
    // The entity's position or box changed: its places follow it.
    void Moved(const CEntity* entity);
    void Clear();

    // Every place of an entity whose box may lie within the box test's tolerance of the
    // region [lo, hi] (collision units), in filing order. FALSE when the region is too large
    // or not finite: the caller then looks at every entity.
    bool Collect(const CDoubleVector& lo, const CDoubleVector& hi, std::vector<Candidate>& out);

    size_t GetCount() const { return m_nCount; }

private:
    struct Range {
        int64_t x0 = 0, z0 = 0, x1 = -1, z1 = -1;
        // Too large or not finite: kept in the list every query looks at.
        bool wide = false;
        bool operator==(const Range& other) const
        {
            return wide == other.wide && x0 == other.x0 && z0 == other.z0 && x1 == other.x1 && z1 == other.z1;
        }
    };
    struct Entry {
        CEntity* entity = nullptr;
        const CCompositeField* node = nullptr;
        Place place;
        uint64_t order = 0;
        Range range;
        uint32_t nextOfEntity = kNone;   // the entity's next place, in filing order
        uint32_t stamp = 0;              // the last query that collected it
    };
    static constexpr uint32_t kNone = UINT32_MAX;

    static Range RangeOf(const CDoubleVector& lo, const CDoubleVector& hi, int64_t maxCells);
    static Range BoxRange(const CEntity* entity);
    static uint64_t Key(int64_t x, int64_t z);
    void Bin(uint32_t index);
    void Unbin(uint32_t index);

    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_free;
    std::unordered_map<uint64_t, std::vector<uint32_t>> m_cells;
    std::vector<uint32_t> m_wide;
    // Each filed entity's first place.
    std::unordered_map<const CEntity*, uint32_t> m_first;
    uint64_t m_nNextOrder = 0;
    uint32_t m_nStamp = 0;
    size_t m_nCount = 0;
};
