#pragma once
// The "<Object>" event: acts on the placed objects of the stage by instance name. It
// starts and waits for their functions, switches them, stores a position, creates and
// throws objects, hides what lies in an object's area and replaces the stage's map.
// Missions run it as one of their events; action scripts and object functions run an
// "<Object>" line once through a temporary instance (ExecuteEventLine).
//
// An empty object name selects every object still bearing a default name ("" or "__..."),
// as CCompositeField::CollectObjectsByName does.

#include "engine/CEvent.h"

#include <span>

class CEventObject : public CEvent {
public:
    // The keywords it knows, in the order it tries them.
    static std::span<const char* const> Keywords();

    CEvent* Clone() const override;
    CString GetCategory() const override;  // "<Object>"
    // One keyword of the text; FALSE only from "[ActionWait]" while an object it names
    // still runs a function.
    BOOL Execute(float dt) override;

private:
    // "[LoadMap]": the map file found in the data roots replaces the placed objects, and
    // every active entity is filed in the new tree. A name that finds no file changes
    // nothing and adds the message line "Map not found : %s". During a walk of the object
    // tree the load itself waits for the end of that walk (CCompositeField).
    static void LoadMap(const char* name);
};
