#include "platform/dialog/CImGuiDialogFonts.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/dialog/CDialogLayout.h"

namespace {

// A font file with Japanese glyphs, found through fontconfig; "" when there is none.
std::string FindJapaneseFont()
{
    std::string path;
    if (!FcInit())
        return path;
    for (const char* name : {"IPAGothic:lang=ja", "IPAPGothic:lang=ja", "Noto Sans CJK JP:lang=ja", "sans-serif:lang=ja"}) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
        if (!pattern)
            continue;
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* file = nullptr;
        FcCharSet* charset = nullptr;
        // Only a face that really has kana will do (the match may be any fallback).
        if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch && FcCharSetHasChar(charset, 0x3042) &&
            access(reinterpret_cast<const char*>(file), R_OK) == 0) {
            path = reinterpret_cast<const char*>(file);
        }
        if (match)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        if (!path.empty())
            break;
    }
    return path;
}

}  // namespace

bool CImGuiDialogFonts::Load()
{
    m_fonts.clear();
    m_data.clear();
    m_file = FindJapaneseFont();
    if (!m_file.empty()) {
        std::ifstream in(m_file, std::ios::binary);
        m_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (m_data.empty())
        std::fprintf(stderr, "dialogs: no Japanese font found, Japanese text will not show\n");
    return Add(CDialogLayout::kFontPixels) != nullptr;
}

ImFont* CImGuiDialogFonts::Add(int pixels)
{
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    ImFontConfig config;
    config.SizePixels = static_cast<float>(pixels);
    // The smaller sizes are drawn at whole pixels only: no horizontal oversampling, which
    // keeps the atlas (thousands of Japanese glyphs a size) small.
    if (pixels != CDialogLayout::kFontPixels)
        config.OversampleH = 1;
    ImFont* font = nullptr;
    if (!m_data.empty()) {
        // The atlas reads the face again whenever it is rebuilt: the bytes stay ours.
        config.FontDataOwnedByAtlas = false;
        std::snprintf(config.Name, sizeof(config.Name), "dialog %dpx", pixels);
        font = atlas.AddFontFromMemoryTTF(m_data.data(), static_cast<int>(m_data.size()), config.SizePixels, &config,
                                          atlas.GetGlyphRangesJapanese());
    }
    if (!font)
        font = atlas.AddFontDefault(&config);
    if (font)
        m_fonts[pixels] = font;
    return font;
}

bool CImGuiDialogFonts::Require(int pixels)
{
    if (m_fonts.empty() || m_fonts.count(pixels))
        return false;
    return Add(pixels) != nullptr;
}

ImFont* CImGuiDialogFonts::Get(int pixels) const
{
    if (m_fonts.empty())
        return nullptr;
    auto above = m_fonts.lower_bound(pixels);
    if (above == m_fonts.end())
        return std::prev(above)->second;
    if (above->first == pixels || above == m_fonts.begin())
        return above->second;
    auto below = std::prev(above);
    return pixels - below->first <= above->first - pixels ? below->second : above->second;
}
