#pragma once
// One developer switch: kept by value in the registry's array, in table order.

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class TCheat {
public:
    TCheat() = default;
    TCheat(int category, int id, const char* name, BOOL enabled, int value);
    TCheat(const TCheat&) = default;
    TCheat(TCheat&&) = default;
    TCheat& operator=(const TCheat&) = default;
    TCheat& operator=(TCheat&&) = default;
    virtual ~TCheat();

    int32_t m_nCategory = 0;  // index into the category names, 0 to 12
    int32_t m_nId = -1;       // the number code asks for the switch by
    CString m_strName;        // upper case, matched exactly by the commands
    BOOL m_bEnabled = FALSE;
    int32_t m_nValue = -1;    // -1: no value
};
