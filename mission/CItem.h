#pragma once
// One item definition: a line of item_define.txt. How many the player owns is not kept
// here but in the mission state store under the item's name.

#include "platform/mfc/CString.h"

class CItem {
public:
    CItem() = default;
    virtual ~CItem() = default;

    // Fills the item from one line split at ";" and "," (quotes group): with 8 fields or
    // more, group, name, piece, scale, texture, use action, label, description and an
    // optional extra; with fewer, only extra, from the first field. Answers the field count.
    int Parse(const char* line);

    const CString& GetGroup() const { return m_strGroup; }
    const CString& GetName() const { return m_strName; }
    const CString& GetPiece() const { return m_strPiece; }
    float GetScale() const { return m_fScale; }
    const CString& GetTexture() const { return m_strTexture; }
    const CString& GetAction() const { return m_strAction; }
    // The ring-menu text; shown as "%s x %d" with the count when more than one is owned.
    const CString& GetLabel() const { return m_strLabel; }
    const CString& GetDescription() const { return m_strDescription; }
    const CString& GetExtra() const { return m_strExtra; }

private:
    CString m_strGroup;
    CString m_strName;
    CString m_strPiece;
    float m_fScale = 1.0f;
    CString m_strTexture;
    CString m_strAction;
    CString m_strLabel;
    CString m_strDescription;
    CString m_strExtra;
};
