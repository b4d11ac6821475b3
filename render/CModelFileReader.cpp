#include "render/CModelFileReader.h"

#include "core/DataLine.h"
#include "platform/d3dx/D3DXVECTOR3.h"
#include "platform/mfc/CStdioFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Separators = std::array<bool, 256>;

constexpr Separators MakeSeparators(std::string_view bytes)
{
    Separators table{};
    for (char c : bytes) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}

// Outside blocks braces separate, so "Frame Bip01 {" gives an empty third token.
constexpr Separators kTopSeparators = MakeSeparators(" ,{}");
// Inside blocks braces are ordinary characters.
constexpr Separators kBlockSeparators = MakeSeparators(";, ");

// Translations of frame matrices within this of zero count as the identity's.
constexpr float kNearlyZero = 0.000125f;

// isspace of the C locale, as the data files take it.
bool IsBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A field as SplitFields hands it: trimmed of blanks, then the bytes between its first and
// last double quote where it has two.
std::string_view Clean(std::string_view raw)
{
    size_t first = 0;
    size_t last = raw.size();
    while (first < last && IsBlank(raw[first])) {
        ++first;
    }
    while (last > first && IsBlank(raw[last - 1])) {
        --last;
    }
    std::string_view text = raw.substr(first, last - first);
    const size_t open = text.find('"');
    const size_t close = text.rfind('"');
    if (open != std::string_view::npos && open < close) {
        return text.substr(open + 1, close - open - 1);
    }
    return text;
}

// The first `cap` fields of `line` split as SplitFields splits (quotes honoured) into
// `fields`; answers how many there are, at most `cap`. Fields past `cap` are not looked at.
int Split(std::string_view line, const Separators& separators, std::string_view* fields, int cap)
{
    const size_t n = line.size();
    int count = 0;
    size_t i = 0;
    while (count < cap) {
        while (i < n && IsBlank(line[i])) {
            ++i;
        }
        const size_t start = i;
        if (i == n) {
            // Blanks after the last separator add no field.
            return count;
        }
        bool quoted = false;
        if (line[i] == '"') {
            ++i;
            quoted = true;
        }
        for (;; ++i) {
            if (i == n) {
                fields[count++] = Clean(line.substr(start));
                return count;
            }
            const char c = line[i];
            if (c == '"') {
                quoted = false;
            }
            if (!quoted && separators[static_cast<unsigned char>(c)]) {
                break;
            }
        }
        fields[count++] = Clean(line.substr(start, i - start));
        ++i;
    }
    return count;
}

bool FirstIs(const std::string_view* fields, int n, std::string_view word)
{
    return n > 0 && fields[0] == word;
}

bool OnlyIs(const std::string_view* fields, int n, std::string_view word)
{
    return n == 1 && fields[0] == word;
}

// A name passed on as a C string ends at its first zero byte.
std::string NameOf(std::string_view field)
{
    return std::string(field.substr(0, field.find('\0')));
}

float Number(const std::string_view* fields, int n, int index)
{
    return index < n ? CModelFileReader::ReadFloat(fields[index]) : 0.0f;
}

// Counts and indexes are full width; a negative count is none.
int64_t Count(std::string_view text)
{
    const LONG value = CModelFileReader::ReadInt(text);
    return value > 0 ? value : 0;
}

D3DXVECTOR3 Normalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// Appends the corners of one face line "3;a,b,c;;" or "4;a,b,c,d;;" (a quad as the triangles
// a,b,c and c,d,a), each index passed through `index`. A line without all its corners adds none.
template <class IndexOf>
void AppendFaceCorners(const std::string_view* fields, int n, IndexOf index, std::vector<int64_t>& out)
{
    const LONG corners = n > 0 ? CModelFileReader::ReadInt(fields[0]) : 0;
    if (corners == 3 && n >= 4) {
        out.insert(out.end(), {index(fields[1]), index(fields[2]), index(fields[3])});
    } else if (corners == 4 && n >= 5) {
        const int64_t a = index(fields[1]), b = index(fields[2]);
        const int64_t c = index(fields[3]), d = index(fields[4]);
        out.insert(out.end(), {a, b, c, c, d, a});
    }
}

