/*
 * Turns the bytes of a RIFF effect file into entries that can each hand out a DIEFFECT. ReadFile
 * loads the bytes and gives them to Parse, which checks the outer header and walks the top-level
 * chunks; each effect list goes to ParseEffect, which uses the same walker on the inner chunks.
 * One bad effect rejects the file, and the caller's vector is filled only after the whole walk
 * succeeds. Parsing stores no pointers: Effect() sets them on request, so entries can be moved
 * first.
 */
#include "platform/input/CEffectFileReader.h"

#include <cstdio>
#include <cstring>

namespace {

struct Span {
    const unsigned char* data;
    size_t size;
};

DWORD ReadU32(const unsigned char* p)
{
    // Assembled as little-endian, whatever the alignment of p or the host's byte order: 10 02 00
    // 00 gives 0x210, or 528. The caller guarantees four readable bytes.
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}

bool IsTag(const unsigned char* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

// Walks the chunks of a span: tag, size, body, padded to an even size. False when a
// chunk header or body runs past the span.
template <class F>
bool ForEachChunk(Span span, F f)
{
    size_t pos = 0;
    while (pos < span.size) {
        if (span.size - pos < 8)
            return false;
        const unsigned char* head = span.data + pos;
        const DWORD size = ReadU32(head + 4);
        // Subtracting, after the check for 8 header bytes, keeps a huge size from wrapping a sum.
        if (size > span.size - pos - 8)
            return false;
        if (!f(head, Span{head + 8, size}))
            return false;
        pos += 8 + static_cast<size_t>(size);
        // A 5-byte body moves pos by 8 + 5 = 13, then over one pad byte to 14. A missing pad byte
        // at the very end of the span is accepted.
        if ((size & 1) && pos < span.size)
            ++pos;
    }
    return true;
}

bool ReadWords(Span body, std::vector<DWORD>& out)
{
    if (body.size % 4 != 0)
        return false;
    out.resize(body.size / 4);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = ReadU32(body.data + 4 * i);
    return true;
}

// One LIST "efct"; false when it is malformed. An effect without its type or its fixed
// fields is malformed too.
bool ParseEffect(Span list, CEffectFileReader::Entry& entry)
{
    bool haveType = false;
    bool haveData = false;
    const bool walked = ForEachChunk(list, [&](const unsigned char* head, Span body) {
        std::vector<DWORD> words;
        if (IsTag(head, "id  ")) {
            if (body.size != sizeof(GUID))
                return false;
            std::memcpy(&entry.type, body.data, sizeof(GUID));
            haveType = true;
        } else if (IsTag(head, "data")) {
            if (!ReadWords(body, words) || words.size() != 8)
                return false;
            DIEFFECT& e = entry.effect;
            e.dwSize = sizeof(DIEFFECT);
            e.dwFlags = words[0];
            e.dwDuration = words[1];
            e.dwSamplePeriod = words[2];
            e.dwGain = words[3];
            e.dwTriggerButton = words[4];
            e.dwTriggerRepeatInterval = words[5];
            e.cAxes = words[6];
            e.dwStartDelay = words[7];
            if (e.cAxes > CEffectFileReader::kMaxAxes)
                return false;
            haveData = true;
        } else if (IsTag(head, "axes")) {
            if (!ReadWords(body, entry.axes) || entry.axes.size() > CEffectFileReader::kMaxAxes)
                return false;
        } else if (IsTag(head, "dirn")) {
            if (!ReadWords(body, words) || words.size() > CEffectFileReader::kMaxAxes)
                return false;
            entry.directions.assign(words.begin(), words.end());
        } else if (IsTag(head, "envl")) {
            if (!ReadWords(body, words) || words.size() != 4)
                return false;
            entry.hasEnvelope = true;
            entry.envelope = {sizeof(DIENVELOPE), words[0], words[1], words[2], words[3]};
        } else if (IsTag(head, "prms")) {
            if (!ReadWords(body, entry.params) || entry.params.size() > 16)
                return false;
        } else if (IsTag(head, "name")) {
            size_t n = 0;
            while (n < body.size && body.data[n] != 0)
                ++n;
            // The name ends at the first zero byte or with the chunk, so an unterminated one is
            // not read past its body.
            entry.name.assign(reinterpret_cast<const char*>(body.data), std::min<size_t>(n, 259));
        }
        // Other chunks are someone else's; they are skipped.
        return true;
    });
    if (!walked || !haveType || !haveData)
        return false;
    // Every axis needs its direction and its object.
    const size_t axes = entry.effect.cAxes;
    // A missing direction list passes and becomes a null pointer in Effect(); a partial one does
    // not. With two axes, 0 or 2 directions are accepted, 1 or 3 rejected.
    return entry.axes.size() == axes && (entry.directions.empty() || entry.directions.size() == axes);
}

}

DIEFFECT CEffectFileReader::Entry::Effect()
{
    // The pointers set below aim into this entry, so moving it or resizing its lists can make an
    // earlier result stale.
    DIEFFECT e = effect;
    e.rgdwAxes = axes.empty() ? nullptr : axes.data();
    e.rglDirection = directions.empty() ? nullptr : directions.data();
    e.lpEnvelope = hasEnvelope ? &envelope : nullptr;
    e.cbTypeSpecificParams = static_cast<DWORD>(params.size() * sizeof(DWORD));
    e.lpvTypeSpecificParams = params.empty() ? nullptr : params.data();
    return e;
}

bool CEffectFileReader::Parse(const unsigned char* data, size_t size, std::vector<Entry>& effects)
{
    effects.clear();
    if (!data || size < 12 || size > kMaxFileSize || !IsTag(data, "RIFF") || !IsTag(data + 8, "FORC"))
        return false;
    const DWORD riffSize = ReadU32(data + 4);
    // The RIFF size counts the four form bytes but not the eight before them: a 12-byte file can
    // state 4 at most, and then succeeds with no effects. Bytes past the stated size are ignored.
    if (riffSize < 4 || riffSize > size - 8)
        return false;
    std::vector<Entry> read;
    const bool ok = ForEachChunk(Span{data + 12, riffSize - 4}, [&](const unsigned char* head, Span body) {
        if (!IsTag(head, "LIST") || body.size < 4 || !IsTag(body.data, "efct"))
            return true;
        Entry entry;
        if (!ParseEffect(Span{body.data + 4, body.size - 4}, entry))
            return false;
        read.push_back(std::move(entry));
        return true;
    });
    if (!ok)
        return false;
    effects = std::move(read);
    return true;
}

bool CEffectFileReader::ReadFile(const std::string& hostPath, std::vector<Entry>& effects)
{
    effects.clear();
    if (hostPath.empty())
        return false;
    std::FILE* f = std::fopen(hostPath.c_str(), "rb");
    if (!f)
        return false;
    std::vector<unsigned char> bytes;
    unsigned char buffer[4096];
    size_t n;
    // Stops once the bytes have passed the limit, so an oversized file is not read whole; Parse
    // then refuses it by its size.
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0 && bytes.size() <= kMaxFileSize)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    return !readError && Parse(bytes.data(), bytes.size(), effects);
}
