#pragma once
// One frame of a skeleton. The model reader fills the frame's names, matrices and mesh; after
// loading, each mesh is hung on the bone its skin names and frames that carry nothing are
// pruned. Posing walks the tree and appends one placed piece per attached mesh.

#include "render/TBoneMotion.h"
#include "render/TPartsNode.h"

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <vector>

class CBoneNode {
public:
    static constexpr WORD kNoParts = 0xFFFF;

    CBoneNode();
    explicit CBoneNode(const char* name);
    virtual ~CBoneNode();
    CBoneNode(const CBoneNode&) = delete;
    CBoneNode& operator=(const CBoneNode&) = delete;

    // Appends a child of that name; answers it.
    CBoneNode* AddChild(const char* name);
    // The first child of exactly that name, or null.
    CBoneNode* FindChild(const char* name) const;
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CBoneNode* GetChild(int index) const { return m_children[index]; }
    void DeleteChildren();

    // Children first: a node with a mesh hangs it on the bone its skin names, in the tree of
    // root `root`.
    void AttachSkinnedParts(WORD root);
    // Children first: every node named `bone` takes the piece with its offset matrix.
    void AttachPart(const char* bone, WORD parts, const D3DXMATRIX& offset);
    // Deletes the children (after pruning their subtrees) that have neither children nor
    // attached pieces.
    void PruneEmptyNodes();

    int GetAttachedCount() const { return static_cast<int>(m_attachedParts.size()); }
    WORD GetAttachedParts(int index) const { return m_attachedParts[index]; }
    const D3DXMATRIX& GetAttachedMatrix(int index) const { return m_attachedMatrices[index]; }

    // Poses this node with `motion` at `time` seconds under the parent's pose, appends a
    // placed piece per attached mesh (attachment x pose x world), then poses the children.
    // `boneMotions` may be null. The parent's bind matrix is handed down unused.
    void Render(TPartsNodeList& list, WORD motion, const D3DXMATRIX& parentBind,
                const D3DXMATRIX& world, const D3DXMATRIX& parentPose, float time,
                const TBoneMotionArray* boneMotions) const;

    // Filled by the model reader.
    WORD wPartsId = kNoParts;      // the frame's own mesh
    CString strSkinBoneName;       // the frame that mesh is bound to; empty: bound nowhere
    D3DXMATRIX matSkinOffset;      // the mesh's offset in the bone's space; identity
    CString strFrameName;          // roots: "model:frame"; others the bare frame name
    D3DXMATRIX matBind;            // model space; identity

private:
    std::vector<CBoneNode*> m_children;
    std::vector<WORD> m_attachedParts;
    std::vector<D3DXMATRIX> m_attachedMatrices;
};
