#pragma once
// One row of the stage table: the data files that make up a stage. Completed by the stage
// subsystem; until then no row exists.

#include "platform/mfc/CString.h"

class CStage {
public:
    CStage() = default;
    virtual ~CStage() = default;

    // The picture of the loading screen while the stage loads.
    CString GetLoadingImage() const { return CString(); }
};
