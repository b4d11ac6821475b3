#pragma once
// One placed object of a stage map: an instance name, a reference to an object definition
// by name, a stored and a current position, a posture, materials, drawing flags, two
// lights, a glow ("backlight") and the world matrix with which its model is drawn. Its
// one-line text form is a line of the stage map; its record is part of saved games.
//
// Every value of a map line except the two names of "[Profile]" is read through the
// mission state store, so that a value may name a state variable; "()" in a value stands
// for the object's own instance name.
//
// Concrete objects are CFurniture (world/CFurniture.h), through CObjPartsFunctional, which
// runs the function scripts of the definition.

#include "core/CDoubleVector.h"
#include "core/CIdentify.h"
#include "platform/d3dx/D3DXCOLOR.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"
#include "render/CRoomLight.h"
#include "render/TPartsNode.h"
#include "world/CBacklightParameter.h"

class CArchive;
class CCollision;
class CCompositeField;
class CObjPartsDefine;

class CObjParts {
public:
    // The texture of the glow billboard after a Reset.
    static constexpr const char* kDefaultBacklightTexture = "flash003.dds";

    CObjParts();
    virtual ~CObjParts();
    CObjParts(const CObjParts&) = delete;
    CObjParts& operator=(const CObjParts&) = delete;

    // --- Virtual operations, in slot order.

    // Copies every field, the instance name included.
    virtual void CopyFrom(const CObjParts& other);
    // The saved-game record. A load that runs short answers FALSE (the object is then
    // partly loaded and should be dropped by the caller).
    virtual BOOL Serialize(CArchive& ar);
    // The stage map line, an empty definition name included. It holds the values the object
    // was placed with (its line values below, the stored position and texture), never what
    // function scripts changed while the stage ran.
    virtual CString ToString() const;
    // Whether that line reads back with the same texts: name, definition name, texture and
    // field material can stand between quotes.
    BOOL IsWritable() const;
    // Back to the stored state: position, texture, glow, alpha, rotations and switches.
    // The editor-hidden flag and the glow's spin angle stay.
    virtual void Reset();
    // Reads the keywords of a stage map line from `start`; answers the index reached.
    virtual int Parse(int start, const CStringArray& tokens);
    // Nothing here.
    virtual void FrameMove(float dt);
    // The volume's ray test at the current position and posture y; 0 without definition
    // or with the collision switch off and no force (force may be null: no force).
    virtual BYTE HitTestRay(const CDoubleVector& moverPosition, const CDoubleVector& moverSize,
                            const CDoubleVector& move, CDoubleVector* outContact,
                            CDoubleVector* outNormal, const int* force) const;
    // Starts a function script of the definition: nothing here.
    virtual void CallFunction(const char* name, const char* caller);
    virtual BOOL HasFunction(const char* name) const;        // FALSE here
    virtual BOOL IsFunctionRunning() const;                  // FALSE here
    virtual CString GetCurrentFunctionName() const;          // empty here
    virtual BOOL IsMoving() const;                           // FALSE here
    // Stored and current position := the position; UpdateTransform.
    virtual void SetPosition(const CDoubleVector& position);

    // --- Map line reading.

    // "()" becomes the instance name; in any other token every "()" becomes "(name)".
    CString ExpandOwnName(const char* token) const;
    // The expanded token through the mission state store as a text, number or boolean.
    CString ReadString(const char* token) const;
    float ReadFloat(const char* token) const;
    BOOL ReadBool(const char* token) const;

    // The record line is split at ";" and "," (quotes group), parsed from its start, then
    // Reset and UpdateTransform.
    void LoadFromLine();
    const CString& GetRecordLine() const { return m_strRecordLine; }
    void SetRecordLine(const char* line) { m_strRecordLine = line; }

    // --- Names and definition.

    const CString& GetName() const { return m_strName; }
    void SetName(const char* name)
    {
        m_strName = name;
        NoteNamingChanged();
    }
    const CString& GetDefineName() const { return m_define.GetName(); }
    // Definition name := name; its cached id := -1.
    void SetDefineName(const char* name);
    // A caller that changes the identify of a filed object calls NoteBoundsChanged.
    CIdentify& GetDefineIdentify() { return m_define; }
    const CIdentify& GetDefineIdentify() const { return m_define; }
    // The definition through the definition manager (the id is cached); may be null.
    CObjPartsDefine* GetDefine() const;
    // The definition id the object's saved-game record held (-1 when none was loaded). A
    // loaded id is not trusted (the definitions are reloaded after a load); the saved game
    // finds the definitions again in this order, so their ids come out as they were saved.
    int32_t GetLoadedDefineId() const { return m_nLoadedDefineId; }
    // The phase set by "[SetPhase]": a function call first tries "name_phase".
    const CString& GetPhase() const { return m_strPhase; }
    void SetPhase(const char* phase) { m_strPhase = phase; }