// The braces a line opens minus those it closes. Braces inside double-quoted strings and
// after a comment mark ("//" or "#") are text.
int64_t BraceBalance(std::string_view text)
{
    int64_t balance = 0;
    bool quoted = false;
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
int64_t UnknownBlockOpens(std::string_view line, const std::string_view* fields, int n, bool firstLine)
{
    if (firstLine && OnlyIs(fields, n, "{")) {
        return 0;
    }
    const int64_t balance = BraceBalance(line);
    return balance > 0 ? balance : 0;
}

// Whether a field begins as a number does: a sign, then a digit, or a point and a digit.
bool LooksNumeric(std::string_view text)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
    }
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
}

// Whether `fields` holds `count` numbers from field `from` on.
bool HoldsNumbers(const std::string_view* fields, int n, int from, int count)
{
    if (n < from + count) {
        return false;
    }
    for (int i = from; i < from + count; ++i) {
        if (!LooksNumeric(fields[i])) {
            return false;
        }
    }
    return true;
}

// Whether a line holds more than blanks and separators.
bool HoldsData(std::string_view line)
{
    for (char c : line) {
        if (!IsBlank(c) && c != ';' && c != ',') {
            return true;
        }
    }
    return false;
}

// A control byte other than tab: no line of a text file holds one.
bool HoldsControlBytes(std::string_view line)
{
    for (char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

// Whether a line of a body that the reader does not know is one no X file holds there: it
// holds data, no brace (a block of another template, a reference "{ name }") and is no "#"
// comment.
bool IsStray(std::string_view line)
{
    if (!HoldsData(line)) {
        return false;
    }
    for (char c : line) {
        if (c == '{' || c == '}') {
            return false;
        }
    }
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) {
        ++first;
    }
    return first == line.size() || line[first] != '#';
}

// Whether a face line gives the corners it announces: three or four numbers after its count.
// A face of other corners is passed over as it always was, not named.
bool IsFaceLine(const std::string_view* fields, int n)
{
    if (n < 1 || !LooksNumeric(fields[0])) {
        return false;
    }
    const LONG corners = CModelFileReader::ReadInt(fields[0]);
    return corners == 3 || corners == 4 ? HoldsNumbers(fields, n, 1, static_cast<int>(corners)) : true;
}

// Whether a line is the 16 numbers of a matrix.
bool IsMatrixLine(std::string_view line)
{
    std::string_view fields[16];
    return HoldsNumbers(fields, Split(line, kBlockSeparators, fields, 16), 0, 16);
}

constexpr const char* kUnknownLine = "unknown line";
constexpr const char* kNotANumber = "not a number";

// The piece name of a mesh in a frame: helper names ("_a_panel" and the like) stand alone.
std::string MeshPartsName(const std::string& model, const std::string_view* fields, int n)
{
    const char lead = n >= 2 && !fields[1].empty() ? fields[1][0] : '\0';
    if (lead != '\0' && std::strchr("*+-<=>_", lead) != nullptr) {
        return NameOf(fields[1]);
    }
    return model + ":" + (n >= 2 ? NameOf(fields[1]) : std::string());
}

}  // namespace

LONG CModelFileReader::ReadInt(std::string_view bytes)
{
    return ParseIntView(bytes);
}

float CModelFileReader::ReadFloat(std::string_view bytes)
{
    return ParseFloatView(bytes);
}

BOOL CModelFileReader::Read(CStdioFile& file, const char* model, float scale, TModelData& out)
{
    // The file passes through a window that is refilled as lines are taken: the bytes are
    // read once and never copied whole.
    m_file = &file;
    m_capacity = kWindow;
    // Not zeroed: only the bytes read are looked at.
    m_window = std::make_unique_for_overwrite<char[]>(m_capacity);
    m_data = m_window.get();
    m_size = 0;
    m_pos = 0;
    m_atEnd = false;
    const BOOL whole = ReadBody(model, scale, out);
    m_file = nullptr;
    m_window.reset();
    return whole;
}

BOOL CModelFileReader::ReadText(std::string_view text, const char* model, float scale, TModelData& out)
{
    m_file = nullptr;
    m_data = text.data();
    m_size = text.size();
    m_pos = 0;
    m_atEnd = true;
    return ReadBody(model, scale, out);
}

