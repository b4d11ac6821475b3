#pragma once
// An object definition: the shared description of a kind of placed object. It names what
// objects of this kind draw (a map piece or a loaded model's part) with an offset and a
// scale, the material texture and field material, whether it is a water area, its
// collision volume and its named function scripts. Placed objects refer to a definition by
// name through CObjPartsManager.
//
// Text form (one line of obj_define.txt or scenario_obj_define.txt), split at "," and ";"
// with double quotes grouping a token:
//   [Profile], name, second name          [Model], model, offset x y z, scale x y z
//   [Material], texture                   [FieldMaterial], field material
//   [AreaType], TRUE|FALSE                [CollisionType], type name
//   [CollisionEnable] / [CollisionSize] / [FunctionArea]: the volume's own groups
//   [Function], name, tokens...           (up to the next "[Function]": functions stand last)

#include <atomic>
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"
#include "world/CObjFunctionCollection.h"

#include <memory>

class CCollision;

class CObjPartsDefine {
public:
    // Every field at its default; the volume is a Box (SetCollisionType("Box")).
    CObjPartsDefine();
    // Deletes every function, then the volume.
    virtual ~CObjPartsDefine();
    CObjPartsDefine(const CObjPartsDefine&) = delete;
    CObjPartsDefine& operator=(const CObjPartsDefine&) = delete;

    // Deep copy: the fields, a volume of the other's type with its values, and a copy of
    // every function in order (the old functions are deleted).
    void CopyFrom(const CObjPartsDefine& other);

    // Deletes the volume and makes a new one of that type with its own defaults: "Slope",
    // "CornerBottom", "CornerTop", "Triangulpil", "Mountain", "RoofSlope",
    // "RoofCornerBottom", "RoofCornerTop" and "RoofMountain" (exact case); anything else,
    // "Box" included, gives a box.
    void SetCollisionType(const char* typeName);

    // Reads the groups from `start` to the end of `tokens`. Groups may stand in any order and
    // a later group wins; a keyword with too few tokens behind it, and any token that is no
    // keyword, is skipped alone. Each "[Function]" adds a function. The volume then reads its
    // own groups from the same tokens.
    void Parse(WORD start, const CStringArray& tokens);
    // Splits `line` at "," and ";" (quotes group) and parses it from the first token.
    void LoadFromLine(const char* line);
    // The definition's line, without line end; every token is followed by ", ".
    CString ToString() const;
    // Whether that line reads back as this definition: its texts can stand between quotes
    // and its functions are writable (CObjFunction::IsWritable).
    BOOL IsWritable() const;

    // The argument tokens of the first function called `name` (exact case), or NULL.
    const CStringArray* GetFunctionScript(const char* name) const;
    // Deletes every function and empties the collection.
    void RemoveAllFunctions();

    // --- Fields.
    const CString& GetName() const { return m_name; }
    void SetName(const char* name) { AssignName(name); }
    const CString& GetSecondName() const { return m_secondName; }
    void SetSecondName(const char* name) { m_secondName = name; }
    // A copy of the model name.
    CString GetModelName() const { return m_model; }
    // A held definition's new model counts as a change of the tables (the report of the
    // objects drawn without a model names it).
    void SetModelName(const char* model);
    const D3DXVECTOR3& GetOffset() const { return m_offset; }
    void SetOffset(const D3DXVECTOR3& offset) { m_offset = offset; }
    const D3DXVECTOR3& GetScale() const { return m_scale; }
    void SetScale(const D3DXVECTOR3& scale) { m_scale = scale; }
    const CString& GetTexture() const { return m_texture; }
    void SetTexture(const char* texture) { m_texture = texture; }
    const CString& GetFieldMaterial() const { return m_fieldMaterial; }
    void SetFieldMaterial(const char* material) { m_fieldMaterial = material; }
    // TRUE: the definition marks a water area.
    int GetAreaType() const { return m_areaType; }
    void SetAreaType(int areaType) { m_areaType = areaType; }
    // The collision volume; never NULL.
    CCollision* GetCollision() const { return m_volume.get(); }
    CObjFunctionCollection& GetFunctions() { return m_functions; }
    const CObjFunctionCollection& GetFunctions() const { return m_functions; }

    // Set while a definition table holds this definition. Renaming a held definition counts
    // in GetHeldRenameCount, so the tables know their name indexes are stale.
    void SetHeld(bool held) { m_bHeld = held; }
    static unsigned GetHeldRenameCount() { return s_heldRenames.load(std::memory_order_relaxed); }

    // The defaults.
    static constexpr const char* kDefaultName = "(new define)";
    static constexpr const char* kDefaultModel = "collision_box:";
    static constexpr const char* kDefaultTexture = "solid_white.bmp";

private:
    void AssignName(const CString& name);

    static inline std::atomic<unsigned> s_heldRenames{0};
    bool m_bHeld = false;
    CString m_name;
    CString m_secondName;
    CString m_model;
    D3DXVECTOR3 m_offset;
    D3DXVECTOR3 m_scale;
    CString m_texture;
    CString m_fieldMaterial;
    int m_areaType = 0;
    std::unique_ptr<CCollision> m_volume;
    CObjFunctionCollection m_functions;
};
