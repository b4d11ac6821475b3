#pragma once
// The billboard layers. Completed by the billboard subsystem; until then it holds none.

class CBillboardManager {
public:
    static CBillboardManager* GetInstance()
    {
        static CBillboardManager instance;
        return &instance;
    }

    virtual ~CBillboardManager() = default;
    CBillboardManager(const CBillboardManager&) = delete;
    CBillboardManager& operator=(const CBillboardManager&) = delete;

    // Moves and ages every billboard with the world step.
    void FrameMove(float /*step*/) {}
    // Forgets every billboard.
    void RemoveAll() {}

private:
    CBillboardManager() = default;
};
