// Properties every procedural piece keeps, over a sweep of names of every kind with and
// without roof, slope, sides, tile digits, mapping letters and colour texts: whole triangles,
// every position inside the cell widened by 2e, finite texture coordinates, and each
// triangle's front (b - a) x (c - a) on the side its normal names. Coloured pieces turn their
// normals against the stage light (mirrored with the roof kinds), except the kinds whose own
// plane normals replace them.

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CPartsWall.h"
#include "tests/support/PartsVertexTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace parts_table;

// What the normals of a coloured piece are.
enum class ColouredNormals {
    LightFacing,   // against the stage light
    Mirrored,      // against the stage light, y mirrored with the roof
    OwnPlane,      // the kind's own normals, as without colours
};

struct Kind {
    const char* name;
    ColouredNormals coloured;
};

constexpr Kind kKinds[] = {
    {"wall", ColouredNormals::LightFacing},
    {"wall_delta", ColouredNormals::OwnPlane},
    {"corner_bottom", ColouredNormals::LightFacing},
    {"corner_top", ColouredNormals::LightFacing},
    {"slant", ColouredNormals::LightFacing},
    {"floor", ColouredNormals::LightFacing},
    {"floor_delta", ColouredNormals::LightFacing},
    {"slope", ColouredNormals::LightFacing},
    {"roof", ColouredNormals::Mirrored},
    {"roof_delta", ColouredNormals::OwnPlane},
    {"roof_slope", ColouredNormals::Mirrored},
    {"roof_corner_bottom", ColouredNormals::Mirrored},
    {"roof_corner_top", ColouredNormals::Mirrored},
    {"mountain", ColouredNormals::OwnPlane},
    {"roof_mountain", ColouredNormals::OwnPlane},
};

const char* const kSizes[] = {"4x4x4", "4x2x4", "2x2x4", "8x4", "6x3x12", "0.5x4x0.5", "16x16x16", "0x4x0",
                              "4x8x4", "3"};
// Only the wall delta reads the sides; the other kinds just parse past them.
const char* const kDeltaSides[] = {"", "lt_", "rb_", "lb_", "rt_"};
const char* const kOtherSides[] = {"", "lt_"};
const char* const kTiles[] = {"00", "12", "93"};
const char* const kMappings[] = {"", "m", "f", "r", "l", "mfr", "2", "4ml", "0.5"};
const char* const kColours[] = {"", "9999", "/9999", "/900090009990", "123", "8421124800009999"};

struct Vec {
    double x, y, z;
};

Vec Sub(const GRADIENTVERTEX& a, const GRADIENTVERTEX& b)
{
    return {static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y, static_cast<double>(a.z) - b.z};
}

Vec Cross(const Vec& a, const Vec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Length(const Vec& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

class PartsFamilyInvariantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral::GetInstance()->SetDevice(nullptr);
        ResetPieceSwitches();
        // A slanted light, so that light-facing normals differ from every plane normal.
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::STAGEDIRLIGHTX, 30);
        cheat->SetValue(CheatId::STAGEDIRLIGHTY, -100);
        cheat->SetValue(CheatId::STAGEDIRLIGHTZ, 20);
        CPartsManager::GetInstance()->RemoveAll();
    }
    void TearDown() override
    {
        CPartsManager::GetInstance()->RemoveAll();
        ResetPieceSwitches();
    }
};

// Each triangle's front agrees with the normals of its three vertices.
void ExpectWindingMatchesNormals(const std::vector<GRADIENTVERTEX>& vertices, const std::string& name)
{
    for (size_t t = 0; t + 2 < vertices.size(); t += 3) {
        const Vec front = Cross(Sub(vertices[t + 1], vertices[t]), Sub(vertices[t + 2], vertices[t]));
        const double length = Length(front);
        ASSERT_GT(length, 0.5) << name << " triangle " << t / 3 << " is degenerate";
        for (size_t i = t; i < t + 3; ++i) {
            const GRADIENTVERTEX& v = vertices[i];
            const double along = (front.x * v.nx + front.y * v.ny + front.z * v.nz) / length;
            ASSERT_GT(along, 0.999) << name << " triangle " << t / 3 << " vertex " << i << " normal (" << v.nx
                                    << ", " << v.ny << ", " << v.nz << ")";
        }
    }
}

