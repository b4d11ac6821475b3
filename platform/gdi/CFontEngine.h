#pragma once
// Fonts by face name, size, weight, slant and character set through fontconfig, opened with
// FreeType. One per process; every GDI call takes its lock, so loader threads may draw too.
// Private to platform/gdi.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/CFontFace.h"
#include "platform/gdi/GdiTypes.h"

class CFontEngine {
public:
    struct Match {
        std::string file;
        int index = 0;
        bool makeBold = false;   // bold asked for, the file has none
        bool makeItalic = false; // italic asked for, the file has none
    };

    // The faces a GDI font draws with: the matched one, and the Japanese one for characters it
    // lacks (nullptr when the matched face is the Japanese one or none is installed).
    struct Faces {
        std::shared_ptr<CFontFace> primary;
        std::shared_ptr<CFontFace> fallback;
    };

    static CFontEngine& Instance();
    std::recursive_mutex& Mutex() { return m_mutex; }

    // Under the lock. false when no font at all can be opened.
    bool MatchFont(const LOGFONTA& logFont, Match& out);
    bool OpenFaces(const LOGFONTA& logFont, Faces& out);
    // The matched file at a LOGFONT height; nullptr when it cannot be read.
    std::shared_ptr<CFontFace> OpenFace(const Match& match, LONG height);

    // A private font file: the number of faces it adds (0 when it is no font), and its removal
    // (false when it was not added). Each add needs its own remove, as on Windows.
    int AddFontFile(const std::string& path);
    bool RemoveFontFile(const std::string& path);

private:
    CFontEngine();
    bool MatchPattern(const std::string& family, const LOGFONTA& logFont, bool needJapanese, Match& out);
    bool JapaneseMatch(const LOGFONTA& logFont, Match& out);
    std::shared_ptr<CFontFace> CachedFace(const Match& match, LONG height, double em);
    void ForgetMatches();

    std::recursive_mutex m_mutex;
    FT_Library m_library = nullptr;
    bool m_fontconfig = false;
    std::map<std::string, Match> m_matches;                  // by the LOGFONT fields that matter
    std::map<std::string, std::shared_ptr<CFontFace>> m_faces; // by file, index, size and made-up styles
    std::map<std::string, int> m_fontFiles;                  // private files and their add counts
};
