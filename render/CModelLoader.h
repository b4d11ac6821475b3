#pragma once
// Loads model files in the text form of the X format: CModelFileReader reads a file, and
// its frames become skeleton trees of the bone manager, its meshes pieces of the piece
// manager, its animation sets motions of the motion manager.

#include "render/CModelFileReader.h"

#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/win32/WinTypes.h"

class CBoneNode;
class CStdioFile;
struct TModelData;

class CModelLoader {
public:
    // Frames nested deeper than this are skipped whole.
    static constexpr int kMaxFrameDepth = CModelFileReader::kMaxFrameDepth;

    static CModelLoader* GetInstance();

    virtual ~CModelLoader() = default;
    CModelLoader(const CModelLoader&) = delete;
    CModelLoader& operator=(const CModelLoader&) = delete;

    // Reads the model file `file` (looked up in the "model" folders) as model `model`.
    // `scale` multiplies every position and translation; the two vectors go to the file's
    // top-level meshes. A missing file changes nothing and says nothing (the model's users
    // name it when they draw it); a file that cannot be opened or holds no frame, mesh or
    // animation set changes nothing and adds "Model not readable : %s" naming it, once per
    // stage; a file read only in part adds the message line "Model file not fully read : %s"
    // naming it, once per file name. The lines the reader skipped (CModelFileReader's
    // GetSkippedLines) are named as CDataFileReport names a file's lines, "Model file line
    // not usable : <file> line <n> : <why>", more than three gathered into one line, a file
    // mostly of such lines as a whole, once per stage.
    void LoadModelFile(const char* model, const char* file, float scale, const D3DXVECTOR3& first,
                       const D3DXVECTOR3& second);
    // The same on an open text file (or bytes fed from memory); no message. FALSE when the
    // file was read only in part.
    BOOL ReadModel(CStdioFile& file, const char* model, float scale, const D3DXVECTOR3& first,
                   const D3DXVECTOR3& second);
    // Hands what a file held to the managers, in the file's order; FALSE when a manager had
    // no room for part of it.
    BOOL Register(const TModelData& data, const D3DXVECTOR3& first, const D3DXVECTOR3& second);

private:
    CModelLoader() = default;
};
