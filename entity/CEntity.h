#pragma once
// The base of everything on a stage that acts on its own: a name, a position in 1/4096 of
// a world unit, a collision box, a model with texture, scale and posture, hit points, clan
// masks, state flags, an alpha fade and the action runner that drives it. The living
// character derives from it; the registry owns every entity and the object tree files them.
//
// The sources: entity/CEntity.cpp holds the base, the text record and the archive record,
// then the movement through the world, then the drawing (model, shadow volume, gauges).

#include "core/CDoubleVector.h"
#include "core/MathUtil.h"
#include "platform/d3dx/D3DXCOLOR.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"
#include "render/CRoomLight.h"
#include "render/TPartsNode.h"
#include "world/CCompositeField.h"

#include <cstdint>
#include <vector>

class CAction;
class CArchive;
class CObjParts;

class CEntity {
public:
    // The current action's categories that select a posture time factor, in this order.
    enum PostureFactor : int { kStand = 0, kJump, kCrowl, kClimb, kSwim, kPostureFactorCount };
    // Allowed moves whose length lies within the tolerance of this (1/4096 units, i.e.
    // 0.001 world units) count as no move.
    static constexpr double kNoMoveLength = 4.096;
    // A shadow volume's vertex count is 16-bit: six vertices per silhouette edge.
    static constexpr int kMaxShadowEdges = 10922;

    CEntity();
    // Unfiles the entity and frees its shadow volume.
    virtual ~CEntity();
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

    // ================= The base: fields, update, records.
    // Every field but active, reference count and field node; the action becomes none and
    // the shadow volume stays empty. The entity leaves its node first.
    virtual void CopyFrom(const CEntity& other);
    // The entity's part of a saved game. Loading leaves the node and the shadow volume
    // first and keeps active, reference count, node and action. A short load answers FALSE.
    virtual BOOL Serialize(CArchive& ar);
    // The camera looks at the entity's centre.
    virtual void UpdateCamera(float dt);
    // "[name] pos: xxx.xx/ yyy.yy/ zzz.zz" of the world position.
    virtual CString GetDebugText() const;
    virtual void Kill();
    virtual void Deactivate();
    // Damage of the given amount: the base entity takes none; livings lose hit points.
    virtual void TakeDamage(float /*amount*/) {}
    // The name above the entity in the image font.
    virtual void DrawName(int index);
    // The entity's place among the indicators drawn this frame; the base draws none.
    virtual void DrawIndicator(int /*index*/) {}
    // An attack of a kind and power from a cube of `radius` around `centre` (world units):
    // when the cube touches the entity's box, "Damage" hands the power to TakeDamage and
    // any other kind is stored as the state "strDamageType".
    virtual void ApplyAttack(const char* kind, float power, const CDoubleVector& centre, double radius);
    // The entity's own named values; the base keeps none.
    virtual CString GetStateString(const char* /*key*/) const { return CString(); }
    virtual float GetStateFloat(const char* /*key*/) const { return 0.0f; }
    virtual BOOL GetStateBool(const char* /*key*/) const { return FALSE; }
    virtual void SetState(const char* /*key*/, const char* /*value*/) {}
    // The entity's own frame: the base runs its fade.
    virtual void FrameMove(float dt);
    virtual void UpdateAction(float /*dt*/) {}
    // Advances the alpha fade (livings also pose their model); TRUE when the fade is over.
    virtual BOOL UpdateModel(float dt);
    virtual BOOL IsGhost() const { return m_bGhost; }
    virtual void SetGhost(BOOL ghost) { m_bGhost = ghost; }
    virtual BOOL IsFrozen() const { return m_bFrozen; }
    virtual void SetFrozen(BOOL frozen) { m_bFrozen = frozen; }
    virtual BOOL IsInvisible() const { return m_bInvisible; }
    virtual void SetInvisible(BOOL invisible) { m_bInvisible = invisible; }
    virtual BOOL IsImmortal() const { return m_bImmortal; }
    virtual void SetImmortal(BOOL immortal) { m_bImmortal = immortal; }
    virtual BOOL IsShadowEnabled() const { return m_bShadowEnabled; }
    virtual BOOL IsSimpleShadow() const { return m_bSimpleShadow; }
    virtual void SetShadow(BOOL enabled, BOOL simple)
    {
        m_bShadowEnabled = enabled;
        m_bSimpleShadow = simple;
    }
    // An entity counts as busy while it fades (mission events wait on it); it is then kept
    // in the root's own list.
    virtual BOOL IsDemo() const { return m_bFadeRunning; }
    // A slippery floor and the slide along it; the base stands on none.
    virtual BOOL TestSlip(CDoubleVector* /*outSlide*/) { return FALSE; }
    // Rebuilds the shadow volume for this frame.
    virtual void BuildShadow();
    // Sweeps the box (minimum corner, size, move; 1/4096 units) against the entity's
    // collision box. Answers the face flag met (0: none) with the allowed move and the
    // normal; the out text then gets the entity's material name.
    virtual BYTE HitTestSegment(const CDoubleVector& position, const CDoubleVector& size,
                                const CDoubleVector& move, CDoubleVector* outMove,
                                CDoubleVector* outNormal, CString* outText);
    // The collision box (1/4096 units) lies more than 1/4096 of a unit away from the region
    // [lo, hi] on some axis, so no sweep inside that region can touch it: the tree's queries
    // skip such entities before the name test and the sweep.
    BOOL IsClearOf(const CDoubleVector& lo, const CDoubleVector& hi) const
    {
        const CDoubleVector boxMin = m_vecPosition + m_vecBoxOffset * 4096.0;
        const CDoubleVector boxMax = boxMin + m_vecBoxSize * 4096.0;
        return boxMin.x > hi.x + 1.0 || boxMax.x < lo.x - 1.0 || boxMin.y > hi.y + 1.0 || boxMax.y < lo.y - 1.0 ||
               boxMin.z > hi.z + 1.0 || boxMax.z < lo.z - 1.0;
    }
    // The unit box "_a_box:" over the collision box.
    virtual void DrawBoundingBox();
    // Active and not invisible.
    virtual BOOL IsVisible() const { return m_bActive && !IsInvisible(); }
    // Registers the entity's model part in the render groups for this frame.
    virtual void Render();
    // Registers the drawn nodes of the list with the same group rules (each node's own
    // additive flag), then the collision-box view when VISIBLEFUNCTIONAREA is on.
    virtual void RenderParts(const TPartsNodeList& parts, float alpha, CRoomLight* light, const D3DXCOLOR& colour);
    virtual void UpdateEffects() {}
    // From the current alpha to `target` over `duration` seconds.
    virtual void StartFade(float target, float duration);
    // Scaling by the model scale times the world matrix, the world position added to the
    // translation row.
    virtual D3DXMATRIX* GetWorldMatrix(D3DXMATRIX* out) const;
    // Reads the text record from the token at `index` on (see the source for its groups).
    virtual void LoadText(WORD index, const CStringArray& tokens);
    // Writes the text profile and the text parameters.
    virtual void SaveText();
    // Back to the placed state, filed in the tree.
    virtual void Reset();

