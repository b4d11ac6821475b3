#pragma once
// The dynamic models and their drawing pass. The manager owns every model in its list.
// Nothing in the game makes a model, so the pass usually only sets its states; those
// states (full-white material, lit format) are what the last billboard layer starts from.

#include <list>

class CDynamicModel;

class CDynamicModelManager {
public:
    static CDynamicModelManager* GetInstance()
    {
        static CDynamicModelManager instance;
        return &instance;
    }

    virtual ~CDynamicModelManager();
    CDynamicModelManager(const CDynamicModelManager&) = delete;
    CDynamicModelManager& operator=(const CDynamicModelManager&) = delete;

    // Takes a model into the list (at its end); the manager deletes it.
    void AddModel(CDynamicModel* model);

    // Builds the vertex buffers of every model again (replacing any that exist).
    void CreateBuffers();
    // Releases the vertex buffers of every model; the models stay.
    void ReleaseBuffers();
    // Releases the buffers, then deletes every model.
    void RemoveAll();
    // Deletes the models that are not kept and that no one uses (user count 0 or below).
    void RemoveUnused();
    // The dynamic-model pass: additive, without z writes, the full-white material and the lit
    // format; each model drawn with its texture in list order. Leaves z writes on and the
    // destination blend at inverse source alpha.
    void Render();

private:
    CDynamicModelManager() = default;

    std::list<CDynamicModel*> m_models;
};
