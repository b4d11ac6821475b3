#pragma once
// The map pieces. Completed by the piece subsystem; until then it holds none.

class CPartsManager {
public:
    static CPartsManager* GetInstance()
    {
        static CPartsManager instance;
        return &instance;
    }

    virtual ~CPartsManager() = default;
    CPartsManager(const CPartsManager&) = delete;
    CPartsManager& operator=(const CPartsManager&) = delete;

    // Rebuilds the geometry (and so the materials) of every built piece.
    void ResetMaterial() {}
    // Builds the vertex buffers of every piece again (replacing any that exist).
    void CreateBuffers() {}
    // Releases the vertex buffers of every piece; the pieces stay.
    void ReleaseBuffers() {}
    // Forgets every piece.
    void RemoveAll() {}

private:
    CPartsManager() = default;
};
