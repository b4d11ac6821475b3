#pragma once
// A name with an integer id; the id caches where the name was found (-1: not yet).

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class CArchive;

class CIdentify {
public:
    CIdentify() = default;
    CIdentify(const CIdentify& other) = default;
    CIdentify& operator=(const CIdentify& other) = default;
    virtual ~CIdentify() = default;

    // The name in the archive's string form, then the id as 32 bits.
    virtual void Serialize(CArchive& ar);

    const CString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name = name; }
    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }

    CString m_name;
    int32_t m_id = -1;
};
