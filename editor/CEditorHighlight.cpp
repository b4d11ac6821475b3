#include "editor/CEditorHighlight.h"

#include "engine/CGeneral.h"
#include "platform/d3d/DeviceExtras.h"
#include "platform/d3d/IDirect3DDevice9.h"
#include "render/CParts.h"
#include "render/CPartsMirror.h"
#include "render/CPartsRink.h"
#include "render/CPartsWater.h"
#include "world/CCollision.h"

#include <algorithm>
#include <cmath>

namespace {

// The six planes of the view volume in world units, each (a, b, c, d) scaled so that
// a x + b y + c z + d is the distance of (x, y, z) from it, positive inside.
struct TViewPlanes {
    double plane[6][4];
    bool valid = false;
};

TViewPlanes ViewPlanes(IDirect3DDevice9* device)
{
    TViewPlanes out;
    D3DMATRIX view{};
    D3DMATRIX projection{};
    if (FAILED(device->GetTransform(D3DTS_VIEW, &view)) || FAILED(device->GetTransform(D3DTS_PROJECTION, &projection)))
        return out;
    // World units to clip space: the world scale, the view, the projection (row vectors).
    const double scale = CGeneral::GetInstance()->GetWorldScale();
    double m[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<double>(view.m[r][k]) * static_cast<double>(projection.m[k][c]);
            m[r][c] = r < 3 ? sum * scale : sum;
        }
    }
    // Inside: -w <= x <= w, -w <= y <= w, 0 <= z <= w.
    const int columns[6][2] = {{3, 0}, {3, 0}, {3, 1}, {3, 1}, {2, -1}, {3, 2}};
    const double signs[6] = {1.0, -1.0, 1.0, -1.0, 0.0, -1.0};
    for (int p = 0; p < 6; ++p) {
        double length = 0.0;
        for (int r = 0; r < 4; ++r) {
            const double w = m[r][columns[p][0]];
            const double other = columns[p][1] >= 0 ? m[r][columns[p][1]] : 0.0;
            out.plane[p][r] = w + signs[p] * other;
        }
        length = std::sqrt(out.plane[p][0] * out.plane[p][0] + out.plane[p][1] * out.plane[p][1] +
                           out.plane[p][2] * out.plane[p][2]);
        if (!(length > 0.0) || !std::isfinite(length))
            return out;
        for (double& value : out.plane[p])
            value /= length;
    }
    out.valid = true;
    return out;
}

// Wholly outside one plane, by more than the rounding of the device's transforms could
// bring it back in.
bool IsOutside(const TViewPlanes& planes, const double centre[3], double radius)
{
    const double margin = radius * 1e-3 + 1e-2;
    for (const auto& p : planes.plane) {
        if (p[0] * centre[0] + p[1] * centre[1] + p[2] * centre[2] + p[3] < -(radius + margin))
            return true;
    }
    return false;
}

// Pieces whose vertices move as the game runs are never left out.
bool HasFixedShape(CParts* piece)
{
    return !dynamic_cast<CPartsWater*>(piece) && !dynamic_cast<CPartsRink*>(piece) &&
           !dynamic_cast<CPartsMirror*>(piece);
}

}  // namespace

void CEditorHighlight::Clear()
{
    m_items.clear();
    m_drawn = 0;
}

void CEditorHighlight::Release()
{
    std::vector<TItem>().swap(m_items);
    m_drawn = 0;
}

void CEditorHighlight::AddModel(CParts* piece, const D3DXMATRIX& world)
{
    Add(MODEL, piece, world);
}

void CEditorHighlight::AddVolume(const CCollision& volume, const CDoubleVector& position, float angle)
{
    const CDoubleVector none;
    Add(VOLUME, CCollision::FindDrawablePiece(volume.GetModelPrefix()),
        volume.GetVolumeTransform(position, none, angle));
    if (volume.HasFunctionArea())
        Add(FUNCTION_AREA, CCollision::FindDrawablePiece("collision_box:"),
            volume.GetFunctionAreaTransform(position, none, angle));
}

void CEditorHighlight::Add(Kind kind, CParts* piece, const D3DXMATRIX& world)
{
    // A drawing without its piece sets states and leaves no pixel.
    if (!piece)
        return;
    TItem item;
    item.kind = kind;
    item.piece = piece;
    item.world = world;
    const std::vector<GRADIENTVERTEX>& vertices = piece->GetVertices();
    if (!vertices.empty() && HasFixedShape(piece)) {
        double lo[3] = {vertices[0].x, vertices[0].y, vertices[0].z};
        double hi[3] = {lo[0], lo[1], lo[2]};
        for (const GRADIENTVERTEX& v : vertices) {
            const double p[3] = {v.x, v.y, v.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        }
        // The corners of the piece's box in world units: their middle and the farthest of
        // them from it.
        double corners[8][3];
        double sum[3] = {0.0, 0.0, 0.0};
        for (int c = 0; c < 8; ++c) {
            const double local[3] = {(c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1], (c & 4) ? hi[2] : lo[2]};
            for (int a = 0; a < 3; ++a) {
                corners[c][a] = local[0] * world.m[0][a] + local[1] * world.m[1][a] + local[2] * world.m[2][a] +
                                world.m[3][a];
                sum[a] += corners[c][a];
            }
        }
        double radius = 0.0;
        for (int a = 0; a < 3; ++a)
            item.centre[a] = sum[a] / 8.0;
        for (const auto& corner : corners) {
            const double dx = corner[0] - item.centre[0];
            const double dy = corner[1] - item.centre[1];
            const double dz = corner[2] - item.centre[2];
            radius = std::max(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
        // A transform with a projective column is drawn whatever it is.
        const bool affine = world.m[0][3] == 0.0f && world.m[1][3] == 0.0f && world.m[2][3] == 0.0f &&
                            world.m[3][3] == 1.0f;
        if (affine && std::isfinite(radius))
            item.radius = radius;
    }
    m_items.push_back(item);
}

void CEditorHighlight::Draw(const std::function<void()>& setModelMaterial) const
{
    m_drawn = 0;
    CGeneral* general = CGeneral::GetInstance();
    IDirect3DDevice9* device = general->GetDevice();
    if (!device || m_items.empty())
        return;
    const TViewPlanes planes = ViewPlanes(device);
    bool modelMaterial = false;
    for (const TItem& item : m_items) {
        if (planes.valid && item.radius >= 0.0 && IsOutside(planes, item.centre, item.radius))
            continue;
        // A piece is one or two draw calls of a few kilobytes each in a software rasteriser's
        // queue: the marks keep it from holding the whole highlight at once, and short spans
        // with several in flight keep its threads fed without the drawing waiting on them.
        ++m_drawn;
        if (s_pacedPieces > 0 && m_drawn % s_pacedPieces == 0)
            PaceDrawing(device, kPacedSpansAhead);
        switch (item.kind) {
        case MODEL:
            if (!modelMaterial)
                setModelMaterial();
            modelMaterial = true;
            general->SetWorldTransform(item.world);
            item.piece->Render();
            break;
        case VOLUME:
            CCollision::RenderVolumePiece(item.piece, item.world);
            modelMaterial = false;
            break;
        case FUNCTION_AREA:
            CCollision::RenderFunctionAreaPiece(item.piece, item.world);
            modelMaterial = false;
            break;
        }
    }
}
