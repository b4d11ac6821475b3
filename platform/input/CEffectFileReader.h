#pragma once
// Reads DirectInput effect files: a RIFF "FORC" form holding one LIST "efct" per effect,
// whose chunks are "id  " (the effect type's GUID), "data" (the fixed DIEFFECT fields),
// "axes" and "dirn" (one value per axis), "envl" (the envelope), "prms" (the type's
// parameters) and "name". Every size is checked against what holds it: a chunk that runs
// past its container makes the whole file unreadable.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/input/DInputEffects.h"

class CEffectFileReader {
public:
    // One effect of a file, with the storage its DIEFFECT points into.
    struct Entry {
        GUID type = GUID_NULL;
        std::string name;
        DIEFFECT effect{};
        std::vector<DWORD> axes;
        std::vector<LONG> directions;
        bool hasEnvelope = false;
        DIENVELOPE envelope{};
        std::vector<DWORD> params;      // the type's parameter record, in 32-bit words

        // The DIEFFECT with its pointers at this entry's storage (valid while it lives).
        DIEFFECT Effect();
    };

    // Most axes an effect may name.
    static constexpr DWORD kMaxAxes = 8;
    // The file's size limit; an effect file is a few hundred bytes.
    static constexpr size_t kMaxFileSize = 1 << 20;

    // The effects in file order; false (and none) when the bytes are no effect file.
    static bool Parse(const unsigned char* data, size_t size, std::vector<Entry>& effects);
    // Parse on the file's bytes; false when it cannot be read.
    static bool ReadFile(const std::string& hostPath, std::vector<Entry>& effects);
};
