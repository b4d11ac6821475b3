#pragma once
// The live GDI objects by handle, so a stale or foreign handle is refused instead of followed.
// Private to platform/gdi; used under CFontEngine's lock.

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/gdi/CGdiBrush.h"
#include "platform/gdi/CGdiFont.h"

class CGdiDC;

class CGdiHandles {
public:
    static CGdiHandles& Instance();

    HFONT AddFont(std::shared_ptr<CGdiFont> font);
    std::shared_ptr<CGdiFont> Font(HGDIOBJ handle) const;
    HBRUSH AddBrush(std::shared_ptr<CGdiBrush> brush);
    std::shared_ptr<CGdiBrush> Brush(HGDIOBJ handle) const;
    // Deletes a font or brush; a font still selected somewhere lives on until deselected.
    bool Delete(HGDIOBJ handle);
    // A device context stopped using the font.
    void Deselect(const std::shared_ptr<CGdiFont>& font);
    // A live font, or one deleted lately: SelectObject hands out the previous font's wrapper
    // even when that font was deleted while selected, and the wrapper must stay valid a while.
    std::shared_ptr<CGdiFont> FontOrRetired(HGDIOBJ handle) const;
    // The font a new device context starts with.
    std::shared_ptr<CGdiFont> StockFont();

    void AddDC(CGdiDC* dc);
    void RemoveDC(CGdiDC* dc);
    CGdiDC* DC(HDC handle) const;
    std::vector<CGdiDC*> DCs() const;

private:
    CGdiHandles() = default;

    std::map<const void*, std::shared_ptr<CGdiFont>> m_fonts;
    std::map<const void*, std::shared_ptr<CGdiBrush>> m_brushes;
    std::deque<std::shared_ptr<CGdiFont>> m_retired;
    std::shared_ptr<CGdiFont> m_stockFont;
    std::map<const void*, CGdiDC*> m_dcs;
};
