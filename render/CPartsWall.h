#pragma once
// A map piece of the kind "wall": a textured square in the unit cell. It is also the base of
// every procedural kind named by a piece name except water (floors, slopes, corners, slants,
// mountains and their roof forms): it keeps the parameter text after the "/" (size, sides,
// tile digits, mapping letters, corner colours) and the roof flag, and owns the rules every
// kind applies to its quad of four corners P1 (top left), P2 (top right), P3 (bottom right)
// and P4 (bottom left): texture coordinates from the size, tile digits and mapping letters,
// optional corner colours, and the diagonal that splits the quad.
//
// Every piece lies in the unit cell widened by kMargin so that neighbours overlap; the size
// reaches the piece only through its texture coordinates. A triangle (a, b, c) faces the side
// of (b - a) x (c - a), and every triangle is listed so that this is the side its normal names.

#include "render/CParts.h"

class CPartsWall : public CParts {
public:
    // The margin e that widens the unit cell: 1/4096.
    static constexpr float kMargin = 1.0f / 4096.0f;
    // A mapping scale at least this large is explicit (one repeat every k units of size).
    static constexpr float kScaleEpsilon = 0.000125f;

    // A texture rectangle: (uA, vA) goes to the top left corner, (uB, vB) to the bottom right.
    struct TextureRect {
        float uA = 0.0f;
        float vA = 0.0f;
        float uB = 1.0f;
        float vB = 1.0f;
    };

    CPartsWall();
    ~CPartsWall() override;

    // Reads size, sides, tile digits, mapping and colour texts from the parameter text
    // "size[_sides]_tile_mapping_colour"; missing fields keep the defaults.
    virtual void ParseParameters(const char* params);

    // Name, type 5, then the geometry built and the buffer made; the vertex list argument is
    // ignored. Answers 0.
    int Setup(const char* name, const std::vector<GRADIENTVERTEX>& vertices,
              const D3DXVECTOR3& first, const D3DXVECTOR3& second) override;
    // The wall's two triangles, split along P2-P4 when the diagonal flag is set, else P1-P3.
    void BuildGeometry() override;

    // Fills the four corners of the kind's quad: positions and normals, texture coordinates
    // and, with a colour text, colours, mode, diagonal flag and light-facing normals.
    virtual void BuildQuad(GRADIENTVERTEX& p1, GRADIENTVERTEX& p2, GRADIENTVERTEX& p3, GRADIENTVERTEX& p4);

    // The mapping letters on a rectangle: "m" mirrors u, "f" flips v, "r" or "l" exchange the
    // extents of the two axes (keeping the top left).
    static void AdjustTextureRect(const CString& mapping, TextureRect& rect);
    // The rectangle's corners onto P1 to P4: as they lie, or a quarter turn with "r" (which
    // wins) or "l".
    static void AssignTextureCorners(const CString& mapping, const TextureRect& rect, GRADIENTVERTEX& p1,
                                     GRADIENTVERTEX& p2, GRADIENTVERTEX& p3, GRADIENTVERTEX& p4);
    // The colour text on the corners, given in the order the text fills them (P1, P4, P2,
    // P3): a leading "/" sets the diagonal flag (else it is cleared), then four colours of
    // four digits (alpha, red, green, blue), of three digits (red, green, blue), or four grey
    // levels scaled by STAGEGRADIENTR/G/B; with four or more characters `mode` becomes 1. The
    // roof flag exchanges the colours of P1 with P4 and of P2 with P3.
    void ApplyColors(const CString& colorText, GRADIENTVERTEX& p1, GRADIENTVERTEX& p4, GRADIENTVERTEX& p2,
                     GRADIENTVERTEX& p3, int32_t& mode);

    // Set for the roof kinds; turns the piece upside down.
    int32_t GetRoof() const { return m_nRoof; }
    void SetRoof(int32_t roof) { m_nRoof = roof; }
    const D3DXVECTOR3& GetSize() const { return m_vecSize; }
    float GetTileU() const { return m_fTileU; }
    float GetTileV() const { return m_fTileV; }
    const CString& GetMappingText() const { return m_strMapping; }
    const CString& GetSidesText() const { return m_strSides; }
    const CString& GetColorText() const { return m_strColor; }

protected:
    // 4, 8 or 16: the units of size over which a texture is laid when the mapping gives no
    // scale, from the largest size number.
    static float AutomaticScale(float largest);
    // One axis of an automatic rectangle: a digit above 0 picks the digit-th stretch of
    // `span` / `scale`; 0 keeps the axis at 0 to 1.
    static void SpanAxis(float tile, float span, float scale, float& from, float& to);
    // The mapping text's leading number (0 when there is none).
    float MappingScale() const;
    // The texture rectangle of the corner pieces, whose face runs across the cell: with an
    // explicit scale the diagonal extents, else the two sizes the largest one picks.
    TextureRect CornerTextureRect() const;
    // The apex step of the corner pieces: `apex` takes u and v at the fraction z / (x + z)
    // of the way from `from` to `to`. A piece without width and depth keeps the apex.
    void MoveApex(GRADIENTVERTEX& apex, const GRADIENTVERTEX& from, const GRADIENTVERTEX& to) const;
    // The end of a quad shared by the wall and the floor: the mapping letters applied to the
    // texture rectangle, the corners given their u and v, and with a colour text the colours
    // (in the order P1, P4, P2, P3) and every normal turned against the stage light.
    void FinishQuad(TextureRect rect, GRADIENTVERTEX& p1, GRADIENTVERTEX& p2, GRADIENTVERTEX& p3,
                    GRADIENTVERTEX& p4);
    // The direction the vertex-coloured faces are turned to: against the stage light.
    static D3DXVECTOR3 LightFacingNormal();
    static void SetNormal(GRADIENTVERTEX& v, const D3DXVECTOR3& n);
    static void SetPosition(GRADIENTVERTEX& v, float x, float y, float z);

    int32_t m_nRoof = 0;
    D3DXVECTOR3 m_vecSize{4.0f, 4.0f, 0.0f};
    float m_fTileU = 0.0f;
    float m_fTileV = 0.0f;
    CString m_strMapping;
    CString m_strSides;
    CString m_strColor;
};
