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
// from another root; a node whose list or one of whose objects' bounds changed tells it
// (NoteNodeChanged), and its entries are made again before the next sweep. A tree deeper
// than a path holds is not binned (IsUsable): the sweeps walk it.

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

    // Makes the grid again from the tree of `root` when it is stale, else makes the entries
    // of the nodes that changed again.
    void Update(const CCompositeField* root);
    // The node's list or one of its objects' bounds changed.
    void NoteNodeChanged(const CCompositeField* node);
    // FALSE when the tree is too deep for the paths: the sweeps walk the tree.
    bool IsUsable() const { return m_bUsable; }

    // Appends to `out` the objects whose reach meets the query, in nodes the box from lo to
    // hi (collision units) reaches as a walk down the tree tests it, in walk order. Answers
    // how many nodes that is. The query is finite.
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
    struct TNode {
        const CCompositeField* node;
        // The box as a sweep tests it: (origin) x units, (origin + size) x units.
        double lo[3];
        double hi[3];
        uint64_t path;
        uint32_t parent;
        uint32_t depth;
        bool root;
        // The box lies within the parent's, which lies within its parent's, up to a child
        // of the root: a sweep that reaches this node has reached all above it.
        bool nested;
        bool changed;
    };
    struct TEntry {
        CObjectBoundsIndex::TReach reach;
        uint32_t node;
        uint32_t position;
        // The entry's lowest cell: an entry met in several cells is taken in one of them.
        int32_t cellX;
        int32_t cellZ;
        CObjParts* object;
    };
    // Cells of one node's entries, so that they can be taken out again; `wide` for those
    // kept in the list every sweep looks at.
    struct TRange {
        int32_t x0, z0, x1, z1;
        bool wide;
    };

    void Build(const CCompositeField* root);
    void AddNode(const CCompositeField* node, uint32_t parent, uint64_t path, uint32_t depth);
    // Files the entries of the node's objects, and takes out those it had.
    void FileEntries(uint32_t index);
    // Files one entry in the cells its reach fills, or in the list every sweep looks at.
    void File(TEntry& entry);
    void DropEntries(uint32_t index);
    // The layout of the cells over the entries' reach.
    void PlaceCells(const std::vector<TEntry>& entries);
    int32_t CellX(double x) const;
    int32_t CellZ(double z) const;
    bool IsReached(uint32_t index, const CDoubleVector& lo, const CDoubleVector& hi) const;

    bool m_bUsable = false;
    const CCompositeField* m_pRoot = nullptr;
    unsigned m_nBoxRevision = 0;
    unsigned m_nShapeStamp = 0;
    size_t m_nBuilds = 0;

    std::vector<TNode> m_nodes;
    std::unordered_map<const CCompositeField*, uint32_t> m_nodeIndex;
    std::vector<uint32_t> m_changed;
    std::vector<std::vector<TRange>> m_ranges;

    // Cells of `m_side` collision units from (m_x0, m_z0), m_nx across and m_nz deep;
    // entries beyond are filed in the cells at the edge.
    double m_x0 = 0.0;
    double m_z0 = 0.0;
    double m_side = 1.0;
    int32_t m_nx = 1;
    int32_t m_nz = 1;
    std::vector<std::vector<TEntry>> m_cells;
    // Entries that would fill too many cells, and those whose bounds are not known (taken
    // wherever their node is reached).
    std::vector<TEntry> m_wide;
};
