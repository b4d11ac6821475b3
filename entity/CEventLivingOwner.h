#pragma once
// The "<Owner>" living event: acts on the owner living and on the control that runs it,
// and the only living event that stays (answers 0) or keeps values from frame to frame.
// The line is split at "," and ";"; the keyword is matched exactly, and a line whose
// keyword is unknown or whose arguments are too few does nothing and goes on. The text is
// written back unchanged. Its three per-run values are cleared when the event becomes
// current, copied by Clone and stored after the mission-event record, so saved games
// carry them.
//
// Keywords (arguments), go on unless marked:
//   [SWPush]                              the "[SwitchedFunction]" of objects around it
//   [PlayerInput], enable                 the owner answers the input slots
//   [ChangeAction], action                switches the action; stays
//   [JudgeAction], action                 switches the action
//   [Fire], bullet, speed, lifetime, power, dispersion     no effect
//   [Continue]                            the control starts over next frame; stays
//   [MotionContinue]                      the control's events again at each motion loop; stays
//   [Wait], seconds                       stays until the time has passed, then goes on
//   [Dead]                                deactivates the owner
//   [Play3DSoundEx], sound, volume        3D sound at the owner (not with MUTELIVINGSOUND)
//   [PlaySound], sound                    2D sound (not with MUTELIVINGSOUND)
//   [SetCollision], ox, oy, oz, sx, sy, sz
//   [SetCollisionEx], width, height       a box standing on the position
//   [ModelScale], scale
//   [DemoExecute], script                 runs the demo script
//   [Shadow], on / [Immotal], on / [Ghost], on / [Invisible], on
//   [CockpitParts], parts, ox, oy, oz
//   [MaxHp], hp (mission number)          max HP and HP
//   [Hp], hp (mission number)             HP, at most max HP
//   [AddHp], ratio                        HP + ratio x max HP, at most max HP
//   [Damage], amount                      stays when the damage changed the action
//   [DistanceTransparent], on
//   [CameraReset]
//   [Rename], name

#include "entity/CEventLiving.h"
#include "platform/mfc/CArchive.h"

#include <cstdint>
#include <span>

class CEventLivingOwner : public CEventLiving {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    // The mission-event fields and the per-run values.
    void CopyFrom(const CEvent& other) override
    {
        CEventLiving::CopyFrom(other);
        if (const auto* owner = dynamic_cast<const CEventLivingOwner*>(&other)) {
            m_fMotionMark = owner->m_fMotionMark;
            m_fWaitLeft = owner->m_fWaitLeft;
            m_bWaiting = owner->m_bWaiting;
        }
    }
    CEventLiving* Clone() const override
    {
        auto* copy = new CEventLivingOwner;
        copy->CopyFrom(*this);
        return copy;
    }
    // The mission-event record, then motion mark (float), wait time left (float) and
    // waiting flag (u32).
    BOOL Serialize(CArchive& ar) override
    {
        if (!CEventLiving::Serialize(ar)) {
            return FALSE;
        }
        if (ar.IsStoring()) {
            ar << m_fMotionMark << m_fWaitLeft << static_cast<uint32_t>(m_bWaiting);
        } else {
            uint32_t waiting = 0;
            ar >> m_fMotionMark >> m_fWaitLeft >> waiting;
            m_bWaiting = waiting != 0 ? TRUE : FALSE;
        }
        return !ar.IsFailed();
    }
    CString GetCategory() const override { return CString("<Owner>"); }
    void Reset() override
    {
        m_fMotionMark = 0.0f;
        m_fWaitLeft = 0.0f;
        m_bWaiting = FALSE;
    }
    // The keywords above with the time step (seconds) and the running control (null when
    // a script runs the line): 1 go on, 0 stay.
    int ExecuteLiving(float dt, CLivingActionControl* control) override;

    float GetMotionMark() const { return m_fMotionMark; }
    void SetMotionMark(float mark) { m_fMotionMark = mark; }
    float GetWaitLeft() const { return m_fWaitLeft; }
    void SetWaitLeft(float seconds) { m_fWaitLeft = seconds; }
    BOOL IsWaiting() const { return m_bWaiting; }
    void SetWaiting(BOOL waiting) { m_bWaiting = waiting ? TRUE : FALSE; }

protected:
    float m_fMotionMark = 0.0f;  // the last animation clock seen by "[MotionContinue]"
    float m_fWaitLeft = 0.0f;    // seconds left of a running "[Wait]"
    BOOL m_bWaiting = FALSE;     // a "[Wait]" is counting down
};
