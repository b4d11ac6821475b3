#pragma once
// One animation set of a model file: a track per animated bone.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <vector>

class CMotionParts;

class CMotion {
public:
    static constexpr WORD kNoParts = 0xFFFF;

    explicit CMotion(const char* name = "") : m_strName(name) {}
    virtual ~CMotion();
    CMotion(const CMotion&) = delete;
    CMotion& operator=(const CMotion&) = delete;

    const CString& GetName() const { return m_strName; }
    void SetName(const char* name) { m_strName = name; }

    // Appends an empty track; answers its index.
    WORD AddParts();
    // The track of an index, or null past the end.
    CMotionParts* GetParts(WORD index) const;
    int GetPartsCount() const { return static_cast<int>(m_parts.size()); }
    // The first track of that bone, exactly; kNoParts when none.
    WORD FindParts(const char* bone) const;
    // The first track's length in seconds (the others are not looked at); 0 without tracks.
    float GetLength() const;
    void RemoveAll();

private:
    CString m_strName;
    std::vector<CMotionParts*> m_parts;
};
