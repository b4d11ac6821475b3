#pragma once
// A character of a stage: the player and every other character. It runs its living type
// through its own action runner (which keeps the living's named states), poses its model
// on its skeleton each frame with a trail of the latest poses, hangs custom parts on its
// bones, takes damage, holds a target, starts the functions of the placed objects it
// walks into, carries other livings on its bones and asks the stage about floor, walls,
// drops and ledges ahead.
//
// The source, entity/CEntityLiving.cpp, holds the fields, frame, damage, drawing, copy and
// archive; then the posing and custom parts; then the livings it carries on its bones; then
// the movement and ledge probes and the inertia clamp.

#include "entity/CActionLiving.h"
#include "entity/CDemoEffectManager.h"
#include "entity/CEntity.h"
#include "entity/TCustomTexture.h"
#include "entity/TSubParts.h"
#include "render/CSmoothPath.h"
#include "render/TBoneMotion.h"
#include "render/TCustomParts.h"
#include "render/TPartsNode.h"

#include <vector>

class CObjParts;

class CEntityLiving : public CEntity {
public:
    // The clan bits FindTarget searches by default.
    static constexpr DWORD kDefaultTargetMask = 2;
    // Trail length when switch ILLUSIONDEPTH is off (its default value).
    static constexpr int kDefaultIllusionDepth = 4;

    CEntityLiving();
    ~CEntityLiving() override;

    // ================= Fields, frame, damage, drawing, records.

    // Every living field; the runner is copied and owned by this living, the target is
    // taken as it is (counted), the trail and the camera path start empty.
    void CopyFrom(const CEntity& other) override;
    // The entity record, then the living's own. Loading empties what it refills and finds
    // the target again by name (counted); a short load answers FALSE.
    BOOL Serialize(CArchive& ar) override;
    // Position, posture and inertia lines, then the runner's profile lines.
    CString GetDebugText() const override;
    // HP 0, the runner's dead action (once: a dead living is not killed again), no target.
    void Kill() override;
    void Deactivate() override;
    // Loses hit points unless protected; the runner's damage action, death at 0 HP.
    void TakeDamage(float amount) override;
    // The face picture with its gauge on indicator row `index`.
    void DrawIndicator(int index) override;
    // "Damage" hurts, "Blow" pushes, any other kind is stored in "strDamageType".
    void ApplyAttack(const char* kind, float power, const CDoubleVector& centre, double radius) override;
    // The runner's named states.
    CString GetStateString(const char* key) const override;
    float GetStateFloat(const char* key) const override;
    BOOL GetStateBool(const char* key) const override;
    void SetState(const char* key, const char* value) override;
    // Runner and demo effects, area functions, sub-frames, the pose, the state mirrors.
    void FrameMove(float dt) override;
    // The runner's frame, then the demo effects'.
    void UpdateAction(float dt) override;
    // Poses the model into a new trail entry; FALSE.
    BOOL UpdateModel(float dt) override;
    // Ghost, invisible and immortal live in the runner's states ("_bGhost",
    // "_bInvisible", "_bImmotal"); the setters also set the entity's flags.
    BOOL IsGhost() const override;
    void SetGhost(BOOL ghost) override;
    BOOL IsInvisible() const override;
    void SetInvisible(BOOL invisible) override;
    BOOL IsImmortal() const override;
    void SetImmortal(BOOL immortal) override;
    // The runner plays "ActionDemo".
    BOOL IsDemo() const override;
    // A slippery floor under the living that it would slide down (see the probes).
    BOOL TestSlip(CDoubleVector* outSlide) override;
    // A simple shadow, or a volume from the shadow custom parts; none while tinted, dark
    // or faded by the camera.
    void BuildShadow() override;
    // The trail entries, older ones fainter while the illusion level is up.
    void Render() override;
    // The runner's emissions for this frame.
    void UpdateEffects() override;
    void StartFade(float target, float duration) override;
    // The entity record, then "[LivingType]" and a type name anywhere in it.
    void LoadText(WORD index, const CStringArray& tokens) override;
    void SaveText() override;
    // Binds the living type again and resets the runner.
    void Reset() override;
    // Tint colour for the drawing (the demo effects set it every frame); after the reset
    // the colour fades out at 1 per second.
    virtual void SetTint(float r, float g, float b, float a);
    virtual void ResetTint();

