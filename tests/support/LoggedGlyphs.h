#pragma once
// What a screen draws on a recording device, as lines of a trace: the glyph surface below
// logs text runs with fixed metrics, and the helpers put a recording device, its 640x480
// back buffer and the glyph surface in place of the real ones and take them out again.

#include "core/CLogFont.h"
#include "engine/CGeneral.h"
#include "platform/d3d/CRecordingDevice.h"
#include "render/CTextFont.h"
#include "render/CTextureManager.h"
#include "render/ITextGlyphBackend.h"

#include <cstdio>
#include <string>
#include <vector>

using TraceLog = std::vector<std::string>;

// A glyph surface with fixed metrics (a one-byte character is half the font height wide, a
// two-byte one the full height) that logs a line per run:
// "text <x>,<y> h<height>[ B][ I] <RRGGBB> '<text>'", B for bold and I for italic. A run that
// goes on where the last one ended, on the same row and in the same font and colour, is joined
// to it. Text put in a rectangle logs "rect <left>,<top> '<text>'".
class LoggedGlyphs : public ITextGlyphBackend {
public:
    explicit LoggedGlyphs(TraceLog* log) : m_log(log) {}

    BOOL Begin() override { return TRUE; }
    void End() override { m_lastEnd = -1; }
    void SelectFont(CLogFont& font) override
    {
        m_font = *font.BuildLogFont(nullptr);
        m_lastEnd = -1;
    }
    void SetTextColor(COLORREF color) override
    {
        m_colour = color;
        m_lastEnd = -1;
    }
    SIZE Measure(const char* bytes, int length) override
    {
        const int em = Em();
        int width = 0;
        for (int i = 0; i < length; ++i) {
            const unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (((b >= 0x81 && b <= 0x9F) || b >= 0xE0) && i + 1 < length) {
                width += em;
                ++i;
            } else {
                width += em / 2;
            }
        }
        return SIZE{width, em};
    }
    void Draw(int x, int y, const char* bytes, int length) override
    {
        const std::string text(bytes, static_cast<size_t>(length));
        if (x == m_lastEnd && y == m_lastY && !m_log->empty() && m_log->back().rfind("text ", 0) == 0) {
            std::string& line = m_log->back();
            line.insert(line.size() - 1, text);
        } else {
            char colour[8];
            std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(m_colour & 0xFFFFFF));
            m_log->push_back("text " + std::to_string(x) + "," + std::to_string(y) + " h" + std::to_string(Em()) +
                             (m_font.lfWeight == FW_BOLD ? " B" : "") + (m_font.lfItalic ? " I" : "") + " " +
                             colour + " '" + text + "'");
        }
        m_lastEnd = x + Measure(bytes, length).cx;
        m_lastY = y;
    }
    void DrawInRect(const RECT& rect, const char* text, int length) override
    {
        m_log->push_back("rect " + std::to_string(rect.left) + "," + std::to_string(rect.top) + " '" +
                         std::string(text, static_cast<size_t>(length)) + "'");
    }

    // The selected font's height in pixels.
    int Em() const { return m_font.lfHeight < 0 ? -m_font.lfHeight : m_font.lfHeight; }

private:
    TraceLog* m_log;
    LOGFONTA m_font{};
    COLORREF m_colour = 0;
    int m_lastEnd = -1;
    int m_lastY = -1;
};

// The device, a 640x480 back buffer and the glyph surface in place, for a screen of the given
// scenario and stage folders, with no texture loaded yet.
inline void UseRecordingDevice(CRecordingDevice* device, D3DSURFACE_DESC& backBuffer, ITextGlyphBackend* glyphs,
                               const char* scenarioFolder, const char* mapFolder)
{
    CGeneral* general = CGeneral::GetInstance();
    general->SetScenarioFolder(scenarioFolder);
    general->SetMapFolder(mapFolder);
    general->SetModFolder("");
    backBuffer.Width = 640;
    backBuffer.Height = 480;
    general->SetDevice(device);
    general->SetBackBufferDesc(&backBuffer);
    CTextFont::GetInstance()->SetGlyphBackend(glyphs);
    CTextureManager::GetInstance()->RemoveAll();
}

// Takes out what UseRecordingDevice put in place and lets the device go.
inline void DropRecordingDevice(CRecordingDevice* device)
{
    CTextFont::GetInstance()->SetGlyphBackend(nullptr);
    CTextureManager::GetInstance()->RemoveAll();
    CGeneral::GetInstance()->SetDevice(nullptr);
    CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
    device->Release();
}
