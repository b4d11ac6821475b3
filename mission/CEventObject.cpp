/*
 * Applies script lines to the placed objects that bear a given name. Execute finds the keyword,
 * reads its operands from left to right, and then changes each object collected for the name. Two
 * keywords go beyond existing objects: one adds a new object to the field and one replaces the
 * whole map. Only "[ActionWait]" can answer FALSE and so hold the mission.
 */
#include "mission/CEventObject.h"

#include "core/DataPath.h"
#include "core/TKeywordList.h"
#include "editor/CMapEditor.h"
#include "engine/CGeneral.h"
#include "engine/CStateManager.h"
#include "entity/CEntityManager.h"
#include "platform/mfc/CStringArray.h"
#include "world/CCompositeField.h"
#include "world/CFurniture.h"
#include "world/CObjParts.h"
#include "world/CObjPartsFunctional.h"

#include <cstring>
#include <vector>

namespace {

// The result is a separate list of plain pointers that keeps no object alive, so use it within the
// call and do not store it.
std::vector<CObjParts*> Collect(const CString& name)
{
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectObjectsByName(name, objects);
    return objects;
}

// The keywords and the field count (keyword included) at which each acts.
enum Keyword {
    // These values index kKeywords, so both must keep the same order: kLoadMap is 4, and row 4
    // holds "[LoadMap]".
    kMissionFunction,
    kMissionFunctionAll,
    kActive,
    kActionWait,
    kLoadMap,
    kStorePosition,
    kExist,
    kVisible,
    kCollision,
    kTempCreate,
    kInertia,
    kHideOnArea,
    // Stands both for "no match" and for the number of rows, so it stays last. An enumerator added
    // without its row would send FindKeyword past the end of the table.
    kNone,
};

struct TKeywordRow {
    const char* text;
    // A minimum, keyword included: "[TempCreate]" needs 6 for itself, a name, a definition, x, y
    // and z. Further fields are ignored.
    int fields;
};

const TKeywordRow kKeywords[] = {
    {"[MissionFunction]", 3}, {"[MissionFunctionAll]", 2}, {"[Active]", 3},  {"[ActionWait]", 2},
    {"[LoadMap]", 2},         {"[StorePosition]", 3},      {"[Exist]", 3},   {"[Visible]", 3},
    {"[Collision]", 3},       {"[TempCreate]", 6},         {"[Inertia]", 5}, {"[HideOnArea]", 3},
};

// A short line counts as unknown: "[Exist], door" has 2 fields where 3 are needed and gives kNone.
// This test is what keeps the field reads in Execute within the array.
Keyword FindKeyword(const CString& keyword, int fields)
{
    for (int i = 0; i < kNone; ++i) {
        if (fields >= kKeywords[i].fields && std::strcmp(keyword, kKeywords[i].text) == 0)
            return static_cast<Keyword>(i);
    }
    return kNone;
}

}  // namespace

CEvent* CEventObject::Clone() const
{
    auto* copy = new CEventObject;
    copy->CopyFrom(*this);
    return copy;
}

CString CEventObject::GetCategory() const
{
    return "<Object>";
}