TEST_F(PartsFamilyInvariantTest, EveryPieceIsWholeTrianglesInsideTheCellFacingItsNormals)
{
    // The light (0.3, -1, 0.2) normalised; coloured faces turn against it.
    const double lightLength = std::sqrt(0.3 * 0.3 + 1.0 + 0.2 * 0.2);
    const Vec lightFacing{-0.3 / lightLength, 1.0 / lightLength, -0.2 / lightLength};
    const Vec mirrored{lightFacing.x, -lightFacing.y, lightFacing.z};
    const double low = -2.0 * kE - 1e-7;
    const double high = 1.0 + 2.0 * kE + 1e-7;

    CPartsManager* manager = CPartsManager::GetInstance();
    for (const Kind& kind : kKinds) {
        for (const char* size : kSizes) {
            const bool delta = std::string(kind.name) == "wall_delta";
            for (const char* sides : delta ? std::vector<const char*>(std::begin(kDeltaSides), std::end(kDeltaSides))
                                           : std::vector<const char*>(std::begin(kOtherSides), std::end(kOtherSides))) {
                for (const char* tile : kTiles) {
                    for (const char* mapping : kMappings) {
                        for (const char* colour : kColours) {
                            std::string name = std::string(kind.name) + "/" + size + "_" + sides + tile;
                            if (*mapping || *colour)
                                name += std::string("_") + mapping;
                            if (*colour)
                                name += std::string("_") + colour;

                            const WORD id = manager->GetPartsId(name.c_str());
                            CParts* parts = manager->GetPointerAt(id);
                            ASSERT_NE(parts, nullptr) << name;
                            auto* wall = dynamic_cast<CPartsWall*>(parts);
                            ASSERT_NE(wall, nullptr) << name;
                            // The name says what the sweep means it to say.
                            ASSERT_STREQ(wall->GetColorText().GetString(), colour) << name;
                            ASSERT_STREQ(wall->GetMappingText().GetString(), mapping) << name;

                            const std::vector<GRADIENTVERTEX>& vertices = parts->GetVertices();
                            ASSERT_FALSE(vertices.empty()) << name;
                            ASSERT_EQ(vertices.size() % 3, 0u) << name;
                            for (const GRADIENTVERTEX& v : vertices) {
                                ASSERT_TRUE(v.x >= low && v.x <= high && v.y >= low && v.y <= high && v.z >= low &&
                                            v.z <= high)
                                    << name << " (" << v.x << ", " << v.y << ", " << v.z << ")";
                                ASSERT_TRUE(std::isfinite(v.tu) && std::isfinite(v.tv)) << name;
                                ASSERT_LT(std::fabs(v.tu), 100.0f) << name;
                                ASSERT_LT(std::fabs(v.tv), 100.0f) << name;
                            }

                            if (!*colour || kind.coloured == ColouredNormals::OwnPlane) {
                                ExpectWindingMatchesNormals(vertices, name);
                                if (HasFatalFailure())
                                    return;
                            } else {
                                const Vec& n = kind.coloured == ColouredNormals::LightFacing ? lightFacing : mirrored;
                                for (const GRADIENTVERTEX& v : vertices) {
                                    ASSERT_NEAR(v.nx, n.x, 1e-6) << name;
                                    ASSERT_NEAR(v.ny, n.y, 1e-6) << name;
                                    ASSERT_NEAR(v.nz, n.z, 1e-6) << name;
                                }
                            }
                            manager->RemoveAll();
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
