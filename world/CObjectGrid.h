#pragma once
// The objects of the whole object tree binned in square cells of the ground plane, for the
// movement sweeps: a sweep takes the objects near its box from the few cells it covers
// instead of walking down every node whose box it touches, so that what it costs depends on
// how crowded the stage is around it, not on how large the stage is.
//
// Each object has an entry: the reach of its bounds (CObjectBoundsIndex::ReachOf), its node
// and its position in the node's list. Each node has a record: its box as a sweep tests it,
// whether a sweep that reaches it has reached all the nodes above it (its box lies within
// its parent's, and so on up), and its path from the root (one bit a level: first child or
// second), which orders the nodes as a walk down the tree meets them and tells where two
// paths part. The sweep takes from the grid the entries near its box whose node it reaches,
// in the order a walk tests them: the nodes in the order a walk leaves them (a node's
// children's subtrees, the first child's before the second's, then the node), and each
// node's objects in list order.
//
// The grid is made from the tree when a node's box changed (CField::GetBoxRevision), a
// volume or the definition tables changed (CCollision::GetShapeRevision) or it was made
// from another root. The entries are then filed cell by cell in one array. A node whose
// list or one of whose objects' bounds changed tells the grid (NoteNodeChanged): before
// the next sweep its entries in the array are struck out and new ones filed in lists kept
// beside the cells (where they stay while it keeps changing); once half the array is struck
// out, the grid is made again. A tree deeper than a path holds is not binned (IsUsable):
// the sweeps walk it.

#include "core/CDoubleVector.h"
#include "world/CObjectBoundsIndex.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class CCompositeField;
class CObjParts;

class CObjectGrid {
public:
    // An object near a sweep, in a node it reaches.
    struct TCandidate {
        CObjParts* object;
        uint64_t path;       // the node's path from the root: the first level in the top bit
        uint32_t position;   // in the node's list
        uint32_t depth;      // the node's depth (the root's is 0)
    };
    // The deepest node a path tells.
    static constexpr uint32_t kMaxDepth = 64;

    CObjectGrid() = default;
    CObjectGrid(const CObjectGrid&) = delete;
    CObjectGrid& operator=(const CObjectGrid&) = delete;

    // Makes the grid again from the tree of `root` when it is stale, else files the
    // entries of the nodes that changed again.
    void Update(CCompositeField* root);
    // The node's list or one of its objects' bounds changed.
    void NoteNodeChanged(const CCompositeField* node);
    // FALSE when the tree is too deep for the paths: the sweeps walk it.
    bool IsUsable() const { return m_bUsable; }

    // Appends to `out` the objects whose reach meets the query, in nodes the box from lo to
    // hi (collision units) reaches as a walk down the tree tests it, in walk order. Answers
    // how many nodes the sweep looks into: the root and the other nodes of the objects.
    // The query is finite.
    size_t Collect(const CObjectBoundsIndex::TQuery& query, const CDoubleVector& lo, const CDoubleVector& hi,
                   std::vector<TCandidate>& out) const;

    // How many times the grid was made from the whole tree (counted apart, not saved).
    size_t GetBuildCount() const { return m_nBuilds; }

    // Does a come before b in walk order? Paths and depths of their nodes, positions in the
    // nodes' lists.
    static bool IsBefore(const TCandidate& a, const TCandidate& b);
    // The bit of a path that tells which child the path takes below `depth`.
    static bool TakesSecond(uint64_t path, uint32_t depth) { return ((path >> (63 - depth)) & 1u) != 0; }
    // The depth of the deepest node on both paths, at most `limit`.
    static uint32_t CommonDepth(uint64_t a, uint64_t b, uint32_t limit);

private:
    static constexpr uint32_t kStruckOut = 0xFFFFFFFFu;

    // What a sweep reads of a node, one cache line.
    struct alignas(64) TNode {
        // The box as a sweep tests it: (origin) x units, (origin + size) x units.
        double lo[3];
        double hi[3];
        uint64_t path;
        uint32_t parent;
        uint8_t depth;
        bool root;
        // The box lies within the parent's, which lies within its parent's, up to a child
        // of the root: a sweep that reaches this node has reached all above it.
        bool nested;
        bool changed;
    };
    struct TEntry {
        CObjParts* object;
        CObjectBoundsIndex::TReach reach;
        uint32_t node;   // kStruckOut for an entry of the array struck out
        uint32_t position;
        // The entry's lowest cell: an entry met in several cells is taken in one of them.
        int16_t cellX;
        int16_t cellZ;
    };
    // The cells an entry fills; `wide` for an entry kept in the list every sweep looks at.
    struct TRange {
        int32_t x0, z0, x1, z1;
        bool wide;
    };
    // Where a node's entries are: the cells around them all, or (for a node whose entries
    // are spread) each entry's cells, kept apart.
    struct TPlace {
        TRange around{0, 0, -1, -1, false};
        bool spread = false;
        bool wide = false;
    };

    void Build(CCompositeField* root);
    void AddNode(CCompositeField* node, uint32_t parent, uint64_t path, uint32_t depth);
    // The entries of the node's objects (with their cells set), appended to `out`.
    void MakeEntries(uint32_t index, std::vector<TEntry>& out) const;
    // The cells the entry fills, or a wide range.
    TRange RangeOf(const TEntry& entry) const;
    // Notes where the node's entries of these ranges are.
    void NotePlaces(uint32_t index, const std::vector<TRange>& ranges);
    // Strikes out the node's entries and files those of its objects now beside the cells.
    void Refile(uint32_t index);
    // The layout of the cells over the entries' reach.
    void PlaceCells(const std::vector<TEntry>& entries);
    int32_t CellX(double x) const;
    int32_t CellZ(double z) const;
    size_t Cell(int32_t x, int32_t z) const { return static_cast<size_t>(z) * static_cast<size_t>(m_nx) + x; }
    bool IsReached(uint32_t index, const CDoubleVector& lo, const CDoubleVector& hi) const;

    bool m_bUsable = false;
    bool m_bRebuild = false;
    const CCompositeField* m_pRoot = nullptr;
    unsigned m_nBoxRevision = 0;
    unsigned m_nShapeStamp = 0;
    size_t m_nBuilds = 0;

    std::vector<TNode> m_nodes;
    std::vector<const CCompositeField*> m_nodeFields;
    std::vector<TPlace> m_places;
    std::unordered_map<uint32_t, std::vector<TRange>> m_spreadRanges;
    std::vector<uint32_t> m_changed;

    // Cells of `m_side` collision units from (m_x0, m_z0), m_nx across and m_nz deep;
    // entries beyond are filed in the cells at the edge.
    double m_x0 = 0.0;
    double m_z0 = 0.0;
    double m_side = 1.0;
    int32_t m_nx = 1;
    int32_t m_nz = 1;
    // The entries filed when the grid was made, cell after cell (cell c's from m_start[c]
    // to m_start[c + 1]), and those filed since, beside their cells.
    std::vector<uint32_t> m_start;
    std::vector<TEntry> m_filed;
    std::vector<std::vector<TEntry>> m_later;
    size_t m_nLater = 0;
    size_t m_nStruckOut = 0;
    // Entries that would fill too many cells, and those whose bounds are not known (taken
    // wherever their node is reached).
    std::vector<TEntry> m_wide;
    // The entries a sweep found near, kept from one sweep to the next (the tree is queried
    // from one thread at a time).
    mutable std::vector<const TEntry*> m_near;
};
