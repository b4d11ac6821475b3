#pragma once
// The bobbing grid shared by the water, rink and mirror pieces: a square grid of cells in the
// floor of the unit cell whose inner points move up and down in a checkerboard, driven by the
// game clock. Each piece lays out its grid points (positions from here, texture coordinates
// of its own) and then turns them into triangles.

#include "render/GRADIENTVERTEX.h"

#include <cstdint>
#include <vector>

// A grid piece holds rows x columns x 6 vertices; the vertex lists of the pieces are kept
// below 65536 vertices, so no grid has more cells than this.
constexpr int64_t kMaxGridCells = 10922;

// TRUE when rows x columns cells can be built: both at least 1 and no more than kMaxGridCells
// cells.
bool IsGridSizeValid(int64_t rows, int64_t columns);

// The phase of the bobbing: the fraction of clock x speed within its cycle, in [0, 1]. A
// negative speed runs the same cycle backwards.
float GetGridWavePhase(float clock, float speed);
// The wave at a phase: a cosine-like curve of four parabolas, 1 at 0, 0 at 0.25, -1 at 0.5,
// 0 at 0.75 and 1 again at 1.
float GetGridWaveValue(float phase);
// How far the "even" inner points are down: (wave + 1) / 2 at the clock's phase.
float GetGridWaveWeight(float clock, float speed);

// The height of grid point (column c, row r): 0 on the border, 1 - weight where r + c is even,
// weight where it is odd.
float GetGridPointHeight(int c, int r, int rows, int columns, float weight);

// The (rows + 1) x (columns + 1) grid points, row by row: x = c / columns, z = r / rows, the
// height of GetGridPointHeight, normal (0, 1, 0), colour and texture coordinates 0.
void BuildGridPoints(std::vector<GRADIENTVERTEX>& points, int rows, int columns, float weight);

// Replaces `vertices` with two triangles a cell, cells row by row and column by column,
// every triangle facing +y. Cell n = r x columns + c with the corners A (c, r),
// B (c + 1, r + 1), P (c + 1, r), Q (c, r + 1) gives (A, B, P), (A, Q, B) for an odd n and
// (A, Q, P), (Q, B, P) for an even n.
void BuildGridTriangles(std::vector<GRADIENTVERTEX>& vertices, const std::vector<GRADIENTVERTEX>& points,
                        int rows, int columns);

// Replaces `vertices` with the bobbing grid of rows x columns cells at the game clock (cycles
// of `speed` a second) carrying a span x span part of the texture: grid point (c, r) takes
// u = c x span / columns + shiftU and v = r x span / rows + shiftV. A size IsGridSizeValid
// refuses leaves `vertices` empty.
void BuildPictureGrid(std::vector<GRADIENTVERTEX>& vertices, int rows, int columns, float speed, float span,
                      float shiftU, float shiftV);

// The camera's viewing direction (look-at point minus eye) as angles in degrees: yaw about
// the vertical axis from +z towards +x, pitch up from the level.
void GetGridViewAngles(float* yaw, float* pitch);
