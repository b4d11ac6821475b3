#pragma once
// A living type: the name livings give as their type, the root model, the default
// texture and the actions. A new type holds the five built-in actions ("ActionNone",
// "ActionDemo", "ActionIdle", "ActionDamage", "ActionDead"); reading, copying and
// loading replace them, so a type from living.txt has exactly the actions listed there.
// The master copies in CLivingManager never run; each living's action runner takes its
// own copy and makes itself the owner.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CArchive;
class CEntityLiving;
class CLivingAction;
class CDataFileReport;
class CStdioFile;

class CLivingDefine {
public:
    CLivingDefine();
    virtual ~CLivingDefine();
    CLivingDefine(const CLivingDefine&) = delete;
    CLivingDefine& operator=(const CLivingDefine&) = delete;

    // The first action named exactly `name`, or null.
    CLivingAction* FindAction(const char* name) const;
    // The index of that action, or -1.
    int FindActionIndex(const char* name) const;
    // Changes whenever the action list is replaced, emptied, added to, removed from or
    // reordered: an index found before stays good while this has not changed (renaming a
    // held action is not seen).
    uint32_t GetActionListRevision() const { return m_nActionListRevision; }
    // Replaces the texts and actions with copies of `other`'s; the owner is not copied.
    void CopyFrom(const CLivingDefine& other);
    CLivingDefine* Clone() const;  // owned by the caller
    // Sets the owner here and down through every action and control.
    void SetOwner(CEntityLiving* owner);
    CEntityLiving* GetOwner() const { return m_pOwner; }
    // ResetControls of every action, in order.
    void ResetAllControls();
    void RemoveAllActions();

    // Reads one block: the three header lines, then the actions up to "----- end of
    // entity." or the end of the file. FALSE when the file ended before the name line.
    // With `report`, the lines are read through it and each one passed over is noted in it
    // with its number and why (AddUnusable; the lines read are not counted).
    BOOL Read(CStdioFile& file, CDataFileReport* report = nullptr);
    // Writes one block, ending with "----- end of entity.".
    void Write(CStdioFile& file) const;
    // Whether its own three lines read back as written: none holds a line break (its actions
    // answer for themselves).
    BOOL IsWritable() const;
    // Record: Name, RootModel, DefaultTexture; u32 action count and each action's record.
    // Loaded actions get this type's owner. A failed load answers FALSE.
    BOOL Serialize(CArchive& ar);

    CString GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    CString GetRootModel() const { return m_strRootModel; }
    void SetRootModel(const char* model) { m_strRootModel = model; }
    CString GetDefaultTexture() const { return m_strDefaultTexture; }
    void SetDefaultTexture(const char* texture) { m_strDefaultTexture = texture; }

    int GetActionCount() const { return static_cast<int>(m_actions.size()); }
    // Null outside 0..count-1.
    CLivingAction* GetAction(int index) const;
    // Takes ownership; null is ignored.
    void AddAction(CLivingAction* action);
    // Takes ownership and inserts at `index`, clamped into 0..count. Null is ignored.
    void InsertAction(int index, CLivingAction* action);
    // Deletes the action at `index`; nothing outside the list.
    void RemoveAction(int index);
    // Exchanges two actions; FALSE and no change when either is outside the list.
    BOOL SwapActions(int first, int second);

private:
    CString m_strName;
    CString m_strRootModel;
    CString m_strDefaultTexture;
    std::vector<std::unique_ptr<CLivingAction>> m_actions;
    CEntityLiving* m_pOwner = nullptr;  // not owned
    uint32_t m_nActionListRevision = 0;
};
