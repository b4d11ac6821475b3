#pragma once
// The camera. Completed by the camera subsystem; until then it follows nobody.

#include "platform/mfc/CString.h"

class CCamera {
public:
    static CCamera* GetInstance()
    {
        static CCamera instance;
        return &instance;
    }

    virtual ~CCamera() = default;
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    // The name of the entity the camera follows.
    CString GetTargetName() const { return CString(); }

private:
    CCamera() = default;
};
