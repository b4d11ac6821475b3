/*
 * Builds a flat unit grid whose inner points bob with the game clock and turns it into an
 * unindexed triangle list. Clock and speed become a phase, the phase a wave value, and the wave a
 * weight from 0 to 1 that sets the point heights. Points must be laid out, then given texture
 * coordinates, before the triangles are built, because the triangles hold copies of them. A
 * separate helper turns the camera's line of sight into angles.
 */
#include "render/PartsGrid.h"

#include "core/CDoubleVector.h"
#include "engine/CGeneral.h"
#include "core/MathUtil.h"
#include "render/CCamera.h"

#include "platform/d3dx/D3DXConstants.h"

#include <cmath>

bool IsGridSizeValid(int64_t rows, int64_t columns)
{
    // Both sides are 64-bit, so the product of two int sizes cannot overflow. 104 x 105 = 10920
    // cells pass, 105 x 105 = 11025 do not.
    return rows >= 1 && columns >= 1 && rows * columns <= kMaxGridCells;
}

float GetGridWavePhase(float clock, float speed)
{
    const float cycles = clock * speed;
    // The fraction measured from the integer below, so that a clock running backwards (a
    // negative speed) stays within the cycle.
    return cycles - std::floor(cycles);
}

float GetGridWaveValue(float s)
{
    // The limits lie just past the quarters, which does no harm: at 0.250125 this parabola and the
    // next both give about -0.001.
    if (s < 0.250125f) {
        const float t = 4.0f * s;
        return 1.0f - t * t;
    }
    if (s < 0.500125f) {
        const float t = 1.0f - 4.0f * (s - 0.25f);
        return t * t - 1.0f;
    }
    if (s < 0.750125f) {
        const float t = 4.0f * (s - 0.5f);
        return t * t - 1.0f;
    }
    const float t = 1.0f - 4.0f * (s - 0.75f);
    return 1.0f - t * t;
}

float GetGridWaveWeight(float clock, float speed)
{
    return (GetGridWaveValue(GetGridWavePhase(clock, speed)) + 1.0f) * 0.5f;
}

float GetGridPointHeight(int c, int r, int rows, int columns, float weight)
{
    // A grid with a single row or column has only border points, so it stays flat.
    if (r == 0 || r == rows || c == 0 || c == columns) {
        return 0.0f;
    }
    return (r + c) % 2 == 0 ? 1.0f - weight : weight;
}

void BuildGridPoints(std::vector<GRADIENTVERTEX>& points, int rows, int columns, float weight)
{
    // Rows and columns must be at least 1 here, as they are divisors below.
    points.assign(static_cast<size_t>(rows + 1) * static_cast<size_t>(columns + 1), GRADIENTVERTEX{});
    size_t index = 0;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            GRADIENTVERTEX& p = points[index++];
            p.x = static_cast<float>(c) / static_cast<float>(columns);
            p.y = GetGridPointHeight(c, r, rows, columns, weight);
            p.z = static_cast<float>(r) / static_cast<float>(rows);
            p.ny = 1.0f;
        }
    }
}

void BuildGridTriangles(std::vector<GRADIENTVERTEX>& vertices, const std::vector<GRADIENTVERTEX>& points,
                        int rows, int columns)
{
    vertices.clear();
    if (rows < 1 || columns < 1) {
        return;
    }
    vertices.reserve(static_cast<size_t>(rows) * static_cast<size_t>(columns) * 6);
    const size_t stride = static_cast<size_t>(columns) + 1;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const size_t base = static_cast<size_t>(r) * stride + static_cast<size_t>(c);
            const GRADIENTVERTEX& a = points[base];
            const GRADIENTVERTEX& p = points[base + 1];
            const GRADIENTVERTEX& q = points[base + stride];
            const GRADIENTVERTEX& b = points[base + stride + 1];
            // The diagonal follows the cell number, not r + c: with 3 columns it alternates in
            // both directions, with 2 each column keeps one diagonal.
            const int64_t n = static_cast<int64_t>(r) * columns + c;
            if (n % 2 != 0) {
                vertices.insert(vertices.end(), {a, b, p, a, q, b});
            } else {
                vertices.insert(vertices.end(), {a, q, p, q, b, p});
            }
        }
    }
}

void BuildPictureGrid(std::vector<GRADIENTVERTEX>& vertices, int rows, int columns, float speed, float span,
                      float shiftU, float shiftV)
{
    vertices.clear();
    if (!IsGridSizeValid(rows, columns)) {
        return;
    }
    const float clock = CGeneral::GetInstance()->GetGameClock();
    std::vector<GRADIENTVERTEX> points;
    BuildGridPoints(points, rows, columns, GetGridWaveWeight(clock, speed));
    size_t index = 0;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c <= columns; ++c) {
            // Walks in the order BuildGridPoints filled. With 4 columns, span 2 and shiftU 0.5,
            // column 1 gets u = 1.
            GRADIENTVERTEX& p = points[index++];
            p.tu = static_cast<float>(c) * span / static_cast<float>(columns) + shiftU;
            p.tv = static_cast<float>(r) * span / static_cast<float>(rows) + shiftV;
        }
    }
    BuildGridTriangles(vertices, points, rows, columns);
}

void GetGridViewAngles(float* yaw, float* pitch)
{
    const CCamera* camera = CCamera::GetInstance();
    // Subtracted as doubles before narrowing, so large world coordinates don't cost the direction
    // its precision.
    const CDoubleVector d = camera->GetLookAt() - camera->GetEye();
    const float dx = static_cast<float>(d.x);
    const float dy = static_cast<float>(d.y);
    const float dz = static_cast<float>(d.z);
    *yaw = static_cast<float>(D3DXToDegree(GetAngle2D(dx, dz)));
    *pitch = static_cast<float>(D3DXToDegree(GetAngle2D(dy, std::sqrt(dx * dx + dz * dz))));
}
