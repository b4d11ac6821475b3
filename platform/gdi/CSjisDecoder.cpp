/*
 * Decodes Shift-JIS through two lookup tables filled by iconv on the first Decode. CharLength
 * tells the caller how many bytes to take, and Decode turns that length into an index into the
 * one-byte or two-byte table. After the filling, which call_once guards against concurrent first
 * calls, the tables are only read.
 */
#include "platform/gdi/CSjisDecoder.h"

#include <iconv.h>

#include <array>
#include <memory>
#include <mutex>

namespace {

// Every one- and two-byte code, converted once; glyph lookup happens per character per call.
struct SjisTable {
    std::array<char32_t, 256> single{};
    std::unique_ptr<char32_t[]> pairs; // [lead << 8 | trail]
};

char32_t ConvertOne(iconv_t cd, const BYTE* bytes, size_t count)
{
    char* in = reinterpret_cast<char*>(const_cast<BYTE*>(bytes));
    size_t inLeft = count;
    unsigned char out[8];
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    // Returns the converter to its initial state, so a failed earlier code cannot affect this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        sizeof(out) - outLeft != 4) {
        return CSjisDecoder::kInvalid;
    }
    // Joins the bytes lowest first whatever the host's byte order: 82 A0 converts to 42 30 00 00,
    // giving 0x3042.
    return static_cast<char32_t>(out[0]) | (static_cast<char32_t>(out[1]) << 8) |
           (static_cast<char32_t>(out[2]) << 16) | (static_cast<char32_t>(out[3]) << 24);
}

const SjisTable& Table()
{
    static SjisTable table;
    static std::once_flag once;
    std::call_once(once, [] {
        table.pairs = std::make_unique<char32_t[]>(65536);
        for (size_t i = 0; i < 65536; ++i) {
            // Zero would read as the valid code point U+0000, so codes that are not converted
            // below must hold kInvalid.
            table.pairs[i] = CSjisDecoder::kInvalid;
        }
        iconv_t cd = iconv_open("UTF-32LE", "CP932");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            // Without the converter ASCII still shows.
            for (int b = 0; b < 256; ++b) {
                table.single[b] = b < 0x80 ? static_cast<char32_t>(b) : CSjisDecoder::kInvalid;
            }
            return;
        }
        for (int b = 0; b < 256; ++b) {
            const BYTE byte = static_cast<BYTE>(b);
            // A lead byte alone is no character; CharLength yields one when the text ends after
            // it.
            table.single[b] = CSjisDecoder::IsLeadByte(byte) ? CSjisDecoder::kInvalid : ConvertOne(cd, &byte, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!CSjisDecoder::IsLeadByte(static_cast<BYTE>(lead))) {
                continue;
            }
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                const BYTE pair[2] = {static_cast<BYTE>(lead), static_cast<BYTE>(trail)};
                table.pairs[(lead << 8) | trail] = ConvertOne(cd, pair, 2);
            }
        }
        iconv_close(cd);
    });
    return table;
}

} // namespace

int CSjisDecoder::CharLength(const BYTE* text, size_t left)
{
    if (left >= 2 && IsLeadByte(text[0])) {
        return 2;
    }
    return left > 0 ? 1 : 0;
}

char32_t CSjisDecoder::Decode(const BYTE* text, int length)
{
    const SjisTable& table = Table();
    if (length == 2) {
        return table.pairs[(static_cast<size_t>(text[0]) << 8) | text[1]];
    }
    if (length == 1) {
        return table.single[text[0]];
    }
    return kInvalid;
}
