#include "editor/CNameUsers.h"

#include "core/DataLine.h"
#include "engine/CCondition.h"
#include "engine/CEvent.h"
#include "entity/CConditionLiving.h"
#include "entity/CEntityLiving.h"
#include "entity/CEventLiving.h"
#include "entity/CLivingAction.h"
#include "entity/CLivingActionControl.h"
#include "entity/CLivingDefine.h"
#include "entity/CLivingManager.h"
#include "mission/CMission.h"
#include "mission/CMissionManager.h"
#include "mission/ScriptCommandFactory.h"
#include "platform/mfc/CStringArray.h"
#include "world/CCompositeField.h"
#include "world/CObjFunction.h"
#include "world/CObjFunctionCollection.h"
#include "world/CObjParts.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <functional>

namespace {

// Whether a script line, its category tag and the text after it, names what is looked for.
using LineTest = std::function<bool(const CString& category, const CString& text)>;

// The fields of a script line's text, split as the commands split them.
CStringArray FieldsOf(const CString& text)
{
    CStringArray fields;
    SplitFields(text, fields, ",;", TRUE);
    return fields;
}

// Whether the fields hold the group keyword `keyword` followed by a value `matches` takes.
bool HasGroup(const CStringArray& fields, const char* keyword, const std::function<bool(const CString&)>& matches)
{
    for (int i = 0; i + 1 < fields.GetSize(); ++i) {
        if (fields[i] == keyword && matches(fields[i + 1]))
            return true;
    }
    return false;
}

// Whether the fields begin with `keyword` and field `index` is a value `matches` takes.
bool HasArgument(const CStringArray& fields, const char* keyword, int index,
                 const std::function<bool(const CString&)>& matches)
{
    return fields.GetSize() > index && fields[0] == keyword && matches(fields[index]);
}

// Whether `piece` is the model `model` itself or one of its pieces or motions
// ("<model>:<name>").
bool IsOfModel(const CString& piece, const CString& model)
{
    if (piece == model)
        return true;
    const CString prefix = model + ":";
    return piece.GetLength() >= prefix.GetLength() && piece.Left(prefix.GetLength()) == prefix;
}

int CountMissionLines(const CMissionManager& missions, const LineTest& test)
{
    int count = 0;
    for (int m = 0; m < missions.GetCount(); ++m) {
        const CMission* mission = missions.GetMission(m);
        if (!mission)
            continue;
        for (int i = 0; i < mission->GetConditionCount(); ++i) {
            const CCondition* condition = mission->GetCondition(i);
            count += condition && test(condition->GetCategory(), condition->GetText()) ? 1 : 0;
        }
        for (int i = 0; i < mission->GetEventCount(); ++i) {
            const CEvent* event = mission->GetEvent(i);
            count += event && test(event->GetCategory(), event->GetText()) ? 1 : 0;
        }
    }
    return count;
}

// The lines of the stage missions and of the scenario missions.
int CountMissionLines(const LineTest& test)
{
    return CountMissionLines(*CMissionManager::GetStageInstance(), test) +
           CountMissionLines(*CMissionManager::GetScenarioInstance(), test);
}

// The "[Command]" lines of the definitions' functions: each runs the mission line it gives.
int CountFunctionLines(const std::vector<const CObjPartsDefine*>& defines, const LineTest& test)
{
    int count = 0;
    for (const CObjPartsDefine* define : defines) {
        if (!define)
            continue;
        const CObjFunctionCollection& functions = define->GetFunctions();
        for (int f = 0; f < functions.GetSize(); ++f) {
            const CObjFunction* function = functions.GetAt(f);
            if (!function)
                continue;
            const CStringArray& arguments = function->GetArguments();
            for (int i = 0; i + 1 < arguments.GetSize(); ++i) {
                CString tag;
                CString text;
                if (arguments[i] == "[Command]" && SplitTaggedLine(arguments[i + 1], tag, text) && test(tag, text))
                    ++count;
            }
        }
    }
    return count;
}

// The definitions of both tables of the registry.
std::vector<const CObjPartsDefine*> RegistryDefines()
{
    std::vector<const CObjPartsDefine*> defines;
    const CObjPartsManager* registry = CObjPartsManager::GetInstance();
    for (int i = 0; i < registry->GetScenarioDefineCount(); ++i)
        defines.push_back(registry->GetScenarioDefineAt(i));
    for (int i = 0; i < registry->GetStageDefineCount(); ++i)
        defines.push_back(registry->GetStageDefineAt(i));
    return defines;
}

// The condition and event lines of the action's controls.
int CountActionLines(const CLivingAction& action, const LineTest& test)
{
    int count = 0;
    for (int c = 0; c < action.GetControlCount(); ++c) {
        const CLivingActionControl* control = action.GetControl(c);
        if (!control)
            continue;
        for (int i = 0; i < control->GetConditionCount(); ++i) {
            const CConditionLiving* condition = control->GetCondition(i);
            count += condition && test(condition->GetCategory(), condition->GetText()) ? 1 : 0;
        }
        for (int i = 0; i < control->GetEventCount(); ++i) {
            const CEventLiving* event = control->GetEvent(i);
            count += event && test(event->GetCategory(), event->GetText()) ? 1 : 0;
        }
    }
    return count;
}

// The action lines of every type of `types` but the one at `skipped`.
int CountActionLines(const CLivingManager& types, int skipped, const LineTest& test)
{
    int count = 0;
    for (int t = 0; t < types.GetCount(); ++t) {
        const CLivingDefine* type = types.GetAt(t);
        if (!type || t == skipped)
            continue;
        for (int a = 0; a < type->GetActionCount(); ++a) {
            if (const CLivingAction* action = type->GetAction(a))
                count += CountActionLines(*action, test);
        }
    }
    return count;
}

// The livings of the type `name` in `node` and below.
int CountLivingsInField(const CCompositeField* node, const CString& name)
{
    if (!node)
        return 0;
    int count = 0;
    for (const CEntity* entity : node->GetEntities()) {
        const auto* living = dynamic_cast<const CEntityLiving*>(entity);
        count += living && living->HasLivingType() && living->GetLivingType() == name ? 1 : 0;
    }
    return count + CountLivingsInField(node->GetFirstChild(), name) + CountLivingsInField(node->GetSecondChild(), name);
}

std::vector<CObjParts*> AllPlacedObjects()
{
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    return objects;
}

struct Words {
    const char* one;
    const char* many;
};

constexpr Words kWords[CNameUsers::KindCount] = {
    {"definition", "definitions"},
    {"living type", "living types"},
    {"action", "actions"},
    {"living in the field", "livings in the field"},
    {"placed object", "placed objects"},
    {"mission line", "mission lines"},
    {"function line", "function lines"},
    {"action line", "action lines"},
};

}  // namespace

