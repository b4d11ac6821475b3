#pragma once
// One record of the map editor's clipboard: an object copied relative to the caret, or a new
// object to be placed (then without a record line).

#include "core/CDoubleVector.h"
#include "platform/mfc/CString.h"

class CCaretParts {
public:
    CCaretParts() = default;
    CCaretParts(const CCaretParts&) = default;
    CCaretParts& operator=(const CCaretParts&) = default;
    virtual ~CCaretParts() = default;

    CString defineName;      // the object definition's name
    CDoubleVector offset;    // the object's position minus the caret's
    float postureY = 0.0f;   // turn about the vertical axis, degrees
    float turnX = 0.0f;      // visible rotation, degrees
    float turnY = 0.0f;
    float turnZ = 0.0f;
    CString recordLine;      // the copied object's record line; empty for a new object
};
