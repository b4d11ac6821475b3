// The animated grid pieces: water, rink and mirror. Their geometry follows the game clock
// (and, for rink and mirror, the camera's viewing direction), never the frame step. Expected
// values below are worked out by hand from the wave, grid and texture rules.

#include "render/CPartsManager.h"

#include "engine/CCheat.h"
#include "core/CDoubleVector.h"
#include "engine/CGeneral.h"
#include "render/CCamera.h"
#include "render/CParts.h"
#include "render/CPartsMirror.h"
#include "render/CPartsRink.h"
#include "render/CPartsWater.h"
#include "render/PartsGrid.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/CMemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace {

constexpr float kTolerance = 1e-6f;

// One grid point as the piece should build it: position and texture coordinates.
struct TPoint {
    float x, y, z, u, v;
};

// Grid point (c, r) of a table laid out row by row.
struct TCell {
    int c, r;
};

// The vertex order of a 1 x 1 grid (cell 0 is even: A Q P, Q B P).
const std::vector<TCell> kOrder1x1 = {{0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}, {1, 0}};
// The vertex order of a 2 x 2 grid: cells 0 and 2 even (A Q P, Q B P), 1 and 3 odd (A B P, A Q B).
const std::vector<TCell> kOrder2x2 = {
    {0, 0}, {0, 1}, {1, 0}, {0, 1}, {1, 1}, {1, 0},   // cell (0, 0)
    {1, 0}, {2, 1}, {2, 0}, {1, 0}, {1, 1}, {2, 1},   // cell (0, 1)
    {0, 1}, {0, 2}, {1, 1}, {0, 2}, {1, 2}, {1, 1},   // cell (1, 0)
    {1, 1}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {2, 2},   // cell (1, 1)
};

// Compares every vertex: position, normal (0, 1, 0), colour 0 (the lit form carries none),
// u and v.
void ExpectGrid(const std::vector<GRADIENTVERTEX>& actual, const std::vector<TCell>& order,
                const std::vector<TPoint>& points, int columns)
{
    ASSERT_EQ(actual.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        const TPoint& e = points[static_cast<size_t>(order[i].r * (columns + 1) + order[i].c)];
        const GRADIENTVERTEX& a = actual[i];
        EXPECT_NEAR(a.x, e.x, kTolerance);
        EXPECT_NEAR(a.y, e.y, kTolerance);
        EXPECT_NEAR(a.z, e.z, kTolerance);
        EXPECT_EQ(a.nx, 0.0f);
        EXPECT_EQ(a.ny, 1.0f);
        EXPECT_EQ(a.nz, 0.0f);
        EXPECT_EQ(a.color, 0u);
        EXPECT_NEAR(a.tu, e.u, kTolerance);
        EXPECT_NEAR(a.tv, e.v, kTolerance);
    }
}

// The height of the vertex standing on grid point (x, z), or NAN when none does.
float HeightAt(const std::vector<GRADIENTVERTEX>& vertices, float x, float z)
{
    for (const GRADIENTVERTEX& v : vertices) {
        if (std::fabs(v.x - x) < kTolerance && std::fabs(v.z - z) < kTolerance)
            return v.y;
    }
    return NAN;
}

class PartsWaterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_device = new CRecordingDevice(640, 480);
        CGeneral::GetInstance()->SetDevice(m_device);
        CGeneral::GetInstance()->SetGameClock(0.0f);
        CCamera::GetInstance()->Reset();   // eye (0, 0, -1) looking at the origin
        Parts()->RemoveAll();
    }

    void TearDown() override
    {
        Parts()->RemoveAll();
        CCamera::GetInstance()->Reset();
        CGeneral::GetInstance()->SetGameClock(0.0f);
        CGeneral::GetInstance()->SetDevice(nullptr);
        m_device->Release();
    }

    static CPartsManager* Parts() { return CPartsManager::GetInstance(); }
    static void SetClock(float seconds) { CGeneral::GetInstance()->SetGameClock(seconds); }
    static void LookAlong(double x, double y, double z)
    {
        CCamera::GetInstance()->SetEye(CDoubleVector(0.0, 0.0, 0.0));
        CCamera::GetInstance()->SetLookAt(CDoubleVector(x, y, z));
    }
    static int MessageCount() { return CGeneral::GetInstance()->GetMessages().GetSize(); }
    static CString LastMessage()
    {
        const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
        return messages[messages.GetSize() - 1];
    }

    // The piece `text` gives: a water piece by its name (kind 0), else a rink (1) or a mirror
    // (2) made from its model-list text. `name` gets the name the piece is filed under.
    static WORD MakePiece(const char* text, int kind, std::string& name)
    {
        if (kind == 0) {
            name = text;
            return Parts()->GetPartsId(text);
        }
        name = std::string(kind == 1 ? "!rink:" : "!mirror:") + text;
        return kind == 1 ? Parts()->CreateRink(name.c_str(), text) : Parts()->CreateMirror(name.c_str(), text);
    }

    template <class T>
    static T* Piece(WORD id)
    {
        return dynamic_cast<T*>(Parts()->GetPointerAt(id));
    }

    CRecordingDevice* m_device = nullptr;
};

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

BOOL Load(CParts& parts, const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return parts.Serialize(ar);
}

