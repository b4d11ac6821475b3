#pragma once
// Reference counting shared by our implementations of the COM-style interfaces.

#include <atomic>

#include "platform/win32/WinTypes.h"

template <class Interface>
class TComObject : public Interface {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    TComObject() = default;
    ~TComObject() override = default;

private:
    std::atomic<ULONG> m_refs{1};
};