BOOL CModelFileReader::ReadBody(const char* model, float scale, TModelData& out)
{
    m_model = model != nullptr ? model : "";
    m_scale = scale;
    m_out = &out;
    m_lineNumber = 0;
    m_dataLines = 0;
    m_skipped.clear();
    m_heldLine = 0;

    BOOL whole = TRUE;
    std::string_view line;
    std::string_view fields[2];
    // The braces left open by the lines of blocks passed over here (the header's templates,
    // materials): inside them any line may stand.
    int64_t open = 0;
    while (NextLine(line, false)) {
        const int n = Split(line, kTopSeparators, fields, 2);
        if (FirstIs(fields, n, "Frame")) {
            TModelData::Frame& root = out.roots.emplace_back();
            root.name = n >= 2 ? m_model + ":" + NameOf(fields[1]) : m_model;
            whole &= ReadFrame(root, nullptr, 1);
        } else if (FirstIs(fields, n, "AnimationSet") && n >= 2) {
            TModelData::Motion& motion = out.motions.emplace_back();
            motion.name = m_model + ":" + NameOf(fields[1]);
            whole &= ReadAnimationSet(motion);
        } else if (FirstIs(fields, n, "Mesh")) {
            TModelData::Mesh& mesh = out.meshes.emplace_back();
            mesh.name = m_model + ":";
            mesh.topLevel = true;
            whole &= ReadMesh(mesh.vertices, nullptr, nullptr, nullptr);
        } else {
            if (open == 0 && !FirstIs(fields, n, "xof")) {
                PassOver(line);
            }
            open = std::max<int64_t>(0, open + BraceBalance(line));
        }
    }
    if (m_heldLine > 0) {
        m_skipped.push_back({m_heldLine, m_heldReason});
        m_heldLine = 0;
    }
    m_data = nullptr;
    m_size = 0;
    m_pos = 0;
    m_out = nullptr;
    return whole;
}

bool CModelFileReader::Refill()
{
    if (m_atEnd) {
        return false;
    }
    // The unread bytes move to the front; a line longer than the window widens it.
    const size_t keep = m_size - m_pos;
    if (keep == m_capacity) {
        auto wider = std::make_unique_for_overwrite<char[]>(m_capacity * 2);
        std::memcpy(wider.get(), m_window.get() + m_pos, keep);
        m_window = std::move(wider);
        m_capacity *= 2;
    } else if (m_pos > 0 && keep > 0) {
        std::memmove(m_window.get(), m_window.get() + m_pos, keep);
    }
    m_data = m_window.get();
    m_pos = 0;
    m_size = keep;
    const UINT got = m_file->Read(m_window.get() + m_size, static_cast<UINT>(m_capacity - m_size));
    if (got == 0) {
        m_atEnd = true;
        return false;
    }
    m_size += got;
    return true;
}

bool CModelFileReader::NextRawLine(std::string_view& line)
{
    // Lines end in "\r\n", "\n" or a lone "\r"; a last line without a line end counts.
    size_t scan = m_pos;
    for (;;) {
        size_t end = scan;
        while (end < m_size && m_data[end] != '\n' && m_data[end] != '\r') {
            ++end;
        }
        if (end < m_size) {
            if (m_data[end] == '\r' && end + 1 == m_size && !m_atEnd) {
                // Whether a "\n" follows is in the bytes not yet read.
                const size_t offset = end - m_pos;
                Refill();
                scan = m_pos + offset;
                continue;
            }
            line = std::string_view(m_data + m_pos, end - m_pos);
            ++m_lineNumber;
            m_pos = end + 1;
            if (m_data[end] == '\r' && m_pos < m_size && m_data[m_pos] == '\n') {
                ++m_pos;
            }
            return true;
        }
        const size_t offset = end - m_pos;
        if (!Refill()) {
            if (m_pos < m_size) {
                line = std::string_view(m_data + m_pos, m_size - m_pos);
                ++m_lineNumber;
                m_pos = m_size;
                return true;
            }
            return false;
        }
        scan = m_pos + offset;
    }
}

bool CModelFileReader::NextLine(std::string_view& line, bool skipEmpty)
{
    while (NextRawLine(line)) {
        if (IsSkippedDataLine(line, skipEmpty ? TRUE : FALSE)) {
            continue;
        }
        size_t first = 0;
        while (first < line.size() && IsBlank(line[first])) {
            ++first;
        }
        if (first < line.size()) {
            ++m_dataLines;
            // A line held as passed over names a block when this one opens it.
            if (m_heldLine > 0 && line[first] != '#') {
                if (line[first] != '{') {
                    m_skipped.push_back({m_heldLine, m_heldReason});
                }
                m_heldLine = 0;
            }
        }
        return true;
    }
    line = {};
    return false;
}

