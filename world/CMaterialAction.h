#pragma once
// What fires when a living performs one action on a field material: its effects, in the
// order they were added.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <memory>
#include <vector>

class CEntity;
class CMaterialEffect;

class CMaterialAction {
public:
    CMaterialAction();
    explicit CMaterialAction(const char* name);
    virtual ~CMaterialAction();   // deletes every effect
    CMaterialAction(const CMaterialAction&) = delete;
    CMaterialAction& operator=(const CMaterialAction&) = delete;

    CString GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }

    // Makes the effect that field 2 names (keywords compared exactly, e.g. "[Splash]"), lets
    // it read its values from the fields (0 and 1 are the material and action names) and
    // appends it. Fewer than three fields or an unknown keyword add nothing.
    void CreateEffect(const CStringArray& fields);
    // Whether field 2 of a line names an effect CreateEffect makes, or is empty (an action
    // line without effects).
    static BOOL IsEffectKeyword(const CString& keyword);
    // Fires every effect, in order, with the same arguments.
    void ExecuteAll(float x, float y, float z, float parameter, CEntity* entity) const;
    // Copies the name and replaces the effects by copies of `other`'s, made through their
    // text form (so floats come back rounded to four decimals).
    void CopyFrom(const CMaterialAction& other);
    // Deletes every effect.
    void DeleteAllEffects();
    // Whether the file lines of the action read back as they are: its name and the file of
    // every effect are texts that can stand between quotes.
    BOOL IsWritable() const;

    int GetEffectCount() const { return static_cast<int>(m_effects.size()); }
    // The effect at `index`, or none out of range.
    CMaterialEffect* GetEffect(int index) const;

private:
    CString m_strName;
    std::vector<std::unique_ptr<CMaterialEffect>> m_effects;
};