    // The position in world units: the stored position divided by 4096.
    CDoubleVector GetPosition() const { return m_vecPosition / 4096.0; }
    // The centre of the collision box in world units.
    CDoubleVector GetCenter() const { return GetPosition() + m_vecBoxOffset + m_vecBoxSize / 2.0; }
    // Files the entity in the deepest node of the object tree that holds its box, the root
    // when none does or while it is busy; keeps and answers the node. An attached entity
    // is never filed.
    CCompositeField* RegisterInField();
    // Leaves the node that holds the entity.
    void UnregisterFromField();
    // Holders that keep an inactive entity from being deleted.
    void AddRef() { ++m_wRefCount; }
    WORD Release()
    {
        if (m_wRefCount > 0)
            --m_wRefCount;
        return m_wRefCount;
    }
    // The per-frame entry of the object tree: once a frame, scaled by the time factors;
    // the damage display timer counts down always.
    void Update(float dt);
    // Visible this frame := IsVisible; the effects run when it is.
    BOOL UpdateVisibility(float dt);
    // Name, x, y, z (world units) from the script tokens at `index`, through the mission
    // state; only when four tokens remain. The index moves past what was read.
    void ParseNameAndPosition(WORD& index, const CStringArray& tokens);
    void SetClan(DWORD mask) { m_dwClan = mask; }
    void SetTargetClan(DWORD mask) { m_dwTargetClan = mask; }
    // Collects the placed objects whose function area overlaps the entity's box; answers
    // their count.
    int FindAreaObjects(std::vector<CObjParts*>& objects);

