#pragma once
// One action of a living type: its name, posture category, motion, the action that
// follows when the motion ends, and its controls. The action runner of a living runs the
// controls of its current action once a frame (RunControls) and the exit controls of an
// action it has just left (RunExitControls).

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <memory>
#include <vector>

class CArchive;
class CEntityLiving;
class CLivingActionControl;
class CDataFileReport;
class CStdioFile;

class CLivingAction {
public:
    CLivingAction();
    virtual ~CLivingAction();
    CLivingAction(const CLivingAction&) = delete;
    CLivingAction& operator=(const CLivingAction&) = delete;

    // Record: Name, Category, Motion, NextAction; u32 control count and each control's
    // record. Loaded controls get this action's owner. A failed load answers FALSE.
    virtual BOOL Serialize(CArchive& ar);

    // Each control in order checks its conditions and runs its events; the rest are
    // left for the next frame as soon as the owner's current action changes. Nothing
    // without an owner.
    void RunControls(float dt);
    // Called on the action just left: the "[ExitAction]" controls run once more, until
    // the owner's current action changes again.
    void RunExitControls(float dt);
    // Re-arms every control: enabled, not triggered, cursor 0. Events are not reset.
    void ResetControls();

    // Replaces the texts and controls with copies of `other`'s, then takes its owner.
    void CopyFrom(const CLivingAction& other);
    CLivingAction* Clone() const;  // owned by the caller
    void RemoveAllControls();
    // Sets the owner here and on every control's conditions and events.
    void SetOwner(CEntityLiving* owner);
    CEntityLiving* GetOwner() const { return m_pOwner; }

    // Reads the block after its "ACTION:" line, up to "----- end of action." or the end
    // of the file; FALSE when the file ended before the name was read.
    // With `report`, the lines are read through it and each one passed over is noted in it
    // with its number and why (AddUnusable; the lines read are not counted).
    BOOL Read(CStdioFile& file, CDataFileReport* report = nullptr);
    // Writes the block from "ACTION:" to "----- end of action.".
    void Write(CStdioFile& file) const;
    // Whether its own four lines read back as written: none holds a line break (its controls
    // answer for themselves).
    BOOL IsWritable() const;

    const CString& GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }
    CString GetCategory() const { return m_strCategory; }
    void SetCategory(const char* category) { m_strCategory = category; }
    CString GetMotion() const { return m_strMotion; }
    void SetMotion(const char* motion) { m_strMotion = motion; }
    CString GetNextAction() const { return m_strNextAction; }
    void SetNextAction(const char* next) { m_strNextAction = next; }

    int GetControlCount() const { return static_cast<int>(m_controls.size()); }
    // Null outside 0..count-1.
    CLivingActionControl* GetControl(int index) const;
    // Takes ownership; null is ignored.
    void AddControl(CLivingActionControl* control);
    // Takes ownership and inserts at `index`, clamped into 0..count. Null is ignored.
    void InsertControl(int index, CLivingActionControl* control);
    // Deletes the control at `index`; nothing outside the list.
    void RemoveControl(int index);
    // Exchanges two controls; FALSE and no change when either is outside the list.
    BOOL SwapControls(int first, int second);

private:
    // The owner's current action name, read after every control.
    const CString& GetOwnerActionName() const;

    CString m_strName;
    CString m_strCategory;
    CString m_strMotion;
    CString m_strNextAction;
    std::vector<std::unique_ptr<CLivingActionControl>> m_controls;
    CEntityLiving* m_pOwner = nullptr;  // not owned
};
