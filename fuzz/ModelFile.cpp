// A model file in the text form of the X format, fed from memory to the model reader: any
// bytes must read without touching memory outside what the reader holds, leave every piece
// a whole number of triangles, and empty cleanly.
#include "render/CBoneManager.h"
#include "render/CModelLoader.h"
#include "render/CMotionManager.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"

#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CStdioFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CStdioFile file;
    file.OpenBytes(std::string(reinterpret_cast<const char*>(data), size));
    CModelLoader::GetInstance()->ReadModel(file, "fuzz", 2.0f, D3DXVECTOR3(0.0f, 0.0f, 0.0f),
                                           D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    CPartsManager* parts = CPartsManager::GetInstance();
    for (int i = 0; i < parts->GetCount(); ++i) {
        if (parts->GetPointerAt(i)->GetVertices().size() % 3 != 0)
            __builtin_trap();
    }
    CBoneManager::GetInstance()->AttachSkinnedParts();
    CBoneManager::GetInstance()->PruneEmptyNodes();
    CBoneManager::GetInstance()->RemoveAll();
    parts->RemoveAll();
    CMotionManager::GetInstance()->RemoveAll();
    return 0;
}
