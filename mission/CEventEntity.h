#pragma once
// The entity event, whose category text is an entity's name ("<----->" from the mission
// files). Least behaviour until the entity events are built: it is done at once and
// keeps its category, so mission files round-trip unchanged.

#include "mission/CEvent.h"

class CEventEntity : public CEvent {
public:
    void CopyFrom(const CEvent& other) override
    {
        CEvent::CopyFrom(other);
        if (const auto* entity = dynamic_cast<const CEventEntity*>(&other))
            m_strCategory = entity->m_strCategory;
    }
    CEvent* Clone() const override
    {
        auto* copy = new CEventEntity;
        copy->CopyFrom(*this);
        return copy;
    }
    CString GetCategory() const override { return m_strCategory; }
    BOOL Execute(float /*dt*/) override { return TRUE; }
    virtual void SetEntityName(const char* name) { m_strCategory = name; }

protected:
    CString m_strCategory;
};
