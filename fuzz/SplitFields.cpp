// Data lines come from content folders anyone can write: splitting and quoting must take any
// bytes without reading out of bounds.
#include "core/DataLine.h"
#include "platform/mfc/CStringArray.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CString line(text.c_str());  // a data line ends at its first NUL, as read from a file
    CStringArray fields;
    for (const char* separators : {",", ";,", "/", "_", "x", ": ", " ,{}", ";, "}) {
        SplitFields(line, fields, separators, TRUE);
        for (int i = 0; i < fields.GetSize(); ++i) {
            StripQuotes(fields[i]);
        }
    }
    ParseSizeVector(line);
    ParseDigitPair(line);
    ParseFloat(line);
    ParseInt(line);
    return 0;
}
