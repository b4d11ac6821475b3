#pragma once
// One entry of modelz.txt, kept in file order also when its model file is missing.

#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"

class TModelFile {
public:
    TModelFile() = default;
    TModelFile(float scale, const char* name, const char* file, const D3DXVECTOR3& first,
               const D3DXVECTOR3& second)
        : fScale(scale), strName(name), strFile(file), vFirst(first), vSecond(second)
    {
    }
    virtual ~TModelFile() = default;
    TModelFile(const TModelFile&) = default;
    TModelFile& operator=(const TModelFile&) = default;

    float fScale = 1.0f;           // multiplies the file's positions and translations
    CString strName;               // prefixes the names of the file's roots, pieces and motions
    CString strFile;               // the model file; for rink and mirror entries their parameters
    D3DXVECTOR3 vFirst{0.0f, 0.0f, 0.0f};   // handed to the file's top-level meshes
    D3DXVECTOR3 vSecond{1.0f, 1.0f, 1.0f};
};
