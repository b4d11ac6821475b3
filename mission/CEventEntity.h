#pragma once
// The entity event: acts on the active entity whose name is the event's category text
// ("<----->" from the mission files, the factory's only entity tag): demo animations and
// the wait for them, HP and maximum HP, the face image, and any other text-record group
// handed to the entity itself. Its record adds the entity name to the base record.

#include "engine/CEvent.h"

#include <span>

class CEventEntity : public CEvent {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    // The base copy, then the entity name.
    void CopyFrom(const CEvent& other) override;
    CEvent* Clone() const override;
    // The base record, then the entity name (string).
    BOOL Serialize(CArchive& ar) override;
    // The entity name: the tag written back and rebuilt by the factory.
    CString GetCategory() const override;
    // Done at once when no active entity bears the name; FALSE only from "[ActionWait]"
    // while the entity's runner plays a demo script.
    BOOL Execute(float dt) override;
    virtual void SetEntityName(const char* name);
    const CString& GetEntityName() const { return m_strEntityName; }

protected:
    CString m_strEntityName;
};
