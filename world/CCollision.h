#pragma once
// The collision volume of an object definition: a box in the placed object's own frame
// (x right, y up, z away from the viewer) with switches that say which faces take part,
// plus a separate function-area box that the object tree uses to find what touches the
// object. Shapes derive from it and replace Collide and Overlap with the test of their
// own solid inside the same box.
//
// Units: offset and size are world units. The bounds, ray and overlap tests work in the
// caller's world units; Collide works in collision units (world units x 4096) and scales
// offset and size itself.
//
// Faces: Top +y, Bottom -y, Right +x, Left -x, Fore -z, Back +z. Face bits returned by the
// swept tests: Top 1, Bottom 2, Left 4, Right 8, Fore 16, Back 32 (kFaceTop... in
// core/MathUtil.h).
//
// Shapes: one class per type name; CreateByTypeName builds them from the "[CollisionType]"
// value of an object definition (a new shape is added to its table).

#include "core/CDoubleVector.h"
#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <atomic>
#include <memory>

class CParts;

class CCollision {
public:
    // Collision units per world unit.
    static constexpr double kCollisionScale = 4096.0;
    // "No height" / "no distance yet": the largest single-precision value, held as a double.
    static constexpr double kNoDistance = 3.4028234663852886e38;

    // The nine switches, in the order they are stored, written and read.
    enum Switch : int {
        kSwitchCollision = 0,   // master switch; 0 turns every test off unless forced
        kSwitchTop,
        kSwitchBottom,
        kSwitchRight,
        kSwitchLeft,
        kSwitchFore,
        kSwitchBack,
        kSwitchSlope,           // shape switch: side heights and sloped shapes
        kSwitchRoofSlope,       // shape switch: side heights and roof shapes
        kSwitchCount
    };

    // The height range of each side face in collision units relative to the object. A face
    // takes part only when bottom - top < 0.000125 (TakesPart); top == bottom stands for a
    // line along the face at that height.
    struct TSideHeights {
        double foreTop = 0.0;
        double foreBottom = 0.0;
        double backTop = 0.0;
        double backBottom = 0.0;
        double leftTop = 0.0;
        double leftBottom = 0.0;
        double rightTop = 0.0;
        double rightBottom = 0.0;

        static bool TakesPart(double top, double bottom);
    };

    // A swept test carried into the unit box [0, 1]^3 of the volume (every division guarded
    // by SafeDivide, so a flat axis gives 2147483647.0 values and no contact).
    struct TUnitFrame {
        CDoubleVector off;   // offset x 4096
        CDoubleVector sz;    // size x 4096
        CDoubleVector P;     // the mover's minimum corner
        CDoubleVector S;     // the mover's size
        CDoubleVector M;     // the move

        // A height in collision units relative to the object, in the unit frame.
        double ToUnitHeight(double height) const;
        // A unit-frame displacement back in collision units (times sz per component).
        CDoubleVector ToCollisionUnits(const CDoubleVector& unit) const;
        // A volume with a size within 0.000125 of zero on an axis: its unit values are all
        // 2147483647.0 there and would meet a mover anywhere above or beside it, so the
        // swept tests answer no contact instead.
        bool IsFlat() const;
    };

    CCollision();
    virtual ~CCollision();
    CCollision(const CCollision&) = delete;
    CCollision& operator=(const CCollision&) = delete;

    // The volume for a "[CollisionType]" value: "Slope", "CornerBottom", "CornerTop",
    // "Triangulpil", "Mountain", "RoofSlope", "RoofCornerBottom", "RoofCornerTop" and
    // "RoofMountain" give those shapes; every other value gives a box. Exact case.
    static std::unique_ptr<CCollision> CreateByTypeName(const char* typeName);
    // Whether `token` is one of the keywords Parse looks for anywhere in a definition line
    // ("[CollisionEnable]", "[CollisionSize]", "[FunctionArea]").
    static BOOL IsKeyword(const CString& token);

    // --- Virtual operations (slot order matters to nothing outside, kept as designed).
    virtual CString GetTypeName() const;      // "unknown"
    // The map piece that draws the volume in the debug view.
    virtual CString GetModelPrefix() const;   // "collision_box:"
    // Reads the volume's keywords from the whole token list starting at `start` (a record's
    // own keywords may come first). Missing or short groups leave values as they were.
    // Answers the token count.
    virtual int Parse(WORD start, const CStringArray& tokens);
    // The volume's part of an object-definition record; every group ends in ", ".
    virtual CString ToString() const;
    // The swept-box test, all in collision units in the volume's frame: the mover's minimum
    // corner, its size and the wanted move. Answers the face bit of the accepted contact
    // (0: none; outMove and outNormal then mean nothing). outMove is the displacement to the
    // contact, outNormal the outward normal of the face met; outTop (may be null) gets the
    // shape's height. force nonzero runs the test with the Collision switch off.
    // The base volume has no solid: 0.
    virtual BYTE Collide(const CDoubleVector& position, const CDoubleVector& size,
                         const CDoubleVector& move, CDoubleVector& outMove,
                         CDoubleVector& outNormal, double* outTop, int force) const;
    // The mover's box swept along move (world units) against the volume's bounds at the
    // object's position and Y angle; a mover of size zero is a segment. Every shape uses
    // this box test. Answers the face bit or 0. force (may be null) as in Collide.
    virtual BYTE HitTestRay(const CDoubleVector& position, float angle,
                            const CDoubleVector& moverPosition, const CDoubleVector& moverSize,
                            const CDoubleVector& move, CDoubleVector* outContact,
                            CDoubleVector* outNormal, const int* force) const;
    // 1 when the query box overlaps the solid by at least 0.000125 on every axis. The caller
    // passes the volume's own box (offset to offset + size, unturned) and the query box in
    // the volume's frame. outNormal (may be null) gets the faces the query box straddles,
    // overlap or not. force (may be null) as in Collide.
    virtual BOOL Overlap(const CDoubleVector& volumeMin, const CDoubleVector& volumeMax,
                         const CDoubleVector& boxMin, const CDoubleVector& boxMax,
                         const int* force, CDoubleVector* outNormal) const;

