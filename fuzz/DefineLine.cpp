// Object definitions are read from content folders anyone can write: any line must give a
// definition (its volume and functions included), and the line written back must read again.
#include "world/CObjPartsDefine.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CObjPartsDefine define;
    define.LoadFromLine(text.c_str());  // a definition line ends at its first NUL
    define.GetFunctionScript("Touch");

    CObjPartsDefine copy;
    copy.CopyFrom(define);
    CObjPartsDefine again;
    again.LoadFromLine(copy.ToString());
    return 0;
}
