/*
 * Keeps one GDI handle, which must be detached before another is attached.
 */
#include "platform/gdi/CGdiObject.h"

#include "platform/gdi/WinGdi.h"

CGdiObject::~CGdiObject()
{
    if (m_ownsObject) {
        DeleteObject();
    }
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    if (!object || m_hObject) {
        return FALSE;
    }
    m_hObject = object;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) {
        return FALSE;
    }
    // Detach clears the member first, so the destructor cannot delete the object again.
    return ::DeleteObject(Detach());
}
