#pragma once
// One entry of modelz.txt, kept in file order also when its model file is missing: the
// line the model loader reads and the model table dialog writes.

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

    // Reads one data line "scale, name, file[, x, y, z, x, y, z]": FALSE when it has fewer
    // than three fields. Without all nine the vectors keep their defaults.
    static BOOL Parse(const CString& line, TModelFile& record);
    // Whether the name and the file can stand between quotes, as Format writes them.
    BOOL IsFormattable() const;
    // The data line of the record, all nine fields, without a line end.
    CString Format() const;

    float fScale = 1.0f;           // multiplies the file's positions and translations
    CString strName;               // prefixes the names of the file's roots, pieces and motions
    CString strFile;               // the model file; for rink and mirror entries their parameters
    D3DXVECTOR3 vFirst{0.0f, 0.0f, 0.0f};   // handed to the file's top-level meshes
    D3DXVECTOR3 vSecond{1.0f, 1.0f, 1.0f};
};
