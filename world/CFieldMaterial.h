#pragma once
// One field material: a named surface kind with the slope at which a living slips and falls
// (degrees), the grip a living has on it, and the effects that fire for each action a living
// performs on it.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <memory>
#include <vector>

class CEntity;
class CMaterialAction;

class CFieldMaterial {
public:
    CFieldMaterial();
    explicit CFieldMaterial(const char* name);
    virtual ~CFieldMaterial();
    CFieldMaterial(const CFieldMaterial&) = delete;
    CFieldMaterial& operator=(const CFieldMaterial&) = delete;

    CString GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    float GetSlipFallDegree() const { return m_fSlipFallDegree; }
    void SetSlipFallDegree(float degrees) { m_fSlipFallDegree = degrees; }
    float GetGripFactor() const { return m_fGripFactor; }
    void SetGripFactor(float factor) { m_fGripFactor = factor; }

    // Reads the fields of one file line (the material name first): "[SlipFallDegree]" or
    // "[GripFactor]" with a number, else an action name whose first action receives the
    // effect of the line (a new action is appended when there is none). Fewer than three
    // fields change nothing.
    void ParseLine(const CStringArray& fields);
    // The file lines of this material: slope, grip, then one per effect of every action,
    // and for an action without effects one line whose effect keyword is empty ("").
    CString ToString() const;
    // Whether those lines read back as they are: the name and every action can stand between
    // quotes (CMaterialAction::IsWritable), no action is named as a keyword (IsKeyword) and
    // no two actions share a name.
    BOOL IsWritable() const;
    // Whether `name` is a keyword of the material's lines ("[SlipFallDegree]",
    // "[GripFactor]"): an action of that name would read back as the number.
    static BOOL IsKeyword(const CString& name);

    // Runs every action of that name, in order.
    void ExecuteAction(const char* action, float x, float y, float z, float parameter, CEntity* entity) const;

    int GetActionCount() const { return static_cast<int>(m_actions.size()); }
    // The action at `index`, or none out of range.
    CMaterialAction* GetAction(int index) const;
    // The first action whose name equals `name` exactly, or none.
    CMaterialAction* FindAction(const char* name) const;
    // Appends a new empty action of that name and answers it.
    CMaterialAction* AddAction(const char* name);

    // --- Editing. Indexes outside the list are ignored.
    // Copies name, slope and grip, and replaces the actions by copies of `other`'s.
    void CopyFrom(const CFieldMaterial& other);
    // A new empty action at `index` (0 to the count; the count appends).
    void InsertAction(int index, const char* name);
    // A copy of action `index` under the new name, inserted behind it.
    void CopyAction(int index, const char* name);
    void RenameAction(int index, const char* name);
    // Swaps action `index` with the one before it.
    void MoveActionUp(int index);
    // Swaps action `index` with the one after it.
    void MoveActionDown(int index);
    // Deletes the action and closes the gap.
    void RemoveAction(int index);

private:
    CString m_strName;
    float m_fSlipFallDegree = 90.0f;
    float m_fGripFactor = 10.0f;
    std::vector<std::unique_ptr<CMaterialAction>> m_actions;
};
