#pragma once
// Reads a model file in the text form of the X format, line by line: a fixed subset, not a
// general X parser. Frames become skeleton trees of the bone manager, meshes become pieces
// of the piece manager, animation sets become motions of the motion manager. Keywords are
// the first token of a line and exact; blocks end at a line whose first (or only) token is
// "}"; the header, templates, materials and every other template are passed over. A block
// of another template inside a frame, a mesh, an animation set or an animation is skipped
// whole, its braces balanced, and the block that holds it reads on.
//
// Each block reader reads on from the line after the block's opening line and answers TRUE
// when it read its block to the closing line; FALSE when the end of the file came first or
// a frame nested too deep was skipped inside it. What was read stays registered either way.

#include "platform/d3dx/D3DXMATRIX.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <vector>

struct GRADIENTVERTEX;
class CBoneNode;
class CMotion;
class CStdioFile;

class CModelLoader {
public:
    // Frames nested deeper than this are skipped whole: the reader recurses per frame.
    static constexpr int kMaxFrameDepth = 256;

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
    // naming it, once per file name.
    void LoadModelFile(const char* model, const char* file, float scale, const D3DXVECTOR3& first,
                       const D3DXVECTOR3& second);
    // The same on an open text file (or bytes fed from memory); no message. FALSE when the
    // file was read only in part.
    BOOL ReadModel(CStdioFile& file, const char* model, float scale, const D3DXVECTOR3& first,
                   const D3DXVECTOR3& second);

    // --- Block readers.
    // A frame body into `node`; `parentBind` is null for a root. `depth` is the frame's
    // nesting depth, 1 for a root.
    BOOL ReadFrame(CStdioFile& file, CBoneNode* node, const D3DXMATRIX* parentBind, float scale,
                   const char* model, int depth);
    // A mesh as an unindexed triangle list. The skin outputs are null for a top-level mesh;
    // `skinned` (may be null) tells whether a skin weights block was read.
    BOOL ReadMesh(CStdioFile& file, std::vector<GRADIENTVERTEX>& vertices, CString* skinBone,
                  D3DXMATRIX* skinOffset, float scale, bool* skinned);
    // The normals block: the normals in `normals` (normalized) and, per face corner, the
    // index of its normal in `corners`, -1 where the face named a normal that is not there.
    // `cornerRoom` is six per face of the block, the corners the block speaks for.
    BOOL ReadMeshNormals(CStdioFile& file, std::vector<D3DXVECTOR3>& normals,
                         std::vector<int64_t>& corners, int64_t& cornerRoom);
    // u and v of the vertices, in order.
    BOOL ReadMeshTextureCoords(CStdioFile& file, std::vector<GRADIENTVERTEX>& vertices);
    // The bone the mesh is bound to and the offset matrix (the last line of the block).
    BOOL ReadSkinWeights(CStdioFile& file, CString* skinBone, D3DXMATRIX* skinOffset, float scale);
    // The last line of the block with 16 numbers fills `matrix`.
    BOOL ReadFrameTransformMatrix(CStdioFile& file, D3DXMATRIX& matrix, float scale);
    // A line of 16 numbers fills `matrix` row by row, the translation times `scale`;
    // a shorter line leaves it. TRUE when it filled it.
    BOOL ParseMatrixLine(const CString& line, D3DXMATRIX& matrix, float scale);
    // Passes over the rest of a block whose opening line left `open` braces open, with the
    // blocks nested in it: braces are counted on every line, those in double-quoted strings
    // and comments aside. TRUE when the block closed before the end of the file.
    BOOL SkipBlock(CStdioFile& file, int64_t open = 1);
    BOOL ReadAnimationSet(CStdioFile& file, CMotion* motion, float scale);
    BOOL ReadAnimation(CStdioFile& file, CMotion* motion, float scale);
    // One key per key line: its time, then `width` values (missing ones read 0).
    BOOL ReadAnimationKey(CStdioFile& file, std::vector<float>& values, int width);

private:
    CModelLoader() = default;
};
