#pragma once
// Tables of expected map-piece vertices: every emitted vertex of a piece compared with a
// hand-written one (position, normal, colour, u, v within 1e-6), with the piece's mode and
// diagonal flag. The names below spell the cell's margin values so that rows read like the
// corner tables they come from.

#include "engine/CCheat.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/GRADIENTVERTEX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace parts_table {

// The margin e = 1/4096 and the values built from it.
constexpr float kE = 0.000244140625f;
constexpr float kL = -0.000244140625f;        // -e
constexpr float kH = 1.000244140625f;         // 1 + e
constexpr float k2E = 0.00048828125f;         // 2e
constexpr float kL2 = -0.00048828125f;        // -2e
constexpr float kH2 = 1.00048828125f;         // 1 + 2e
constexpr float kR3 = 0.5773502691896258f;    // 1 / sqrt(3)
constexpr float kR2 = 0.7071067811865476f;    // 1 / sqrt(2)
constexpr DWORD kWhite = 0xFFFFFFFFu;

struct V {
    float x, y, z;
    float nx, ny, nz;
    DWORD color;
    float u, v;
};

struct Row {
    const char* name;
    int32_t mode;
    int32_t diagonal;
    std::vector<V> vertices;
};

// The piece of that name from the registry (created on first mention).
inline CParts* PieceNamed(const char* name)
{
    CPartsManager* manager = CPartsManager::GetInstance();
    return manager->GetPointerAt(manager->GetPartsId(name));
}

inline void ExpectVertices(const std::vector<V>& expected, const std::vector<GRADIENTVERTEX>& got)
{
    ASSERT_EQ(got.size(), expected.size());
    constexpr double tolerance = 1e-6;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "vertex " << i);
        const V& e = expected[i];
        const GRADIENTVERTEX& g = got[i];
        EXPECT_NEAR(g.x, e.x, tolerance);
        EXPECT_NEAR(g.y, e.y, tolerance);
        EXPECT_NEAR(g.z, e.z, tolerance);
        EXPECT_NEAR(g.nx, e.nx, tolerance);
        EXPECT_NEAR(g.ny, e.ny, tolerance);
        EXPECT_NEAR(g.nz, e.nz, tolerance);
        EXPECT_EQ(g.color, e.color) << std::hex << g.color << " expected " << e.color;
        EXPECT_NEAR(g.tu, e.u, tolerance);
        EXPECT_NEAR(g.tv, e.v, tolerance);
    }
}

inline void ExpectRow(const Row& row)
{
    SCOPED_TRACE(row.name);
    CParts* parts = PieceNamed(row.name);
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->GetMode(), row.mode);
    EXPECT_EQ(parts->GetDiagonal(), row.diagonal);
    ExpectVertices(row.vertices, parts->GetVertices());
}

// The switches the pieces read, at their defaults: grey levels at full strength and the
// stage light straight down.
inline void ResetPieceSwitches()
{
    CCheat* cheat = CCheat::GetInstance();
    cheat->SetValue(CheatId::STAGEGRADIENTR, 100);
    cheat->SetValue(CheatId::STAGEGRADIENTG, 100);
    cheat->SetValue(CheatId::STAGEGRADIENTB, 100);
    cheat->SetValue(CheatId::STAGEDIRLIGHTX, 0);
    cheat->SetValue(CheatId::STAGEDIRLIGHTY, -100);
    cheat->SetValue(CheatId::STAGEDIRLIGHTZ, 0);
}

}  // namespace parts_table