int CNameUsers::Total() const
{
    int total = 0;
    for (int count : m_counts)
        total += count;
    return total;
}

CString CNameUsers::Describe() const
{
    std::vector<CString> parts;
    for (int kind = 0; kind < KindCount; ++kind) {
        if (m_counts[kind] <= 0)
            continue;
        CString part;
        part.Format("%d %s", m_counts[kind], m_counts[kind] == 1 ? kWords[kind].one : kWords[kind].many);
        parts.push_back(part);
    }
    CString text;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

CNameUsers CNameUsers::OfLivingType(const CString& name, const CLivingManager& types, int removed)
{
    const auto isName = [&name](const CString& value) { return value == name; };
    const LineTest scriptLine = [&isName](const CString&, const CString& text) {
        return HasGroup(FieldsOf(text), "[LivingType]", isName);
    };
    const LineTest actionLine = [&isName](const CString& category, const CString& text) {
        return category == "<Effect>" && HasArgument(FieldsOf(text), "[AddSubParts]", 2, isName);
    };
    CNameUsers users;
    users.m_counts[LivingsInField] = CountLivingsInField(CCompositeField::GetInstance(), name);
    users.m_counts[MissionLines] = CountMissionLines(scriptLine);
    users.m_counts[FunctionLines] = CountFunctionLines(RegistryDefines(), scriptLine);
    users.m_counts[ActionLines] = CountActionLines(types, removed, actionLine);
    return users;
}

CNameUsers CNameUsers::OfDefine(const CString& name, const std::vector<const CObjPartsDefine*>& defines)
{
    const LineTest scriptLine = [&name](const CString& category, const CString& text) {
        return category == "<Object>" &&
               HasArgument(FieldsOf(text), "[TempCreate]", 2, [&name](const CString& value) { return value == name; });
    };
    CNameUsers users;
    for (const CObjParts* object : AllPlacedObjects())
        users.m_counts[PlacedObjects] += object && object->GetDefineName() == name ? 1 : 0;
    users.m_counts[MissionLines] = CountMissionLines(scriptLine);
    users.m_counts[FunctionLines] = CountFunctionLines(defines, scriptLine);
    return users;
}

CNameUsers CNameUsers::OfFieldMaterial(const CString& name)
{
    CNameUsers users;
    for (const CObjPartsDefine* define : RegistryDefines())
        users.m_counts[Definitions] += define && define->GetFieldMaterial() == name ? 1 : 0;
    for (const CObjParts* object : AllPlacedObjects())
        users.m_counts[PlacedObjects] += object && object->GetOwnFieldMaterial() == name ? 1 : 0;
    return users;
}

CNameUsers CNameUsers::OfModel(const CString& name)
{
    const auto isOfModel = [&name](const CString& value) { return IsOfModel(value, name); };
    const LineTest scriptLine = [&isOfModel](const CString&, const CString& text) {
        const CStringArray fields = FieldsOf(text);
        return HasGroup(fields, "[EntityModel]", isOfModel) || HasArgument(fields, "[ModelSet]", 3, isOfModel);
    };
    const LineTest actionLine = [&isOfModel](const CString& category, const CString& text) {
        return category == "<Effect>" && HasArgument(FieldsOf(text), "[RootModel]", 1, isOfModel);
    };
    CNameUsers users;
    const std::vector<const CObjPartsDefine*> defines = RegistryDefines();
    for (const CObjPartsDefine* define : defines)
        users.m_counts[Definitions] += define && IsOfModel(define->GetModelName(), name) ? 1 : 0;
    const CLivingManager* types = CLivingManager::GetInstance();
    for (int t = 0; t < types->GetCount(); ++t) {
        const CLivingDefine* type = types->GetAt(t);
        if (!type)
            continue;
        users.m_counts[LivingTypes] += IsOfModel(type->GetRootModel(), name) ? 1 : 0;
        for (int a = 0; a < type->GetActionCount(); ++a) {
            const CLivingAction* action = type->GetAction(a);
            users.m_counts[Actions] += action && IsOfModel(action->GetMotion(), name) ? 1 : 0;
        }
    }
    users.m_counts[MissionLines] = CountMissionLines(scriptLine);
    users.m_counts[FunctionLines] = CountFunctionLines(defines, scriptLine);
    users.m_counts[ActionLines] = CountActionLines(*types, -1, actionLine);
    return users;
}

CNameUsers CNameUsers::OfAction(const CLivingDefine& type, int index)
{
    CNameUsers users;
    const CLivingAction* removed = type.GetAction(index);
    if (!removed)
        return users;
    const CString name = removed->GetName();
    const LineTest actionLine = [&name](const CString& category, const CString& text) {
        if (category != "<Owner>")
            return false;
        const CStringArray fields = FieldsOf(text);
        const auto isName = [&name](const CString& value) { return value == name; };
        return HasArgument(fields, "[ChangeAction]", 1, isName) || HasArgument(fields, "[JudgeAction]", 1, isName) ||
               HasArgument(fields, "[IsAction]", 1, isName);
    };
    for (int a = 0; a < type.GetActionCount(); ++a) {
        const CLivingAction* action = type.GetAction(a);
        if (!action || a == index)
            continue;
        users.m_counts[Actions] += action->GetNextAction() == name ? 1 : 0;
        users.m_counts[ActionLines] += CountActionLines(*action, actionLine);
    }
    return users;
}
