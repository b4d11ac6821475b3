/*
 * Maps handles to live fonts, brushes and device contexts, so a lookup compares addresses and
 * never follows the handle it is given. Fonts and brushes are owned here, while contexts are plain
 * pointers that register and remove themselves. A font's life depends on its selection count:
 * Delete only marks a selected font, and the Deselect that brings the count to 0 takes it out.
 */
#include "platform/gdi/CGdiHandles.h"

#include "platform/gdi/CGdiDC.h"

namespace {
constexpr size_t kRetiredFonts = 16;
}

CGdiHandles& CGdiHandles::Instance()
{
    // Never destroyed, like the font engine whose lock guards it.
    static CGdiHandles* handles = new CGdiHandles;
    return *handles;
}

HFONT CGdiHandles::AddFont(std::shared_ptr<CGdiFont> font)
{
    // Read before the move below empties the pointer.
    HFONT handle = font->Handle();
    m_fonts[handle] = std::move(font);
    return handle;
}

std::shared_ptr<CGdiFont> CGdiHandles::Font(HGDIOBJ handle) const
{
    auto it = m_fonts.find(handle);
    return it == m_fonts.end() ? nullptr : it->second;
}

HBRUSH CGdiHandles::AddBrush(std::shared_ptr<CGdiBrush> brush)
{
    HBRUSH handle = brush->Handle();
    m_brushes[handle] = std::move(brush);
    return handle;
}

std::shared_ptr<CGdiBrush> CGdiHandles::Brush(HGDIOBJ handle) const
{
    auto it = m_brushes.find(handle);
    return it == m_brushes.end() ? nullptr : it->second;
}

bool CGdiHandles::Delete(HGDIOBJ handle)
{
    if (m_brushes.erase(handle) > 0) {
        return true;
    }
    auto it = m_fonts.find(handle);
    // A second delete of a font that is still selected is refused, as is deleting the stock font.
    if (it == m_fonts.end() || it->second->stock || it->second->deleted) {
        return false;
    }
    it->second->deleted = true;
    if (it->second->selections == 0) {
        m_fonts.erase(it);
    }
    return true;
}

void CGdiHandles::Deselect(const std::shared_ptr<CGdiFont>& font)
{
    if (!font) {
        return;
    }
    // The handle stops being valid here, but the font waits in m_retired; the 17th to arrive
    // pushes out the oldest.
    if (--font->selections == 0 && font->deleted) {
        m_fonts.erase(font->Handle());
        m_retired.push_back(font);
        if (m_retired.size() > kRetiredFonts) {
            m_retired.pop_front();
        }
    }
}

std::shared_ptr<CGdiFont> CGdiHandles::FontOrRetired(HGDIOBJ handle) const
{
    if (std::shared_ptr<CGdiFont> font = Font(handle)) {
        return font;
    }
    for (const std::shared_ptr<CGdiFont>& font : m_retired) {
        if (font->Handle() == handle) {
            return font;
        }
    }
    return nullptr;
}

std::shared_ptr<CGdiFont> CGdiHandles::StockFont()
{
    if (!m_stockFont) {
        LOGFONTA logFont{};
        logFont.lfHeight = 16;
        logFont.lfWeight = FW_NORMAL;
        logFont.lfCharSet = SHIFTJIS_CHARSET;
        CFontEngine::Faces faces;
        if (!CFontEngine::Instance().OpenFaces(logFont, faces)) {
            // The failure is not remembered, so the next call tries again.
            return nullptr;
        }
        m_stockFont = std::make_shared<CGdiFont>(logFont, faces);
        m_stockFont->stock = true;
        AddFont(m_stockFont);
    }
    return m_stockFont;
}

void CGdiHandles::AddDC(CGdiDC* dc)
{
    m_dcs[dc->Handle()] = dc;
}

void CGdiHandles::RemoveDC(CGdiDC* dc)
{
    m_dcs.erase(dc->Handle());
}

CGdiDC* CGdiHandles::DC(HDC handle) const
{
    auto it = m_dcs.find(handle);
    return it == m_dcs.end() ? nullptr : it->second;
}

std::vector<CGdiDC*> CGdiHandles::DCs() const
{
    // A copy, so the caller's loop does not depend on the map staying unchanged.
    std::vector<CGdiDC*> dcs;
    for (const auto& entry : m_dcs) {
        dcs.push_back(entry.second);
    }
    return dcs;
}