std::vector<BYTE> StoreRegistry()
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        EXPECT_TRUE(CPartsManager::GetInstance()->Serialize(ar));
        ar.Close();
    }
    return file.Data();
}

BOOL LoadRegistry(const std::vector<BYTE>& bytes)
{
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    return CPartsManager::GetInstance()->Serialize(ar);
}

// --- The wave.

TEST(PartsGridWave, FourParabolasMakeACosineLikeCycle)
{
    struct Case {
        float s, y;
    };
    const Case cases[] = {
        {0.0f, 1.0f},     {0.125f, 0.75f},  {0.25f, 0.0f},  {0.375f, -0.75f}, {0.5f, -1.0f},
        {0.625f, -0.75f}, {0.75f, 0.0f},    {0.875f, 0.75f}, {1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_NEAR(GetGridWaveValue(c.s), c.y, kTolerance);
    }
    // The weight (y + 1) / 2 at one eighth of a cycle.
    EXPECT_NEAR(GetGridWaveWeight(0.125f, 1.0f), 0.875f, kTolerance);
    EXPECT_NEAR(GetGridWaveWeight(0.75f, 0.5f), 0.125f, kTolerance);   // s = 0.375
    EXPECT_NEAR(GetGridWaveWeight(0.25f, 2.0f), 0.0f, kTolerance);     // s = 0.5

    // No step where one parabola hands over to the next (just past each quarter).
    for (float edge : {0.250125f, 0.500125f, 0.750125f}) {
        SCOPED_TRACE(edge);
        EXPECT_NEAR(GetGridWaveValue(edge - 1e-6f), GetGridWaveValue(edge + 1e-6f), 1e-4f);
    }
}

TEST(PartsGridWave, ANegativeSpeedRunsTheCycleBackwardsWithinItsRange)
{
    // clock x speed = -0.375: the phase is 0.625, not -0.375 (which would give y = -1.25).
    EXPECT_NEAR(GetGridWavePhase(1.0f, -0.375f), 0.625f, kTolerance);
    EXPECT_NEAR(GetGridWaveValue(GetGridWavePhase(1.0f, -0.375f)), -0.75f, kTolerance);
    EXPECT_NEAR(GetGridWavePhase(3.0f, -1.5f), 0.5f, kTolerance);   // -4.5
    // Positive clock and speed: the plain fraction.
    EXPECT_NEAR(GetGridWavePhase(2.5f, 1.5f), 0.75f, kTolerance);   // 3.75

    for (float speed : {-0.25f, -1.3f, -7.0f}) {
        for (int i = 0; i <= 1000; ++i) {
            const float clock = static_cast<float>(i) * 0.0137f;
            const float s = GetGridWavePhase(clock, speed);
            const float w = GetGridWaveWeight(clock, speed);
            ASSERT_GE(s, 0.0f) << clock << " " << speed;
            ASSERT_LE(s, 1.0f) << clock << " " << speed;
            ASSERT_GE(w, 0.0f) << clock << " " << speed;
            ASSERT_LE(w, 1.0f) << clock << " " << speed;
            // The curve is symmetric, so running backwards gives the same heights.
            ASSERT_NEAR(w, GetGridWaveWeight(clock, -speed), 1e-3f) << clock << " " << speed;
        }
    }
}

// --- The grid.

TEST_F(PartsWaterTest, GridRowsWithTheClockSetDirectly)
{
    struct Case {
        const char* name;
        float clock;
        std::vector<TCell> order;
        int columns;
        std::vector<TPoint> points;   // row by row
    };
    const Case cases[] = {
        // Defaults (1 x 1, speed 1, scroll (0, 1)): only border points, flat; v = 1 - (r + T).
        {"water_floor/x", 0.3f, kOrder1x1, 1,
         {{0, 0, 0, 0, 0.7f}, {1, 0, 0, 1, 0.7f}, {0, 0, 1, 0, -0.3f}, {1, 0, 1, 1, -0.3f}}},
        // The slope flag adds z: a plain ramp.
        {"water_slope/x", 0.3f, kOrder1x1, 1,
         {{0, 0, 0, 0, 0.7f}, {1, 0, 0, 1, 0.7f}, {0, 1, 1, 0, -0.3f}, {1, 1, 1, 1, -0.3f}}},
        // 2 x 2 at T x speed = 0.5: w = 0, the inner point (1, 1) is up at 1.
        {"water_floor/1_1_1_1_0_1", 0.5f, kOrder2x2, 2,
         {{0, 0, 0, 0, 0.5f}, {0.5f, 0, 0, 0.5f, 0.5f}, {1, 0, 0, 1, 0.5f},
          {0, 0, 0.5f, 0, 0}, {0.5f, 1, 0.5f, 0.5f, 0}, {1, 0, 0.5f, 1, 0},
          {0, 0, 1, 0, -0.5f}, {0.5f, 0, 1, 0.5f, -0.5f}, {1, 0, 1, 1, -0.5f}}},
        // At T x speed = 0: w = 1, the inner point is down at 0.
        {"water_floor/1_1_1_1_0_1", 0.0f, kOrder2x2, 2,
         {{0, 0, 0, 0, 1}, {0.5f, 0, 0, 0.5f, 1}, {1, 0, 0, 1, 1},
          {0, 0, 0.5f, 0, 0.5f}, {0.5f, 0, 0.5f, 0.5f, 0.5f}, {1, 0, 0.5f, 1, 0.5f},
          {0, 0, 1, 0, 0}, {0.5f, 0, 1, 0.5f, 0}, {1, 0, 1, 1, 0}}},
        // Amplitude 0.5, speed 0.25, T = 0.5 (s = 0.125, w = 0.875): inner 0.5 x 0.125;
        // sloped, so every point also rises by its z; scroll (0.5, 0) moves u by 0.25.
        {"water_slope/1_1_0.5_0.25_0.5_0", 0.5f, kOrder2x2, 2,
         {{0, 0, 0, 0.25f, 1}, {0.5f, 0, 0, 0.75f, 1}, {1, 0, 0, 1.25f, 1},
          {0, 0.5f, 0.5f, 0.25f, 0.5f}, {0.5f, 0.5625f, 0.5f, 0.75f, 0.5f}, {1, 0.5f, 0.5f, 1.25f, 0.5f},
          {0, 1, 1, 0.25f, 0}, {0.5f, 1, 1, 0.75f, 0}, {1, 1, 1, 1.25f, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.clock));
        SetClock(c.clock);
        const WORD id = Parts()->GetPartsId(c.name);
        auto* water = Piece<CPartsWater>(id);
        ASSERT_NE(water, nullptr);
        water->FrameMove(0.0f);
        ExpectGrid(water->GetVertices(), c.order, c.points, c.columns);
    }
}

TEST_F(PartsWaterTest, InnerPointsBobInACheckerboard)
{
    // 3 x 3 at w = 0.875: (1, 1) and (2, 2) have r + c even and stand at 1 - w; (2, 1) and
    // (1, 2) at w.
    SetClock(0.125f);
    auto* water = Piece<CPartsWater>(Parts()->GetPartsId("water_floor/2_2_1_1_0_1"));
    ASSERT_NE(water, nullptr);
    const std::vector<GRADIENTVERTEX>& v = water->GetVertices();
    const float third = 1.0f / 3.0f;
    EXPECT_NEAR(HeightAt(v, third, third), 0.125f, kTolerance);
    EXPECT_NEAR(HeightAt(v, 2 * third, 2 * third), 0.125f, kTolerance);
    EXPECT_NEAR(HeightAt(v, 2 * third, third), 0.875f, kTolerance);
    EXPECT_NEAR(HeightAt(v, third, 2 * third), 0.875f, kTolerance);
    EXPECT_NEAR(HeightAt(v, 0.0f, third), 0.0f, kTolerance);
    EXPECT_NEAR(HeightAt(v, 1.0f, 2 * third), 0.0f, kTolerance);
}

TEST_F(PartsWaterTest, CellsSplitAlikeInEveryRowForEvenColumnsAndAsACheckerboardForOdd)
{
    struct Case {
        int rows, columns;
        const char* pattern;   // per cell: 'e' for (A, Q, P), (Q, B, P); 'o' for (A, B, P), (A, Q, B)
    };
    const Case cases[] = {
        {2, 2, "eo/eo"},
        {3, 4, "eoeo/eoeo/eoeo"},
        {2, 3, "eoe/oeo"},
        {3, 1, "e/o/e"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        CPartsWater water;
        water.SetRows(static_cast<WORD>(c.rows));
        water.SetColumns(static_cast<WORD>(c.columns));
        water.BuildGeometry();
        const std::vector<GRADIENTVERTEX>& v = water.GetVertices();
        ASSERT_EQ(v.size(), static_cast<size_t>(c.rows * c.columns * 6));
        std::string pattern;
        for (int r = 0; r < c.rows; ++r) {
            if (r > 0)
                pattern += '/';
            for (int col = 0; col < c.columns; ++col) {
                const GRADIENTVERTEX& second = v[static_cast<size_t>((r * c.columns + col) * 6 + 1)];
                // The second vertex is Q (c, r + 1) or B (c + 1, r + 1).
                const bool isB = std::fabs(second.x - static_cast<float>(col + 1) / c.columns) < kTolerance;
                pattern += isB ? 'o' : 'e';
            }
        }
        EXPECT_EQ(pattern, c.pattern);
    }
}

TEST_F(PartsWaterTest, EveryTriangleFacesUpAndEveryCellHasSixVertices)
{
    // A triangle (a, b, c) faces the side of (b - a) x (c - a).
    for (float clock : {0.0f, 0.1f, 0.3f, 0.55f, 0.8f}) {
        SetClock(clock);
        for (int rows = 1; rows <= 4; ++rows) {
            for (int columns = 1; columns <= 5; ++columns) {
                CPartsWater water;
                water.SetRows(static_cast<WORD>(rows));
                water.SetColumns(static_cast<WORD>(columns));
                water.SetAmplitude(3.0f);
                water.SetSlope(rows % 2);
                CPartsRink rink;
                rink.SetRows(static_cast<WORD>(rows));
                rink.SetColumns(static_cast<WORD>(columns));
                CPartsMirror mirror;
                mirror.SetRows(static_cast<WORD>(rows));
                mirror.SetColumns(static_cast<WORD>(columns));
                CParts* pieces[] = {&water, &rink, &mirror};
                for (CParts* parts : pieces) {
                    SCOPED_TRACE(std::string(typeid(*parts).name()) + " " + std::to_string(rows) + "x" +
                                 std::to_string(columns) + " at " + std::to_string(clock));
                    parts->BuildGeometry();
                    const std::vector<GRADIENTVERTEX>& v = parts->GetVertices();
                    ASSERT_EQ(v.size(), static_cast<size_t>(rows * columns * 6));
                    for (size_t i = 0; i < v.size(); i += 3) {
                        const D3DXVECTOR3 a(v[i].x, v[i].y, v[i].z);
                        const D3DXVECTOR3 b(v[i + 1].x, v[i + 1].y, v[i + 1].z);
                        const D3DXVECTOR3 c(v[i + 2].x, v[i + 2].y, v[i + 2].z);
                        const D3DXVECTOR3 ab = b - a;
                        const D3DXVECTOR3 ac = c - a;
                        const float up = ab.z * ac.x - ab.x * ac.z;
                        ASSERT_GT(up, 0.0f) << "triangle " << i / 3;
                        ASSERT_EQ(v[i].ny, 1.0f);
                    }
                }
            }
        }
    }
}

// --- Texture coordinates.

TEST_F(PartsWaterTest, MirrorAndRinkShiftTheirTextureWithTheViewingDirection)
{
    struct Case {
        const char* what;
        bool mirror;
        D3DXVECTOR3 direction;   // look-at point minus eye
        float u0, v0;            // texture coordinates of grid point (0, 0)
    };
    // 2 x 2 grids: the mirror steps 0.75 / 2 per point, the rink 0.5 / 2.
    const Case cases[] = {
        // yaw 0, pitch 0: the turn is WrapAngle180(360) = 0, so a = 0.75 and p = 0.
        {"mirror level along +z", true, {0, 0, 1}, 0.75f, 0.0f},
        // yaw 45: the turn is WrapAngle180(450) = 90, (0, 0, 0.25) turns to (0.25, 0, 0).
        {"mirror level at yaw 45", true, {1, 0, 1}, 1.0f, 0.0f},
        // pitch -45: p = 45 / 180.
        {"mirror looking down 45", true, {0, -1, 1}, 0.75f, 0.25f},
        // pitch -90: L = 0, no shift.
        {"rink from straight above", false, {0, -1, 0}, 0.25f, 0.25f},
        // yaw 0, level: V = (0, 0, 0.25).
        {"rink level along +z", false, {0, 0, 1}, 0.25f, 0.5f},
        // yaw 90: V = (0.25, 0, 0).
        {"rink level along +x", false, {1, 0, 0}, 0.5f, 0.25f},
        // pitch -45: L = 0.125 along +z.
        {"rink looking down 45", false, {0, -1, 1}, 0.25f, 0.375f},
    };
    SetClock(0.125f);   // w = 0.875: the inner point at 0.125
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LookAlong(c.direction.x, c.direction.y, c.direction.z);
        Parts()->RemoveAll();
        const WORD id = c.mirror ? Parts()->CreateMirror("!mirror:", "!mirror_1_1_1_0_1")
                                 : Parts()->CreateRink("!rink:", "!rink_1_1_1_0_1");
        CParts* parts = Parts()->GetPointerAt(id);
        ASSERT_NE(parts, nullptr);
        parts->FrameMove(0.016f);
        const float step = c.mirror ? 0.375f : 0.25f;
        std::vector<TPoint> points;
        for (int r = 0; r <= 2; ++r) {
            for (int col = 0; col <= 2; ++col) {
                const float y = (r == 1 && col == 1) ? 0.125f : 0.0f;
                points.push_back({col * 0.5f, y, r * 0.5f, c.u0 + col * step, c.v0 + r * step});
            }
        }
        ExpectGrid(parts->GetVertices(), kOrder2x2, points, 2);
    }
}

TEST_F(PartsWaterTest, WaterTextureFlowsWithTheClock)
{
    // After 2 s with scroll (0, 0.25): u = c, v = 1 - (r + 0.5); with scroll u 0.1, u = c + 0.2.
    SetClock(2.0f);
    auto* still = Piece<CPartsWater>(Parts()->GetPartsId("water_floor/0_0_1_1_0_0.25"));
    auto* sideways = Piece<CPartsWater>(Parts()->GetPartsId("water_floor/0_0_1_1_0.1_0.25"));
    ASSERT_NE(still, nullptr);
    ASSERT_NE(sideways, nullptr);
    ExpectGrid(still->GetVertices(), kOrder1x1,
               {{0, 0, 0, 0, 0.5f}, {1, 0, 0, 1, 0.5f}, {0, 0, 1, 0, -0.5f}, {1, 0, 1, 1, -0.5f}}, 1);
    ExpectGrid(sideways->GetVertices(), kOrder1x1,
               {{0, 0, 0, 0.2f, 0.5f}, {1, 0, 0, 1.2f, 0.5f}, {0, 0, 1, 0.2f, -0.5f}, {1, 0, 1, 1.2f, -0.5f}}, 1);
}

// --- Animation follows the clock, not the frame step.

TEST_F(PartsWaterTest, TheFrameStepAloneChangesNothing)
{
    SetClock(0.125f);
    const WORD ids[] = {
        Parts()->GetPartsId("water_floor/1_1_1_1_0.5_1"),
        Parts()->CreateRink("!rink:", "!rink_1_1_1_0_1"),
        Parts()->CreateMirror("!mirror:", "!mirror_1_1_1_0_1"),
    };
    for (WORD id : ids) {
        CParts* parts = Parts()->GetPointerAt(id);
        ASSERT_NE(parts, nullptr);
        SCOPED_TRACE(parts->GetName().GetString());
        parts->FrameMove(0.0f);
        const std::vector<GRADIENTVERTEX> first = parts->GetVertices();
        ASSERT_EQ(first.size(), 24u);
        EXPECT_NEAR(HeightAt(first, 0.5f, 0.5f), 0.125f, kTolerance);
        for (float step : {0.016f, 1.0f, 37.5f}) {
            parts->FrameMove(step);
            EXPECT_EQ(std::memcmp(parts->GetVertices().data(), first.data(), first.size() * sizeof(GRADIENTVERTEX)),
                      0)
                << "step " << step;
            EXPECT_NE(parts->GetVertexBuffer(), nullptr);
        }
        // The clock moves the grid: s = 0.375, w = 0.125, the inner point at 0.875.
        SetClock(0.375f);
        parts->FrameMove(0.0f);
        EXPECT_NEAR(HeightAt(parts->GetVertices(), 0.5f, 0.5f), 0.875f, kTolerance);
        SetClock(0.125f);
    }
    // The manager's frame hook rebuilds them the same way.
    SetClock(0.5f);
    Parts()->FrameMove(0.016f);
    for (WORD id : ids)
        EXPECT_NEAR(HeightAt(Parts()->GetPointerAt(id)->GetVertices(), 0.5f, 0.5f), 1.0f, kTolerance);
}

// The grid is kept while nothing it is made from changes. Whatever happens between frames,
// each frame must hold exactly the grid a rebuild at that frame would give.
TEST_F(PartsWaterTest, EachFrameHoldsTheGridARebuildWouldGive)
{
    CPartsWater water;
    water.Setup("water_floor/2_2_1_1_0.1_1", {}, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    water.SetRows(2);
    water.SetColumns(2);
    water.SetScrollU(0.1f);
    CCheat* cheat = CCheat::GetInstance();
    const BOOL gammaEnabled = cheat->IsEnabled(CheatId::VISIBLEGAMMA);
    const int gammaValue = cheat->GetValue(CheatId::VISIBLEGAMMA);

    struct Frame {
        const char* what;
        float clock;
        void (*change)(CPartsWater&);
        bool bufferKept;  // no new buffer: nothing it holds changed
    };
    const Frame frames[] = {
        {"first frame", 0.125f, nullptr, false},
        {"the clock stands", 0.125f, nullptr, true},
        {"the clock moves", 0.25f, nullptr, false},
        {"rows", 0.25f, [](CPartsWater& w) { w.SetRows(3); }, false},
        {"columns", 0.25f, [](CPartsWater& w) { w.SetColumns(1); }, false},
        {"amplitude", 0.25f, [](CPartsWater& w) { w.SetAmplitude(0.5f); }, false},
        {"speed", 0.25f, [](CPartsWater& w) { w.SetSpeed(2.0f); }, false},
        {"scroll u", 0.25f, [](CPartsWater& w) { w.SetScrollU(0.0f); }, false},
        {"scroll v", 0.25f, [](CPartsWater& w) { w.SetScrollV(0.0f); }, false},
        {"slope", 0.25f, [](CPartsWater& w) { w.SetSlope(1); }, false},
        {"another true slope", 0.25f, [](CPartsWater& w) { w.SetSlope(2); }, true},
        {"the same values set again", 0.25f, [](CPartsWater& w) { w.SetRows(3); }, true},
        {"a still surface in a moving clock", 0.5f, [](CPartsWater& w) { w.SetAmplitude(0.0f); }, false},
        {"still, the clock moved", 0.75f, nullptr, true},
        {"the buffer was released", 0.75f, [](CPartsWater& w) { w.ReleaseBuffer(); }, false},
        {"the list was emptied and drawn", 0.75f, [](CPartsWater& w) { w.GetVertices().clear(); w.Render(); },
         false},
        {"the vertex-colour form", 0.75f, [](CPartsWater& w) { w.SetMode(1); }, false},
        {"gamma, coloured", 0.75f,
         [](CPartsWater&) {
             CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, TRUE);
             CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, 150);
         },
         false},
        {"the lit form again", 0.75f, [](CPartsWater& w) { w.SetMode(0); }, false},
        {"gamma does not reach the lit form", 0.75f,
         [](CPartsWater&) { CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, 120); }, true},
        {"waves again", 1.0f, [](CPartsWater& w) { w.SetAmplitude(1.5f); }, false},
        {"a loaded record of other vertices", 1.0f,
         [](CPartsWater& w) {
             CPartsWater other;
             other.Setup("water_floor/1_1_1_1_0_1", {}, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
             other.SetAmplitude(1.5f);
             other.SetSlope(2);
             other.SetSpeed(2.0f);
             other.SetRows(3);
             other.SetColumns(1);
             other.SetScrollU(0.0f);
             other.SetScrollV(0.0f);
             ASSERT_TRUE(Load(w, Store(other)));
         },
         false},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.what);
        SetClock(frame.clock);
        const IDirect3DVertexBuffer9* before = water.GetVertexBuffer();
        if (frame.change != nullptr)
            frame.change(water);
        water.FrameMove(0.016f);

        CPartsWater rebuilt;
        rebuilt.SetSlope(water.GetSlope());
        rebuilt.SetRows(water.GetRows());
        rebuilt.SetColumns(water.GetColumns());
        rebuilt.SetAmplitude(water.GetAmplitude());
        rebuilt.SetSpeed(water.GetSpeed());
        rebuilt.SetScrollU(water.GetScrollU());
        rebuilt.SetScrollV(water.GetScrollV());
        rebuilt.BuildGeometry();
        const std::vector<GRADIENTVERTEX>& held = water.GetVertices();
        ASSERT_EQ(held.size(), rebuilt.GetVertices().size());
        EXPECT_EQ(std::memcmp(held.data(), rebuilt.GetVertices().data(), held.size() * sizeof(GRADIENTVERTEX)), 0);
        ASSERT_NE(water.GetVertexBuffer(), nullptr);
        if (frame.bufferKept)
            EXPECT_EQ(water.GetVertexBuffer(), before);
    }
    cheat->SetValue(CheatId::VISIBLEGAMMA, gammaValue);
    cheat->SetEnabled(CheatId::VISIBLEGAMMA, gammaEnabled);
}

