// The map piece base on the recording device: the two buffer forms and their drawing, the
// gamma brightening of vertex colours, the lazy rebuild of an emptied piece, the silhouette
// edges of the shadows and the saved-game record.

#include "render/CParts.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/d3dx/D3DX.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"
#include "tests/support/LittleEndianBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

GRADIENTVERTEX Vertex(float x, float y, float z, DWORD color = 0xFFFFFFFF, float u = 0.0f, float v = 0.0f)
{
    GRADIENTVERTEX out;
    out.x = x;
    out.y = y;
    out.z = z;
    out.nx = 0.0f;
    out.ny = 1.0f;
    out.nz = 0.0f;
    out.color = color;
    out.tu = u;
    out.tv = v;
    return out;
}

// A piece whose geometry is a fixed list of vertices; it logs the virtual steps it is asked
// for so that the rebuild order can be seen.
class CLiteralParts : public CParts {
public:
    explicit CLiteralParts(std::vector<GRADIENTVERTEX> geometry) : m_geometry(std::move(geometry)) {}

    void BuildGeometry() override
    {
        m_calls.push_back("BuildGeometry");
        m_vertices = m_geometry;
    }
    void ReleaseBuffer() override
    {
        m_calls.push_back("ReleaseBuffer");
        CParts::ReleaseBuffer();
    }
    void CreateBuffer() override
    {
        m_calls.push_back("CreateBuffer");
        CParts::CreateBuffer();
    }

    std::vector<std::string> m_calls;

private:
    std::vector<GRADIENTVERTEX> m_geometry;
};

std::vector<GRADIENTVERTEX> SevenVertices()
{
    std::vector<GRADIENTVERTEX> out;
    for (int i = 0; i < 7; ++i)
        out.push_back(Vertex(static_cast<float>(i), 0.5f * i, -1.0f * i, 0x80C86432u + i, 0.25f * i, 0.125f * i));
    return out;
}

class PartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_device = new CRecordingDevice(640, 480);
        CGeneral::GetInstance()->SetDevice(m_device);
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, FALSE);
        CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, 100);
    }

    void TearDown() override
    {
        CGeneral::GetInstance()->SetDevice(nullptr);
        m_device->Release();
    }

    // Sets a piece up with the vertices and draws it once; answers the draws recorded.
    const std::vector<CRecordingDevice::Draw>& DrawOnce(CParts& parts)
    {
        m_device->ClearTrace();
        parts.Render();
        return m_device->Draws();
    }

    int CountTrace(const std::string& prefix) const
    {
        return static_cast<int>(std::count_if(m_device->Trace().begin(), m_device->Trace().end(),
                                              [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    CRecordingDevice* m_device = nullptr;
};

TEST_F(PartsTest, LitAndColouredFormsWriteTheirLayoutAndDrawWholeTriangles)
{
    const std::vector<GRADIENTVERTEX> vertices = SevenVertices();
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        CParts parts;
        parts.SetMode(mode);
        parts.Setup("mesh", vertices, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        ASSERT_NE(parts.GetVertexBuffer(), nullptr);

        const auto& draws = DrawOnce(parts);
        ASSERT_EQ(draws.size(), 1u);
        const CRecordingDevice::Draw& draw = draws[0];
        EXPECT_EQ(draw.type, D3DPT_TRIANGLELIST);
        EXPECT_EQ(draw.primitiveCount, 2u);   // 7 / 3
        EXPECT_EQ(draw.startVertex, 0u);
        EXPECT_TRUE(draw.fromStream);
        EXPECT_EQ(draw.stride, mode == 0 ? 32u : 36u);
        EXPECT_EQ(draw.fvf, mode == 0 ? (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1)
                                      : (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1));

        // The drawn bytes: the first six vertices, with the colour only in the coloured form.
        ASSERT_EQ(draw.vertices.size(), 6u * draw.stride);
        for (size_t i = 0; i < 6; ++i) {
            const BYTE* at = draw.vertices.data() + i * draw.stride;
            float f[9];
            if (mode == 0) {
                std::memcpy(f, at, 32);
                EXPECT_EQ(std::make_tuple(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]),
                          std::make_tuple(vertices[i].x, vertices[i].y, vertices[i].z, 0.0f, 1.0f, 0.0f,
                                          vertices[i].tu, vertices[i].tv));
            } else {
                GRADIENTVERTEX v;
                std::memcpy(&v, at, 36);
                EXPECT_EQ(0, std::memcmp(&v, &vertices[i], 36)) << "vertex " << i;
            }
        }
    }
}

TEST_F(PartsTest, VertexColoursAreBrightenedByTheGammaSwitch)
{
    struct Case {
        BOOL enabled;
        int value;
        DWORD in;
        DWORD out;
    };
    const Case cases[] = {
        {TRUE, 150, 0x80C86400u, 0x80FF9600u},    // 200 -> 255 (limited), 100 -> 150, alpha kept
        {TRUE, 100, 0x12345678u, 0x12345678u},
        {TRUE, 50, 0xFF0A0B0Cu, 0xFF050506u},     // truncated: 11 x 0.5 = 5.5 -> 5
        {TRUE, 80, 0xFF640A05u, 0xFF500804u},     // 100 x 0.8 = 80 exactly, not 79; 10 -> 8; 5 -> 4
        {TRUE, 120, 0x00640A05u, 0x00780C06u},    // 100 -> 120, 10 -> 12, 5 -> 6
        {FALSE, 150, 0x80C86400u, 0x80C86400u},   // disabled: copied
        {TRUE, -100, 0x7FC86432u, 0x7F000000u},   // a negative factor darkens, never wraps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, c.enabled);
        CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, c.value);
        CParts parts;
        parts.SetMode(1);
        parts.Setup("coloured", {Vertex(0, 0, 0, c.in), Vertex(1, 0, 0, c.in), Vertex(0, 1, 0, c.in)},
                    D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        const auto& draws = DrawOnce(parts);
        ASSERT_EQ(draws.size(), 1u);
        GRADIENTVERTEX drawn;
        std::memcpy(&drawn, draws[0].vertices.data(), sizeof(drawn));
        EXPECT_EQ(drawn.color, c.out);
        // The piece's own list keeps the colour it was given.
        EXPECT_EQ(parts.GetVertices()[0].color, c.in);
    }
}

TEST_F(PartsTest, WithoutDeviceOrOfAnotherTypeThereIsNoBufferAndNothingIsDrawn)
{
    const std::vector<GRADIENTVERTEX> triangle = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)};

    // No device at Setup: no buffer; the first draw with a device builds it.
    CGeneral::GetInstance()->SetDevice(nullptr);
    CParts parts;
    parts.Setup("late", triangle, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    parts.Render();
    EXPECT_EQ(parts.GetVertexBuffer(), nullptr);
    CGeneral::GetInstance()->SetDevice(m_device);
    EXPECT_EQ(DrawOnce(parts).size(), 1u);
    EXPECT_NE(parts.GetVertexBuffer(), nullptr);

    // Another type: no buffer, no draw, no shadow edges, however often it is drawn.
    CParts other;
    other.Setup("other", triangle, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    other.SetType(3);
    other.ReleaseBuffer();
    m_device->ClearTrace();
    other.Render();
    other.Render();
    EXPECT_EQ(other.GetVertexBuffer(), nullptr);
    EXPECT_EQ(CountTrace("CreateVertexBuffer"), 0);
    EXPECT_TRUE(m_device->Draws().empty());
    std::list<TLine> edges;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    other.BuildShadowEdges(identity, D3DXVECTOR3(0, 0, 1), edges);
    EXPECT_TRUE(edges.empty());
}

TEST_F(PartsTest, AnEmptiedPieceRebuildsThroughItsOwnStepsAtTheNextDraw)
{
    CLiteralParts parts(SevenVertices());
    parts.Setup("literal", {}, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    parts.m_calls.clear();

    // Empty at the first draw: release, build, create; then drawn.
    const auto& draws = DrawOnce(parts);
    EXPECT_EQ(parts.m_calls, (std::vector<std::string>{"ReleaseBuffer", "BuildGeometry", "CreateBuffer"}));
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 2u);

    // Built: the next draw rebuilds nothing.
    parts.m_calls.clear();
    DrawOnce(parts);
    EXPECT_TRUE(parts.m_calls.empty());

    // Emptied again: rebuilt again.
    parts.GetVertices().clear();
    DrawOnce(parts);
    EXPECT_EQ(parts.m_calls, (std::vector<std::string>{"ReleaseBuffer", "BuildGeometry", "CreateBuffer"}));
}

TEST_F(PartsTest, AModeChangedAfterTheBufferWasBuiltDrawsTheMatchingForm)
{
    CParts parts;
    parts.Setup("mesh", SevenVertices(), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    ASSERT_NE(parts.GetVertexBuffer(), nullptr);   // the lit form
    parts.SetMode(1);
    const auto& draws = DrawOnce(parts);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].stride, 36u);
    GRADIENTVERTEX drawn;
    std::memcpy(&drawn, draws[0].vertices.data() + 36, sizeof(drawn));
    EXPECT_EQ(drawn.color, SevenVertices()[1].color);
}

// ---- Silhouette edges.

// An edge as an unordered pair of points, for comparing edge sets.
using Point = std::tuple<float, float, float>;
using Edge = std::pair<Point, Point>;

std::vector<Edge> EdgeSet(const std::list<TLine>& edges)
{
    std::vector<Edge> out;
    for (const TLine& line : edges) {
        Point a{line.start.x, line.start.y, line.start.z};
        Point b{line.end.x, line.end.y, line.end.z};
        if (b < a)
            std::swap(a, b);
        out.emplace_back(a, b);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Edge> EdgeSet(std::initializer_list<std::pair<Point, Point>> edges)
{
    std::list<TLine> lines;
    for (const auto& [a, b] : edges)
        lines.push_back(TLine{D3DXVECTOR3(std::get<0>(a), std::get<1>(a), std::get<2>(a)),
                              D3DXVECTOR3(std::get<0>(b), std::get<1>(b), std::get<2>(b))});
    return EdgeSet(lines);
}

// A closed unit cube; every triangle (a, b, c) faces outward by (b - a) x (c - a).
std::vector<GRADIENTVERTEX> UnitCube()
{
    struct Face {
        D3DXVECTOR3 outward;
        D3DXVECTOR3 corners[4];   // around the face
    };
    const Face faces[] = {
        {{0, 1, 0}, {{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}},
        {{0, -1, 0}, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}},
        {{1, 0, 0}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}},
        {{-1, 0, 0}, {{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}},
        {{0, 0, 1}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}},
        {{0, 0, -1}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
    };
    std::vector<GRADIENTVERTEX> out;
    for (const Face& face : faces) {
        for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            D3DXVECTOR3 a = face.corners[tri[0]], b = face.corners[tri[1]], c = face.corners[tri[2]];
            D3DXVECTOR3 ab = b - a, ac = c - a, n;
            D3DXVec3Cross(&n, &ab, &ac);
            if (D3DXVec3Dot(&n, &face.outward) < 0)
                std::swap(b, c);
            out.push_back(Vertex(a.x, a.y, a.z));
            out.push_back(Vertex(b.x, b.y, b.z));
            out.push_back(Vertex(c.x, c.y, c.z));
        }
    }
    return out;
}

TEST_F(PartsTest, ACubeLitFromAboveCastsItsTopRim)
{
    CParts cube;
    cube.Setup("cube", UnitCube(), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    D3DXMATRIX identity, moved;
    D3DXMatrixIdentity(&identity);
    D3DXMatrixTranslation(&moved, 10.0f, 0.0f, -2.0f);
    const D3DXVECTOR3 down(0.0f, -1.0f, 0.0f);

    std::list<TLine> edges;
    cube.BuildShadowEdges(identity, down, edges);
    EXPECT_EQ(EdgeSet(edges), EdgeSet({{{0, 1, 0}, {1, 1, 0}},
                                       {{1, 1, 0}, {1, 1, 1}},
                                       {{1, 1, 1}, {0, 1, 1}},
                                       {{0, 1, 1}, {0, 1, 0}}}));

    // The world matrix moves the edges; they are appended behind what the list held.
    std::list<TLine> more = {TLine{D3DXVECTOR3(7, 7, 7), D3DXVECTOR3(8, 8, 8)}};
    cube.BuildShadowEdges(moved, down, more);
    ASSERT_EQ(more.size(), 5u);
    EXPECT_EQ(more.front().start.x, 7.0f);
    more.pop_front();
    EXPECT_EQ(EdgeSet(more), EdgeSet({{{10, 1, -2}, {11, 1, -2}},
                                      {{11, 1, -2}, {11, 1, -1}},
                                      {{11, 1, -1}, {10, 1, -1}},
                                      {{10, 1, -1}, {10, 1, -2}}}));
}

TEST_F(PartsTest, SharedEdgesCancelAndEdgeOnTrianglesCount)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const D3DXVECTOR3 light(0.0f, -1.0f, 0.0f);
    // Triangles in the plane y = 0 whose front, (b - a) x (c - a), is -y: turned away from a
    // light travelling down.
    const GRADIENTVERTEX p00 = Vertex(0, 0, 0), p10 = Vertex(1, 0, 0), p11 = Vertex(1, 0, 1), p01 = Vertex(0, 0, 1);
    const std::vector<Edge> square = EdgeSet({{{0, 0, 0}, {1, 0, 0}},
                                              {{1, 0, 0}, {1, 0, 1}},
                                              {{1, 0, 1}, {0, 0, 1}},
                                              {{0, 0, 1}, {0, 0, 0}}});
    struct Case {
        const char* what;
        std::vector<GRADIENTVERTEX> vertices;
        std::vector<Edge> expected;
    };
    const Case cases[] = {
        // The diagonal (p00, p11) runs in opposite directions in the two triangles.
        {"opposite directions", {p00, p10, p11, p00, p11, p01}, square},
        // A fold whose second triangle lists the diagonal as the first does, p11 -> p00.
        {"same direction", {p00, p10, p11, p11, p00, Vertex(1, -1, 0)},
         EdgeSet({{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 0, 1}},
                  {{0, 0, 0}, {1, -1, 0}}, {{1, -1, 0}, {1, 0, 1}}})},
        // Facing the light: nothing.
        {"facing the light", {p00, p11, p10}, {}},
        // Standing edge-on (n . L = 0): all three edges.
        {"edge-on", {Vertex(0, 0, 0), Vertex(0, 1, 0), Vertex(1, 0, 0)},
         EdgeSet({{{0, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}}, {{1, 0, 0}, {0, 0, 0}}})},
        // A trailing vertex that makes no triangle is ignored.
        {"partial triangle", {p00, p10, p11, p01}, EdgeSet({{{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 0, 1}},
                                                             {{1, 0, 1}, {0, 0, 0}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CParts parts;
        parts.Setup("pair", c.vertices, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        std::list<TLine> edges;
        parts.BuildShadowEdges(identity, light, edges);
        EXPECT_EQ(EdgeSet(edges), c.expected);
    }
}

TEST(AddShadowEdgeTest, AnEdgeMetAgainWithinTheToleranceCancels)
{
    const D3DXVECTOR3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    std::list<TLine> edges;
    AddShadowEdge(edges, a, b);
    AddShadowEdge(edges, b, c);
    AddShadowEdge(edges, a, b);   // met again: the first one goes, nothing is added
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges.front().start.x, b.x);

    // Reversed and off by less than 0.000125: matches; by 0.0002: does not.
    AddShadowEdge(edges, D3DXVECTOR3(0.0001f, 1, 0), D3DXVECTOR3(1, 0, 0.0001f));
    EXPECT_TRUE(edges.empty());
    AddShadowEdge(edges, a, b);
    AddShadowEdge(edges, D3DXVECTOR3(1.0002f, 0, 0), a);
    EXPECT_EQ(edges.size(), 2u);
}

// ---- Saved-game record.

std::vector<BYTE> Store(CParts& parts)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(parts.Serialize(ar));
        ar.Close();
    }
    return file.Data();
}

std::string PutFloat(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    std::string out;
    Put32(out, bits);
    return out;
}

TEST_F(PartsTest, TheRecordHasItsFieldsInOrderAndLoadsBackExactly)
{
    CParts parts;
    parts.SetMode(1);
    parts.SetDiagonal(0);
    parts.Setup("tri", {Vertex(1, 2, 3, 0xAABBCCDDu, 0.5f, 0.25f), Vertex(4, 5, 6), Vertex(7, 8, 9)},
                D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(4, 5, 6));
    const std::vector<BYTE> bytes = Store(parts);

    std::string expected;
    Put32(expected, 1);   // mode
    Put32(expected, 0);   // diagonal flag
    expected += "\x03tri";
    Put32(expected, 3);
    const float coords[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    const DWORD colors[3] = {0xAABBCCDDu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const float uv[3][2] = {{0.5f, 0.25f}, {0, 0}, {0, 0}};
    for (int i = 0; i < 3; ++i) {
        for (float f : coords[i])
            expected += PutFloat(f);
        expected += PutFloat(0) + PutFloat(1) + PutFloat(0);
        Put32(expected, colors[i]);
        expected += PutFloat(uv[i][0]) + PutFloat(uv[i][1]);
    }
    Put32(expected, 5);   // type
    for (float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f})
        expected += PutFloat(f);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);

    // Loaded into a piece that held something else: same vertices, no buffer until drawn.
    CParts loaded;
    loaded.Setup("old", SevenVertices(), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    CMemFile in(bytes);
    CArchive ar(&in, CArchive::load);
    ASSERT_TRUE(loaded.Serialize(ar));
    EXPECT_EQ(loaded.GetVertexBuffer(), nullptr);
    EXPECT_STREQ(loaded.GetName().GetString(), "tri");
    EXPECT_EQ(loaded.GetMode(), 1);
    EXPECT_EQ(loaded.GetDiagonal(), 0);
    ASSERT_EQ(loaded.GetVertices().size(), 3u);
    EXPECT_EQ(0, std::memcmp(loaded.GetVertices().data(), parts.GetVertices().data(), 3 * sizeof(GRADIENTVERTEX)));
    EXPECT_EQ(loaded.GetSecondVector().z, 6.0f);
    EXPECT_EQ(DrawOnce(loaded).size(), 1u);
    EXPECT_NE(loaded.GetVertexBuffer(), nullptr);
}

TEST_F(PartsTest, ACorruptRecordFailsAndLeavesThePieceEmpty)
{
    CParts parts;
    parts.Setup("tri", {Vertex(1, 2, 3), Vertex(4, 5, 6), Vertex(7, 8, 9)}, D3DXVECTOR3(0, 0, 0),
                D3DXVECTOR3(1, 1, 1));
    const std::vector<BYTE> good = Store(parts);

    std::vector<std::vector<BYTE>> bad;
    bad.emplace_back(good.begin(), good.end() - 1);             // truncated in the last vector
    bad.emplace_back(good.begin(), good.begin() + 40);          // truncated inside the vertices
    std::vector<BYTE> huge = good;
    const uint32_t count = 0x7FFFFFFF;                          // the count after mode, flag, "\x03tri"
    std::memcpy(huge.data() + 12, &count, 4);
    bad.push_back(huge);
    std::vector<BYTE> negative = good;
    const int32_t minusOne = -1;
    std::memcpy(negative.data() + 12, &minusOne, 4);
    bad.push_back(negative);

    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        CParts loaded;
        loaded.Setup("old", SevenVertices(), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
        CMemFile in(bad[i]);
        CArchive ar(&in, CArchive::load);
        EXPECT_FALSE(loaded.Serialize(ar));
        EXPECT_TRUE(loaded.GetVertices().empty());
        EXPECT_EQ(loaded.GetVertexBuffer(), nullptr);
    }
}

}  // namespace
