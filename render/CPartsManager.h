#pragma once
// The registry of every drawable mesh. A mesh is named: a map piece by its piece name (a
// kind, a "/" and the kind's parameters, e.g. "wall/4x2_12"), a mesh of a model by the name
// the model loader gave it. A name turns into a 16-bit piece id, the index into the
// registry; the first mention of a piece name creates the piece from its kind. Ids stay
// valid until the registry is emptied. 0xFFFF means no piece.
//
// Lookups by name go through an index of the newest id of each name, kept by every append,
// load and emptying. The registry names its pieces: a held piece is never renamed (nothing
// calls SetName, Setup or Serialize on a piece once it is in the registry), or the index
// would go stale.

#include "render/GRADIENTVERTEX.h"
#include "render/TPartsNode.h"

#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CArchive;
class CParts;

class CPartsManager {
public:
    // No piece: an empty name, an unknown kind, or a full registry.
    static constexpr WORD kNoParts = 0xFFFF;
    // The most pieces the registry holds, so that every id stays below kNoParts.
    static constexpr int kMaxParts = 0xFFFF;

    static CPartsManager* GetInstance();

    virtual ~CPartsManager();
    CPartsManager(const CPartsManager&) = delete;
    CPartsManager& operator=(const CPartsManager&) = delete;

    // The saved-game record: piece count, each piece's type name and record in id order,
    // the reserved value. Loading replaces the registry (water pieces come back as water,
    // every other piece as a plain mesh of its saved vertices). A short or corrupt record
    // answers FALSE and leaves the registry empty.
    virtual BOOL Serialize(CArchive& ar);

    // The id of the piece of that name, newest first; a piece name not met before creates
    // the piece from its kind. kNoParts for an empty name, a name without "/", a kind not in
    // the table or a full registry.
    WORD GetPartsId(const char* name);
    // The piece of that name (the newest one), or null; never creates.
    CParts* FindParts(const char* name) const;
    // The name of a piece, or null at or beyond the count.
    const char* GetPartsName(WORD id) const;
    // The type of a piece (5 drawable), or 0 at or beyond the count.
    int32_t GetPartsType(WORD id) const;
    // The piece at an index, or null at or beyond the count.
    CParts* GetPointerAt(int index) const;
    int GetCount() const { return static_cast<int>(m_parts.size()); }

    // Draws one piece; nothing at or beyond the count. The caller has set the world
    // transform, texture and material.
    void RenderParts(WORD id);
    // Draws each instance whose draw flag is set: world transform, then the piece. An
    // instance without a piece adds "Model not found : %s" with its part name.
    void RenderProfiles(const TPartsNodeList& nodes);

    // A mesh of a model file: a plain piece set up with the given vertices and vectors,
    // appended without looking the name up. Answers its id (kNoParts when full).
    WORD AddMeshParts(const char* name, const std::vector<GRADIENTVERTEX>& vertices,
                      const D3DXVECTOR3& first, const D3DXVECTOR3& second);
    // Rink and mirror pieces of the model list; `entry` is the model-list text
    // "!rink_a_b_c_d_e" (or "!mirror_...") giving rows a + 1, columns b + 1 and three values;
    // other field counts give 1, 1, 1.0, 0.0, 1.0. A count below 1 or a grid of more than
    // 10922 cells gives a piece with an empty grid and the message "Invalid Data : name".
    // Answers the id.
    WORD CreateRink(const char* name, const char* entry);
    WORD CreateMirror(const char* name, const char* entry);

    // The creators of the kind table: construct, read the parameters, set the flags, Setup
    // (which builds the geometry), append. Each answers the id.
    WORD CreateWall(const char* name, const char* params);
    WORD CreateWallDelta(const char* name, const char* params);
    WORD CreateFloor(const char* name, const char* params, int32_t roof, int32_t slope);
    WORD CreateFloorDelta(const char* name, const char* params, int32_t roof, int32_t slope);
    WORD CreateCornerBottom(const char* name, const char* params, int32_t roof);
    WORD CreateCornerTop(const char* name, const char* params, int32_t roof);
    WORD CreateSlant(const char* name, const char* params);
    WORD CreateMountain(const char* name, const char* params, int32_t roof);
    // Water parameters: rows, columns, amplitude, speed, scroll u, scroll v joined by "_";
    // with fewer than six fields the defaults 1, 1, 1.0, 1.0, 0.0, 1.0. Counts are limited as
    // for CreateRink.
    WORD CreateWater(const char* name, const char* params, int32_t slope);

    // Every piece's FrameMove, in id order.
    void FrameMove(float timeStep);
    // Releases the vertex buffers of every piece; the pieces stay.
    void ReleaseBuffers();
    // Builds the vertex buffers of every piece again (after a device reset or a change of
    // VISIBLEGAMMA).
    void CreateBuffers();
    // Every vertex-coloured piece drops its buffer and rebuilds its geometry, so that the
    // current gradient and light switches take effect at the next draw.
    void ResetMaterial();
    // Deletes every piece.
    void RemoveAll();

    int32_t GetReserved() const { return m_nReserved; }
    // Moves on with every piece appended and every emptying: a piece found by name before
    // may since be gone or hidden by a newer one of the name.
    unsigned GetRevision() const { return m_nRevision; }

private:
    CPartsManager();

    // Appends a set-up piece; kNoParts (with a message line) when the registry is full.
    WORD Append(std::unique_ptr<CParts> parts);
    // Appends to the list and the name index; the caller has checked the room.
    WORD Store(std::unique_ptr<CParts> parts);
    // The newest id of a name, or kNoParts; what a scan from the last piece down finds.
    WORD FindNewest(const char* name) const;
    // Whether another piece fits; adds the message line when it does not.
    bool HasRoom() const;

    // Hashes a name as a view, so a lookup does not copy it.
    struct TNameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    std::vector<std::unique_ptr<CParts>> m_parts;
    // A stage that names thousands of pieces would make a scan per lookup quadratic. Keyed
    // by the name up to its first NUL byte, as the names compare.
    std::unordered_map<std::string, WORD, TNameHash, std::equal_to<>> m_newestByName;
    int32_t m_nReserved = 0;
    unsigned m_nRevision = 0;
};