    // --- Accessors.

    BOOL IsActive() const { return m_bActive; }
    CString GetKind() const { return m_strKind; }
    void SetKind(const char* kind) { m_strKind = kind; }
    const CString& GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    // The stored position, in 1/4096 of a world unit.
    CDoubleVector GetFixedPosition() const { return m_vecPosition; }
    void SetFixedPosition(const CDoubleVector& position)
    {
        m_vecPosition = position;
        BoxMoved();
    }
    const CDoubleVector& GetPlacedPosition() const { return m_vecPlacedPosition; }
    void SetPlacedPosition(const CDoubleVector& position) { m_vecPlacedPosition = position; }
    WORD GetRefCount() const { return m_wRefCount; }
    DWORD GetClan() const { return m_dwClan; }
    DWORD GetTargetClan() const { return m_dwTargetClan; }
    // The collision box, world units, relative to the position.
    const CDoubleVector& GetBoxOffset() const { return m_vecBoxOffset; }
    const CDoubleVector& GetBoxSize() const { return m_vecBoxSize; }
    void SetBox(const CDoubleVector& offset, const CDoubleVector& size)
    {
        m_vecBoxOffset = offset;
        m_vecBoxSize = size;
        BoxMoved();
    }
    // The object-tree node the entity is filed in (none: not filed).
    CCompositeField* GetField() const { return m_pField; }
    CAction* GetAction() const { return m_pAction; }
    void SetAction(CAction* action) { m_pAction = action; }
    BOOL IsAttached() const { return m_bAttached; }
    void SetAttached(BOOL attached) { m_bAttached = attached; }
    BOOL IsCreatedInTestRun() const { return m_bCreatedInTestRun; }
    float GetAlpha() const { return m_fAlpha; }
    void SetAlpha(float alpha) { m_fAlpha = alpha; }
    float GetHp() const { return m_fHp; }
    void SetHp(float hp) { m_fHp = hp; }
    float GetMaxHp() const { return m_fMaxHp; }
    void SetMaxHp(float hp) { m_fMaxHp = hp; }
    float GetHpBeforeHit() const { return m_fHpBeforeHit; }
    void SetHpBeforeHit(float hp) { m_fHpBeforeHit = hp; }
    float GetDamageFactor() const { return m_fDamageFactor; }
    void SetDamageFactor(float factor) { m_fDamageFactor = factor; }
    float GetDamageDisplayTimer() const { return m_fDamageDisplayTimer; }
    void SetDamageDisplayTimer(float seconds) { m_fDamageDisplayTimer = seconds; }
    float GetTimeFactor() const { return m_fTimeFactor; }
    void SetTimeFactor(float factor) { m_fTimeFactor = factor; }
    float GetPostureTimeFactor(int which) const;
    void SetPostureTimeFactor(int which, float factor);
    CString GetFaceImage() const { return m_strFaceImage; }
    void SetFaceImage(const char* name) { m_strFaceImage = name; }
    DWORD GetSlipFallReflection() const { return m_dwSlipFallReflection; }
    void SetSlipFallReflection(DWORD flag) { m_dwSlipFallReflection = flag; }
    BOOL IsVisibleThisFrame() const { return m_bVisibleThisFrame; }
    DWORD GetLastUpdateFrame() const { return m_dwLastUpdateFrame; }
    float GetClock() const { return m_fClock; }
    void SetClock(float seconds) { m_fClock = seconds; }
    BOOL IsFadeRunning() const { return m_bFadeRunning; }
    CString GetModelName() const { return m_strModelName; }
    CString GetTextureName() const { return m_strTextureName; }
    void SetTextureName(const char* name) { m_strTextureName = name; }
    const CDoubleVector& GetModelScale() const { return m_vecModelScale; }
    void SetModelScale(const CDoubleVector& scale) { m_vecModelScale = scale; }
    // The model piece's box as the record took it.
    const D3DXVECTOR3& GetModelBoundsMin() const { return m_vecModelBoundsMin; }
    const D3DXVECTOR3& GetModelBoundsSize() const { return m_vecModelBoundsSize; }
    CString GetMaterialName() const { return m_strMaterialName; }
    const D3DXMATRIX& GetMatrix() const { return m_matWorld; }
    void SetMatrix(const D3DXMATRIX& matrix) { m_matWorld = matrix; }
    CRoomLight& GetRoomLight() { return m_roomLight; }
    const CRoomLight& GetRoomLight() const { return m_roomLight; }
    BOOL IsRecordTranslucent() const { return m_bRecordTranslucent; }
    BOOL IsRecordAdditive() const { return m_bRecordAdditive; }
    CString GetTextProfile() const { return m_strTextProfile; }
    CString GetTextParameters() const { return m_strTextParameters; }
    const std::vector<D3DXVECTOR3>& GetShadowVertices() const { return m_shadowVertices; }
    WORD GetShadowVertexCount() const { return m_wShadowVertexCount; }