void CModelFileReader::NoteSkipped(std::string_view line, const char* reason)
{
    m_skipped.push_back({m_lineNumber, HoldsControlBytes(line) ? "bytes that are no text" : reason});
}

void CModelFileReader::NoteUnlessCount(std::string_view line)
{
    std::string_view fields[1];
    const int n = Split(line, kBlockSeparators, fields, 1);
    if (n > 0 && !LooksNumeric(fields[0]) && HoldsData(line)) {
        NoteSkipped(line, kNotANumber);
    }
}

void CModelFileReader::PassOver(std::string_view line)
{
    if (IsStray(line)) {
        m_heldLine = m_lineNumber;
        m_heldReason = HoldsControlBytes(line) ? "bytes that are no text" : kUnknownLine;
    }
}

BOOL CModelFileReader::ReadFrame(TModelData::Frame& node, const D3DXMATRIX* parentBind, int depth)
{
    BOOL whole = TRUE;
    std::string_view line;
    std::string_view fields[2];
    for (bool firstLine = true; NextLine(line, false); firstLine = false) {
        const int n = Split(line, kBlockSeparators, fields, 2);
        if (FirstIs(fields, n, "}")) {
            return whole;
        }
        if (FirstIs(fields, n, "FrameTransformMatrix")) {
            // Starts from the identity, so a matrix the reader cannot take leaves the frame
            // at its parent's place.
            D3DXMATRIX local = TModelData::Identity();
            whole &= ReadFrameTransformMatrix(local);
            if (parentBind != nullptr) {
                D3DXMatrixMultiply(&node.bind, &local, parentBind);
            } else {
                node.bind = local;
            }
        } else if (FirstIs(fields, n, "Frame") && n >= 2) {
            if (depth >= kMaxFrameDepth) {
                SkipBlock(1);
                whole = FALSE;
                continue;
            }
            // A frame without a matrix of its own sits at its parent's place.
            const std::string name = NameOf(fields[1]);
            TModelData::Frame& added = node.children.emplace_back();
            added.name = name;
            added.bind = node.bind;
            // A second sibling of the same name is read into the first.
            TModelData::Frame* child = &added;
            for (TModelData::Frame& sibling : node.children) {
                if (sibling.name == name) {
                    child = &sibling;
                    break;
                }
            }
            whole &= ReadFrame(*child, &node.bind, depth + 1);
        } else if (FirstIs(fields, n, "Mesh")) {
            const int index = static_cast<int>(m_out->meshes.size());
            TModelData::Mesh& mesh = m_out->meshes.emplace_back();
            mesh.name = MeshPartsName(m_model, fields, n);
            D3DXMATRIX offset = TModelData::Identity();
            bool skinned = false;
            whole &= ReadMesh(mesh.vertices, &node.skinBone, &offset, &skinned);
            const D3DXMATRIX& held = node.skinOffset;
            if (skinned && std::fabs(held._41) < kNearlyZero && std::fabs(held._42) < kNearlyZero &&
                std::fabs(held._43) < kNearlyZero) {
                node.skinOffset = offset;
            }
            node.mesh = index;
        } else if (const int64_t open = UnknownBlockOpens(line, fields, n, firstLine); open > 0) {
            SkipBlock(open);
        } else {
            PassOver(line);
        }
    }
    return FALSE;
}

