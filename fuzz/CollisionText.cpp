// Collision volumes are read from object definitions in content folders: any tokens after a
// type name must give a volume or the fallback, and a written volume must read back.
#include "core/DataLine.h"
#include "platform/mfc/CStringArray.h"
#include "world/CCollision.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CStringArray tokens;
    SplitFields(CString(text.c_str()), tokens, ";,", TRUE);
    if (tokens.GetSize() == 0) {
        return 0;
    }
    auto volume = CCollision::CreateByTypeName(tokens[0]);
    volume->Parse(1, tokens);
    CStringArray again;
    SplitFields(volume->ToString(), again, ";,", TRUE);
    if (again.GetSize() > 0) {
        CCollision::CreateByTypeName(again[0])->Parse(1, again);
    }
    return 0;
}
