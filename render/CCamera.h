#pragma once
// The camera. Completed by the camera subsystem; until then it follows nobody.

#include "platform/d3dx/D3DXMATRIX.h"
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
    // The view matrix in device units (world units times the world scale) and the
    // projection; identity until the camera is built.
    const D3DXMATRIX& GetDeviceViewMatrix() const { return m_matDeviceView; }
    const D3DXMATRIX& GetProjectionMatrix() const { return m_matProjection; }

private:
    CCamera()
    {
        D3DXMatrixIdentity(&m_matDeviceView);
        D3DXMatrixIdentity(&m_matProjection);
    }

    D3DXMATRIX m_matDeviceView;
    D3DXMATRIX m_matProjection;
};
