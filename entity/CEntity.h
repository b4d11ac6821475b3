#pragma once
// The entity base. Completed by the entity subsystem.

#include "core/CDoubleVector.h"
#include "core/MathUtil.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"
#include "world/CCompositeField.h"

#include <cstdint>
#include <vector>

class CObjParts;

class CEntity {
public:
    CEntity() = default;
    // An entity leaves the object tree with it.
    virtual ~CEntity() { UnregisterFromField(); }
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

    // FALSE once the entity is dead or removed.
    BOOL IsActive() const { return m_bActive; }
    // The stored position, in 1/4096 of a world unit.
    CDoubleVector GetFixedPosition() const { return m_vecPosition; }

    // The position in world units: the stored position divided by 4096.
    CDoubleVector GetPosition() const { return m_vecPosition / 4096.0; }
    // The centre of the collision box in world units.
    CDoubleVector GetCenter() const { return GetPosition() + m_vecBoxOffset + m_vecBoxSize * 0.5; }
    // The velocity.
    CDoubleVector GetInertia() const { return CDoubleVector(); }
    // The unit forward vector of the world matrix.
    CDoubleVector GetDirection() const { return CDoubleVector(); }
    // The entity steers the camera while the camera follows it in target mode.
    virtual void UpdateCamera(float /*dt*/) {}

    // --- What the object tree reads and calls.
    CString GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    void SetFixedPosition(const CDoubleVector& position) { m_vecPosition = position; }
    void Deactivate() { m_bActive = FALSE; }
    // Holders that keep an inactive entity from being deleted.
    void AddRef() { ++m_wRefCount; }
    WORD Release()
    {
        if (m_wRefCount > 0)
            --m_wRefCount;
        return m_wRefCount;
    }
    WORD GetRefCount() const { return m_wRefCount; }
    DWORD GetClan() const { return m_dwClan; }
    void SetClan(DWORD mask) { m_dwClan = mask; }
    // The collision box, world units, relative to the position.
    const CDoubleVector& GetBoxOffset() const { return m_vecBoxOffset; }
    const CDoubleVector& GetBoxSize() const { return m_vecBoxSize; }
    void SetBox(const CDoubleVector& offset, const CDoubleVector& size)
    {
        m_vecBoxOffset = offset;
        m_vecBoxSize = size;
    }
    // The object-tree node the entity is filed in (none: not filed).
    CCompositeField* GetField() const { return m_pField; }

    virtual BOOL IsFrozen() const { return m_bFrozen; }
    virtual void SetFrozen(BOOL frozen) { m_bFrozen = frozen; }
    virtual BOOL IsGhost() const { return m_bGhost; }
    virtual void SetGhost(BOOL ghost) { m_bGhost = ghost; }
    // Demo entities are kept in the root's own list.
    BOOL IsDemo() const { return FALSE; }

    // The per-frame entry of the object tree: an active entity that is not frozen runs its
    // frame; the action runner, time factors and visibility join with the entity subsystem.
    void Update(float dt)
    {
        if (m_bActive && !IsFrozen())
            FrameMove(dt);
    }
    virtual void FrameMove(float /*dt*/) {}

    // Files the entity in the deepest node of the object tree that holds its box, the root
    // when none does; keeps and answers the node.
    CCompositeField* RegisterInField()
    {
        UnregisterFromField();
        CCompositeField* root = CCompositeField::GetInstance();
        CCompositeField* node = IsDemo() ? nullptr : root->InsertEntity(this);
        if (node == nullptr)
            node = root->AddEntity(this);
        m_pField = node;
        return node;
    }
    // Leaves the node that holds the entity.
    void UnregisterFromField()
    {
        if (m_pField != nullptr)
            m_pField->RemoveEntity(this);
        m_pField = nullptr;
    }

    // Sweeps the box (minimum corner, size, move; 1/4096 units) against the entity's
    // collision box. Answers the face flag met (0: none) with the allowed move and the
    // normal; the out text then gets the entity's material name.
    virtual BYTE HitTestSegment(const CDoubleVector& position, const CDoubleVector& size,
                                const CDoubleVector& move, CDoubleVector* outMove,
                                CDoubleVector* outNormal, CString* outText)
    {
        const BYTE hit = SweepBoxAgainstBox(position, size, move, m_vecPosition + m_vecBoxOffset * 4096.0,
                                            m_vecBoxSize * 4096.0, outMove, outNormal);
        if (hit != 0 && outText != nullptr)
            *outText = m_strMaterialName;
        return hit;
    }
    // An attack of a kind ("Damage" and others) and power from a cube of `radius` around
    // `centre` (world units); the entity decides by its own box whether it is hit. None yet.
    virtual void ApplyAttack(const char* /*kind*/, float /*power*/, const CDoubleVector& /*centre*/,
                             double /*radius*/)
    {
    }
    // Damage of the given amount: the base entity takes none; livings lose hit points.
    virtual void TakeDamage(float /*amount*/) {}
    // Moves the entity by `move` (1/4096 units) against the stage and the other entities,
    // sliding along what it meets; answers the hit value (0: nothing met), the direction
    // the move could take and the material name of what it hit. Until the entity's
    // movement is built the move is taken whole and nothing is met.
    BYTE MoveWithCollision(const CDoubleVector& move, CDoubleVector* outDirection, CString* outMaterial)
    {
        m_vecPosition += move;
        if (outDirection != nullptr)
            *outDirection = move;
        if (outMaterial != nullptr)
            outMaterial->Empty();
        return 0;
    }
    // Refreshes the pose (livings) or the fade (base) for a time step; answers TRUE when a
    // fade is over. No fade runs yet.
    virtual BOOL UpdateModel(float /*dt*/) { return FALSE; }
    // Collects the placed objects whose function area holds the entity's box; answers their
    // count. None yet.
    int FindAreaObjects(std::vector<CObjParts*>& objects)
    {
        objects.clear();
        return 0;
    }
    // Registers the entity's model parts in the render groups for this frame; none yet.
    virtual void Render() {}
    // The entity's HP gauge at the fixed HUD place of the player; none yet.
    void DrawPlayerHpGauge() {}
    // The text the profile view shows for the entity; empty yet.
    virtual CString GetDebugText() const { return CString(); }

protected:
    CString m_strName = "(none)";
    CString m_strMaterialName;
    CDoubleVector m_vecBoxOffset{-0.5, -0.5, -0.5};
    CDoubleVector m_vecBoxSize{1.0, 1.0, 1.0};
    DWORD m_dwClan = 128;
    BOOL m_bActive = TRUE;
    WORD m_wRefCount = 0;
    CCompositeField* m_pField = nullptr;
    BOOL m_bFrozen = FALSE;
    BOOL m_bGhost = FALSE;
    CDoubleVector m_vecPosition;
};
