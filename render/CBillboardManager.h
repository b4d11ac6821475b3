#pragma once
// The billboard layers. Completed by the billboard subsystem; until then it holds none.

class CBillboardBase;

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
    // A new billboard of the early layer, in the group of that texture, depth test, additive
    // flag and piece (none: the default panel); none yet.
    CBillboardBase* AddEarly(const char* /*texture*/, int /*depthTest*/, int /*additive*/,
                             float /*unused*/, const char* /*piece*/)
    {
        return nullptr;
    }
    // Draw one layer each: the early layer after the lit groups, the late and the last
    // layers after the translucent passes; none yet.
    void RenderEarly() {}
    void RenderLate() {}
    void RenderLast() {}

private:
    CBillboardManager() = default;
};