    // ================= Movement through the world.

    // The bits 0xA6 not set in the clan mask: 0x20 the placed objects, the rest entities.
    DWORD GetCollisionMask() const;
    // The unit vector (0, 0, -1) turned by the world matrix.
    CDoubleVector GetDirection() const;
    // The velocity kept between frames.
    CDoubleVector GetInertia() const { return m_vecInertia; }
    void SetInertia(const CDoubleVector& inertia) { m_vecInertia = inertia; }
    // `v` turned as a point by the world matrix (single precision).
    CDoubleVector TransformByWorldMatrix(const CDoubleVector& v) const;
    // The larger of 0.1 x box height and 0.75 x box width (world units).
    double GetStepHeight() const;
    // Sweeps the box (start, size; 1/4096 units) by the move with the mask, skipping the
    // entity itself; adds the allowed part to `position`. TRUE on a hit. A ghost moves
    // freely.
    BOOL SweepBox(const CDoubleVector& start, const CDoubleVector& size, const CDoubleVector& move,
                  CDoubleVector* position, DWORD mask, CDoubleVector* outNormal, std::vector<CObjParts*>* outObjects);
    // The sweep of one movement level: the allowed move, the normal, the obstacle top
    // (FLT_MAX when none) and the material met; steep slip surfaces become walls.
    BYTE SweepContact(const CDoubleVector& start, const CDoubleVector& size, const CDoubleVector& move,
                      CDoubleVector* outMove, CDoubleVector* outNormal, double* outObstacleTop,
                      CString* outMaterial);
    // One movement level with the step up and the slide along what was hit, `depth`
    // levels deep; the delta is what the box may move.
    BYTE SlideMove(const CDoubleVector& start, const CDoubleVector& size, const CDoubleVector& move,
                   CDoubleVector* outDelta, int depth, CDoubleVector* outDirection, CString* outMaterial,
                   BOOL* outStepped);
    // Moves the entity by `move` (1/4096 units) against the stage and the other entities,
    // stepping up and sliding along what it meets; answers the hit value (0: nothing met),
    // the direction the move could take and the material name of what it hit.
    BYTE MoveWithCollision(const CDoubleVector& move, CDoubleVector* outDirection, CString* outMaterial);
    // Snap up or down onto a surface within the step height; close in on a wall ahead.
    void BarrierFreeUp();
    void BarrierFreeDown();
    void BarrierFreeFore();
    // Floats in the water areas with its lowest `depth` units under the surface.
    void WaterBuoyancy(double depth, double riseSpeed);
    // A climbable wall ahead within the hang reach.
    BOOL IsEnableHangWall();
    // Steeper than the material's SlipFallDegree (90 without the material).
    BOOL IsSlipSurface(const CDoubleVector& normal, const char* material) const;
    // The grip of the surface under the entity.
    double GetGrip();
    // The surface the entity touches from `origin` (world units, relative to the
    // position): its material and the contact point (world units). FALSE when none.
    BOOL FindContact(CString* outMaterial, const CDoubleVector& origin, CDoubleVector* outPoint);
    // The material effect of `action` at the surface under the local offset.
    void ExecuteMaterialEffect(const char* action, float parameter, const CDoubleVector& offset);

    // ================= Drawing, shadows and gauges.