BOOL CEventObject::Execute(float /*dt*/)
{
    CStringArray fields;
    const int count = SplitText(fields);
    const Keyword keyword = FindKeyword(count > 0 ? fields[0] : CString(), count);
    if (keyword == kNone)
        return TRUE;

    CStateManager* store = CStateManager::GetInstance();
    // Shared cursor over the operands; each helper below reads one field and steps on. Read each
    // operand into its own variable, in script order: C++ does not fix the order in which the
    // arguments of one call are evaluated, so x, y and z could change places.
    int next = 1;
    auto text = [&]() { return store->GetState(fields[next++]); };
    auto number = [&]() { return store->GetFloat(fields[next++]); };
    auto flag = [&]() { return store->GetBool(fields[next++]); };

    switch (keyword) {
    case kMissionFunction: {
        const CString name = text();
        const CString function = text();
        for (CObjParts* object : Collect(name))
            object->CallFunction(function, "");
        break;
    }
    case kMissionFunctionAll: {
        const CString function = text();
        for (CObjParts* object : Collect(""))
            object->CallFunction(function, "");
        break;
    }
    case kActive: {
        const CString name = text();
        const BOOL on = flag();
        for (CObjParts* object : Collect(name))
            object->SetActive(on);
        break;
    }
    case kActionWait:
        // One object still running its function is enough to wait. A name that no object bears
        // does not wait.
        for (CObjParts* object : Collect(text())) {
            if (object->IsFunctionRunning())
                return FALSE;
        }
        break;
    case kLoadMap:
        LoadMap(text());
        break;
    case kStorePosition: {
        const std::vector<CObjParts*> objects = Collect(text());
        // The key is taken as written, because it names the state to be set and is not itself
        // looked up.
        const CString key = fields[next++];
        if (objects.empty())
            break;
        // With several objects of the name, the first one collected gives the position. With none,
        // the state keeps its former value.
        store->SetVector(key, objects.front()->GetPosition());
        break;
    }
    case kExist: {
        const CString name = text();
        const BOOL on = flag();
        // Sets four switches together, whereas "[Visible]", "[Collision]" and "[Active]" set one
        // each. Only this keyword touches the area hit collision.
        for (CObjParts* object : Collect(name)) {
            object->SetVisible(on);
            object->SetCollisionEnabled(on);
            object->SetAreaHitCollision(on);
            object->SetActive(on);
        }
        break;
    }
    case kVisible: {
        const CString name = text();
        const BOOL on = flag();
        for (CObjParts* object : Collect(name))
            object->SetVisible(on);
        break;
    }
    case kCollision: {
        const CString name = text();
        const BOOL on = flag();
        for (CObjParts* object : Collect(name))
            object->SetCollisionEnabled(on);
        break;
    }
    case kTempCreate: {
        const CString name = text();
        const CString define = text();
        const float x = number();
        const float y = number();
        const float z = number();
        // A furniture, as every placed object is: a saved game brings it back as one.
        // During a walk it joins the root's list behind the walk's snapshot, so it first
        // runs in the next frame.
        auto* object = new CFurniture;
        // Name, definition and position are set before Reset and UpdateTransform, and the field
        // receives the object last, when it is fully set up.
        object->SetName(name);
        object->SetDefineName(define);
        object->SetPosition(CDoubleVector(x, y, z));
        object->Reset();
        object->UpdateTransform();
        CCompositeField::GetInstance()->AddObject(object);
        break;
    }
    case kInertia: {
        const CString name = text();
        const float x = number();
        const float y = number();
        const float z = number();
        for (CObjParts* object : Collect(name)) {
            // Only functional parts can be thrown; other objects of the same name are passed over.
            auto* functional = dynamic_cast<CObjPartsFunctional*>(object);
            if (functional == nullptr)
                continue;
            functional->SetThrowVelocity(CDoubleVector(x, y, z));
            functional->SetThrown(TRUE);
            functional->SetMotionFlag(TRUE);
        }
        break;
    }
    case kHideOnArea: {
        const CString name = text();
        const BOOL hide = flag();
        CMapEditor* editor = CMapEditor::GetInstance();
        // The named object only supplies the box; the editor hides or shows what lies in it.
        // Several objects of the name give several boxes, handled in turn.
        for (CObjParts* object : Collect(name)) {
            if (hide)
                editor->HideObjectsInBox(object->GetBoundsMin(), object->GetBoundsMax());
            else
                editor->ShowObjectsInBox(object->GetBoundsMin(), object->GetBoundsMax());
        }
        break;
    }
    case kNone:
        break;
    }
    return TRUE;
}

void CEventObject::LoadMap(const char* name)
{
    const CString path = ResolveRootDataPath(name);
    if (path.IsEmpty()) {
        // Emptying the stage for a name that finds nothing would lose it for good.
        CString message;
        message.Format("Map not found : %s", name);
        CGeneral::GetInstance()->AddMessage(message);
        return;
    }
    // During a walk of the tree the load itself waits for the walk's end, which files
    // again in the new tree what is filed here in the old one.
    CEntityManager* registry = CEntityManager::GetInstance();
    // Must come before the load, and the registering after it, so that entities leave the old
    // field and enter the new one. The early return above leaves the registrations untouched.
    registry->UnregisterAllFromField();
    CMapEditor::GetInstance()->LoadMap(path);
    registry->RegisterAllInField();
}

std::span<const char* const> CEventObject::Keywords()
{
    // Static because the returned span only points into the vector; a plain local would leave the
    // caller with a dangling view.
    static const std::vector<const char*> words =
        KeywordTexts(kKeywords, [](const TKeywordRow& row) { return row.text; });
    return words;
}
