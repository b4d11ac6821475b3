/*
 * Converts text between code page 932 and UTF-8 through iconv, and tells whether a single
 * character has a code page 932 form. Both directions share one loop, which opens a converter for
 * each call and keeps nothing between calls. Pure ASCII text is copied through before iconv is
 * touched. Input that does not convert costs question marks, not an error.
 */
#include "platform/window/CSjisText.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace {

// Below 0x80 both forms are the same bytes: most texts (numbers, names, file names) need no
// converter, which is costly to open.
bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string CSjisText::ToUtf8(std::string_view sjis)
{
    if (IsAscii(sjis))
        return std::string(sjis);
    return Convert("UTF-8", "CP932", sjis);
}

std::string CSjisText::FromUtf8(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    return Convert("CP932", "UTF-8", utf8);
}

bool CSjisText::HasCp932Form(unsigned int codepoint)
{
    // Surrogates and values past Unicode are no characters at all.
    if (codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF))
        return false;
    if (codepoint < 0x80)
        return true;
    char utf8[4];
    size_t length = 0;
    if (codepoint < 0x800) {
        utf8[length++] = static_cast<char>(0xC0 | (codepoint >> 6));
    } else if (codepoint < 0x10000) {
        // U+3042 becomes E3 81 82: 3 from the top four bits, then 1 and 2 from the two groups of
        // six.
        utf8[length++] = static_cast<char>(0xE0 | (codepoint >> 12));
        utf8[length++] = static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    } else {
        utf8[length++] = static_cast<char>(0xF0 | (codepoint >> 18));
        utf8[length++] = static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        utf8[length++] = static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
    }
    utf8[length++] = static_cast<char>(0x80 | (codepoint & 0x3F));

    iconv_t cd = iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    char* in = utf8;
    size_t inLeft = length;
    char out[8];
    char* outPtr = out;
    size_t outLeft = sizeof(out);
    const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // Three things must hold: no error, the whole character consumed, and at least one byte
    // produced.
    return r != static_cast<size_t>(-1) && inLeft == 0 && outPtr != out;
}

std::string CSjisText::Convert(const char* to, const char* from, std::string_view text)
{
    std::string out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // No converter: keep the ASCII part readable.
        for (char c : text)
            out += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
        return out;
    }
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char buffer[256];
    // Each round starts with an empty buffer, so E2BIG only means another round is due: iconv has
    // already moved in and inLeft past what it converted. 200 kana of two bytes each make 600
    // bytes of UTF-8, appended as 255, 255 and 90.
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, outPtr - buffer);
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or a truncated sequence at the end: skip one byte.
            out += '?';
            // Stepping past the byte keeps the loop from meeting the same error for ever.
            ++in;
            --inLeft;
        }
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv_close(cd);
    return out;
}
