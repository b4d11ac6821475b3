#pragma once
// The "<Macro>" event: defines and removes text macros (kept by the framed-message
// overlay) and runs a macro as a private sub-mission until all its events are done.
// Keywords: "[SetMacro]", "[RemoveMacro]", "[ResetMacro]", "[Macro]" and any keyword
// beginning "@" (the macro name follows the "@").

#include "engine/CEvent.h"

#include <cstdint>

class CMission;

class CEventMacro : public CEvent {
public:
    CEventMacro();
    ~CEventMacro() override;

    // The base copy, the argument list, a deep copy of the sub-mission, the value.
    void CopyFrom(const CEvent& other) override;
    CEvent* Clone() const override;
    // The event record, the argument list (string array), the sub-mission's record and
    // the value (32-bit). A failed load answers FALSE.
    BOOL Serialize(CArchive& ar) override;
    CString GetCategory() const override;
    // Done at once for the defining keywords and for unknown ones; while a macro runs,
    // done when all its events are done, else wait.
    BOOL Execute(float dt) override;
    // Empties the sub-mission, so that the next run loads the macro as it is then.
    void Reset() override;

    // Fills the sub-mission with the macro's lines (none for an unknown macro).
    void LoadMacro(const char* name);

    const CMission* GetSubMission() const { return m_pSubMission; }

    // Adds one line of a macro body or an event-script file to `mission` as an event:
    // a line beginning ":" (blanks before it allowed) keeps its whole text under its
    // first field as tag; one field is both tag and text; otherwise the first field is
    // the tag and the text follows its comma. FALSE when the mission takes no more events.
    static BOOL AddScriptLine(CMission& mission, const CString& line);

private:
    BOOL RunMacro(const CString& name, float dt);

    CStringArray m_arguments;     // never filled; kept by copy and archive
    int32_t m_nValue = 0;         // always 0; kept by copy and archive
    CMission* m_pSubMission;      // owned
    BOOL m_bNestingReported = FALSE;
};
