#pragma once
// Shift-JIS (code page 932) <-> UTF-8 at the window's edges: titles and typed text.

#include <string>
#include <string_view>

class CSjisText {
public:
    // Bytes that do not convert become '?'; never fails.
    static std::string ToUtf8(std::string_view sjis);
    static std::string FromUtf8(std::string_view utf8);
    // True when the character (a Unicode code point) has a code page 932 form, so that a
    // text holding it can be stored as the game's bytes.
    static bool HasCp932Form(unsigned int codepoint);

private:
    static std::string Convert(const char* to, const char* from, std::string_view text);
};