    // No target, no trail; then the entity's own clearing.
    void Clear();
    // Lets the target go.
    void ClearTarget();
    // The nearest active, non-ghost entity of the target mask within `range`.
    void FindTarget(float range);
    // The parts posed this frame (the newest trail entry); none before the first pose.
    TPartsNodeList* GetCurrentParts();
    const TPartsNodeList* GetCurrentParts() const;
    // Turns the living about its vertical axis by a x b degrees.
    void Turn(float a, float b);
    // The category of the runner's current action.
    CString GetActionCategory() const;
    // "[AreaHitFunction]" of every placed object the living stands in, unless it runs it.
    void CallAreaHitFunctions(float dt);
    // "[SwitchedFunction]" of every placed object the living stands in.
    void CallSwitchedFunctions();
    // Opacity by the camera's distance: 0 within 0.5 units of the eye, 1 from 1.0 on.
    float DistanceAlpha() const;

    // ================= Camera.

    // The player's camera once a frame while the camera follows this living in an entity
    // mode: nothing under MANUALCAMERA, the cockpit view under COCKPITVIEW, else the chase
    // camera or (CAMERAFOLLOWTYPE 1) the path follow. Any other living only restarts its path.
    void UpdateCamera(float dt) override;
    // The camera behind the living at once, clear of walls behind it.
    void ResetCamera();
    // The camera path from the camera's eye to the living's centre, linear; timer 0.
    void ResetCameraPath();
    // Pulls the camera path by `factor` towards a point 5 units behind the living.
    void SetFollowView(float factor);
    // A 0.125 cube centred on `from` swept by `move` through the stage; TRUE on a hit.
    // `outFree` gets the part of the move that is free (world units).
    BOOL SweepCamera(const CDoubleVector& from, const CDoubleVector& move, CDoubleVector* outFree);
    // Turns the cockpit angles with action slots 4-7, within the COCKPITVIEW limits.
    void CockpitInput(float dt);
    // The cockpit view direction for angles in degrees (90, 90 looks along the facing).
    void GetCockpitDirection(CDoubleVector* out, float angleX, float angleY) const;

    // ================= Posing and custom parts.

    // A piece hung on a bone: scale, offset and angles (degrees) place it in the bone's
    // space; the tag removes it again.
    void AddCustomParts(const char* boneParts, const char* parts, const char* textureName, float sx, float sy,
                        float sz, float ox, float oy, float oz, float ax, float ay, float az, const char* tag);
    // The same for the shadow volume only.
    void AddShadowParts(const char* boneParts, const char* parts, float sx, float sy, float sz, float ox,
                        float oy, float oz, float ax, float ay, float az, const char* tag);
    void AddCustomTexture(const char* parts, const char* textureName);
    void HideParts(const char* parts);
    // Every custom and shadow part of the tag.
    void RemoveCustomParts(const char* tag);
    // No custom, hidden or shadow parts and no custom textures.
    void ResetCustomParts();
    // The cockpit bone's turn for the bone manager; empty without a motion or cockpit part.
    void BuildBoneMotions(TBoneMotionArray& out) const;
    // Custom parts, then the hidden parts.
    void ApplyCustomParts(TPartsNodeList& list) const;
    // Appends a node for every record hung on a node's piece; nodes so appended are handled
    // in turn, for as many generations as there are records.
    void AttachParts(TPartsNodeList& list, const std::vector<TCustomParts>& records) const;
    void HideListedParts(TPartsNodeList& list) const;
    void ApplyCustomTextures(TPartsNodeList& list) const;
    // `out` gets only the shadow records' nodes on the source list's bones.
    void BuildShadowParts(TPartsNodeList& out, const TPartsNodeList& source,
                          const std::vector<TCustomParts>& records) const;

    // ================= Sub-parts: livings carried on the bones.

    // A new attached living of the type, named `name`, on the bone piece at the offset
    // (world units in the bone's space).
    void AddSubParts(const char* name, const char* livingType, const char* boneParts, const CDoubleVector& offset);
    // Every sub-part of that name (case-sensitive; "" matches only unnamed ones).
    void RemoveSubParts(const char* name);
    void RemoveAllSubParts();
    // The action of every sub-part of that name; "" reaches all of them.
    void ActionSubParts(const char* name, const char* action);
    // A LivingState key of every sub-part of that name; "" reaches all of them.
    void SubPartsState(const char* name, const char* key, const char* value);
    // Every sub-part of that name plays the demo script file.
    void DemoSubParts(const char* name, const char* scriptFile);
    const std::vector<TSubParts>& GetSubParts() const { return m_subParts; }

    // ================= Movement probes.

