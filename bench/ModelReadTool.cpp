// Reads the model files named on the command line with the game's model reader, one after
// the other, as the model loader thread reads them: the program the model reading benchmark
// times as a whole process. Prints one line per file with what it held. Exits 1 when a
// file cannot be opened and 2 when one was read only in part, so no time is taken of a
// file the reader did not read.
#include "render/CBoneManager.h"
#include "render/CModelLoader.h"
#include "render/CMotionManager.h"
#include "render/CPartsManager.h"
#include "render/CParts.h"

#include "core/DataPath.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CStdioFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const D3DXVECTOR3 first(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 second(1.0f, 1.0f, 1.0f);
    CBoneManager* bones = CBoneManager::GetInstance();
    CPartsManager* parts = CPartsManager::GetInstance();
    CMotionManager* motions = CMotionManager::GetInstance();
    int result = 0;
    for (int i = 1; i < argc; ++i) {
        CStdioFile file;
        if (!file.Open(argv[i], CFile::modeRead | CFile::typeText)) {
            std::fprintf(stderr, "cannot open %s\n", argv[i]);
            return 1;
        }
        bones->RemoveAll();
        parts->RemoveAll();
        motions->RemoveAll();
        const CString model = GetFileBaseName(argv[i]);
        if (!CModelLoader::GetInstance()->ReadModel(file, model, 1.0f, first, second)) {
            std::fprintf(stderr, "read only in part: %s\n", argv[i]);
            result = 2;
        }
        size_t vertices = 0;
        for (int p = 0; p < parts->GetCount(); ++p) {
            vertices += parts->GetPointerAt(p)->GetVertices().size();
        }
        std::printf("%s: %d roots, %d meshes, %zu vertices, %d motions\n", argv[i], bones->GetCount(),
                    parts->GetCount(), vertices, motions->GetCount());
    }
    bones->RemoveAll();
    parts->RemoveAll();
    motions->RemoveAll();
    return result;
}
