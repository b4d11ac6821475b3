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

private:
    CPartsManager() = default;
};
