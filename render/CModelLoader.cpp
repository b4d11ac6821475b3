#include "render/CModelLoader.h"

#include "core/DataLine.h"
#include "core/DataPath.h"
#include "engine/CGeneral.h"
#include "render/CBoneManager.h"
#include "render/CBoneNode.h"
#include "render/CMotion.h"
#include "render/CMotionManager.h"
#include "render/CMotionParts.h"
#include "render/CPartsManager.h"
#include "render/GRADIENTVERTEX.h"
#include "render/TMotionFrame.h"

#include "platform/mfc/CStdioFile.h"
#include "platform/mfc/CStringArray.h"

#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Outside blocks braces separate, so "Frame Bip01 {" gives an empty third token.
constexpr const char* kTopSeparators = " ,{}";
// Inside blocks braces are ordinary characters.
constexpr const char* kBlockSeparators = ";, ";

// Translations of frame matrices within this of zero count as the identity's.
constexpr float kNearlyZero = 0.000125f;

const D3DXVECTOR3 kNoShift(0.0f, 0.0f, 0.0f);
const D3DXVECTOR3 kUnitScale(1.0f, 1.0f, 1.0f);

int Split(const CString& line, CStringArray& tokens, const char* separators)
{
    return SplitFields(line, tokens, separators, TRUE);
}

// Appends the corners of one face line "3;a,b,c;;" or "4;a,b,c,d;;" (a quad as the triangles
// a,b,c and c,d,a), each index passed through `index`. A line without all its corners adds none.
template <class IndexOf>
void AppendFaceCorners(const CStringArray& tokens, int n, IndexOf index, std::vector<int64_t>& out)
{
    const LONG corners = n > 0 ? ParseInt(tokens[0]) : 0;
    if (corners == 3 && n >= 4) {
        out.insert(out.end(), {index(tokens[1]), index(tokens[2]), index(tokens[3])});
    } else if (corners == 4 && n >= 5) {
        const int64_t a = index(tokens[1]), b = index(tokens[2]);
        const int64_t c = index(tokens[3]), d = index(tokens[4]);
        out.insert(out.end(), {a, b, c, c, d, a});
    }
}

bool FirstIs(const CStringArray& tokens, const char* word)
{
    return tokens.GetSize() > 0 && tokens[0] == word;
}

bool OnlyIs(const CStringArray& tokens, const char* word)
{
    return tokens.GetSize() == 1 && tokens[0] == word;
}

float Number(const CStringArray& tokens, int index)
{
    return index < tokens.GetSize() ? ParseFloat(tokens[index]) : 0.0f;
}

// Counts and indexes are full width; a negative count is none.
int64_t Count(const CString& text)
{
    const LONG value = ParseInt(text);
    return value > 0 ? value : 0;
}

D3DXMATRIX Identity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

D3DXVECTOR3 Normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// The braces a line opens minus those it closes. Braces inside double-quoted strings and
// after a comment mark ("//" or "#") are text.
int64_t BraceBalance(const CString& line)
{
    int64_t balance = 0;
    bool quoted = false;
    const std::string_view text = line.View();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '#' || (c == '/' && i + 1 < text.size() && text[i + 1] == '/')) {
            break;
        } else if (c == '{') {
            ++balance;
        } else if (c == '}') {
            --balance;
        }
    }
    return balance;
}

// The braces left open by a line of a body that the reader does not know: such a line opens
// a data block of another template (any object may stand in a frame, a mesh or an
// animation), which is skipped whole. A lone "{" on a body's first line is the body's own
// brace, written under its keyword.
int64_t UnknownBlockOpens(const CString& line, const CStringArray& tokens, bool firstLine)
{
    if (firstLine && OnlyIs(tokens, "{")) {
        return 0;
    }
    const int64_t balance = BraceBalance(line);
    return balance > 0 ? balance : 0;
}

