// Stage map lines come from content folders anyone can write: any bytes must give an object
// (or one left at its defaults), and the line written back must read again.
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "core/DataLine.h"
#include "world/CFurniture.h"
#include "world/CObjPartsDefine.h"
#include "world/CObjPartsManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A definition the lines may name, so that the volume and the transform are reached.
    auto define = std::make_unique<CObjPartsDefine>();
    define->LoadFromLine("[Profile], box, box, [CollisionType], Slope");
    CObjPartsManager::GetInstance()->AddStageDefine(std::move(define));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CString line(text.c_str());  // a map line ends at its first NUL, as read from a file
    CFurniture object;
    object.SetRecordLine(line);
    object.LoadFromLine();
    object.GetCollisionCenter();
    object.GetBacklightGlow(0.5f);

    CStringArray tokens;
    SplitFields(line, tokens, ";,", TRUE);
    object.ParseFurniture(0, tokens);

    CFurniture again;
    again.SetRecordLine(object.ToString());
    again.LoadFromLine();
    return 0;
}
