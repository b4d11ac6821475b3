#include "platform/window/CSjisText.h"

#include <iconv.h>

#include <cerrno>

std::string CSjisText::ToUtf8(std::string_view sjis)
{
    return Convert("UTF-8", "CP932", sjis);
}

std::string CSjisText::FromUtf8(std::string_view utf8)
{
    return Convert("CP932", "UTF-8", utf8);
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
            ++in;
            --inLeft;
        }
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv_close(cd);
    return out;
}