    // --- What the definition gives, with the object's own overrides.

    // The current texture when set, else the definition's, else empty.
    CString GetTexture() const;
    const CString& GetStoredTexture() const { return m_strStoredTexture; }
    // The texture Reset goes back to (what the map line keeps); the current one stays.
    void SetStoredTexture(const char* texture) { m_strStoredTexture = texture; }
    void SetTexture(const char* texture) { m_strTexture = texture; }
    // The object's field material when set, else the definition's, else empty.
    CString GetFieldMaterial() const;
    // The object's own field material as its map line keeps it (empty: the definition's).
    const CString& GetOwnFieldMaterial() const { return m_strFieldMaterial; }
    void SetFieldMaterial(const char* material) { m_strFieldMaterial = material; }
    BOOL IsClimbable() const { return m_bClimbable; }
    void SetClimbable(BOOL on) { m_bClimbable = on; }
    void SetPushable(BOOL on) { m_bPushable = on; }
    void SetPullable(BOOL on) { m_bPullable = on; }
    // The flag, and FALSE while IsMoving answers nonzero.
    BOOL IsPushable() const;
    BOOL IsPullable() const;
    // The definition's area type (TRUE: a water area); 0 without definition.
    int GetAreaType() const;
    // (0, 0, 0, 1) while the ambient light takes the stage's lighting, else its colour.
    D3DXCOLOR GetAmbientColor() const;
    // Without definition: empty, (1, 1, 1) and (0, 0, 0).
    CString GetModelName() const;
    D3DXVECTOR3 GetScale() const;
    D3DXVECTOR3 GetOffset() const;
    // The definition's volume; null without definition.
    CCollision* GetCollision() const;

    // --- Bounds at the current position and posture y (world units). Without a volume
    // every one of them answers the current position.

    CDoubleVector GetCollisionCenter() const;
    CDoubleVector GetCollisionMin() const;
    CDoubleVector GetCollisionMax() const;
    CDoubleVector GetCollisionSize() const;
    CDoubleVector GetBoundsMin() const;
    CDoubleVector GetBoundsMax() const;
    CDoubleVector GetFunctionAreaSize() const;
    // The volume's function-area test for the box; FALSE without volume.
    BOOL IsFunctionAreaHit(const CDoubleVector& minCorner, const CDoubleVector& maxCorner) const;
    // Whether the box overlaps the volume, with the contact normal in world orientation.
    // 0 without volume, or with the collision switch off and no force (force may be null).
    BOOL GetOverlapNormal(const CDoubleVector& minCorner, const CDoubleVector& maxCorner,
                          const int* force, CDoubleVector* outNormal) const;
    // Visible, not hidden, and (with OBJECTVIEWFRUSTUM) inside the camera's view.
    BOOL IsInView() const;

    // --- Position, posture and visible rotations.

    CDoubleVector GetPosition() const { return m_vecPosition; }
    CDoubleVector GetStoredPosition() const { return m_vecStoredPosition; }
    // The current position alone (scripts move objects); no UpdateTransform.
    void SetCurrentPosition(const CDoubleVector& position)
    {
        m_vecPosition = position;
        NoteBoundsChanged();
    }
    float GetPostureX() const { return m_fPostureX; }
    float GetPostureY() const { return m_fPostureY; }
    float GetPostureZ() const { return m_fPostureZ; }
    // Posture := the wrapped angle; UpdateTransform.
    void SetPostureX(float degrees);
    void SetPostureY(float degrees);
    void SetPostureZ(float degrees);
    float GetVisibleRotateX() const { return m_fVisibleRotateX; }
    float GetVisibleRotateY() const { return m_fVisibleRotateY; }
    float GetVisibleRotateZ() const { return m_fVisibleRotateZ; }
    float GetStoredVisibleRotateX() const { return m_fStoredVisibleRotateX; }
    float GetStoredVisibleRotateY() const { return m_fStoredVisibleRotateY; }
    float GetStoredVisibleRotateZ() const { return m_fStoredVisibleRotateZ; }
    // Stored and current visible rotation := the wrapped angle; UpdateTransform.
    void SetVisibleRotateX(float degrees);
    void SetVisibleRotateY(float degrees);
    void SetVisibleRotateZ(float degrees);
    const CDoubleVector& GetPivotX() const { return m_vecPivotX; }
    const CDoubleVector& GetPivotY() const { return m_vecPivotY; }
    const CDoubleVector& GetPivotZ() const { return m_vecPivotZ; }
    void SetPivotX(const CDoubleVector& pivot) { m_vecPivotX = pivot; }
    void SetPivotY(const CDoubleVector& pivot) { m_vecPivotY = pivot; }
    void SetPivotZ(const CDoubleVector& pivot) { m_vecPivotZ = pivot; }
    // First factor of the world matrix; "[SpinComfirm]" multiplies rotations into it.
    const D3DXMATRIX& GetBaseMatrix() const { return m_matBase; }
    void SetBaseMatrix(const D3DXMATRIX& m) { m_matBase = m; }