// The piece name of a mesh in a frame: helper names ("_a_panel" and the like) stand alone.
CString MeshPartsName(const char* model, const CStringArray& tokens)
{
    const char lead = tokens.GetSize() >= 2 ? tokens[1][0] : '\0';
    if (lead != '\0' && std::strchr("*+-<=>_", lead) != nullptr) {
        return tokens[1];
    }
    CString name;
    name.Format("%s:%s", model, tokens.GetSize() >= 2 ? tokens[1].GetString() : "");
    return name;
}

// Whether a line of the file opens a block that ReadModel reads at the top level.
bool HoldsModelBlocks(CStdioFile& file)
{
    CString line;
    CStringArray tokens;
    while (ReadDataLine(file, line, FALSE)) {
        Split(line, tokens, kTopSeparators);
        if (FirstIs(tokens, "Frame") || FirstIs(tokens, "Mesh") ||
            (FirstIs(tokens, "AnimationSet") && tokens.GetSize() >= 2)) {
            return true;
        }
    }
    return false;
}

}  // namespace

CModelLoader* CModelLoader::GetInstance()
{
    static CModelLoader instance;
    return &instance;
}

void CModelLoader::LoadModelFile(const char* model, const char* file, float scale, const D3DXVECTOR3& first,
                                 const D3DXVECTOR3& second)
{
    const CString path = ResolveModelPath(file);
    if (path.IsEmpty()) {
        return;
    }
    CStdioFile stream;
    if (!stream.Open(path, CFile::modeRead | CFile::typeText) || !HoldsModelBlocks(stream)) {
        // Nothing in it this reader can take (empty, binary, not a model at all).
        CString message;
        message.Format("Model not readable : %s", file);
        CGeneral::GetInstance()->AddMessageOnce(message);
        return;
    }
    stream.Seek(0, CFile::begin);
    if (!ReadModel(stream, model, scale, first, second)) {
        // Once per file: the model list is read again with every model load.
        AddMessageOnce("Model file not fully read : %s", file);
    }
}

BOOL CModelLoader::ReadModel(CStdioFile& file, const char* model, float scale, const D3DXVECTOR3& first,
                             const D3DXVECTOR3& second)
{
    BOOL whole = TRUE;
    CString line;
    CStringArray tokens;
    while (ReadDataLine(file, line, FALSE)) {
        Split(line, tokens, kTopSeparators);
        if (FirstIs(tokens, "Frame")) {
            CBoneManager* bones = CBoneManager::GetInstance();
            CBoneNode* root = bones->GetItemByIndex(bones->AddRootNode());
            if (root == nullptr) {
                // No room for another root.
                SkipBlock(file);
                whole = FALSE;
                continue;
            }
            if (tokens.GetSize() >= 2) {
                root->strFrameName.Format("%s:%s", model, tokens[1].GetString());
            } else {
                root->strFrameName = model;
            }
            whole &= ReadFrame(file, root, nullptr, scale, model, 1);
        } else if (FirstIs(tokens, "AnimationSet") && tokens.GetSize() >= 2) {
            CString name;
            name.Format("%s:%s", model, tokens[1].GetString());
            CMotionManager* motions = CMotionManager::GetInstance();
            CMotion* motion = motions->GetItemByIndex(motions->AddMotion(name));
            if (motion == nullptr) {
                SkipBlock(file);
                whole = FALSE;
                continue;
            }
            whole &= ReadAnimationSet(file, motion, scale);
        } else if (FirstIs(tokens, "Mesh")) {
            std::vector<GRADIENTVERTEX> vertices;
            whole &= ReadMesh(file, vertices, nullptr, nullptr, scale, nullptr);
            CString name;
            name.Format("%s:", model);
            CPartsManager::GetInstance()->AddMeshParts(name, vertices, first, second);
        }
    }
    return whole;
}

