/*
 * Turns a LOGFONTA into opened FreeType faces. MatchFont asks fontconfig which file suits the
 * name, weight, slant and character set, CachedFace opens that file at the wanted size, and
 * OpenFaces adds a Japanese face for missing characters. Matches and opened faces are cached
 * apart, since a match does not depend on size. Adding or removing a private font file drops the
 * matches, as fontconfig may then choose differently. The methods here take no lock themselves;
 * CDC and CFont hold Mutex() around their handle lookups.
 */
#include "platform/gdi/CFontEngine.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/fs/HostPath.h"
#include "platform/window/CSjisText.h"

namespace {

// The Japanese face used when a font asks for the Shift-JIS character set and the matched
// face cannot show Japanese, and for characters the matched face lacks.
constexpr const char* kJapaneseFamily = "IPAGothic";
// A soft limit: faces still in use are not dropped, so the cache can grow past it.
constexpr size_t kFaceCacheLimit = 64;

std::string FaceName(const LOGFONTA& logFont)
{
    // A name may fill the whole array without a terminating zero, so the length is bounded by the
    // array's size.
    return std::string(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE));
}

bool IsBold(const LOGFONTA& logFont) { return logFont.lfWeight >= FW_SEMIBOLD; }

bool FileExists(const std::string& path)
{
    struct stat info{};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string HostFontPath(const std::string& path)
{
    // The path is tried as given first, then through HostPath's case-insensitive search. A folder
    // or other non-regular file counts as not found.
    if (FileExists(path)) {
        return path;
    }
    const std::string found = HostPath::Find(path);
    return FileExists(found) ? found : std::string();
}

} // namespace

CFontEngine& CFontEngine::Instance()
{
    // Never destroyed: fonts and device contexts may outlive any static order.
    static CFontEngine* engine = new CFontEngine;
    return *engine;
}

CFontEngine::CFontEngine()
{
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
    }
    m_fontconfig = FcInit() == FcTrue;
}

bool CFontEngine::MatchPattern(const std::string& family, const LOGFONTA& logFont, bool needJapanese, Match& out)
{
    if (!m_fontconfig) {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) {
        return false;
    }
    // With no family name, fontconfig picks by style and language alone.
    if (!family.empty()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    const bool bold = IsBold(logFont);
    const bool italic = logFont.lfItalic != 0;
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (needJapanese) {
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    }
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch: they apply the configuration's rules and
    // fill in the defaults the matcher relies on.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) {
        return false;
    }
    bool ok = false;
    FcChar8* file = nullptr;
    // The string belongs to `match`, so it is copied into out.file before the pattern is destroyed
    // below.
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        ok = true;
        // fontconfig answers with the nearest face even if it lacks the language, so Japanese
        // coverage is checked on the result. A face listed for "ja" with a different territory
        // still passes.
        if (needJapanese) {
            FcLangSet* langs = nullptr;
            ok = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch && langs &&
                 FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
        }
    }
    if (ok) {
        out = Match{};
        out.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        // fontconfig's own rules say when a style is to be made up (embolden, a shear matrix).
        FcBool embolden = FcFalse;
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        FcMatrix* matrix = nullptr;
        const bool sheared = FcPatternGetMatrix(match, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix &&
                             matrix->xy != 0.0;
        // Bold is made up only when it was asked for and the face found is too light, or
        // fontconfig says to embolden. A request of weight 700 answered by a regular face gets
        // made-up bold; a real bold face is left alone.
        out.makeBold = bold && (embolden == FcTrue || weight < FC_WEIGHT_DEMIBOLD);
        // An upright face is slanted artificially, while a face that is already italic or oblique
        // is not, unless fontconfig supplies a shear.
        out.makeItalic = italic && (sheared || slant == FC_SLANT_ROMAN);
    }
    FcPatternDestroy(match);
    return ok;
}

bool CFontEngine::JapaneseMatch(const LOGFONTA& logFont, Match& out)
{
    // Shares m_matches with MatchFont, whose keys contain zero bytes; this one has none, so the
    // two cannot collide.
    const std::string key = std::string("\x01ja|") + (IsBold(logFont) ? "b" : "") + (logFont.lfItalic ? "i" : "");
    auto it = m_matches.find(key);
    if (it != m_matches.end()) {
        out = it->second;
        return true;
    }
    // Without IPAGothic, fontconfig's best Japanese face.
    if (!MatchPattern(kJapaneseFamily, logFont, true, out)) {
        return false;
    }
    m_matches[key] = out;
    return true;
}