    // Copies offset, size, the switches and the function area; the class stays.
    void CopyFrom(const CCollision& other);
    // The same for a volume a query makes for itself and drops: it counts as no change of
    // shape (see GetShapeRevision).
    void CopyValuesFrom(const CCollision& other);

    // Counts every change of a volume's offset, size or function area, every volume a
    // definition is given, every change of the definition tables and every rename of a
    // definition they hold, or of its model: the object tree keeps indexes of its objects'
    // bounds and builds them again when this has moved on since.
    static unsigned GetShapeRevision() { return s_shapeRevision.load(std::memory_order_relaxed); }
    static void NoteShapeChanged() { s_shapeRevision.fetch_add(1, std::memory_order_relaxed); }

    // Bounds for a position and a Y angle in degrees. Quarter turns give the turned box
    // exactly; other angles give the box around all eight turned corners.
    CDoubleVector GetMin(const CDoubleVector& position, float angle) const;
    CDoubleVector GetMax(const CDoubleVector& position, float angle) const;
    CDoubleVector GetSize(float angle) const;
    CDoubleVector GetCenter(const CDoubleVector& position, float angle) const;
    // The same for the function area; only its two corners offset and offset + size are
    // turned, so trigger areas keep their stored behaviour at any angle.
    CDoubleVector GetFunctionAreaMin(const CDoubleVector& position, float angle) const;
    CDoubleVector GetFunctionAreaMax(const CDoubleVector& position, float angle) const;
    CDoubleVector GetFunctionAreaSize(float angle) const;
    // The box holding the volume and the function area (an empty area still counts, as a
    // point).
    CDoubleVector GetBoundsMin(const CDoubleVector& position, float angle) const;
    CDoubleVector GetBoundsMax(const CDoubleVector& position, float angle) const;
    // true when the query box lies strictly inside the function area on every axis
    // (touching does not count); never for an empty area.
    bool IsFunctionAreaHit(const CDoubleVector& position, float angle,
                           const CDoubleVector& boxMin, const CDoubleVector& boxMax) const;
    bool HasFunctionArea() const;

    // The four side ranges from the Slope, RoofSlope and side switches (collision units).
    void CalcSideHeights(TSideHeights* out) const;
    // The unit-box frame of a swept test (position, size and move in collision units).
    void MakeUnitFrame(const CDoubleVector& position, const CDoubleVector& size,
                       const CDoubleVector& move, TUnitFrame* out) const;

    // Debug drawing: the volume (orange) and the function area (pink). Each restores the
    // render states it changes.
    void RenderVolume(const CDoubleVector& position, const CDoubleVector& displacement,
                      float angle) const;
    void RenderFunctionArea(const CDoubleVector& position, const CDoubleVector& displacement,
                            float angle) const;
    // What those drawings are made of, for a caller that keeps them: the world transform
    // (world units, before the world scale) of the piece each draws...
    D3DXMATRIX GetVolumeTransform(const CDoubleVector& position, const CDoubleVector& displacement,
                                  float angle) const;
    D3DXMATRIX GetFunctionAreaTransform(const CDoubleVector& position, const CDoubleVector& displacement,
                                        float angle) const;
    // ... the drawable piece of a name, or null (only looked up, never created) ...
    static CParts* FindDrawablePiece(const CString& name);
    // ... and each drawing of a piece (null: the states alone) at a transform.
    static void RenderVolumePiece(CParts* piece, const D3DXMATRIX& world);
    static void RenderFunctionAreaPiece(CParts* piece, const D3DXMATRIX& world);

    // Fields.
    const CDoubleVector& GetOffset() const { return m_offset; }
    void SetOffset(const CDoubleVector& offset)
    {
        m_offset = offset;
        NoteShapeChanged();
    }
    const CDoubleVector& GetSizeVector() const { return m_size; }
    void SetSizeVector(const CDoubleVector& size)
    {
        m_size = size;
        NoteShapeChanged();
    }
    int GetSwitch(int which) const;
    void SetSwitch(int which, int value);
    const CDoubleVector& GetFunctionAreaOffset() const { return m_functionAreaOffset; }
    void SetFunctionAreaOffset(const CDoubleVector& offset)
    {
        m_functionAreaOffset = offset;
        NoteShapeChanged();
    }
    const CDoubleVector& GetFunctionAreaSizeVector() const { return m_functionAreaSize; }
    void SetFunctionAreaSizeVector(const CDoubleVector& size)
    {
        m_functionAreaSize = size;
        NoteShapeChanged();
    }

protected:
    // A force pointer that may be null.
    static bool IsForced(const int* force) { return force && *force != 0; }
    bool IsOn(int which) const { return m_switch[which] != 0; }

    CDoubleVector m_offset;
    CDoubleVector m_size;
    int m_switch[kSwitchCount];
    CDoubleVector m_functionAreaOffset;
    CDoubleVector m_functionAreaSize;

private:
    static inline std::atomic<unsigned> s_shapeRevision{0};
};