BOOL CModelFileReader::ReadMesh(std::vector<GRADIENTVERTEX>& out, CString* skinBone, D3DXMATRIX* skinOffset,
                                bool* skinned)
{
    static const float kDefaultUv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    out.clear();
    std::string_view line;
    std::string_view fields[5];
    BOOL whole = FALSE;

    // Vertices. Lines are read as they come, never reserved by the count: a count the file
    // does not hold costs nothing.
    std::vector<GRADIENTVERTEX> vertices;
    int64_t vertexCount = 0;
    if (NextLine(line, false)) {
        const int n = Split(line, kBlockSeparators, fields, 1);
        vertexCount = n > 0 ? Count(fields[0]) : 0;
        NoteUnlessCount(line);
    }
    for (int64_t i = 0; i < vertexCount && NextLine(line, false); ++i) {
        GRADIENTVERTEX v;
        const int n = Split(line, kBlockSeparators, fields, 3);
        if (n > 0 && !HoldsNumbers(fields, n, 0, 3)) {
            NoteSkipped(line, "vertex without 3 numbers");
        }
        if (n > 2) {
            v.x = ReadFloat(fields[0]);
            v.y = ReadFloat(fields[1]);
            v.z = ReadFloat(fields[2]);
            v.nz = -1.0f;
        }
        v.tu = kDefaultUv[i % 4][0];
        v.tv = kDefaultUv[i % 4][1];
        vertices.push_back(v);
    }

    // Faces: the first line whose number is not 0 is the count.
    int64_t faceCount = 0;
    while (NextLine(line, false)) {
        const int n = Split(line, kBlockSeparators, fields, 1);
        const LONG count = n > 0 ? ReadInt(fields[0]) : 0;
        if (count != 0) {
            faceCount = count > 0 ? count : 0;
            break;
        }
        if (n > 0 && !LooksNumeric(fields[0]) && HoldsData(line)) {
            NoteSkipped(line, kUnknownLine);
        }
    }
    std::vector<int64_t> indexes;
    for (int64_t f = 0; f < faceCount && NextLine(line, false); ++f) {
        const int n = Split(line, kBlockSeparators, fields, 5);
        if (n > 0 && !IsFaceLine(fields, n)) {
            NoteSkipped(line, "face without its corners");
        }
        AppendFaceCorners(fields, n, [](std::string_view field) { return static_cast<int64_t>(ReadInt(field)); },
                          indexes);
    }

    // The rest of the block.
    std::vector<D3DXVECTOR3> normals;
    std::vector<int64_t> normalCorners;
    int64_t normalRoom = 0;
    while (NextLine(line, false)) {
        const int n = Split(line, kBlockSeparators, fields, 2);
        if (FirstIs(fields, n, "MeshNormals")) {
            if (!ReadMeshNormals(normals, normalCorners, normalRoom)) {
                break;
            }
        } else if (FirstIs(fields, n, "MeshTextureCoords")) {
            if (!ReadMeshTextureCoords(vertices)) {
                break;
            }
        } else if (FirstIs(fields, n, "SkinWeights") && (skinBone != nullptr || skinOffset != nullptr)) {
            if (skinned != nullptr) {
                *skinned = true;
            }
            if (!ReadSkinWeights(skinBone, skinOffset)) {
                break;
            }
        } else if (OnlyIs(fields, n, "}")) {
            whole = TRUE;
            break;
        } else if (const int64_t open = UnknownBlockOpens(line, fields, n, false); open > 0) {
            // Material lists, duplication tables, the skin weights of a top-level mesh (it has
            // no bone) and other templates.
            if (!SkipBlock(open)) {
                break;
            }
        } else {
            PassOver(line);
        }
    }

    // The triangle list: corner normals from the normals block while it speaks for them,
    // else the triangle's own.
    const int64_t vertexRead = static_cast<int64_t>(vertices.size());
    out.reserve(indexes.size());
    for (const int64_t index : indexes) {
        GRADIENTVERTEX& corner = out.emplace_back();
        if (index >= 0 && index < vertexRead) {
            corner = vertices[static_cast<size_t>(index)];
            corner.x *= m_scale;
            corner.y *= m_scale;
            corner.z *= m_scale;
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

BOOL CModelFileReader::ReadMeshNormals(std::vector<D3DXVECTOR3>& normals, std::vector<int64_t>& corners,
                                       int64_t& cornerRoom)
{
    normals.clear();
    corners.clear();
    cornerRoom = 0;
    std::string_view line;
    std::string_view fields[5];
    if (!NextLine(line, true)) {
        return FALSE;
    }
    const int64_t normalCount = Count(line);
    NoteUnlessCount(line);
    for (int64_t i = 0; i < normalCount && NextLine(line, true); ++i) {
        D3DXVECTOR3 normal(0.0f, 0.0f, 0.0f);
        const int n = Split(line, kBlockSeparators, fields, 3);
        if (!HoldsNumbers(fields, n, 0, 3)) {
            NoteSkipped(line, "normal without 3 numbers");
        }
        if (n >= 3) {
            normal = Normalized(D3DXVECTOR3(ReadFloat(fields[0]), ReadFloat(fields[1]), ReadFloat(fields[2])));
        }
        normals.push_back(normal);
    }
    if (!NextLine(line, true)) {
        return FALSE;
    }
    const int64_t faceCount = Count(line);
    NoteUnlessCount(line);
    cornerRoom = faceCount * 6;
    // A face naming a normal the block does not hold takes the face's own normal.
    const int64_t held = static_cast<int64_t>(normals.size());
    auto normalOf = [&](std::string_view field) {
        const int64_t index = ReadInt(field);
        return index >= 0 && index < held ? index : -1;
    };
    for (int64_t f = 0; f < faceCount && NextLine(line, true); ++f) {
        const int n = Split(line, kBlockSeparators, fields, 5);
        if (!IsFaceLine(fields, n)) {
            NoteSkipped(line, "face without its corners");
        }
        AppendFaceCorners(fields, n, normalOf, corners);
    }
    while (NextLine(line, true)) {
        const int n = Split(line, kBlockSeparators, fields, 2);
        if (OnlyIs(fields, n, "}")) {
            return TRUE;
        }
        PassOver(line);
    }
    return FALSE;
}

BOOL CModelFileReader::ReadMeshTextureCoords(std::vector<GRADIENTVERTEX>& vertices)
{
    std::string_view line;
    std::string_view fields[2];
    if (!NextLine(line, false)) {
        return FALSE;
    }
    NoteUnlessCount(line);
    size_t next = 0;
    while (NextLine(line, false)) {
        const int n = Split(line, kBlockSeparators, fields, 2);
        if (OnlyIs(fields, n, "}")) {
            return TRUE;
        }
        if (n > 0 && !HoldsNumbers(fields, n, 0, 2)) {
            NoteSkipped(line, "texture coordinate without 2 numbers");
        }
        if (n >= 2 && next < vertices.size()) {
            vertices[next].tu = ReadFloat(fields[0]);
            vertices[next].tv = ReadFloat(fields[1]);
            ++next;
        }
    }
    return FALSE;
}

BOOL CModelFileReader::ReadSkinWeights(CString* skinBone, D3DXMATRIX* skinOffset)
{
    std::string_view line;
    std::string_view fields[2];
    if (!NextLine(line, false)) {
        return FALSE;
    }
    int n = Split(line, kBlockSeparators, fields, 1);
    const std::string_view bone = n > 0 ? fields[0] : std::string_view();
    if (!NextLine(line, false)) {
        return FALSE;
    }
    n = Split(line, kBlockSeparators, fields, 1);
    if (n > 0 && ReadInt(fields[0]) > 0 && skinBone != nullptr) {
        *skinBone = CString(bone.data(), static_cast<int>(bone.size()));
    }
    // The vertex indexes and weights are not read: the mesh goes whole to the bone, and
    // only the last line, the offset matrix, counts.
    // Kept as a copy: the line's bytes go when the next line is read.
    std::string previous;
    while (NextLine(line, false)) {
        n = Split(line, kBlockSeparators, fields, 2);
        if (OnlyIs(fields, n, "}")) {
            if (skinOffset != nullptr) {
                ParseMatrixLine(previous, *skinOffset);
            }
            return TRUE;
        }
        previous.assign(line);
    }
    return FALSE;
}

BOOL CModelFileReader::ReadFrameTransformMatrix(D3DXMATRIX& matrix)
{
    std::string_view line;
    std::string_view fields[1];
    for (bool firstLine = true; NextLine(line, false); firstLine = false) {
        const int n = Split(line, kBlockSeparators, fields, 1);
        if (FirstIs(fields, n, "}")) {
            return TRUE;
        }
        // The block's own brace, written under its keyword, is no line of it.
        if (n > 0 && !(firstLine && OnlyIs(fields, n, "{")) && HoldsData(line) && !IsMatrixLine(line)) {
            NoteSkipped(line, "matrix without 16 numbers");
        }
        ParseMatrixLine(line, matrix);
    }
    return FALSE;
}

BOOL CModelFileReader::ParseMatrixLine(std::string_view line, D3DXMATRIX& matrix) const
{
    std::string_view fields[16];
    if (Split(line, kBlockSeparators, fields, 16) < 16) {
        return FALSE;
    }
    for (int i = 0; i < 16; ++i) {
        matrix.m[i / 4][i % 4] = ReadFloat(fields[i]);
    }
    matrix._41 *= m_scale;
    matrix._42 *= m_scale;
    matrix._43 *= m_scale;
    return TRUE;
}

BOOL CModelFileReader::SkipBlock(int64_t open)
{
    // Counted, not recursed: a block nests as deep as the file likes.
    std::string_view line;
    while (open > 0 && NextLine(line, false)) {
        open += BraceBalance(line);
    }
    return open <= 0;
}

BOOL CModelFileReader::ReadAnimationSet(TModelData::Motion& motion)
{
    BOOL whole = TRUE;
    std::string_view line;
    std::string_view fields[2];
    for (bool firstLine = true; NextLine(line, false); firstLine = false) {
        const int n = Split(line, kBlockSeparators, fields, 2);
        if (FirstIs(fields, n, "}")) {
            return whole;
        }
        if (FirstIs(fields, n, "Animation")) {
            whole &= ReadAnimation(motion);
        } else if (const int64_t open = UnknownBlockOpens(line, fields, n, firstLine); open > 0) {
            SkipBlock(open);
        } else {
            PassOver(line);
        }
    }
    return FALSE;
}

BOOL CModelFileReader::ReadAnimation(TModelData::Motion& motion)
{
    TModelData::Track& track = motion.tracks.emplace_back();
    // Key blocks are taken by order, whatever type they are written with: rotation (time and
    // four values per key), scale and position (time and three).
    std::vector<float> lists[3];
    int blocks = 0;
    BOOL whole = FALSE;
    std::string_view line;
    std::string_view fields[2];
    for (bool firstLine = true; NextLine(line, false); firstLine = false) {
        const int n = Split(line, kBlockSeparators, fields, 2);
        if (FirstIs(fields, n, "}")) {
            whole = TRUE;
            break;
        }
        if (FirstIs(fields, n, "AnimationKey")) {
            // A fourth block and beyond are read and dropped.
            std::vector<float> extra;
            std::vector<float>& values = blocks < 3 ? lists[blocks] : extra;
            const BOOL read = ReadAnimationKey(values, blocks == 0 ? 4 : 3);
            ++blocks;
            if (!read) {
                break;
            }
        } else if (FirstIs(fields, n, "{") && n >= 2) {
            // "{ Bip01 }": the name needs blanks around it.
            track.bone = NameOf(fields[1]);
        } else if (const int64_t open = UnknownBlockOpens(line, fields, n, firstLine); open > 0) {
            if (!SkipBlock(open)) {
                break;
            }
        } else {
            PassOver(line);
        }
    }

    const size_t keys = lists[0].size() / 5;
    track.frames.reserve(keys);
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
            frame.vPosition = D3DXVECTOR3(p[1] * m_scale, p[2] * m_scale, p[3] * m_scale);
        }
        track.frames.push_back(frame);
    }
    return whole;
}

BOOL CModelFileReader::ReadAnimationKey(std::vector<float>& values, int width)
{
    std::string_view line;
    std::string_view fields[6];
    // The key type and the key count.
    for (int skip = 0; skip < 2; ++skip) {
        if (!NextLine(line, false)) {
            return FALSE;
        }
        NoteUnlessCount(line);
    }
    while (NextLine(line, false)) {
        const int n = Split(line, kBlockSeparators, fields, 2 + width);
        if (n > 2) {
            values.push_back(ReadFloat(fields[0]));
            // The values the line announces; one it announces but lacks reads 0, and one
            // it does not announce reads 0 too.
            const int64_t announced = Count(fields[1]);
            if (!HoldsNumbers(fields, n, 0, 2 + static_cast<int>(std::min<int64_t>(announced, width)))) {
                NoteSkipped(line, "key without its numbers");
            }
            for (int k = 0; k < width; ++k) {
                values.push_back(k < announced ? Number(fields, n, 2 + k) : 0.0f);
            }
        } else if (FirstIs(fields, n, "}")) {
            return TRUE;
        } else if (n > 0 && HoldsData(line)) {
            NoteSkipped(line, "key without its numbers");
        }
    }
    return FALSE;
}