TEST_F(PartsWaterTest, TheMirrorBuildsAtItsFirstDrawWhileTheRinkBuildsAtOnce)
{
    const WORD mirror = Parts()->CreateMirror("!mirror:", "!mirror_1_1_1_0_1");
    const WORD rink = Parts()->CreateRink("!rink:", "!rink_1_1_1_0_1");
    EXPECT_TRUE(Parts()->GetPointerAt(mirror)->GetVertices().empty());
    EXPECT_EQ(Parts()->GetPointerAt(rink)->GetVertices().size(), 24u);

    m_device->ClearTrace();
    Parts()->RenderParts(mirror);
    EXPECT_EQ(Parts()->GetPointerAt(mirror)->GetVertices().size(), 24u);
    ASSERT_EQ(m_device->Draws().size(), 1u);
    EXPECT_EQ(m_device->Draws()[0].primitiveCount, 8u);
}

// --- Parameters from names, limits.

TEST_F(PartsWaterTest, TheNameGivesRowsAlongZAndColumnsAlongX)
{
    // water_floor/2_3_0.5_1_0_0.25: 3 rows (z), 4 columns (x), amplitude 0.5, one cycle per
    // second, a quarter texture per second along v.
    SetClock(0.5f);   // w = 0: the even inner points at the amplitude
    auto* water = Piece<CPartsWater>(Parts()->GetPartsId("water_floor/2_3_0.5_1_0_0.25"));
    ASSERT_NE(water, nullptr);
    EXPECT_EQ(water->GetRows(), 3);
    EXPECT_EQ(water->GetColumns(), 4);
    EXPECT_FLOAT_EQ(water->GetAmplitude(), 0.5f);
    EXPECT_FLOAT_EQ(water->GetSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(water->GetScrollU(), 0.0f);
    EXPECT_FLOAT_EQ(water->GetScrollV(), 0.25f);
    const std::vector<GRADIENTVERTEX>& v = water->GetVertices();
    ASSERT_EQ(v.size(), 72u);
    // The first cell spans a quarter along x and a third along z.
    EXPECT_NEAR(v[1].z, 1.0f / 3.0f, kTolerance);   // Q (0, 1)
    EXPECT_NEAR(v[2].x, 0.25f, kTolerance);         // P (1, 0)
    EXPECT_NEAR(HeightAt(v, 0.25f, 1.0f / 3.0f), 0.5f, kTolerance);    // (1, 1) even
    EXPECT_NEAR(HeightAt(v, 0.5f, 1.0f / 3.0f), 0.0f, kTolerance);     // (2, 1) odd
    EXPECT_NEAR(HeightAt(v, 0.75f, 2.0f / 3.0f), 0.0f, kTolerance);    // (3, 2) odd
    EXPECT_NEAR(HeightAt(v, 0.5f, 2.0f / 3.0f), 0.5f, kTolerance);     // (2, 2) even
    // Q (0, 1): v = 1 - (1 / 3 + 0.5 x 0.25).
    EXPECT_NEAR(v[1].tv, 1.0f - (1.0f / 3.0f + 0.125f), kTolerance);
}

TEST_F(PartsWaterTest, CountsThatCannotBeBuiltGiveAnEmptyPieceAndOneMessage)
{
    struct Case {
        const char* name;     // piece name, or the model-list text of a rink or mirror
        int kind;             // 0 water, 1 rink, 2 mirror
        bool built;
        size_t vertices;
    };
    const Case cases[] = {
        {"water_floor/-5_2_1_1_0_1", 0, false, 0},
        {"water_floor/2_-5_1_1_0_1", 0, false, 0},
        {"water_floor/-1_2_1_1_0_1", 0, false, 0},
        {"!rink_-5_1_1_0_1", 1, false, 0},
        {"!mirror_1_-5_1_0_1", 2, false, 0},
        // Wrapping through 16 bits would make these 1 x 1 or worse.
        {"water_floor/65535_0_1_1_0_1", 0, false, 0},
        {"water_floor/-65537_0_1_1_0_1", 0, false, 0},
        // 1 x 10922 cells is the largest grid; one cell more is refused.
        {"water_floor/0_10921_1_1_0_1", 0, true, 10922u * 6u},
        {"water_floor/0_10922_1_1_0_1", 0, false, 0},
        {"!rink_104_103_1_0_1", 1, true, 105u * 104u * 6u},
        {"!rink_104_104_1_0_1", 1, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parts()->RemoveAll();
        const int before = MessageCount();
        std::string name;
        const WORD id = MakePiece(c.name, c.kind, name);
        CParts* parts = Parts()->GetPointerAt(id);
        ASSERT_NE(parts, nullptr);
        m_device->ClearTrace();
        Parts()->FrameMove(0.016f);
        Parts()->RenderParts(id);
        EXPECT_EQ(parts->GetVertices().size(), c.vertices);
        if (c.built) {
            EXPECT_EQ(MessageCount(), before);
            EXPECT_EQ(m_device->Draws().size(), 1u);
        } else {
            ASSERT_EQ(MessageCount(), before + 1);
            EXPECT_STREQ(LastMessage().GetString(), ("Invalid Data : " + name).c_str());
            EXPECT_TRUE(m_device->Draws().empty());
        }
    }
}

TEST_F(PartsWaterTest, CountsBeyondTheLimitFromElsewhereBuildNothing)
{
    // Counts no name can give (a damaged saved game): nothing is built rather than billions
    // of vertices.
    CPartsWater water;
    water.SetRows(0xFFFF);
    water.SetColumns(0xFFFF);
    water.FrameMove(0.0f);
    EXPECT_TRUE(water.GetVertices().empty());
    CPartsRink rink;
    rink.SetRows(200);
    rink.SetColumns(200);
    rink.FrameMove(0.0f);
    EXPECT_TRUE(rink.GetVertices().empty());
}

TEST_F(PartsWaterTest, AGridOverTheLimitIsNamedOnceAndNotInEveryFrame)
{
    // The piece of a map line over the vertex limit, and the same limit reached by a rink and
    // a mirror: one line when the piece is made, none from the frames that rebuild it.
    struct Case {
        const char* name;   // piece name, or the model-list text of a rink or mirror
        int kind;           // 0 water, 1 rink, 2 mirror
    };
    const Case cases[] = {
        {"water_floor/104_104_1_1_0_1:", 0},
        {"water_slope/104_104_1_1_0_1", 0},
        {"!rink_104_104_1_0_1", 1},
        {"!mirror_200_200_1_0_1", 2},
    };
    // Every line as it is added: a line added again while shown is not shown twice.
    int added = 0;
    CGeneral::SetMessageHook([&](const char*) { ++added; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parts()->RemoveAll();
        CGeneral::GetInstance()->RemoveAllMessages();
        added = 0;
        std::string name;
        const WORD id = MakePiece(c.name, c.kind, name);
        ASSERT_NE(Parts()->GetPointerAt(id), nullptr);
        for (int frame = 0; frame < 5; ++frame) {
            SetClock(0.1f * frame);
            Parts()->FrameMove(0.1f);
            Parts()->RenderParts(id);
        }
        EXPECT_EQ(added, 1);
        ASSERT_EQ(MessageCount(), 1);
        EXPECT_STREQ(LastMessage().GetString(), ("Invalid Data : " + name).c_str());
        // The same name asked again finds the piece already made: no second line.
        if (c.kind == 0) {
            EXPECT_EQ(Parts()->GetPartsId(c.name), id);
            EXPECT_EQ(added, 1);
        }
    }
    CGeneral::SetMessageHook(nullptr);
}

// --- Saved games.

TEST_F(PartsWaterTest, AWaterRecordKeepsItsSevenParametersAfterTheBaseRecord)
{
    SetClock(0.125f);
    CPartsWater water;
    water.SetSlope(1);
    water.SetRows(3);
    water.SetColumns(4);
    water.SetAmplitude(0.5f);
    water.SetSpeed(2.0f);
    water.SetScrollU(-0.1f);
    water.SetScrollV(0.25f);
    water.Setup("water_slope/2_3_0.5_2_-0.1_0.25", {}, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    const std::vector<BYTE> bytes = Store(water);

    // The tail after the base record: slope (32 bits), rows and columns (16 bits each), four
    // floats, little-endian.
    ASSERT_GT(bytes.size(), 24u);
    const BYTE* tail = bytes.data() + bytes.size() - 24;
    int32_t slope = 0;
    uint16_t rows = 0, columns = 0;
    float values[4] = {};
    std::memcpy(&slope, tail, 4);
    std::memcpy(&rows, tail + 4, 2);
    std::memcpy(&columns, tail + 6, 2);
    std::memcpy(values, tail + 8, 16);
    EXPECT_EQ(slope, 1);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(values[0], 0.5f);
    EXPECT_EQ(values[1], 2.0f);
    EXPECT_EQ(values[2], -0.1f);
    EXPECT_EQ(values[3], 0.25f);
    // The base record before it is the plain piece's: a plain piece reads it back.
    CParts plain;
    ASSERT_TRUE(Load(plain, std::vector<BYTE>(bytes.begin(), bytes.end() - 24)));
    EXPECT_EQ(plain.GetVertices().size(), 72u);

    CPartsWater loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_STREQ(loaded.GetName().GetString(), "water_slope/2_3_0.5_2_-0.1_0.25");
    EXPECT_EQ(loaded.GetSlope(), 1);
    EXPECT_EQ(loaded.GetRows(), 3);
    EXPECT_EQ(loaded.GetColumns(), 4);
    EXPECT_EQ(loaded.GetAmplitude(), 0.5f);
    EXPECT_EQ(loaded.GetSpeed(), 2.0f);
    EXPECT_EQ(loaded.GetScrollU(), -0.1f);
    EXPECT_EQ(loaded.GetScrollV(), 0.25f);
    ASSERT_EQ(loaded.GetVertices().size(), water.GetVertices().size());
    EXPECT_EQ(std::memcmp(loaded.GetVertices().data(), water.GetVertices().data(),
                          water.GetVertices().size() * sizeof(GRADIENTVERTEX)),
              0);
    // It goes on animating: the same clock rebuilds the same grid.
    loaded.FrameMove(0.0f);
    EXPECT_EQ(std::memcmp(loaded.GetVertices().data(), water.GetVertices().data(),
                          water.GetVertices().size() * sizeof(GRADIENTVERTEX)),
              0);

    // A record cut inside the seven values fails and leaves the piece empty.
    CPartsWater cut;
    EXPECT_FALSE(Load(cut, std::vector<BYTE>(bytes.begin(), bytes.end() - 3)));
    EXPECT_TRUE(cut.GetVertices().empty());
}

TEST_F(PartsWaterTest, ALoadedWaterRecordOverTheLimitIsNamedOnceAndDrawsNothing)
{
    // Counts no piece name gives, as a damaged saved game holds them.
    CPartsWater water;
    water.SetRows(200);
    water.SetColumns(200);
    water.Setup("water_floor/3_3_1_1_0_1", {}, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    const std::vector<BYTE> bytes = Store(water);

    const int before = MessageCount();
    CPartsWater loaded;
    ASSERT_TRUE(Load(loaded, bytes));
    EXPECT_EQ(loaded.GetRows(), 200);
    EXPECT_EQ(loaded.GetColumns(), 200);
    for (int frame = 0; frame < 5; ++frame) {
        loaded.FrameMove(0.016f);
        EXPECT_TRUE(loaded.GetVertices().empty());
    }
    ASSERT_EQ(MessageCount(), before + 1);
    EXPECT_STREQ(LastMessage().GetString(), "Invalid Data : water_floor/3_3_1_1_0_1");

    // A record within the limit loads without a word.
    CPartsWater sound;
    sound.SetRows(3);
    sound.SetColumns(3);
    sound.Setup("water_floor/2_2_1_1_0_1", {}, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    CPartsWater reloaded;
    ASSERT_TRUE(Load(reloaded, Store(sound)));
    EXPECT_EQ(MessageCount(), before + 1);
}

TEST_F(PartsWaterTest, AfterALoadedGameRinkAndMirrorKeepTheirSavedGridWhileWaterMovesOn)
{
    SetClock(0.125f);
    const WORD rink = Parts()->CreateRink("!rink:", "!rink_1_1_1_0_1");
    const WORD mirror = Parts()->CreateMirror("!mirror:", "!mirror_1_1_1_0_1");
    const WORD water = Parts()->GetPartsId("water_floor/1_1_1_1_0_1");
    Parts()->FrameMove(0.016f);
    const std::vector<GRADIENTVERTEX> savedRink = Parts()->GetPointerAt(rink)->GetVertices();
    const std::vector<GRADIENTVERTEX> savedMirror = Parts()->GetPointerAt(mirror)->GetVertices();
    ASSERT_EQ(savedMirror.size(), 24u);
    ASSERT_TRUE(LoadRegistry(StoreRegistry()));

    // Rink and mirror come back as plain pieces of the saved vertices and stop moving.
    EXPECT_EQ(std::type_index(typeid(*Parts()->GetPointerAt(rink))), std::type_index(typeid(CParts)));
    EXPECT_EQ(std::type_index(typeid(*Parts()->GetPointerAt(mirror))), std::type_index(typeid(CParts)));
    ASSERT_NE(Piece<CPartsWater>(water), nullptr);
    SetClock(0.375f);
    LookAlong(1.0, 0.0, 0.0);
    Parts()->FrameMove(0.016f);
    const std::vector<GRADIENTVERTEX>& rinkNow = Parts()->GetPointerAt(rink)->GetVertices();
    const std::vector<GRADIENTVERTEX>& mirrorNow = Parts()->GetPointerAt(mirror)->GetVertices();
    ASSERT_EQ(rinkNow.size(), savedRink.size());
    ASSERT_EQ(mirrorNow.size(), savedMirror.size());
    EXPECT_EQ(std::memcmp(rinkNow.data(), savedRink.data(), savedRink.size() * sizeof(GRADIENTVERTEX)), 0);
    EXPECT_EQ(std::memcmp(mirrorNow.data(), savedMirror.data(), savedMirror.size() * sizeof(GRADIENTVERTEX)), 0);
    // Water still follows the clock: s = 0.375, the inner point at 0.875.
    EXPECT_NEAR(HeightAt(Parts()->GetPointerAt(water)->GetVertices(), 0.5f, 0.5f), 0.875f, kTolerance);
}

}  // namespace
