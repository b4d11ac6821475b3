#pragma once
// A drawing of the map editor kept between frames: the pieces the highlight of the selected
// objects, or of the clipboard, draws, each at its world transform, in the order the editor
// draws them. The editor fills it when what it shows changes (the selection, the clipboard,
// the caret, the objects) and draws it every frame: a frame then costs the draws alone, with
// the same transforms and states as a drawing worked out afresh, and a piece that lies wholly
// outside the view is left out (it would leave no pixel).
//
// The pieces are held by pointer: whoever fills it empties it when the piece registry
// changes (CPartsManager::GetRevision). Main thread only.

#include "core/CDoubleVector.h"
#include "platform/d3dx/D3DXMATRIX.h"

#include <functional>
#include <vector>

class CCollision;
class CParts;

class CEditorHighlight {
public:
    // What a piece is drawn as: a model with the caller's material, or the debug drawing of
    // a collision volume or of a function area (CCollision's, with their own material and
    // states).
    enum Kind : int { MODEL, VOLUME, FUNCTION_AREA };

    // Drops every piece; the memory is kept for the next filling.
    void Clear();
    // Drops every piece and frees the memory.
    void Release();
    // A model piece at `world` (world units, before the world scale); nothing for null.
    void AddModel(CParts* piece, const D3DXMATRIX& world);
    // The debug drawing of a volume at a position and Y angle: the volume, then its function
    // area when it has one, as CCollision::RenderVolume and RenderFunctionArea draw them.
    void AddVolume(const CCollision& volume, const CDoubleVector& position, float angle);

    // Draws the pieces in their order. `setModelMaterial` is called before a model piece
    // whose material another kind of piece has changed (and before the first one). The
    // caller has set the texture and the depth states. Every s_pacedPieces pieces the drawing
    // is paced (PaceDrawing): the driver holds at most about kPacedSpansAhead + 1 spans of
    // pieces not yet drawn, and waits only when its threads are that far behind.
    void Draw(const std::function<void()>& setModelMaterial) const;

    // Pieces drawn between two pacing marks; 0: no marks (for measurements). The software
    // rasteriser holds some 40 to 50 KB a piece until it has drawn it: 250 pieces four spans
    // ahead kept about 60 MB, 100 pieces three spans ahead about 16 MB, in frames as fast.
    static constexpr size_t kPacedPieces = 100;
    // Spans sent and not yet drawn before a mark waits.
    static constexpr unsigned kPacedSpansAhead = 3;
    static void SetPacedPieces(size_t pieces) { s_pacedPieces = pieces; }

    size_t GetCount() const { return m_items.size(); }
    bool IsEmpty() const { return m_items.empty(); }
    // The pieces the last Draw drew (those in view).
    size_t GetDrawnCount() const { return m_drawn; }
    // The memory held for pieces, in pieces.
    size_t GetCapacity() const { return m_items.capacity(); }

private:
    struct TItem {
        Kind kind = MODEL;
        CParts* piece = nullptr;
        D3DXMATRIX world;
        // A sphere that holds every vertex the piece draws, in world units; a negative
        // radius: the piece is always drawn.
        double centre[3] = {0.0, 0.0, 0.0};
        double radius = -1.0;
    };

    void Add(Kind kind, CParts* piece, const D3DXMATRIX& world);

    static inline size_t s_pacedPieces = kPacedPieces;

    std::vector<TItem> m_items;
    mutable size_t m_drawn = 0;
};
