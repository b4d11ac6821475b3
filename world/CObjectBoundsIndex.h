#pragma once
// An index of the bounds of one node's own objects in the object tree, so that a query
// tests the objects near its box instead of every object of the node. A node whose
// splitting plane runs across the whole stage keeps every object that straddles it; on a
// large stage that is a long list, of which a query meets a few. A small node (a leaf keeps
// the half box it was cut to) is often reached by a query none of its objects is near.
//
// The index answers the positions in the node's list of the objects whose bounds come
// near a query box, in list order, so that a query tests them in the order it would test
// the whole list: it gives the same answer, ties and out-lists included. "Near" is
// generous: an object is left out only where the volume tests cannot meet the box (the
// tolerances of the swept tests, single-precision turns and a mover turned into the frame
// of an object at a slant are all allowed for). Objects without a volume meet nothing
// and are left out.
//
// Two parts: the reach, one box around all the objects' bounds, which every node keeps
// (a query that does not come near it tests none of the node's objects); and, for a node
// of kMinObjects objects or more, the objects' bounds sorted along one axis. The entries
// are the bounds at build time (collision units: world units x 4096); the node builds
// them again when its list or an object's bounds change.

#include "core/CDoubleVector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CObjParts;

class CObjectBoundsIndex {
public:
    // Fewer objects than this are tested one by one once the query comes near the reach:
    // sorting them would save nothing.
    static constexpr size_t kMinObjects = 8;

    // A query box grown by its margins (see Collect); not finite: every object is tested.
    struct TQuery {
        double lo[3];
        double hi[3];
        double turnMargin;
        bool finite;
    };
    static TQuery MakeQuery(const CDoubleVector& lo, const CDoubleVector& hi, double margin, double turnMargin);

    // The box around the bounds of a set of objects, with their margins, held in single
    // precision rounded outwards (small: every node keeps one, where a query reads it with
    // the node's box).
    class TReach {
    public:
        // May the query meet any of the objects? Always when either is not finite.
        bool Meets(const TQuery& query) const;
        bool IsEmpty() const { return m_empty && !m_unbounded; }
        bool IsUnbounded() const { return m_unbounded; }
        // The box, where the reach is neither empty nor unbounded.
        float GetLo(int axis) const { return m_lo[axis]; }
        float GetHi(int axis) const { return m_hi[axis]; }
        // A reach that meets every query (bounds not known).
        static TReach Unbounded()
        {
            TReach reach;
            reach.m_unbounded = true;
            return reach;
        }

    private:
        friend class CObjectBoundsIndex;
        void Add(const double* lo, const double* hi, bool turned);

        float m_lo[3] = {0.0f, 0.0f, 0.0f};
        float m_hi[3] = {0.0f, 0.0f, 0.0f};
        bool m_empty = true;       // no object with a volume
        bool m_turned = false;     // some object is at a slant
        bool m_unbounded = false;  // some object's bounds are not known or not finite
    };
    // The reach of the objects' bounds at their current position, posture and definition.
    static TReach MakeReach(const std::vector<CObjParts*>& objects);
    // The reach of one object's bounds; empty for an object without a volume.
    static TReach ReachOf(const CObjParts* object);

    // The objects' bounds and their reach; the positions are those in `objects`.
    void Build(const std::vector<CObjParts*>& objects);
    const TReach& GetReach() const { return m_reach; }

    // Appends to `out` the positions, ascending, of the objects whose bounds may meet the
    // query: its box grown by its margin on every axis and, for an object turned by other
    // than a quarter turn, by its turn margin more across (x and z). The query is finite.
    void Collect(const TQuery& query, std::vector<uint32_t>& out) const;

    // The margins of the queries, in collision units. A swept box (minimum corner, size,
    // move): its tolerances and float rounding.
    static double SweepMargin(const CDoubleVector& size, const CDoubleVector& move);
    // What a mover of this size reaches beyond its own box once turned into an object's
    // frame (the box around its turned box lies within its circumcircle's square).
    static double TurnMargin(const CDoubleVector& size);
    // The box from lo to hi around every corner of a swept box.
    static void SweptBox(const CDoubleVector& position, const CDoubleVector& size, const CDoubleVector& move,
                         CDoubleVector* outLo, CDoubleVector* outHi);

    size_t GetEntryCount() const { return m_entries.size() + m_wide.size() + m_always.size(); }
    int GetAxis() const { return m_axis; }

private:
    struct TEntry {
        double lo[3];
        double hi[3];
        uint32_t position;
        bool turned;   // at a slant: the query grows by the turn margin across
        bool finite;
    };

    // The entry of an object with a volume; FALSE for one without.
    static bool MakeEntry(const CObjParts* object, uint32_t position, TEntry* out);
    static void Extend(TReach* reach, const TEntry& entry);
    static bool Meets(const TEntry& entry, const TQuery& query);

    TReach m_reach;
    // Sorted by their lower bound along m_axis, with the keys apart for the search.
    std::vector<TEntry> m_entries;
    std::vector<double> m_keys;
    // The largest extent along m_axis among m_entries.
    double m_maxExtent = 0.0;
    // Entries far longer than the rest along the axis, and those whose bounds are not
    // finite (always taken).
    std::vector<TEntry> m_wide;
    std::vector<TEntry> m_always;
    int m_axis = 0;
};