BOOL CModelLoader::ReadFrame(CStdioFile& file, CBoneNode* node, const D3DXMATRIX* parentBind, float scale,
                             const char* model, int depth)
{
    BOOL whole = TRUE;
    CString line;
    CStringArray tokens;
    for (bool firstLine = true; ReadDataLine(file, line, FALSE); firstLine = false) {
        Split(line, tokens, kBlockSeparators);
        if (FirstIs(tokens, "}")) {
            return whole;
        }
        if (FirstIs(tokens, "FrameTransformMatrix")) {
            // Starts from the identity, so a matrix the reader cannot take leaves the frame
            // at its parent's place.
            D3DXMATRIX local = Identity();
            whole &= ReadFrameTransformMatrix(file, local, scale);
            if (parentBind != nullptr) {
                D3DXMatrixMultiply(&node->matBind, &local, parentBind);
            } else {
                node->matBind = local;
            }
        } else if (FirstIs(tokens, "Frame") && tokens.GetSize() >= 2) {
            if (depth >= kMaxFrameDepth) {
                SkipBlock(file);
                whole = FALSE;
                continue;
            }
            // A frame without a matrix of its own sits at its parent's place.
            node->AddChild(tokens[1])->matBind = node->matBind;
            // A second sibling of the same name is read into the first.
            CBoneNode* child = node->FindChild(tokens[1]);
            whole &= ReadFrame(file, child, &node->matBind, scale, model, depth + 1);
        } else if (FirstIs(tokens, "Mesh")) {
            const CString name = MeshPartsName(model, tokens);
            std::vector<GRADIENTVERTEX> vertices;
            D3DXMATRIX offset = Identity();
            bool skinned = false;
            whole &= ReadMesh(file, vertices, &node->strSkinBoneName, &offset, scale, &skinned);
            const D3DXMATRIX& held = node->matSkinOffset;
            if (skinned && std::fabs(held._41) < kNearlyZero && std::fabs(held._42) < kNearlyZero &&
                std::fabs(held._43) < kNearlyZero) {
                node->matSkinOffset = offset;
            }
            node->wPartsId = CPartsManager::GetInstance()->AddMeshParts(name, vertices, kNoShift, kUnitScale);
        } else if (const int64_t open = UnknownBlockOpens(line, tokens, firstLine); open > 0) {
            SkipBlock(file, open);
        }
    }
    return FALSE;
}

