#pragma once
// The "<Owner>" living event: acts on the owner living and on the control that runs it.
// Only "[ChangeAction]" and "[Continue]" are built yet; the other keywords go on at once. The text is
// written back unchanged. It already keeps its three per-run values, cleared when the event
// becomes current, copied by Clone and stored after the mission-event record, so saved
// games carry them.

#include "entity/CEventLiving.h"
#include "platform/mfc/CArchive.h"

#include <cstdint>

class CEventLivingOwner : public CEventLiving {
public:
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
    // "[ChangeAction]" switches the owner's action and stays; "[Continue]" starts the
    // running control over from its conditions next frame and stays. The other keywords
    // are not built yet and go on at once.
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
