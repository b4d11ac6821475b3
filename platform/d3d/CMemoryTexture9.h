#pragma once
// A texture whose levels are kept in system memory in Direct3D's own byte layout. The
// recording device uses it as it is; the GL texture derives from it and uploads a level
// when it is unlocked.

#include <vector>

#include "platform/d3d/IDirect3DTexture9.h"
#include "platform/d3d/TComObject.h"

class CMemoryTexture9 : public TComObject<IDirect3DTexture9> {
public:
    struct Level {
        UINT width = 0;
        UINT height = 0;
        UINT pitch = 0;
        UINT rows = 0;
        bool locked = false;
        std::vector<BYTE> bytes;
    };

    // levels 0 means the full chain. The caller has checked the format.
    CMemoryTexture9(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(m_levels.size()); }
    void GenerateMipSubLevels() override;
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** ppSurfaceLevel) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* pLockedRect, const void* pRect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;

    D3DFORMAT Format() const { return m_format; }
    const Level& LevelData(UINT level) const { return m_levels[level]; }
    int Serial() const { return m_serial; }
    void SetSerial(int serial) { m_serial = serial; }

protected:
    ~CMemoryTexture9() override = default;
    // Called when a level is unlocked; its bytes may have changed.
    virtual void OnUnlockLevel(UINT /*level*/) {}

private:
    std::vector<Level> m_levels;
    DWORD m_usage;
    D3DFORMAT m_format;
    D3DPOOL m_pool;
    int m_serial = 0;
};
