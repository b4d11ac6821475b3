#pragma once
// The dynamic models and their drawing pass. Completed by the dynamic-model subsystem;
// until then it holds none.

class CDynamicModelManager {
public:
    static CDynamicModelManager* GetInstance()
    {
        static CDynamicModelManager instance;
        return &instance;
    }

    virtual ~CDynamicModelManager() = default;
    CDynamicModelManager(const CDynamicModelManager&) = delete;
    CDynamicModelManager& operator=(const CDynamicModelManager&) = delete;

    // Builds the vertex buffers of every model again (replacing any that exist).
    void CreateBuffers() {}
    // Releases the vertex buffers of every model; the models stay.
    void ReleaseBuffers() {}
    // Forgets every model.
    void RemoveAll() {}
    // Forgets the models no one used since the last call.
    void RemoveUnused() {}
    // The dynamic-model pass; none yet.
    void Render() {}

private:
    CDynamicModelManager() = default;
};
