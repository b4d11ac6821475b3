#pragma once
// One script condition: the command text of a line (keyword and arguments, without the
// category tag), a skip flag set by the mission editor and the one-shot flag that the
// "[OneShot]" keyword raises. A condition evaluates to TRUE or FALSE; the plain class
// never holds. Missions and the control scripts of livings derive their conditions
// from it: override Clone, GetCategory and Evaluate (and Serialize only to add fields
// after the base record).
//
// A new condition class is made by its category tag through CreateCondition
// (ScriptCommandFactory.h); its row lives in the table of ScriptCommandFactory.cpp.

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/win32/WinTypes.h"

class CArchive;
class CStdioFile;

class CCondition {
public:
    CCondition() = default;
    virtual ~CCondition() = default;
    CCondition(const CCondition&) = delete;
    CCondition& operator=(const CCondition&) = delete;

    // Copies text, skip flag and one-shot flag.
    virtual void CopyFrom(const CCondition& other);
    // A new object of the same class holding a copy (owned by the caller).
    // Subclasses: `auto* copy = new CMine; copy->CopyFrom(*this); return copy;`
    virtual CCondition* Clone() const;
    // Record: text (string), skip flag (32-bit), one-shot flag (32-bit). A failed load
    // answers FALSE.
    virtual BOOL Serialize(CArchive& ar);
    // The category tag written back to mission files and archives; "" for the plain class.
    virtual CString GetCategory() const;
    // `dt` is the frame's time step in seconds. The plain class never holds.
    virtual BOOL Evaluate(float dt);
    virtual BOOL IsOneShot() const { return m_bOneShot; }

    CString GetText() const { return m_strText; }
    void SetText(const char* text) { m_strText = text; }
    BOOL IsSkipped() const { return m_bSkip; }
    void SetSkip(BOOL skip) { m_bSkip = skip ? TRUE : FALSE; }
    void SetOneShot(BOOL oneShot) { m_bOneShot = oneShot ? TRUE : FALSE; }

    // One mission-file line: "<tag>, text".
    void Write(CStdioFile& file) const;

protected:
    // The text split at ";" and "," with double quotes grouping; answers the field count.
    // The first field is the keyword. Split afresh on every run: editors replace texts.
    int SplitText(CStringArray& fields) const;

    CString m_strText;
    BOOL m_bSkip = FALSE;
    BOOL m_bOneShot = FALSE;
};
