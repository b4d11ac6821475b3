#pragma once
// The base of the object tree's nodes: where a node's box begins.

#include "core/CDoubleVector.h"
#include "platform/win32/WinTypes.h"

#include <atomic>

class CArchive;

class CField {
public:
    CField() = default;
    virtual ~CField() = default;
    CField(const CField&) = delete;
    CField& operator=(const CField&) = delete;

    // The origin as three doubles. A load that runs short answers FALSE.
    virtual BOOL Serialize(CArchive& ar);

    const CDoubleVector& GetOrigin() const { return m_vecOrigin; }
    void SetOrigin(const CDoubleVector& origin)
    {
        m_vecOrigin = origin;
        NoteBoxChanged();
    }

    // Counts every change of a field's box (its origin here, its extent in derived
    // classes): what keeps copies of boxes knows when to take them again.
    static unsigned GetBoxRevision() { return s_boxRevision.load(std::memory_order_relaxed); }
    static void NoteBoxChanged() { s_boxRevision.fetch_add(1, std::memory_order_relaxed); }

protected:
    CDoubleVector m_vecOrigin;

private:
    static inline std::atomic<unsigned> s_boxRevision{1};
};
