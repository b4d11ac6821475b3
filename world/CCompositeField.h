#pragma once
// The object tree of a stage. Completed by the world subsystem; until then it holds none.

#include "engine/CDoubleVector.h"
#include "platform/win32/WinTypes.h"

#include <vector>

class CEntity;
class CObjParts;

class CCompositeField {
public:
    static CCompositeField* GetInstance()
    {
        static CCompositeField instance;
        return &instance;
    }

    virtual ~CCompositeField() = default;
    CCompositeField(const CCompositeField&) = delete;
    CCompositeField& operator=(const CCompositeField&) = delete;

    // Removes every placed object.
    void RemoveAll() {}

    // The placed objects within `distance` of the camera eye run their function scripts
    // with the time step; none yet.
    void FrameMoveObjects(const CDoubleVector& /*eye*/, float /*distance*/, float /*step*/) {}

    // The first placed object of that instance name, or none.
    CObjParts* FindObject(const char* /*name*/) const { return nullptr; }

    // Sweeps a box (minimum corner, size and move in 1/4096 units) through the objects
    // (flag 0x20) and the entities of the mask. A camera query passes objects marked for the
    // camera. Answers the face bits of the nearest contact or the entity hit, 0 for none; with
    // no hit the allowed move is the whole move and the normal (0, 0, 1).
    BYTE Collide(BOOL /*cameraQuery*/, const char* /*excludedName*/, const CDoubleVector& /*position*/,
                 const CDoubleVector& /*size*/, const CDoubleVector& move, CDoubleVector* outMove,
                 CDoubleVector* outNormal, double* /*outGroundHeight*/, DWORD /*flags*/,
                 std::vector<CObjParts*>* /*outObjects*/, CEntity** /*outEntity*/, int /*force*/,
                 double /*stepHeight*/)
    {
        if (outMove)
            *outMove = move;
        if (outNormal)
            *outNormal = CDoubleVector(0.0, 0.0, 1.0);
        return 0;
    }

    // The object half of Collide over this node and its subtree: face bits of the nearest
    // contact, 0 for none (the outs are then left alone).
    BYTE CollideObjects(const CDoubleVector& /*position*/, const CDoubleVector& /*size*/,
                        const CDoubleVector& /*move*/, CDoubleVector* /*outMove*/,
                        CDoubleVector* /*outNormal*/, double* /*outGroundHeight*/,
                        const char* /*excludedName*/, std::vector<CObjParts*>* /*outObjects*/,
                        BOOL /*cameraQuery*/, int /*force*/, double /*stepHeight*/)
    {
        return 0;
    }

    // Hands the visible objects and entities to the render groups; none yet.
    void Render() {}
    // Debug drawing of the volumes and of the function areas of the visible objects.
    void RenderCollisions() {}
    void RenderFunctionAreas() {}
    // Appends the active objects whose function area touches the box from `minCorner` to
    // `maxCorner` (world units) to `outObjects` (may be null); TRUE when any matched.
    BOOL CollectAreaHits(const CDoubleVector& /*minCorner*/, const CDoubleVector& /*maxCorner*/,
                         std::vector<CObjParts*>* /*outObjects*/)
    {
        return FALSE;
    }

private:
    CCompositeField() = default;
};
