#pragma once

// Shared by the object tree tests: an emptied tree and definition registry, box
// definitions, placed objects made from map lines, a stand-in entity and a compact text of
// a tree's shape.

#include "engine/CCheat.h"
#include "core/CDoubleVector.h"
#include "entity/CAction.h"
#include "entity/CEntity.h"
#include "world/CCollision.h"
#include "world/CCompositeField.h"
#include "world/CFurniture.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace field_test {

// An empty 1024-unit root, no definitions, the default split limit.
inline void ResetWorld()
{
    static const int defaultLimit = CCheat::GetInstance()->GetValue(CheatId::VISIBLEFIELDCONPOSITELEVEL);
    CCheat::GetInstance()->SetValue(CheatId::VISIBLEFIELDCONPOSITELEVEL, defaultLimit);
    CCompositeField* root = CCompositeField::GetInstance();
    root->ResetBounds(CDoubleVector(0, 0, 0), CDoubleVector(1024, 1024, 1024));
    root->ClearCounters();
    CObjPartsManager::GetInstance()->RemoveAllDefines();
}

// A stage definition whose volume of `type` spans offset to offset + size; all its faces
// take part.
inline CObjPartsDefine* AddDefine(const char* name, const CDoubleVector& offset, const CDoubleVector& size,
                                  const char* type = "Box")
{
    auto define = std::make_unique<CObjPartsDefine>();
    define->SetName(name);
    define->SetCollisionType(type);
    define->GetCollision()->SetOffset(offset);
    define->GetCollision()->SetSizeVector(size);
    CObjPartsDefine* made = define.get();
    CObjPartsManager::GetInstance()->AddStageDefine(std::move(define));
    return made;
}

// A placed object from a map line.
inline CFurniture* MakeObject(const std::string& line)
{
    CFurniture* object = new CFurniture;
    object->SetRecordLine(line.c_str());
    object->LoadFromLine();
    return object;
}

inline std::string Line(const char* name, const char* define, double x, double y, double z,
                        const std::string& more = "")
{
    char text[256];
    std::snprintf(text, sizeof text, "[Profile], \"%s\", \"%s\", [Position], %g, %g, %g, ", name, define, x, y, z);
    return text + more;
}

// Makes the object and appends it to the root.
inline CFurniture* Add(const char* name, const char* define, double x, double y, double z,
                       const std::string& more = "")
{
    CFurniture* object = MakeObject(Line(name, define, x, y, z, more));
    CCompositeField::GetInstance()->AddObject(object);
    return object;
}

// "{a,b|first|second}": a node's own objects in array order, then its children's shapes
// ("-" for a missing child; a leaf shows no bar).
inline std::string Describe(const CCompositeField* node)
{
    if (node == nullptr)
        return "-";
    std::string text = "{";
    bool first = true;
    for (const CObjParts* object : node->GetObjects()) {
        if (!first)
            text += ",";
        text += object->GetName().GetString();
        first = false;
    }
    if (node->GetFirstChild() || node->GetSecondChild())
        text += "|" + Describe(node->GetFirstChild()) + "|" + Describe(node->GetSecondChild());
    return text + "}";
}

inline std::string Box(const CCompositeField* node)
{
    if (node == nullptr)
        return "-";
    const CDoubleVector& o = node->GetOrigin();
    const CDoubleVector& s = node->GetSize();
    char text[160];
    std::snprintf(text, sizeof text, "(%g %g %g)+(%g %g %g)", o.x, o.y, o.z, s.x, s.y, s.z);
    return text;
}

// An entity of the tests: counts its frames, attacks and damage, may move or die in its
// frames, and counts the entities deleted. It runs a plain action runner (an entity
// without one runs no frame).
class TestEntity : public CEntity {
public:
    explicit TestEntity(const char* name, const CDoubleVector& world = CDoubleVector())
    {
        SetName(name);
        SetFixedPosition(world * 4096.0);
        SetAction(&m_runner);
    }
    ~TestEntity() override { ++Deleted(); }

    void FrameMove(float /*dt*/) override
    {
        ++updates;
        if (onFrame)
            onFrame(*this);
        if (moveTo)
            SetFixedPosition(*moveTo * 4096.0);
        if (dieInUpdate)
            Deactivate();
    }
    void ApplyAttack(const char* kind, float power, const CDoubleVector& /*centre*/, double /*radius*/) override
    {
        ++attacks;
        lastKind = kind;
        lastPower = power;
    }
    void TakeDamage(float amount) override
    {
        ++damages;
        lastDamage = amount;
    }
    void SetMaterial(const char* material) { m_strMaterialName = material; }

    static int& Deleted()
    {
        static int count = 0;
        return count;
    }

    int updates = 0;
    int attacks = 0;
    int damages = 0;
    float lastDamage = 0.0f;
    std::string lastKind;
    float lastPower = 0.0f;
    std::unique_ptr<CDoubleVector> moveTo;
    bool dieInUpdate = false;
    // Runs in the entity's frame after the counting, before it may die.
    std::function<void(TestEntity&)> onFrame;

private:
    CAction m_runner;
};

}  // namespace field_test
