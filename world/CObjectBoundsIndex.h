#pragma once
// An index of the bounds of one node's own objects in the object tree, so that a query
// tests the objects near its box instead of every object of the node. A node whose
// splitting plane runs across the whole stage keeps every object that straddles it; on a
// large stage that is a long list, of which a query meets a few.
//
// The index answers the positions in the node's list of the objects whose bounds come
// near a query box, in list order, so that a query tests them in the order it would test
// the whole list: it gives the same answer, ties and out-lists included. "Near" is
// generous: an object is left out only where the volume tests cannot meet the box (the
// tolerances of the swept tests, single-precision turns and a mover turned into the frame
// of an object at a slant are all allowed for). Objects without a volume meet nothing
// and are left out.
//
// The entries are the bounds at build time (collision units: world units x 4096). The
// node builds the index again when its list or an object's bounds change.

#include "core/CDoubleVector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CObjParts;

class CObjectBoundsIndex {
public:
    // Fewer objects than this are tested one by one: the index would save nothing.
    static constexpr size_t kMinObjects = 8;

    // The objects' bounds at their current position, posture and definition; the
    // positions are those in `objects`.
    void Build(const std::vector<CObjParts*>& objects);

    // Appends to `out` the positions, ascending, of the objects whose bounds may meet the
    // box from `lo` to `hi` (collision units) grown by `margin` on every axis and, for an
    // object turned by other than a quarter turn, by `turnMargin` more across (x and z).
    // FALSE (nothing appended) when the box is not finite: the caller tests every object.
    bool Collect(const CDoubleVector& lo, const CDoubleVector& hi, double margin, double turnMargin,
                 std::vector<uint32_t>& out) const;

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
    };

    bool Meets(const TEntry& entry, const double* lo, const double* hi, double turnMargin) const;

    // Sorted by their lower bound along m_axis, with the keys apart for the search.
    std::vector<TEntry> m_entries;
    std::vector<double> m_keys;
    // The largest extent along m_axis among m_entries.
    double m_maxExtent = 0.0;
    // Entries far longer than the rest along the axis, and those whose bounds are not
    // finite (always tested).
    std::vector<TEntry> m_wide;
    std::vector<TEntry> m_always;
    int m_axis = 0;
};
