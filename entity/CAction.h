#pragma once
// The action runner of an entity. Completed by the action subsystem.

#include "platform/mfc/CString.h"

class CAction {
public:
    virtual ~CAction() = default;
    // The category of the current action; none yet.
    virtual CString GetCategory() const { return CString(); }
};