BOOL CModelLoader::ReadMesh(CStdioFile& file, std::vector<GRADIENTVERTEX>& out, CString* skinBone,
                            D3DXMATRIX* skinOffset, float scale, bool* skinned)
{
    static const float kDefaultUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    out.clear();
    CString line;
    CStringArray tokens;
    BOOL whole = FALSE;

    // Vertices. Lines are read as they come, never reserved by the count: a count the file
    // does not hold costs nothing.
    std::vector<GRADIENTVERTEX> vertices;
    int64_t vertexCount = 0;
    if (ReadDataLine(file, line, FALSE)) {
        Split(line, tokens, kBlockSeparators);
        vertexCount = tokens.GetSize() > 0 ? Count(tokens[0]) : 0;
    }
    for (int64_t i = 0; i < vertexCount && ReadDataLine(file, line, FALSE); ++i) {
        GRADIENTVERTEX v;
        if (Split(line, tokens, kBlockSeparators) > 2) {
            v.x = Number(tokens, 0);
            v.y = Number(tokens, 1);
            v.z = Number(tokens, 2);
            v.nz = -1.0f;
        }
        v.tu = kDefaultUv[i % 4][0];
        v.tv = kDefaultUv[i % 4][1];
        vertices.push_back(v);
    }

    // Faces: the first line whose number is not 0 is the count.
    int64_t faceCount = 0;
    while (ReadDataLine(file, line, FALSE)) {
        Split(line, tokens, kBlockSeparators);
        const LONG count = tokens.GetSize() > 0 ? ParseInt(tokens[0]) : 0;
        if (count != 0) {
            faceCount = count > 0 ? count : 0;
            break;
        }
    }
    std::vector<int64_t> indexes;
    for (int64_t f = 0; f < faceCount && ReadDataLine(file, line, FALSE); ++f) {
        const int n = Split(line, tokens, kBlockSeparators);
        AppendFaceCorners(tokens, n, [](const CString& token) { return static_cast<int64_t>(ParseInt(token)); }, indexes);
    }

    // The rest of the block.
    std::vector<D3DXVECTOR3> normals;
    std::vector<int64_t> normalCorners;
    int64_t normalRoom = 0;
    while (ReadDataLine(file, line, FALSE)) {
        Split(line, tokens, kBlockSeparators);
        if (FirstIs(tokens, "MeshNormals")) {
            if (!ReadMeshNormals(file, normals, normalCorners, normalRoom)) {
                break;
            }
        } else if (FirstIs(tokens, "MeshTextureCoords")) {
            if (!ReadMeshTextureCoords(file, vertices)) {
                break;
            }
        } else if (FirstIs(tokens, "SkinWeights") && (skinBone != nullptr || skinOffset != nullptr)) {
            if (skinned != nullptr) {
                *skinned = true;
            }
            if (!ReadSkinWeights(file, skinBone, skinOffset, scale)) {
                break;
            }
        } else if (OnlyIs(tokens, "}")) {
            whole = TRUE;
            break;
        } else if (const int64_t open = UnknownBlockOpens(line, tokens, false); open > 0) {
            // Material lists, duplication tables, the skin weights of a top-level mesh (it has
            // no bone) and other templates.
            if (!SkipBlock(file, open)) {
                break;
            }
        }
    }

    // The triangle list: corner normals from the normals block while it speaks for them,
    // else the triangle's own.
    const int64_t vertexRead = static_cast<int64_t>(vertices.size());
    out.resize(indexes.size());
    for (size_t j = 0; j < indexes.size(); ++j) {
        const int64_t index = indexes[j];
        if (index >= 0 && index < vertexRead) {
            out[j] = vertices[static_cast<size_t>(index)];
            out[j].x *= scale;
            out[j].y *= scale;
            out[j].z *= scale;
        }
    }
    for (size_t j = 0; j < out.size(); ++j) {
        // Corners the block speaks for but did not fill stay without a normal.
        D3DXVECTOR3 normal(0.0f, 0.0f, 0.0f);
        const int64_t corner = static_cast<int64_t>(j);
        const int64_t named = j < normalCorners.size() ? normalCorners[j] : -1;
        if (named >= 0) {
            normal = normals[static_cast<size_t>(named)];
        } else if (j < normalCorners.size() || corner >= normalRoom) {
            const size_t t = j / 3 * 3;
            const D3DXVECTOR3 p0(out[t].x, out[t].y, out[t].z);
            const D3DXVECTOR3 e1 = D3DXVECTOR3(out[t + 1].x, out[t + 1].y, out[t + 1].z) - p0;
            const D3DXVECTOR3 e2 = D3DXVECTOR3(out[t + 2].x, out[t + 2].y, out[t + 2].z) - p0;
            D3DXVECTOR3 cross;
            D3DXVec3Cross(&cross, &e1, &e2);
            normal = Normalized(cross);
        }
        out[j].nx = normal.x;
        out[j].ny = normal.y;
        out[j].nz = normal.z;
    }
    return whole;
}