    // Adds to the inertia, whose length is then held to switch MAXSLIPPOWER.
    void AddInertia(const CDoubleVector& push);
    // Floor within the step height under the box; records its normal and material.
    BOOL IsGround();
    // Something half a box width ahead above the step height.
    BOOL IsTouched();
    // A drop (or ground too steep to stand on) one box width ahead.
    BOOL IsCriff();
    // Five forward segment sweeps; the hits of the centre one, and a wall normal (square
    // on wins). Offset and size in world units relative to the position.
    BOOL ProbeWall(std::vector<CObjParts*>* outHits, CDoubleVector* outNormal, const CDoubleVector& offset,
                   const CDoubleVector& size, double extra);
    BOOL ProbeBodyWall(std::vector<CObjParts*>* outHits, CDoubleVector* outNormal);
    // A climbable wall ahead at both the upper and the lower quarter of the body.
    BOOL IsEnableClimb(CDoubleVector* outNormal);
    // A pushable (pullable) object within reach ahead; those objects are appended.
    BOOL IsEnablePush(std::vector<CObjParts*>* outObjects, CDoubleVector* outNormal);
    BOOL IsEnablePull(std::vector<CObjParts*>* outObjects, CDoubleVector* outNormal);
    // A climbable ceiling just above the head.
    BOOL IsEnableHangRoof();
    BOOL IsEnableHang();
    // Faces the wall ahead.
    BOOL ReflectWallPosture();
    // Pushes down a slippery slope.
    void ReflectSlip(float factor);
    // Pushes off along the last floor normal.
    void ReflectSlopeJump(float factor);

    // ================= Ledge probes (lengths in 1/4096 units).

    // A wall within the hang reach ahead with a top flat enough to hold (not the floor the
    // living stands on), and with `checkSpace` room for the body. `outDelta` gets the move
    // that brings the living against the wall level with the top; a depth below the
    // tolerance answers FALSE and leaves it alone.
    BOOL ProbeLedge(double clearance, double depth, CDoubleVector* outDelta, BOOL checkSpace);
    // Free room for a box of `size` whose bottom centre is the offset, turned by the world
    // matrix as a point.
    BOOL IsEnableSpace(const CDoubleVector& offset, const CDoubleVector& size);
    BOOL IsEnableJumpHang(double depth, CDoubleVector* outDelta);
    BOOL IsEnableCriffHang(CDoubleVector* outDelta);
    // A ledge to climb onto with room for the body on top.
    BOOL IsEnableCriffUp(CDoubleVector* outDelta, double depth);
    // Onto the hang point of a ledge up to 10 units below the head; ghosts stay.
    void HangPointDown(float unused);
    // Up onto the ledge and one box width on; ghosts stay.
    void CriffUp(float unused);

    // ================= Accessors.

