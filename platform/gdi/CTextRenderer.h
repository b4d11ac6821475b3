#pragma once
// Draws GDI output as pre-transformed textured quads through the Direct3D device: every
// state it changes is put back afterwards, so the device's own state (and a recording
// device's trace) stays exact. Private to platform/gdi; used under CFontEngine's lock.

#include <vector>

#include "platform/d3d/IDirect3DDevice9.h"
#include "platform/gdi/CGlyphAtlas.h"
#include "platform/gdi/GdiTypes.h"

class CTextRenderer {
public:
    struct Quad {
        RECT target{};       // pixels
        bool solid = false;  // a fill: the atlas's white block
        int page = 0;        // glyphs: atlas page and the texel of the target's top-left
        int u = 0;
        int v = 0;
        COLORREF colour = 0;
    };

    // The device's atlas, made on first use.
    static CGlyphAtlas& Atlas(IDirect3DDevice9* device);
    static void ForgetDevice(IDirect3DDevice9* device);

    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    };
    // Quads laid out as triangles, in runs of one atlas page, in the order they were added.
    struct Run {
        int page = 0;
        std::vector<Vertex> vertices;
    };
    using Batch = std::vector<Run>;

    // Adds the quads, cut to the clip rectangle, after what the batch holds: a quad on the
    // page of the batch's last run joins that run.
    static void Append(Batch& batch, const std::vector<Quad>& quads, const RECT& clip);
    // Draws the batch's runs in order, a draw per run, under the text's own states.
    static bool Draw(IDirect3DDevice9* device, UINT width, UINT height, CGlyphAtlas& atlas, const Batch& batch);
    // Draws the quads in order, cut to the clip rectangle.
    static bool Draw(IDirect3DDevice9* device, UINT width, UINT height, CGlyphAtlas& atlas,
                     const std::vector<Quad>& quads, const RECT& clip);
};
