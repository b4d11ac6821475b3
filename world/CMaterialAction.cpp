/*
 * Builds effects from split text lines and owns them in a list. A keyword picks the effect class,
 * the new effect parses the same fields, and executing the action walks the list in order. Copying
 * goes through the same path, by writing each effect as text and creating it again.
 */
#include "world/CMaterialAction.h"

#include "core/DataLine.h"
#include "world/CMaterialEffect.h"
#include "world/CMaterialEffectDustCloud.h"
#include "world/CMaterialEffectForceFeedBack.h"
#include "world/CMaterialEffectParticle.h"
#include "world/CMaterialEffectPlay3D.h"
#include "world/CMaterialEffectPlay3DLoop.h"
#include "world/CMaterialEffectRipple.h"
#include "world/CMaterialEffectSplash.h"
#include "world/CMaterialEffectTinkerbell.h"
#include "world/CMaterialEffectWaterColumn.h"

#include <utility>

namespace {
// The keywords and the effects they make, compared in this order.
std::unique_ptr<CMaterialEffect> MakeEffect(const CString& keyword)
{
    if (keyword == "[Particle]")
        return std::make_unique<CMaterialEffectParticle>();
    if (keyword == "[Tinkerbell]")
        return std::make_unique<CMaterialEffectTinkerbell>();
    if (keyword == "[DustCloud]")
        return std::make_unique<CMaterialEffectDustCloud>();
    if (keyword == "[WaterColumn]")
        return std::make_unique<CMaterialEffectWaterColumn>();
    if (keyword == "[Ripple]")
        return std::make_unique<CMaterialEffectRipple>();
    if (keyword == "[Splash]")
        return std::make_unique<CMaterialEffectSplash>();
    if (keyword == "[Play3D]")
        return std::make_unique<CMaterialEffectPlay3D>();
    if (keyword == "[Play3DLoop]")
        return std::make_unique<CMaterialEffectPlay3DLoop>();
    if (keyword == "[ForceFeedBack]")
        return std::make_unique<CMaterialEffectForceFeedBack>();
    // Null is the sign for an unknown keyword, which both CreateEffect and IsEffectKeyword test.
    return nullptr;
}
}  // namespace

// Defined here, where CMaterialEffect is a complete type: the header only declares it, and
// destroying the unique_ptr elements needs its destructor.
CMaterialAction::CMaterialAction() = default;

CMaterialAction::CMaterialAction(const char* name) : m_strName(name) {}

CMaterialAction::~CMaterialAction()
{
    DeleteAllEffects();
}

void CMaterialAction::CreateEffect(const CStringArray& fields)
{
    if (fields.GetSize() < 3)
        return;
    std::unique_ptr<CMaterialEffect> effect = MakeEffect(fields[2]);
    if (!effect)
        return;
    // Parse reports no failure: an effect whose line is too short is still appended, with its
    // default values.
    effect->Parse(fields);
    m_effects.push_back(std::move(effect));
}

BOOL CMaterialAction::IsEffectKeyword(const CString& keyword)
{
    // Makes an effect and drops it at once, so that the list of keywords stands in one place only.
    return keyword.IsEmpty() || MakeEffect(keyword) != nullptr;
}

void CMaterialAction::ExecuteAll(float x, float y, float z, float parameter, CEntity* entity) const
{
    for (const auto& effect : m_effects)
        effect->Execute(x, y, z, parameter, entity);
}

void CMaterialAction::CopyFrom(const CMaterialAction& other)
{
    // Without this test a self-copy would delete the effects before they were read.
    if (&other == this)
        return;
    m_strName = other.m_strName;
    DeleteAllEffects();
    for (const auto& effect : other.m_effects) {
        CString line;
        // The two leading words only fill fields 0 and 1, so that the keyword from ToString lands
        // in field 2, where CreateEffect looks for it.
        line.Format("Material, Action, %s", effect->ToString().GetString());
        CStringArray fields;
        SplitFields(line, fields, ";,", TRUE);
        CreateEffect(fields);
    }
}

BOOL CMaterialAction::IsWritable() const
{
    // Numbers and flags need no test, since only the name and the file names are free text.
    if (!IsQuotableText(m_strName))
        return FALSE;
    for (const auto& effect : m_effects) {
        if (!IsQuotableText(effect->GetFileName()))
            return FALSE;
    }
    return TRUE;
}

void CMaterialAction::DeleteAllEffects()
{
    m_effects.clear();
}

CMaterialEffect* CMaterialAction::GetEffect(int index) const
{
    // The signed test comes first, because a negative index cast to size_t would become a huge
    // one.
    if (index < 0 || index >= GetEffectCount())
        return nullptr;
    return m_effects[static_cast<size_t>(index)].get();
}
