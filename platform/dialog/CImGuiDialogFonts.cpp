#include "platform/dialog/CImGuiDialogFonts.h"

#include <fontconfig/fontconfig.h>
#include <imgui.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/dialog/CDialogLayout.h"

namespace {

// The sizes of each atlas, each atlas made on a thread of its own: the full size alone (drawn
// with horizontal oversampling, it costs about as much as two of the smaller ones), then the
// smaller sizes two by two.
std::vector<std::vector<int>> AtlasSizes()
{
    std::vector<std::vector<int>> atlases = {{CDialogLayout::kFontPixels}};
    for (int pixels = CDialogLayout::kFontPixels - 1; pixels >= CDialogLayout::kSmallestFontPixels; pixels -= 2) {
        atlases.push_back({pixels});
        if (pixels - 1 >= CDialogLayout::kSmallestFontPixels)
            atlases.back().push_back(pixels - 1);
    }
    return atlases;
}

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

// Adds the font of this size to `atlas`; null when it could not be.
ImFont* AddFont(ImFontAtlas& atlas, int pixels, std::vector<unsigned char>& data, const ImWchar* japanese)
{
    ImFontConfig config;
    config.SizePixels = static_cast<float>(pixels);
    // The smaller sizes are drawn at whole pixels only: no horizontal oversampling, which
    // keeps the atlas (thousands of Japanese glyphs a size) small.
    if (pixels != CDialogLayout::kFontPixels)
        config.OversampleH = 1;
    ImFont* font = nullptr;
    if (!data.empty()) {
        // Every atlas reads the same bytes: they stay ours.
        config.FontDataOwnedByAtlas = false;
        std::snprintf(config.Name, sizeof(config.Name), "dialog %dpx", pixels);
        font = atlas.AddFontFromMemoryTTF(data.data(), static_cast<int>(data.size()), config.SizePixels, &config, japanese);
    }
    if (!font)
        font = atlas.AddFontDefault(&config);
    return font;
}

// Makes the atlas's glyphs and its picture (one byte of coverage a pixel), then drops what it
// was made from: ImGui keeps a copy of the face's bytes for every font added (6 MB each for
// the usual Japanese face, seven sizes), and nothing reads them once the glyphs are made.
void Build(ImFontAtlas& atlas)
{
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    atlas.ClearInputData();
}

}  // namespace

CImGuiDialogFonts::CImGuiDialogFonts() = default;

CImGuiDialogFonts::~CImGuiDialogFonts()
{
    if (m_maker.joinable())
        m_maker.join();
}

void CImGuiDialogFonts::Start()
{
    // A saved game that comes back with the console open asks from the loader's thread.
    const std::lock_guard<std::mutex> lock(m_starting);
    if (m_started.load())
        return;
    m_maker = std::thread([this] { Make(); });
    m_started = true;
}

void CImGuiDialogFonts::Make()
{
    m_file = FindJapaneseFont();
    if (!m_file.empty()) {
        std::ifstream in(m_file, std::ios::binary);
        m_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The table of Japanese ranges is unpacked on its first use: once, here, before the
    // threads share it.
    const ImWchar* japanese = ImFontAtlas().GetGlyphRangesJapanese();
    for (const std::vector<int>& sizes : AtlasSizes()) {
        m_atlases.push_back(std::make_unique<ImFontAtlas>());
        // No height past the glyphs: every texel is uploaded.
        m_atlases.back()->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
        for (int pixels : sizes)
            AddFont(*m_atlases.back(), pixels, m_data, japanese);
    }
    std::vector<std::thread> builders;
    for (size_t i = 1; i < m_atlases.size(); ++i)
        builders.emplace_back([atlas = m_atlases[i].get()] { Build(*atlas); });
    Build(*m_atlases[0]);
    for (std::thread& builder : builders)
        builder.join();
    m_faceFound = !m_data.empty();
    std::vector<unsigned char>().swap(m_data);
}

bool CImGuiDialogFonts::Finish()
{
    if (m_finished)
        return FontsMade() > 0;
    Start();
    m_maker.join();
    m_finished = true;
    if (!m_faceFound)
        std::fprintf(stderr, "dialogs: no Japanese font found, Japanese text will not show\n");
    return FontsMade() > 0;
}

int CImGuiDialogFonts::FontsMade() const
{
    if (!m_finished)
        return 0;
    int made = 0;
    for (const auto& atlas : m_atlases)
        made += atlas->Fonts.Size;
    return made;
}

ImFont* CImGuiDialogFonts::Get(int pixels) const
{
    if (!m_finished)
        return nullptr;
    // The size asked for, or the nearest (the smaller of two as near).
    ImFont* nearest = nullptr;
    float distance = 0.0f;
    for (const auto& atlas : m_atlases) {
        for (ImFont* font : atlas->Fonts) {
            const float d = font->FontSize > pixels ? font->FontSize - pixels : pixels - font->FontSize;
            if (!nearest || d < distance || (d == distance && font->FontSize < nearest->FontSize)) {
                nearest = font;
                distance = d;
            }
        }
    }
    return nearest;
}