    // --- Movement (world units; the sweeps work in 1/4096 units).

    // Moves the object: "Force" goes through everything, "TouchStop" stops at the first
    // volume or entity in the way; any other mode keeps it still (one message line names
    // the object and the mode). What stands on it is carried; then it is re-filed and
    // crushes the entities left inside its box. TRUE when a "TouchStop" move touched.
    BOOL MoveBy(const CDoubleVector& move, const char* mode);
    // The "TouchStop" move; TRUE on contact (the object then stands at the contact).
    BOOL MoveUntilTouch(const CDoubleVector& move);
    // Moves the entities on or against the collision box at `boxMin` (reaching 0.01 above
    // its top) by the move.
    void CarryEntities(const CDoubleVector& boxMin, const CDoubleVector& move);
    // Moves every entity of the mask that the box meets when swept by the move.
    void MoveEntitiesInBox(const CDoubleVector& position, const CDoubleVector& size, const CDoubleVector& move,
                           DWORD mask);

    // Rebuilds the render entry: model, piece id, texture, additive and draw flags and the
    // world matrix.
    void UpdateTransform();

    // --- Filing in the object tree.

    // The node of the object tree whose list holds the object (the tree sets it), or null.
    CCompositeField* GetFieldNode() const { return m_pFieldNode; }
    void SetFieldNode(CCompositeField* node) { m_pFieldNode = node; }
    // The bounds may have changed (position, posture y or definition): the node that holds
    // the object indexes its objects' bounds again before its next query. The object's own
    // setters call it.
    void NoteBoundsChanged();
    // Moves on with every change of a placed object that a drawing kept from them would
    // show: a transform made again, bounds changed, a hidden flag set or cleared, an object
    // filed in the object tree or taken out of it (the tree tells). Main thread only.
    static unsigned GetChangeRevision() { return s_changeRevision; }
    static void NoteChanged() { ++s_changeRevision; }
    // Moves on when a placed object's instance name, definition name or piece id may have
    // changed (a piece id only when UpdateTransform finds another one): what the report of the
    // objects drawn without a model (CUndrawnObjectReport) keeps of them. Read on the main
    // thread.
    static unsigned GetNamingRevision() { return s_namingRevision; }
    static void NoteNamingChanged() { ++s_namingRevision; }
    // The entry the report of the objects drawn without a model gave the object when it last
    // looked at the whole map; -1 while it gave none.
    int32_t GetUndrawnEntry() const { return m_nUndrawnEntry; }
    void SetUndrawnEntry(int32_t entry) { m_nUndrawnEntry = entry; }
    // What the renderer receives.
    TPartsNode& GetPartsNode() { return m_partsNode; }
    const TPartsNode& GetPartsNode() const { return m_partsNode; }
    WORD GetPartsId() const { return m_partsNode.wPartsId; }
    // The object's place in the stage map the editor writes: the tree numbers an object when
    // it first files it, so that the objects of a map take the order of its lines and objects
    // placed later follow in the order they were placed. Moving between the tree's nodes
    // keeps it; a copy (CopyFrom) does not take it. 0 while never filed.
    uint64_t GetMapOrder() const { return m_nMapOrder; }
    void SetMapOrder(uint64_t order) { m_nMapOrder = order; }

    // --- Switches.

