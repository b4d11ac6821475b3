#pragma once
// The framed-message overlay: message box, texts, pictures and the radio-button choice
// drawn over the world, plus the text macros that scripts define and call.
// The text macros are complete; the rest of the overlay does nothing yet (no frame, no
// text, no choice) until the overlay itself is built.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

#include <vector>

class CArchive;
class CFramedMessageMacro;

class CFramedMessage {
public:
    static CFramedMessage* GetInstance();

    virtual ~CFramedMessage();
    CFramedMessage(const CFramedMessage&) = delete;
    CFramedMessage& operator=(const CFramedMessage&) = delete;

    // The saved-game record; not written yet, answers FALSE and touches nothing.
    virtual BOOL Serialize(CArchive& ar);

    // Clears the overlay; so far that means deleting every text macro.
    void Reset();
    // Per-frame update and drawing; nothing yet.
    void FrameMove(float /*dt*/) {}
    void Render() {}
    // The message-record view's update and drawing; nothing yet.
    void FrameMoveMessageRecord(float /*dt*/) {}
    void RenderMessageRecord() {}

    // Frame, text and picture visibility; ignored yet.
    void SetFrameVisible(BOOL /*frame*/, BOOL /*text*/, BOOL /*pictures*/) {}
    // The message text; not kept yet, so the raw text reads empty.
    void SetText(const char* /*text*/) {}
    CString GetText() const { return CString(); }
    void ClearTexts() {}
    // No radio-button menu exists yet.
    BOOL HasRadioButtons() const { return FALSE; }

    // Text macros. Names are compared exactly; the first macro of a name wins.
    // Appends `line` to the macro `name`, creating the macro when none has that name.
    void AddMacroLine(const char* name, const char* line);
    // The lines of the macro, or null when no macro has the name.
    const CStringArray* FindMacro(const char* name) const;
    void RemoveMacro(const char* name);
    void RemoveAllMacros();
    int GetMacroCount() const { return static_cast<int>(m_macros.size()); }

private:
    CFramedMessage() = default;

    int FindMacroIndex(const char* name) const;

    std::vector<CFramedMessageMacro*> m_macros;  // owned, in creation order
};
