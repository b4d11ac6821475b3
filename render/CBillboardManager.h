#pragma once
// The three billboard layers. The play render draws the early layer after the lit and
// vertex-coloured piece groups, the late layer after the translucent passes and the last
// layer after the dynamic models. Placed objects add their glow to the early layer, demo
// effects and "Panel" to the late one, the other visual effects to the last one.
//
// A layer is an array of groups (texture, piece, depth test, blend); a group is kept, even
// emptied, until RemoveAll.

#include "render/CBillboardBase.h"
#include "render/TBillboardDesc.h"

#include <vector>

class CBillboardManager {
public:
    using Layer = std::vector<TBillboardDesc>;

    static CBillboardManager* GetInstance()
    {
        static CBillboardManager instance;
        return &instance;
    }

    virtual ~CBillboardManager();
    CBillboardManager(const CBillboardManager&) = delete;
    CBillboardManager& operator=(const CBillboardManager&) = delete;

    // A new billboard with the constructor's defaults in the group of that texture, depth
    // test, additive flag and piece (none: "_a_panel:") of one layer; the caller sets it up.
    // The float is not used.
    CBillboardBase* AddEarly(const char* texture, int depthTest, int additive, float unused,
                             const char* piece = nullptr);
    CBillboardBase* AddLate(const char* texture, int depthTest, int additive, float unused,
                            const char* piece = nullptr);
    CBillboardBase* AddLast(const char* texture, int depthTest, int additive, float unused,
                            const char* piece = nullptr);
    // Appends a billboard to the first group of the layer with the same four keys, or to a
    // new group at the layer's end.
    CBillboardBase* AddBillboard(Layer& layer, const char* texture, int depthTest, int additive,
                                 const char* piece);

    // Draw one layer each.
    void RenderEarly();
    void RenderLate();
    void RenderLast();
    // Draws every group whose texture binds; the caller has set alpha blending and the
    // source blend. Leaves depth testing and depth writing on, the destination blend at
    // inverse source alpha.
    void RenderLayer(Layer& layer);

    // A frame in which the layers are not drawn (nothing of them would be seen): the draw-once
    // billboards have had their frame all the same, as if drawn.
    void PassUndrawnFrame();

    // Ages the last, then the late, then the early layer. Answers 1.
    BOOL FrameMove(float dt);
    // Updates every billboard of the layer in order and deletes the ones that died.
    void UpdateLayer(Layer& layer, float dt);

    // Deletes every billboard and every group.
    void RemoveAll();

    Layer& GetEarlyLayer() { return m_early; }
    Layer& GetLateLayer() { return m_late; }
    Layer& GetLastLayer() { return m_last; }

private:
    CBillboardManager() = default;

    Layer m_early;
    Layer m_late;
    Layer m_last;
};
