#pragma once
// The dialogs' fonts: the face with Japanese glyphs that fontconfig finds (ImGui's own font
// when there is none), made at every pixel size a dialog can be drawn at, from the full size
// down to the smallest readable one. Making them takes most of a second (thousands of glyphs
// a size), so they are made on threads of their own as soon as a dialog may be near (the host's
// Prepare), a few sizes to an atlas, the atlases side by side; a dialog's first opening then
// only waits for what is left.
// Private to platform/dialog.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ImFont;
struct ImFontAtlas;

class CImGuiDialogFonts {
public:
    CImGuiDialogFonts();
    ~CImGuiDialogFonts();
    CImGuiDialogFonts(const CImGuiDialogFonts&) = delete;
    CImGuiDialogFonts& operator=(const CImGuiDialogFonts&) = delete;

    // Starts making the fonts; once, from any thread. No ImGui context may be made until
    // Finish.
    void Start();
    bool IsStarted() const { return m_started.load(); }
    // Waits until every size is made (starting it first when Start was not called). False
    // when no font could be made.
    bool Finish();
    // After Finish: the atlases, the full size's first (the one the context is made with);
    // each needs a texture of its own.
    const std::vector<std::unique_ptr<ImFontAtlas>>& Atlases() const { return m_atlases; }
    // The font of this size, or the nearest one made when it is missing.
    ImFont* Get(int pixels) const;
    // How many fonts were made; each size is made once.
    int FontsMade() const;

private:
    // On the thread Start starts: the face is found and read, then the atlases are made.
    void Make();

    std::mutex m_starting;
    std::thread m_maker;
    std::atomic<bool> m_started{false};
    bool m_finished = false;
    std::string m_file;                 // "" when ImGui's own font stands in
    std::vector<unsigned char> m_data;  // the face's bytes while the atlases are made
    bool m_faceFound = false;
    std::vector<std::unique_ptr<ImFontAtlas>> m_atlases;
};
