// Effect files come from content folders anyone can write: any bytes must read or fail
// without reading outside them, and every effect read must hold together (its pointers at
// its own storage, one axis object and at most one direction per axis).
#include "platform/input/CEffectFileReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<CEffectFileReader::Entry> effects;
    if (!CEffectFileReader::Parse(data, size, effects)) {
        if (!effects.empty())
            __builtin_trap();
        return 0;
    }
    for (CEffectFileReader::Entry& entry : effects) {
        const DIEFFECT effect = entry.Effect();
        if (effect.cAxes > CEffectFileReader::kMaxAxes || entry.axes.size() != effect.cAxes ||
            entry.directions.size() > effect.cAxes || entry.name.size() > 259)
            __builtin_trap();
        if ((effect.cbTypeSpecificParams != 0) != (effect.lpvTypeSpecificParams != nullptr) ||
            effect.cbTypeSpecificParams != entry.params.size() * sizeof(DWORD))
            __builtin_trap();
    }
    return 0;
}