    // The living the user steers ("[UserInput]").
    BOOL IsPlayer() const { return m_bPlayer; }
    void SetPlayer(BOOL player) { m_bPlayer = player; }
    BOOL HasLivingType() const { return m_bHasLivingType; }
    const CString& GetLivingType() const { return m_strLivingType; }
    void SetLivingType(const char* type)
    {
        m_bHasLivingType = TRUE;
        m_strLivingType = type;
    }
    const CString& GetRootModel() const { return m_strRootModel; }
    WORD GetRootPartsId() const { return m_wRootPartsId; }
    void SetRootModel(const char* model, WORD partsId)
    {
        m_strRootModel = model;
        m_wRootPartsId = partsId;
    }
    CActionLiving& GetActionLiving() { return m_action; }
    const CActionLiving& GetActionLiving() const { return m_action; }
    // The demo effect scripts the living runs.
    CDemoEffectManager& GetDemoEffects() { return m_demoEffects; }
    const CDemoEffectManager& GetDemoEffects() const { return m_demoEffects; }
    const std::vector<TPartsNodeList>& GetTrail() const { return m_trail; }
    DWORD GetTargetMask() const { return m_dwTargetMask; }
    void SetTargetMask(DWORD mask) { m_dwTargetMask = mask; }
    CEntity* GetTarget() const { return m_pTarget; }
    BOOL IsIllusion() const { return m_bIllusion; }
    void SetIllusion(BOOL illusion) { m_bIllusion = illusion; }
    float GetIllusionLevel() const { return m_fIllusionLevel; }
    BOOL IsDistanceTransparent() const { return m_bDistanceTransparent; }
    void SetDistanceTransparent(BOOL on) { m_bDistanceTransparent = on; }
    CSmoothPath& GetCameraPath() { return m_cameraPath; }
    const CDoubleVector& GetPreviousCenter() const { return m_vecPreviousCenter; }
    void SetPreviousCenter(const CDoubleVector& centre) { m_vecPreviousCenter = centre; }
    double GetPathStep() const { return m_dPathStep; }
    void SetPathStep(double step) { m_dPathStep = step; }
    float GetFollowDistance() const { return m_fFollowDistance; }
    void SetFollowDistance(float distance) { m_fFollowDistance = distance; }
    float GetFollowEyeHeight() const { return m_fFollowEyeHeight; }
    void SetFollowEyeHeight(float height) { m_fFollowEyeHeight = height; }
    float GetCockpitAngleX() const { return m_fCockpitAngleX; }
    float GetCockpitAngleY() const { return m_fCockpitAngleY; }
    void SetCockpitAngles(float x, float y)
    {
        m_fCockpitAngleX = x;
        m_fCockpitAngleY = y;
    }
    const CString& GetCockpitParts() const { return m_strCockpitParts; }
    const CDoubleVector& GetCockpitOffset() const { return m_vecCockpitOffset; }
    void SetCockpitParts(const char* parts, const CDoubleVector& offset)
    {
        m_strCockpitParts = parts;
        m_vecCockpitOffset = offset;
    }
    const std::vector<TCustomParts>& GetCustomParts() const { return m_customParts; }
    const std::vector<int>& GetHiddenParts() const { return m_hiddenParts; }
    const std::vector<TCustomParts>& GetShadowParts() const { return m_shadowParts; }
    const std::vector<TCustomTexture>& GetCustomTextures() const { return m_customTextures; }
    BOOL IsFixPosture() const { return m_bFixPosture; }
    void SetFixPosture(BOOL fix) { m_bFixPosture = fix; }
    BOOL IsFixYPosture() const { return m_bFixYPosture; }
    void SetFixYPosture(BOOL fix) { m_bFixYPosture = fix; }
    const CDoubleVector& GetFloorNormal() const { return m_vecFloorNormal; }
    const CString& GetFloorMaterial() const { return m_strFloorMaterial; }
    BOOL IsTinted() const { return m_bTinted; }
    const D3DXCOLOR& GetTintColour() const { return m_tintColour; }
    float GetCameraTimer() const { return m_fCameraTimer; }
    void SetCameraTimer(float seconds) { m_fCameraTimer = seconds; }

private:
    // Each carried living onto the first node of its bone in `list`: the bone's turn
    // (less its yaw under a fixed posture) and the offset turned with it; the bone's place
    // becomes its position.
    void PlaceSubParts(const TPartsNodeList& list);
    // The depth of the probes: the larger of a tenth of the box height and three quarters
    // of its width (world units).
    double ProbeDepth() const;
    // The facing, normalised again.
    CDoubleVector ProbeFacing() const;
    // A climb, push or pull flag asked of every hit object.
    BOOL ProbeObjects(const CDoubleVector& offset, const CDoubleVector& size, double extra,
                      BOOL (*test)(const CObjParts&), std::vector<CObjParts*>* outObjects,
                      CDoubleVector* outNormal);
    // The camera steps UpdateCamera chooses between.
    void UpdateChaseCamera();
    void UpdatePathCamera(float dt);
    void UpdateTrailingPath(float dt);
    void UpdateFixedPath(float dt, const CDoubleVector& fixed);
    void UpdateCockpitCamera(float dt, float factor);
    // Cockpit angles that look where the follow camera looks.
    void DeriveCockpitAngles();

    BOOL m_bPlayer = FALSE;
    BOOL m_bHasLivingType = FALSE;
    CString m_strLivingType;
    CString m_strRootModel;
    WORD m_wRootPartsId = TPartsNode::kNoParts;
    CActionLiving m_action;
    std::vector<TPartsNodeList> m_trail;   // newest first
    DWORD m_dwTargetMask = kDefaultTargetMask;
    CEntity* m_pTarget = nullptr;          // counted
    CDoubleVector m_vecSpareA;
    DWORD m_dwSpareA = 0;
    BOOL m_bIllusion = FALSE;
    float m_fIllusionLevel = 0.0f;
    float m_fSpare[3] = {0.0f, 0.0f, 0.0f};
    BOOL m_bDistanceTransparent = TRUE;
    CSmoothPath m_cameraPath;
    CDoubleVector m_vecPreviousCenter;
    DWORD m_dwSpareB = 0;
    double m_dPathStep = 0.0;
    CDoubleVector m_vecSpareB;
    float m_fFollowDistance = 3.0f;
    float m_fFollowEyeHeight = 1.0f;
    float m_fCockpitAngleX = 90.0f;
    float m_fCockpitAngleY = 90.0f;
    CString m_strCockpitParts;
    CDoubleVector m_vecCockpitOffset;
    std::vector<TCustomParts> m_customParts;
    std::vector<int> m_hiddenParts;
    std::vector<TCustomParts> m_shadowParts;
    std::vector<TCustomTexture> m_customTextures;
    std::vector<TSubParts> m_subParts;
    BOOL m_bFixPosture = FALSE;
    BOOL m_bFixYPosture = FALSE;
    CDoubleVector m_vecFloorNormal;
    CString m_strFloorMaterial;
    BOOL m_bTinted = FALSE;
    D3DXCOLOR m_tintColour{0.0f, 0.0f, 0.0f, 0.0f};
    CDemoEffectManager m_demoEffects;
    float m_fCameraTimer = 0.0f;
    // Kill has run and HP has not been raised since.
    BOOL m_bKilled = FALSE;
};