bool CFontEngine::MatchFont(const LOGFONTA& logFont, Match& out)
{
    const std::string face = FaceName(logFont);
    // The zero bytes keep the parts apart, and height is left out. Weights 600 and 900 both give
    // "b" and share one entry.
    const std::string key = face + '\0' + (IsBold(logFont) ? "b" : "") + (logFont.lfItalic ? "i" : "") + '\0' +
                            std::to_string(logFont.lfCharSet);
    auto it = m_matches.find(key);
    if (it != m_matches.end()) {
        out = it->second;
        return true;
    }
    const bool needJapanese = logFont.lfCharSet == SHIFTJIS_CHARSET;
    // For Shift-JIS the order is the named family if it covers Japanese, then the Japanese face,
    // then the named family without the language demand. Other character sets get only the first
    // try.
    bool ok = MatchPattern(CSjisText::ToUtf8(face), logFont, needJapanese, out);
    if (!ok && needJapanese) {
        ok = JapaneseMatch(logFont, out);
    }
    if (!ok && needJapanese) {
        // No Japanese face installed: any face still draws the ASCII.
        ok = MatchPattern(CSjisText::ToUtf8(face), logFont, false, out);
    }
    // Failures are not cached, so the next request asks fontconfig again.
    if (ok) {
        m_matches[key] = out;
    }
    return ok;
}

std::shared_ptr<CFontFace> CFontEngine::CachedFace(const Match& match, LONG height, double em)
{
    // A positive `em` replaces the height in the key, and its "em" prefix keeps an em size of 16
    // apart from a height of 16.
    const std::string key = match.file + '\0' + std::to_string(match.index) + '\0' +
                            (em > 0 ? "em" + std::to_string(em) : std::to_string(height)) + '\0' +
                            (match.makeBold ? "b" : "") + (match.makeItalic ? "i" : "");
    auto it = m_faces.find(key);
    if (it != m_faces.end()) {
        return it->second;
    }
    if (m_faces.size() >= kFaceCacheLimit) {
        // A use count of 1 means only the cache holds the face. Callers' faces stay, so a later
        // request for the same key still shares them.
        for (auto face = m_faces.begin(); face != m_faces.end();) {
            face = face->second.use_count() == 1 ? m_faces.erase(face) : std::next(face);
        }
    }
    std::shared_ptr<CFontFace> face =
        em > 0 ? CFontFace::OpenAtEm(m_library, match.file, match.index, em, match.makeBold, match.makeItalic)
               : CFontFace::Open(m_library, match.file, match.index, height, match.makeBold, match.makeItalic);
    if (face) {
        m_faces[key] = face;
    }
    return face;
}

bool CFontEngine::OpenFaces(const LOGFONTA& logFont, Faces& out)
{
    out = Faces{};
    Match match;
    if (!MatchFont(logFont, match)) {
        return false;
    }
    out.primary = CachedFace(match, logFont.lfHeight, 0);
    if (!out.primary) {
        return false;
    }
    // port: GDI links a Japanese face in for characters the chosen face lacks; text bytes are
    // always read as Shift-JIS, whatever the font's character set.
    Match japanese;
    // No fallback is opened when it would be the same face as the primary, and a missing one is no
    // failure. It is opened at the primary's em size, so that mixed text keeps one scale.
    if (JapaneseMatch(logFont, japanese) && (japanese.file != match.file || japanese.index != match.index)) {
        out.fallback = CachedFace(japanese, 0, out.primary->EmPixels());
    }
    return true;
}

std::shared_ptr<CFontFace> CFontEngine::OpenFace(const Match& match, LONG height)
{
    return CachedFace(match, height, 0);
}

void CFontEngine::ForgetMatches()
{
    // Opened faces stay cached, because their keys name a file and not a font name.
    m_matches.clear();
}

int CFontEngine::AddFontFile(const std::string& path)
{
    const std::string host = HostFontPath(path);
    if (host.empty() || !m_library || !m_fontconfig) {
        return 0;
    }
    FT_Face probe = nullptr;
    // Index -1 makes FreeType only examine the file; the probe serves to read the face count and
    // is closed at once.
    if (FT_New_Face(m_library, host.c_str(), -1, &probe) != 0) {
        return 0;
    }
    const int faces = static_cast<int>(probe->num_faces);
    FT_Done_Face(probe);
    if (faces <= 0 || !FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(host.c_str()))) {
        return 0;
    }
    // Counts registrations per host path, so a file added twice must be removed twice.
    ++m_fontFiles[host];
    ForgetMatches();
    return faces;
}

bool CFontEngine::RemoveFontFile(const std::string& path)
{
    const std::string host = HostFontPath(path);
    // A file that can no longer be found on disk is looked up by the path as given, which matches
    // if it equals the host path stored when it was added.
    auto it = m_fontFiles.find(host.empty() ? path : host);
    if (it == m_fontFiles.end()) {
        return false;
    }
    // With a count of 2, the first removal leaves the font registered; the second erases the entry
    // and rebuilds fontconfig's private set from the rest.
    if (--it->second == 0) {
        m_fontFiles.erase(it);
        // fontconfig forgets private fonts only all at once: add back the ones still in use.
        FcConfigAppFontClear(nullptr);
        for (const auto& file : m_fontFiles) {
            FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.first.c_str()));
        }
    }
    ForgetMatches();
    return true;
}
