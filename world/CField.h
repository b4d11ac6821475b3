#pragma once
// The base of the object tree's nodes: where a node's box begins.

#include "core/CDoubleVector.h"
#include "platform/win32/WinTypes.h"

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
    void SetOrigin(const CDoubleVector& origin) { m_vecOrigin = origin; }

protected:
    CDoubleVector m_vecOrigin;
};
