/*
 * Rewrites positions and colour bytes in place for GL; each vertex must pass through once only,
 * since a second pass would swap the colour bytes back.
 */
#include "platform/d3d/GlVertexConversion.h"

#include <cstring>
#include <utility>

void ConvertVerticesForGl(BYTE* vertices, size_t count, UINT stride, const CFvfLayout& layout)
{
    for (size_t i = 0; i < count; ++i) {
        BYTE* v = vertices + i * stride;
        if (layout.IsPretransformed()) {
            float p[4];
            std::memcpy(p, v, sizeof p);
            // With x = 100 and rhw = 0.5, w is 2 and x becomes 200.
            const float w = (p[3] != 0.0f) ? 1.0f / p[3] : 1.0f;
            const float out[4] = {p[0] * w, p[1] * w, p[2] * w, w};
            std::memcpy(v, out, sizeof out);
        }
        for (int offset : {layout.DiffuseOffset(), layout.SpecularOffset()}) {
            if (offset != CFvfLayout::kAbsent) {
                std::swap(v[offset], v[offset + 2]);
            }
        }
    }
}
