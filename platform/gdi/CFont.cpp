/*
 * Ties the font wrapper to the handle table: creation attaches a new GDI handle, and lookups fetch
 * the CGdiFont behind a handle under CFontEngine's mutex.
 */
#include "platform/gdi/CFont.h"

#include <mutex>

#include "platform/gdi/CGdiHandles.h"
#include "platform/gdi/WinGdi.h"

BOOL CFont::CreateFontIndirect(const LOGFONTA* logFont)
{
    return Attach(CreateFontIndirectA(logFont));
}

CFont* CFont::FromHandle(HFONT font)
{
    std::lock_guard<std::recursive_mutex> lock(CFontEngine::Instance().Mutex());
    std::shared_ptr<CGdiFont> object = CGdiHandles::Instance().Font(font);
    return object ? object->Wrapper() : nullptr;
}

std::unique_ptr<CFont> CFont::MakeTemporary(HFONT font)
{
    auto wrapper = std::make_unique<CFont>();
    wrapper->m_hObject = font;
    // The handle is only borrowed here, so the wrapper's end must not delete the font.
    wrapper->m_ownsObject = false;
    return wrapper;
}

int CFont::GetLogFont(LOGFONTA* logFont) const
{
    if (!logFont) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(CFontEngine::Instance().Mutex());
    std::shared_ptr<CGdiFont> object = CGdiHandles::Instance().Font(m_hObject);
    if (!object) {
        return 0;
    }
    *logFont = object->LogFont();
    // Success is the structure's size in bytes; a null buffer or unknown handle gives 0.
    return static_cast<int>(sizeof(LOGFONTA));
}
