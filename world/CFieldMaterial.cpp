/*
 * Turns the data lines of one material into its two numbers and its list of named actions, and
 * writes such lines back. ParseLine takes one line at a time and finds or appends the action,
 * which then builds the effect itself. IsWritable checks what ToString does not, so it belongs
 * before any writing. The list owns its actions through unique_ptr: a pointer from GetAction or
 * FindAction survives reordering and ends with RemoveAction or CopyFrom.
 */
#include "world/CFieldMaterial.h"

#include "core/DataLine.h"
#include "world/CMaterialAction.h"
#include "world/CMaterialEffect.h"

#include <utility>

namespace {
// CFieldMaterialManager::ParseLine compares with the same two words as literals of its own; a
// change here has to be made there too.
const char kSlipFallDegree[] = "[SlipFallDegree]";
const char kGripFactor[] = "[GripFactor]";
}

// Constructors and destructor are defined in this file because the header only declares
// CMaterialAction, and unique_ptr needs the complete type to delete it.
CFieldMaterial::CFieldMaterial() = default;

CFieldMaterial::CFieldMaterial(const char* name) : m_strName(name) {}

CFieldMaterial::~CFieldMaterial() = default;

void CFieldMaterial::ParseLine(const CStringArray& fields)
{
    if (fields.GetSize() < 3)
        return;
    const CString& key = fields[1];
    if (key == kSlipFallDegree) {
        m_fSlipFallDegree = ParseFloat(fields[2]);
        return;
    }
    if (key == kGripFactor) {
        m_fGripFactor = ParseFloat(fields[2]);
        return;
    }
    // Whatever is not one of the two keywords is taken as an action name, so "[GripFactors]" would
    // make an action. The action is appended before the effect keyword is looked at, and stays
    // even if no effect comes of it.
    CMaterialAction* action = FindAction(key);
    if (action == nullptr)
        action = AddAction(key);
    action->CreateEffect(fields);
}

CString CFieldMaterial::ToString() const
{
    const CString name = QuoteString(m_strName);
    CString text;
    CString line;
    // The material name leads each line because the manager finds the material by the first field.
    // A material with one action of two effects gives four lines: slope, grip and two effects.
    line.Format("%s, %s, %s\n", name.GetString(), QuoteString(kSlipFallDegree).GetString(),
                FormatFloat(m_fSlipFallDegree).GetString());
    text += line;
    line.Format("%s, %s, %s\n", name.GetString(), QuoteString(kGripFactor).GetString(),
                FormatFloat(m_fGripFactor).GetString());
    text += line;
    for (const auto& action : m_actions) {
        const CString actionName = QuoteString(action->GetName());
        // An action without effects gets one line with an empty effect keyword: the reader
        // makes the action of such a line and adds no effect to it.
        if (action->GetEffectCount() == 0) {
            line.Format("%s, %s, \"\"\n", name.GetString(), actionName.GetString());
            text += line;
        }
        for (int i = 0; i < action->GetEffectCount(); ++i) {
            line.Format("%s, %s, %s\n", name.GetString(), actionName.GetString(),
                        action->GetEffect(i)->ToString().GetString());
            text += line;
        }
    }
    return text;
}

BOOL CFieldMaterial::IsKeyword(const CString& name)
{
    return name == kSlipFallDegree || name == kGripFactor;
}

BOOL CFieldMaterial::IsWritable() const
{
    if (!IsQuotableText(m_strName))
        return FALSE;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        const CString& name = m_actions[i]->GetName();
        if (!m_actions[i]->IsWritable())
            return FALSE;
        // The reader takes these for the material's numbers, and merges the lines of two
        // actions of one name into one action.
        if (IsKeyword(name)) {
            NoteRefusedValue(name, "a keyword as an action name");
            return FALSE;
        }
        // Compares with the earlier names only, which still meets each pair once.
        for (size_t j = 0; j < i; ++j) {
            if (m_actions[j]->GetName() == name) {
                NoteRefusedValue(name, "two actions of one name");
                return FALSE;
            }
        }
    }
    return TRUE;
}

void CFieldMaterial::ExecuteAction(const char* action, float x, float y, float z, float parameter,
                                   CEntity* entity) const
{
    if (action == nullptr)
        return;
    // The loop goes on after a match: AddAction, InsertAction, CopyAction and RenameAction do not
    // check for a name already in use, and each action of that name runs. FindAction stops at the
    // first.
    for (const auto& item : m_actions) {
        if (item->GetName() == action)
            item->ExecuteAll(x, y, z, parameter, entity);
    }
}

CMaterialAction* CFieldMaterial::GetAction(int index) const
{
    if (index < 0 || index >= GetActionCount())
        return nullptr;
    return m_actions[static_cast<size_t>(index)].get();
}

CMaterialAction* CFieldMaterial::FindAction(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const auto& action : m_actions) {
        if (action->GetName() == name)
            return action.get();
    }
    return nullptr;
}

CMaterialAction* CFieldMaterial::AddAction(const char* name)
{
    m_actions.push_back(std::make_unique<CMaterialAction>(name));
    return m_actions.back().get();
}

void CFieldMaterial::CopyFrom(const CFieldMaterial& other)
{
    // Copying onto itself would clear the very actions it is about to read.
    if (&other == this)
        return;
    m_strName = other.m_strName;
    m_fSlipFallDegree = other.m_fSlipFallDegree;
    m_fGripFactor = other.m_fGripFactor;
    m_actions.clear();
    for (const auto& action : other.m_actions) {
        auto copy = std::make_unique<CMaterialAction>();
        copy->CopyFrom(*action);
        m_actions.push_back(std::move(copy));
    }
}

void CFieldMaterial::InsertAction(int index, const char* name)
{
    // Past the end would leave empty slots behind: refused.
    if (index < 0 || index > GetActionCount())
        return;
    // An index equal to the count gives end(), which appends.
    m_actions.insert(m_actions.begin() + index, std::make_unique<CMaterialAction>(name));
}

void CFieldMaterial::CopyAction(int index, const char* name)
{
    if (index < 0 || index >= GetActionCount())
        return;
    // The copy is complete and renamed before the list changes. With actions A and B, copying
    // index 0 as C gives A, C, B.
    auto copy = std::make_unique<CMaterialAction>();
    copy->CopyFrom(*m_actions[static_cast<size_t>(index)]);
    copy->SetName(name);
    m_actions.insert(m_actions.begin() + index + 1, std::move(copy));
}

void CFieldMaterial::RenameAction(int index, const char* name)
{
    if (CMaterialAction* action = GetAction(index))
        action->SetName(name);
}

void CFieldMaterial::MoveActionUp(int index)
{
    if (index < 1 || index >= GetActionCount())
        return;
    // Only the owning pointers change places, so the action objects stay where they are in memory.
    std::swap(m_actions[static_cast<size_t>(index - 1)], m_actions[static_cast<size_t>(index)]);
}

void CFieldMaterial::MoveActionDown(int index)
{
    // The last action has none behind it: of three actions, index 2 is refused. With an empty list
    // the bound is -1, which refuses every index.
    if (index < 0 || index >= GetActionCount() - 1)
        return;
    std::swap(m_actions[static_cast<size_t>(index)], m_actions[static_cast<size_t>(index + 1)]);
}

void CFieldMaterial::RemoveAction(int index)
{
    if (index < 0 || index >= GetActionCount())
        return;
    // Later actions move down by one, so indices a caller holds for them are stale afterwards.
    m_actions.erase(m_actions.begin() + index);
}
