#pragma once
// One drawable piece instance: which piece, where, with which texture. Placed objects and
// entities keep their own and hand copies to the render groups each frame.

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <vector>

class CArchive;

class TPartsNode {
public:
    // The piece id meaning "no piece".
    static constexpr WORD kNoParts = 0xFFFF;

    TPartsNode();
    virtual ~TPartsNode() = default;
    TPartsNode(const TPartsNode&) = default;
    TPartsNode& operator=(const TPartsNode&) = default;

    // Part name, world matrix, piece id, additive flag, texture name, draw flag and
    // distance, in that order. A load that runs short answers FALSE and keeps the node.
    virtual BOOL Serialize(CArchive& ar);

    CString strPartsName;      // the piece name that resolves to the piece id
    D3DXMATRIX matWorld;       // identity until placed
    WORD wPartsId = kNoParts;
    int32_t nAdditive = 0;     // carried unchanged; placed objects keep their additive flag here
    CString strTextureName;
    int32_t nDraw = 1;         // 0: every render group ignores the instance
    float fDistance = 0.0f;    // squared distance from the camera eye, set when registered
};

// The instance lists of the render groups and the pieces' drawing.
using TPartsNodeList = std::vector<TPartsNode>;
