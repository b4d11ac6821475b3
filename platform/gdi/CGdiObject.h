#pragma once
// MFC's wrapper of a GDI object handle; deleting the wrapper deletes the object it owns.

#include "platform/gdi/GdiTypes.h"

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    // Deletes the owned object; FALSE when none is attached.
    BOOL DeleteObject();

    HGDIOBJ m_hObject = nullptr;

protected:
    // A wrapper made for a handle it does not own (FromHandle) leaves the object alone.
    bool m_ownsObject = true;
};
