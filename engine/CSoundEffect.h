#pragma once
// The sound effects: 2D sounds for menus and the interface, one-shot 3D sounds placed in the
// world and looping 3D sounds requested anew every frame. Each kind has its own cache of
// loaded sounds, least recently used first, bounded by MAXSOUNDCOUNT.

#include <list>
#include <memory>

#include "engine/C3DSoundRequest.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"
#include "platform/sound/CSoundManager.h"
#include "platform/win32/WinTypes.h"
#include "platform/window/WinWindow.h"

class CSoundEffect {
public:
    // A loaded sound. The kind is 1 for a 2D sound, 2 for a 3D one, and also the number of
    // play buffers the sound has.
    struct Entry {
        CString m_strName;
        std::unique_ptr<CSound> m_pSound;
        int m_nKind = 0;
    };
    using Cache = std::list<Entry>;

    static CSoundEffect* GetInstance()
    {
        static CSoundEffect instance;
        return &instance;
    }

    virtual ~CSoundEffect();
    CSoundEffect(const CSoundEffect&) = delete;
    CSoundEffect& operator=(const CSoundEffect&) = delete;

    // Creates the sound manager on the window when there is none; FALSE without a device.
    BOOL Create(HWND window);
    // Plays a 2D sound once, from the start; a negative volume percent means SOUNDVOLUME's value.
    void Play2D(const char* name, DWORD priority, int volumePercent);
    // Plays a one-shot 3D sound; its loudness is its minimum distance, SOUNDVOLUME x 0.01 x scale.
    void Play3D(const char* name, const D3DXVECTOR3& position, float volumeScale = 1.0f, DWORD priority = 0,
                const D3DXVECTOR3* velocity = nullptr, const D3DXVECTOR3* coneOrientation = nullptr);
    // Asks for a looping 3D sound at a position for this frame only.
    void QueuePlay3D(const char* name, const D3DXVECTOR3& position, float volumeScale = 1.0f);
    // Resolves the loop requests against the listener and commits the listener (the step is
    // not used).
    void FrameMove(float step);
    // Sets the listener at once from the given position, velocity and front (each may be
    // null: where the listener stands, 0, (0, 0, 1)). The camera places it every frame.
    void SetListener(const D3DXVECTOR3* position, const D3DXVECTOR3* velocity, const D3DXVECTOR3* front);
    // Releases every loaded sound (loops are stopped first) and empties the caches.
    void ReleaseAll();
    // ReleaseAll, then the sound manager goes.
    void Release();

    // Finds a sound in a cache, making it most recently used, or loads it; a cache then
    // holding MAXSOUNDCOUNT entries or more releases its least recently used one.
    void LoadSound(Cache& cache, const char* name, int kind);
    // A new sound of the given kind from the sound folders; nullptr when it cannot be made.
    CSound* CreateSound(const char* name, int kind, bool is3D);

    Cache& Get2DSounds() { return m_2DSounds; }
    Cache& Get3DSounds() { return m_3DSounds; }
    Cache& Get3DLoops() { return m_3DLoops; }
    const std::list<C3DSoundRequest>& GetRequests() const { return m_requests; }
    const D3DXVECTOR3& GetListenerPosition() const { return m_vecListenerPosition; }
    BOOL HasSoundManager() const { return m_pSoundManager != nullptr; }

private:
    CSoundEffect() = default;

    static Entry* Find(Cache& cache, const char* name);
    void Start3D(Cache& cache, const char* name, const D3DXVECTOR3& position, float volumeScale, DWORD priority,
                 const D3DXVECTOR3* velocity, const D3DXVECTOR3* coneOrientation, bool loop);

    D3DXVECTOR3 m_vecListenerPosition;
    Cache m_2DSounds;
    Cache m_3DSounds;
    Cache m_3DLoops;
    std::list<C3DSoundRequest> m_requests;
    std::unique_ptr<CSoundManager> m_pSoundManager;
};