    BOOL IsActive() const { return m_bActive; }
    void SetActive(BOOL active) { m_bActive = active; }
    BOOL IsVisible() const { return m_bVisible; }
    void SetVisible(BOOL visible) { m_bVisible = visible; }
    BOOL IsCollisionEnabled() const { return m_bCollision; }
    void SetCollisionEnabled(BOOL on) { m_bCollision = on; }
    BOOL IsAreaHitCollision() const { return m_bAreaHitCollision; }
    void SetAreaHitCollision(BOOL on) { m_bAreaHitCollision = on; }
    BOOL IsArrangeByArea() const { return m_bArrangeByArea; }
    // Also the line's value (the editor's setter).
    void SetArrangeByArea(BOOL on);
    BOOL IsCamera() const { return m_bCamera; }
    void SetCamera(BOOL on) { m_bCamera = on; }
    BOOL IsEditorHidden() const { return m_bEditorHidden; }
    void SetEditorHidden(BOOL hidden)
    {
        m_bEditorHidden = hidden;
        NoteChanged();
    }
    // Asks the processor for what a swept test reads of the object (its name, the switch
    // it checks, its definition and its placement), which lie apart: a sweep on a large
    // stage meets objects that are not in the caches.
    void PrefetchForSweep() const
    {
        __builtin_prefetch(&m_strName);
        __builtin_prefetch(&m_bCollision);
        __builtin_prefetch(&m_define);
        __builtin_prefetch(&m_vecPosition);
        __builtin_prefetch(&m_fPostureY);
    }
    BOOL IsHiddenByArea() const { return m_bHiddenByArea; }
    void SetHiddenByArea(BOOL hidden)
    {
        m_bHiddenByArea = hidden;
        NoteChanged();
    }

    // --- Appearance.

    // The setters of this block are the editor's: each also makes the value the line's (see
    // TLineValues). SetTranslucent and SetAdditive take the whole "[VisibleEx]" group as it now
    // is (the ambient light's stage-lighting flag and colour with them), since the placed-object
    // table writes the light through GetAmbientLight before it sets the two flags.
    BOOL IsTranslucent() const { return m_bTranslucent; }
    void SetTranslucent(BOOL on);
    BOOL IsSorted() const { return m_bSorted; }
    BOOL IsAdditive() const { return m_bAdditive; }
    // Taken into the render entry by UpdateTransform.
    void SetAdditive(BOOL on);
    BOOL IsReflect() const { return m_bReflect; }
    void SetReflect(BOOL on);
    float GetAlpha() const { return m_fAlpha; }
    void SetAlpha(float alpha) { m_fAlpha = alpha; }
    CRoomLight& GetAmbientLight() { return m_ambientLight; }
    const CRoomLight& GetAmbientLight() const { return m_ambientLight; }
    CRoomLight& GetReflectLight() { return m_reflectLight; }
    const CRoomLight& GetReflectLight() const { return m_reflectLight; }

    // --- Glow.

    CBacklightParameter& GetBacklight() { return m_backlight; }
    const CBacklightParameter& GetBacklight() const { return m_backlight; }
    // TRUE when the smaller of the size and the extent is above 0.
    BOOL IsBacklightLit() const;
    // Adds this frame's glow billboard at the collision centre.
    void RenderBacklight() const;
    // The glow size factor for the game clock: 1 + amplitude x a triangle wave of the
    // clock with the pulse period.
    float GetBacklightPulse(float clock) const;
    // The billboard colour: red in the lowest byte, green in the next, blue above (each
    // value x 255, cut to a byte).
    DWORD GetBacklightColour() const;
    // What the glow billboard of this frame shows.
    struct TBacklightGlow {
        D3DXVECTOR3 position;   // the collision centre
        DWORD colour = 0;
        float size = 0.0f;      // the glow size x the pulse
        float extent = 0.0f;    // handed to the billboard as both extents
        float angle = 0.0f;     // the spin angle
    };
    TBacklightGlow GetBacklightGlow(float clock) const;
    float GetBacklightSpinAngle() const { return m_fBacklightSpinAngle; }
    const CString& GetBacklightTexture() const { return m_strBacklightTexture; }

