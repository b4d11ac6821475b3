#pragma once
// The dialogs' fonts in the current ImGui context's atlas: the face with Japanese glyphs that
// fontconfig finds (ImGui's own font when there is none), made at each pixel size a dialog
// asks for, the full size first. Private to platform/dialog.

#include <map>
#include <string>
#include <vector>

struct ImFont;

class CImGuiDialogFonts {
public:
    // Adds the full-size font; the context must be current. False when no font could be made.
    bool Load();
    // Makes the font of this size if the atlas lacks it. True when the atlas changed: its
    // texture must be made again, before the next frame starts (not between NewFrame and
    // Render).
    bool Require(int pixels);
    // The font of this size, or the nearest one made when it is missing.
    ImFont* Get(int pixels) const;

private:
    ImFont* Add(int pixels);

    std::string m_file;                 // "" when ImGui's own font stands in
    std::vector<unsigned char> m_data;  // the face's bytes, kept for every rebuild of the atlas
    std::map<int, ImFont*> m_fonts;
};