    // Builds the shadow volume from the drawn nodes of the list, lit by the stage light or
    // the room light's own direction.
    void BuildShadowFromParts(const TPartsNodeList& parts);
    // Draws the volume for the stencil count of the shadow pass; TRUE when it drew one.
    BOOL RenderShadowVolume();
    // One gauge at (x, y) lower left, in fractions of the back buffer.
    void DrawHpGauge(float x, float y, float width, float height, float alpha, BOOL steady);
    // The entity's HP gauge at the fixed HUD place of the player.
    void DrawPlayerHpGauge();
    // The gauge floating above the entity.
    void DrawFloatingHpGauge();
    // The room light found under `point`.
    void PickupShade(const CDoubleVector& point, CRoomLight* light);

protected:
    void FreeShadow();
    // TRUE when an attack's cube of `radius` around `centre` touches the entity's box
    // (faces that meet count).
    BOOL IsInAttackReach(const CDoubleVector& centre, double radius) const;
    // Every change of the position or the box of a filed entity is told to the object
    // tree, whose entity sweeps find entities by where their boxes are.
    void BoxMoved()
    {
        if (m_pField != nullptr)
            CCompositeField::GetInstance()->UpdateEntityBox(this);
    }

    CString m_strKind = "Unknown";
    CString m_strName = "(none)";
    BOOL m_bHasModel = FALSE;
    CString m_strModelName;
    CString m_strTextureName;
    CDoubleVector m_vecModelScale{1.0, 1.0, 1.0};
    BOOL m_bHasMaterial = FALSE;
    CString m_strMaterialName;
    BOOL m_bHasCollision = FALSE;
    CDoubleVector m_vecBoxOffset{-0.5, -0.5, -0.5};
    CDoubleVector m_vecBoxSize{1.0, 1.0, 1.0};
    BOOL m_bHasDisplayNameType = FALSE;
    CString m_strDisplayNameType;
    BOOL m_bFadeRunning = FALSE;
    float m_fFadeTarget = 1.0f;
    float m_fFadeStart = 0.0f;
    float m_fFadeElapsed = 0.0f;
    float m_fFadeDuration = 0.0f;
    CDoubleVector m_vecPlacedPosition;
    CString m_strRecordTextureName;
    CDoubleVector m_vecRecordBoxOffset{-0.5, -0.5, -0.5};
    CDoubleVector m_vecRecordBoxSize{1.0, 1.0, 1.0};
    BOOL m_bHasPosture = FALSE;
    CDoubleVector m_vecPosture;
    BOOL m_bHasState = FALSE;
    BOOL m_bRecordVisible = TRUE;
    BOOL m_bRecordTranslucent = FALSE;
    BOOL m_bRecordAdditive = FALSE;
    BOOL m_bRecordSolid = TRUE;
    BOOL m_bRecordMoving = TRUE;
    BOOL m_bRecordImmortal = FALSE;
    float m_fTimeFactor = 1.0f;
    float m_fPostureTimeFactor[kPostureFactorCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    float m_fAlpha = 1.0f;
    DWORD m_dwClan = 128;
    DWORD m_dwTargetClan = 0;
    DWORD m_dwSlipFallReflection = 0;
    BOOL m_bActive = TRUE;
    WORD m_wRefCount = 0;
    CAction* m_pAction = nullptr;
    float m_fHp = 1.0f;
    float m_fMaxHp = 1.0f;
    float m_fDamageFactor = 1.0f;
    float m_fDamageDisplayTimer = 0.0f;
    float m_fHpBeforeHit = 0.0f;
    CString m_strFaceImage;
    CCompositeField* m_pField = nullptr;
    float m_fClock = 0.0f;
    DWORD m_dwLastUpdateFrame = 0;
    BOOL m_bCreatedInTestRun = FALSE;
    BOOL m_bInvisible = FALSE;
    BOOL m_bFrozen = FALSE;
    BOOL m_bGhost = FALSE;
    BOOL m_bImmortal = FALSE;
    BOOL m_bShadowEnabled = FALSE;
    BOOL m_bSimpleShadow = FALSE;
    CDoubleVector m_vecPosition;
    D3DXMATRIX m_matWorld;
    DWORD m_dwReserved1[2] = {0, 0};
    CDoubleVector m_vecInertia;
    std::vector<D3DXVECTOR3> m_shadowVertices;
    WORD m_wShadowVertexCount = 0;
    CRoomLight m_roomLight;
    DWORD m_dwReserved2[2] = {0, 255};
    BOOL m_bVisibleThisFrame = FALSE;
    CString m_strTextProfile;
    CString m_strTextParameters;
    D3DXVECTOR3 m_vecModelBoundsMin{-0.5f, -0.5f, -0.5f};
    D3DXVECTOR3 m_vecModelBoundsSize{1.0f, 1.0f, 1.0f};
    BOOL m_bAttached = FALSE;
};