    // --- Line values.
    //
    // Function scripts change some of the values a map line holds while the stage runs (the
    // glow of a lamp is its ambient light, a spin its visible rotation). The object keeps those
    // values as its line gave them, or as the editor set them, apart from the ones it is drawn
    // with, so that a map saved in a running stage writes what was placed and not a moment of
    // the run. The other values of the line have a stored form already (position, texture) or
    // are not changed by the run.
    struct TLineValues {
        BOOL translucent = FALSE;
        int32_t stageLighting = 1;                              // of the ambient light
        D3DXCOLOR ambient = D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);  // its colour (alpha unused)
        BOOL additive = FALSE;
        float visibleRotate[3] = {0.0f, 0.0f, 0.0f};            // degrees, x, y, z
        BOOL arrangeByArea = TRUE;
        BOOL reflect = TRUE;
    };
    const TLineValues& GetLineValues() const { return m_line; }
    // Whether the object belongs to the map: read from a map line, placed by the editor
    // (SetInMap) or read from a saved game (see Serialize). An object a mission makes while
    // the stage runs does not, and a map save leaves it out whatever its name.
    BOOL IsInMap() const { return m_bInMap; }
    void SetInMap(BOOL inMap) { m_bInMap = inMap; }
    // The line values become those the object has now. Parse and a saved game's load end
    // with it (a saved game keeps no line values: what the object had when it was saved
    // stands for them).
    void KeepLineValues();

protected:
    // The default instance name: "__" and the local time, with a per-process counter last.
    static CString MakeDefaultName();
    // The "[VisibleEx]" group of the line values from the values the object has now.
    void KeepVisibleLineValues();

    CString m_strPhase;
    D3DXMATRIX m_matBase;
    CString m_strName;
    int32_t m_nLoadedDefineId = -1;
    BOOL m_bArrangeByArea = TRUE;
    BOOL m_bReflect = TRUE;
    CRoomLight m_reflectLight;
    CDoubleVector m_vecStoredPosition;
    CString m_strStoredTexture;
    CString m_strTexture;
    CString m_strFieldMaterial;
    BOOL m_bClimbable = FALSE;
    BOOL m_bPushable = FALSE;
    BOOL m_bPullable = FALSE;
    float m_fPostureX = 0.0f;              // degrees
    float m_fPostureZ = 0.0f;
    CDoubleVector m_vecPivotX;             // centres of the visible rotations
    CDoubleVector m_vecPivotY;
    CDoubleVector m_vecPivotZ;
    BOOL m_bTranslucent = FALSE;
    BOOL m_bSorted = FALSE;
    CRoomLight m_ambientLight;
    BOOL m_bAdditive = FALSE;
    BOOL m_bCamera = FALSE;
    CBacklightParameter m_backlight;
    float m_fBacklightFadeTime = 0.0f;
    float m_fBacklightFadeElapsed = 0.0f;
    CBacklightParameter m_backlightFrom;
    CBacklightParameter m_backlightTo;
    float m_fBacklightPulseAmplitude = 0.25f;
    float m_fBacklightPulsePeriod = 1.0f;
    float m_fBacklightSpinSpeed = 0.0f;
    float m_fBacklightSpinAngle = 0.0f;
    CString m_strBacklightTexture = kDefaultBacklightTexture;
    float m_fAlpha = 1.0f;
    CString m_strRecordLine;
    TPartsNode m_partsNode;
    float m_fVisibleRotateX = 0.0f;        // current, degrees
    float m_fVisibleRotateY = 0.0f;
    float m_fVisibleRotateZ = 0.0f;
    float m_fStoredVisibleRotateX = 0.0f;
    float m_fStoredVisibleRotateY = 0.0f;
    float m_fStoredVisibleRotateZ = 0.0f;
    BOOL m_bActive = TRUE;
    BOOL m_bVisible = TRUE;
    BOOL m_bCollision = TRUE;
    BOOL m_bAreaHitCollision = TRUE;
    BOOL m_bEditorHidden = FALSE;
    BOOL m_bHiddenByArea = FALSE;
    TLineValues m_line;
    BOOL m_bInMap = FALSE;

private:
    // What the bounds depend on: written only where the tree is told (NoteBoundsChanged).
    mutable CIdentify m_define;            // the id caches the definition manager's index
    CDoubleVector m_vecPosition;
    float m_fPostureY = 0.0f;              // degrees
    int32_t m_nUndrawnEntry = -1;          // in the padding before the pointer
    CCompositeField* m_pFieldNode = nullptr;
    uint64_t m_nMapOrder = 0;
    static inline unsigned s_changeRevision = 0;
    static inline unsigned s_namingRevision = 0;
};
