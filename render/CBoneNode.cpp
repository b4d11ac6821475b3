/*
 * Keeps a tree of skeleton frames in which each frame owns its children and deletes them with
 * itself. After loading, AttachSkinnedParts sends the mesh of a frame through CBoneManager to
 * AttachPart on the whole tree, so the mesh hangs on the bone its skin names and not on the frame
 * that held it. PruneEmptyNodes must come after that, since it judges a frame by its attached
 * pieces. Render then hands pose, motion and time down the tree and collects the placed pieces.
 */
#include "render/CBoneNode.h"

#include "render/CBoneManager.h"
#include "render/CMotionManager.h"
#include "render/CPartsManager.h"

#include <algorithm>

CBoneNode::CBoneNode()
{
    D3DXMatrixIdentity(&matSkinOffset);
    D3DXMatrixIdentity(&matBind);
}

CBoneNode::CBoneNode(const char* name) : CBoneNode()
{
    strFrameName = name;
}

CBoneNode::~CBoneNode()
{
    DeleteChildren();
}

CBoneNode* CBoneNode::AddChild(const char* name)
{
    m_children.push_back(new CBoneNode(name));
    return m_children.back();
}

CBoneNode* CBoneNode::FindChild(const char* name) const
{
    for (CBoneNode* child : m_children) {
        if (child->strFrameName == name)
            return child;
    }
    return nullptr;
}

void CBoneNode::DeleteChildren()
{
    for (CBoneNode* child : m_children)
        delete child;
    m_children.clear();
}

void CBoneNode::AttachSkinnedParts(WORD root)
{
    for (CBoneNode* child : m_children)
        child->AttachSkinnedParts(root);
    if (wPartsId != kNoParts)
        CBoneManager::GetInstance()->AttachPart(root, strSkinBoneName, wPartsId, matSkinOffset);
}

void CBoneNode::AttachPart(const char* bone, WORD parts, const D3DXMATRIX& offset)
{
    for (CBoneNode* child : m_children)
        child->AttachPart(bone, parts, offset);
    // A mesh without skin weights names no bone and hangs nowhere, not even on a frame that
    // has no name.
    if (bone == nullptr || bone[0] == '\0' || strFrameName != bone)
        return;
    // Entry k of one list belongs to entry k of the other, so both must grow together.
    m_attachedParts.push_back(parts);
    m_attachedMatrices.push_back(offset);
}

void CBoneNode::PruneEmptyNodes()
{
    for (CBoneNode* child : m_children)
        child->PruneEmptyNodes();
    // Backwards, so an erase shifts only entries already looked at. With the subtrees pruned
    // first, a chain of bare frames goes in one call.
    for (size_t i = m_children.size(); i-- > 0;) {
        CBoneNode* child = m_children[i];
        if (child->m_children.empty() && child->m_attachedParts.empty()) {
            delete child;
            m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void CBoneNode::Render(TPartsNodeList& list, WORD motion, const D3DXMATRIX& parentBind,
                       const D3DXMATRIX& world, const D3DXMATRIX& parentPose, float time,
                       const TBoneMotionArray* boneMotions) const
{
    (void)parentBind;
    D3DXMATRIX animated;
    CMotionManager::GetInstance()->SampleBone(motion, strFrameName, matBind, time, &animated);

    WORD childMotion = motion;
    float childTime = time;
    if (boneMotions != nullptr) {
        CPartsManager* parts = CPartsManager::GetInstance();
        for (const TBoneMotion& record : *boneMotions) {
            const WORD id = parts->GetPartsId(record.strPartsName);
            // The first record whose piece hangs here wins. Its motion and time reach only the
            // children, as this frame is already sampled; its matrix moves both.
            if (std::find(m_attachedParts.begin(), m_attachedParts.end(), id) == m_attachedParts.end())
                continue;
            if (record.wMotion != TBoneMotion::kKeepMotion)
                childMotion = record.wMotion;
            childTime = record.fTime;
            animated = animated * record.matrix;
            break;
        }
    }

    // The pose stays free of the world matrix: the children build on it, and each piece takes the
    // world in just once.
    const D3DXMATRIX pose = animated * parentPose;
    const D3DXMATRIX placement = pose * world;
    for (size_t k = 0; k < m_attachedParts.size(); ++k) {
        TPartsNode node;
        node.strPartsName = strFrameName;
        node.matWorld = m_attachedMatrices[k] * placement;
        node.wPartsId = m_attachedParts[k];
        node.nAdditive = 0;
        node.strTextureName = "";
        node.nDraw = 1;
        node.fDistance = 0.0f;
        list.push_back(node);
    }

    for (const CBoneNode* child : m_children)
        child->Render(list, childMotion, matBind, world, pose, childTime, boneMotions);
}
