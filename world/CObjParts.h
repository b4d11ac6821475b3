#pragma once
// A placed object of the map. Completed by the world subsystem; until then it has no volume.

#include "engine/CDoubleVector.h"

class CObjParts {
public:
    CObjParts() = default;
    virtual ~CObjParts() = default;
    CObjParts(const CObjParts&) = delete;
    CObjParts& operator=(const CObjParts&) = delete;

    // The centre of the collision volume at the current position and posture.
    CDoubleVector GetCollisionCenter() const { return CDoubleVector(); }
    // The definition's area type (TRUE: a water area); 0 without definition.
    int GetAreaType() const { return 0; }
};
