// A saved game is read back from a file the player may have damaged: the archive reader and
// the records on it must refuse any bytes cleanly.
#include "engine/CCheat.h"
#include "engine/CStateManager.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<BYTE> bytes(data, data + size);
    {
        CMemFile file(bytes);
        CArchive archive(&file, CArchive::load);
        CString text;
        DWORD count = 0;
        archive >> text;
        archive.ReadCount(count, 1);
        for (DWORD i = 0; i < count && !archive.IsFailed(); ++i) {
            archive >> text;
        }
    }
    {
        CMemFile file(bytes);
        CArchive archive(&file, CArchive::load);
        CStateManager::GetInstance()->Serialize(archive);
    }
    {
        CMemFile file(bytes);
        CArchive archive(&file, CArchive::load);
        CCheat::GetInstance()->Serialize(archive);
    }
    return 0;
}