BOOL CModelLoader::ReadMeshNormals(CStdioFile& file, std::vector<D3DXVECTOR3>& normals,
                                   std::vector<int64_t>& corners, int64_t& cornerRoom)
{
    normals.clear();
    corners.clear();
    cornerRoom = 0;
    CString line;
    CStringArray tokens;
    if (!ReadDataLine(file, line, TRUE)) {
        return FALSE;
    }
    const int64_t normalCount = Count(line);
    for (int64_t i = 0; i < normalCount && ReadDataLine(file, line, TRUE); ++i) {
        D3DXVECTOR3 normal(0.0f, 0.0f, 0.0f);
        if (Split(line, tokens, kBlockSeparators) >= 3) {
            normal = Normalized(D3DXVECTOR3(Number(tokens, 0), Number(tokens, 1), Number(tokens, 2)));
        }
        normals.push_back(normal);
    }
    if (!ReadDataLine(file, line, TRUE)) {
        return FALSE;
    }
    const int64_t faceCount = Count(line);
    cornerRoom = faceCount * 6;
    // A face naming a normal the block does not hold takes the face's own normal.
    const int64_t held = static_cast<int64_t>(normals.size());
    auto normalOf = [&](const CString& token) {
        const int64_t index = ParseInt(token);
        return index >= 0 && index < held ? index : -1;
    };
    for (int64_t f = 0; f < faceCount && ReadDataLine(file, line, TRUE); ++f) {
        const int n = Split(line, tokens, kBlockSeparators);
        AppendFaceCorners(tokens, n, normalOf, corners);
    }
    while (ReadDataLine(file, line, TRUE)) {
        Split(line, tokens, kBlockSeparators);
        if (OnlyIs(tokens, "}")) {
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CModelLoader::ReadMeshTextureCoords(CStdioFile& file, std::vector<GRADIENTVERTEX>& vertices)
{
    CString line;
    CStringArray tokens;
    if (!ReadDataLine(file, line, FALSE)) {
        return FALSE;
    }
    size_t next = 0;
    while (ReadDataLine(file, line, FALSE)) {
        const int n = Split(line, tokens, kBlockSeparators);
        if (OnlyIs(tokens, "}")) {
            return TRUE;
        }
        if (n >= 2 && next < vertices.size()) {
            vertices[next].tu = Number(tokens, 0);
            vertices[next].tv = Number(tokens, 1);
            ++next;
        }
    }
    return FALSE;
}

BOOL CModelLoader::ReadSkinWeights(CStdioFile& file, CString* skinBone, D3DXMATRIX* skinOffset, float scale)
{
    CString line;
    CStringArray tokens;
    if (!ReadDataLine(file, line, FALSE)) {
        return FALSE;
    }
    Split(line, tokens, kBlockSeparators);
    const CString bone = tokens.GetSize() > 0 ? tokens[0] : CString();
    if (!ReadDataLine(file, line, FALSE)) {
        return FALSE;
    }
    Split(line, tokens, kBlockSeparators);
    if (tokens.GetSize() > 0 && ParseInt(tokens[0]) > 0 && skinBone != nullptr) {
        *skinBone = bone;
    }
    // The vertex indexes and weights are not read: the mesh goes whole to the bone, and
    // only the last line, the offset matrix, counts.
    CString previous;
    while (ReadDataLine(file, line, FALSE)) {
        Split(line, tokens, kBlockSeparators);
        if (OnlyIs(tokens, "}")) {
            if (skinOffset != nullptr) {
                ParseMatrixLine(previous, *skinOffset, scale);
            }
            return TRUE;
        }
        previous = line;
    }
    return FALSE;
}

BOOL CModelLoader::ReadFrameTransformMatrix(CStdioFile& file, D3DXMATRIX& matrix, float scale)
{
    CString line;
    CStringArray tokens;
    while (ReadDataLine(file, line, FALSE)) {
        Split(line, tokens, kBlockSeparators);
        if (FirstIs(tokens, "}")) {
            return TRUE;
        }
        ParseMatrixLine(line, matrix, scale);
    }
    return FALSE;
}

BOOL CModelLoader::ParseMatrixLine(const CString& line, D3DXMATRIX& matrix, float scale)
{
    CStringArray tokens;
    if (Split(line, tokens, kBlockSeparators) < 16) {
        return FALSE;
    }
    for (int i = 0; i < 16; ++i) {
        matrix.m[i / 4][i % 4] = ParseFloat(tokens[i]);
    }
    matrix._41 *= scale;
    matrix._42 *= scale;
    matrix._43 *= scale;
    return TRUE;
}

BOOL CModelLoader::SkipBlock(CStdioFile& file, int64_t open)
{
    // Counted, not recursed: a block nests as deep as the file likes.
    CString line;
    while (open > 0 && ReadDataLine(file, line, FALSE)) {
        open += BraceBalance(line);
    }
    return open <= 0;
}

BOOL CModelLoader::ReadAnimationSet(CStdioFile& file, CMotion* motion, float scale)
{
    BOOL whole = TRUE;
    CString line;
    CStringArray tokens;
    for (bool firstLine = true; ReadDataLine(file, line, FALSE); firstLine = false) {
        Split(line, tokens, kBlockSeparators);
        if (FirstIs(tokens, "}")) {
            return whole;
        }
        if (FirstIs(tokens, "Animation")) {
            whole &= ReadAnimation(file, motion, scale);
        } else if (const int64_t open = UnknownBlockOpens(line, tokens, firstLine); open > 0) {
            SkipBlock(file, open);
        }
    }
    return FALSE;
}

BOOL CModelLoader::ReadAnimation(CStdioFile& file, CMotion* motion, float scale)
{
    CMotionParts* track = motion->GetParts(motion->AddParts());
    if (track == nullptr) {
        // No room for another track.
        SkipBlock(file);
        return FALSE;
    }
    // Key blocks are taken by order, whatever type they are written with: rotation (time and
    // four values per key), scale and position (time and three).
    std::vector<float> lists[3];
    int blocks = 0;
    BOOL whole = FALSE;
    CString line;
    CStringArray tokens;
    for (bool firstLine = true; ReadDataLine(file, line, FALSE); firstLine = false) {
        const int n = Split(line, tokens, kBlockSeparators);
        if (FirstIs(tokens, "}")) {
            whole = TRUE;
            break;
        }
        if (FirstIs(tokens, "AnimationKey")) {
            // A fourth block and beyond are read and dropped.
            std::vector<float> extra;
            std::vector<float>& values = blocks < 3 ? lists[blocks] : extra;
            const BOOL read = ReadAnimationKey(file, values, blocks == 0 ? 4 : 3);
            ++blocks;
            if (!read) {
                break;
            }
        } else if (FirstIs(tokens, "{") && n >= 2) {
            // "{ Bip01 }": the name needs blanks around it.
            track->SetBoneName(tokens[1]);
        } else if (const int64_t open = UnknownBlockOpens(line, tokens, firstLine); open > 0) {
            if (!SkipBlock(file, open)) {
                break;
            }
        }
    }

    const size_t keys = lists[0].size() / 5;
    for (size_t i = 0; i < keys; ++i) {
        const float* r = &lists[0][i * 5];
        TMotionFrame frame;
        // The time as an integer of 16 bits; a time outside them is held at the nearer end.
        const float time = std::trunc(r[0]);
        frame.wTime = time <= 0.0f ? 0 : time >= 65535.0f ? 0xFFFF : static_cast<WORD>(time);
        // Written w, x, y, z; kept as (x, y, z, -w).
        frame.qRotation = D3DXQUATERNION(r[2], r[3], r[4], -r[1]);
        // Keys the scale or position block lacks keep scale 1 and position 0.
        if ((i + 1) * 4 <= lists[1].size()) {
            const float* s = &lists[1][i * 4];
            frame.vScale = D3DXVECTOR3(s[1], s[2], s[3]);
        }
        if ((i + 1) * 4 <= lists[2].size()) {
            const float* p = &lists[2][i * 4];
            frame.vPosition = D3DXVECTOR3(p[1] * scale, p[2] * scale, p[3] * scale);
        }
        track->AddFrame(frame);
    }
    return whole;
}

BOOL CModelLoader::ReadAnimationKey(CStdioFile& file, std::vector<float>& values, int width)
{
    CString line;
    CStringArray tokens;
    // The key type and the key count.
    for (int skip = 0; skip < 2; ++skip) {
        if (!ReadDataLine(file, line, FALSE)) {
            return FALSE;
        }
    }
    while (ReadDataLine(file, line, FALSE)) {
        const int n = Split(line, tokens, kBlockSeparators);
        if (n > 2) {
            values.push_back(ParseFloat(tokens[0]));
            // The values the line announces; one it announces but lacks reads 0, and one
            // it does not announce reads 0 too.
            const int64_t announced = Count(tokens[1]);
            for (int k = 0; k < width; ++k) {
                values.push_back(k < announced ? Number(tokens, 2 + k) : 0.0f);
            }
        } else if (FirstIs(tokens, "}")) {
            return TRUE;
        }
    }
    return FALSE;
}
