// Saved games are read back from a file the player may have damaged: the object, object tree
// and water records must refuse any bytes cleanly, and what they accepted must store again.
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "render/CPartsWater.h"
#include "world/CCompositeField.h"
#include "world/CFurniture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

template <class Record>
void LoadThenStore(const std::vector<BYTE>& bytes, Record& record)
{
    CMemFile file(bytes);
    CArchive load(&file, CArchive::load);
    if (!record.Serialize(load))
        return;
    CMemFile written;
    CArchive store(&written, CArchive::store);
    record.Serialize(store);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<BYTE> bytes(data, data + size);
    {
        CFurniture object;
        LoadThenStore(bytes, object);
        object.Reset();
        object.UpdateTransform();
    }
    {
        CPartsWater water;
        LoadThenStore(bytes, water);
        water.BuildGeometry();
    }
    {
        CCompositeField* root = CCompositeField::GetInstance();
        LoadThenStore(bytes, *root);
        root->ResetAllObjects();
        root->RemoveAll();
    }
    return 0;
}
