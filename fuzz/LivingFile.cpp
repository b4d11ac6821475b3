// living.txt and the saved-game record of a living type come from folders and files anyone
// can write: any bytes must read as types (or be refused, for the record) without a fault,
// and what was read must write and copy again.
#include "entity/CLivingDefine.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "platform/mfc/CStdioFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        CStdioFile file;
        file.OpenBytes(std::string(reinterpret_cast<const char*>(data), size));
        CLivingDefine define;
        while (define.Read(file)) {
            CStdioFile sink;
            sink.OpenBytes(std::string());
            define.Write(sink);  // dropped: only the walk matters
            CLivingDefine copy;
            copy.CopyFrom(define);
            copy.ResetAllControls();
        }
    }
    {
        CMemFile file(std::vector<BYTE>(data, data + size));
        CArchive load(&file, CArchive::load);
        CLivingDefine define;
        if (define.Serialize(load)) {
            CMemFile written;
            CArchive store(&written, CArchive::store);
            define.Serialize(store);
        }
    }
    return 0;
}
