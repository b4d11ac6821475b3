/*
 * Turns the parameter text of a wall piece into six textured, optionally coloured vertices, and
 * supplies the steps that derived kinds reuse. Parsing stores size, tile digits, mapping and
 * colour text; building then computes a texture rectangle, adjusts it by the mapping letters, lays
 * it on the corners and finally applies colours. Parameters must therefore be parsed before the
 * geometry is built. The colour step also writes the mode and the diagonal flag, so the triangles
 * are listed last.
 */
#include "render/CPartsWall.h"

#include "engine/CCheat.h"
#include "engine/CSceneManager.h"
#include "core/DataLine.h"

#include "platform/mfc/CStringArray.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr float e = CPartsWall::kMargin;

// A channel from one colour character: its digit times 32, at most 255. A character below
// "0" would give a negative channel; it darkens to 0 instead.
DWORD DigitChannel(char ch)
{
    // The digit "4" gives 128 and "7" gives 224; "8" would give 256, so it and every higher
    // character end at 255.
    const int digit = static_cast<unsigned char>(ch) - '0';
    const double value = std::min(digit * 32.0, 255.0);
    return value > 0.0 ? static_cast<DWORD>(value) : 0u;
}

// A channel of a grey level: level x gradient x 32, at most 255, at least 0.
DWORD GreyChannel(char ch, double gradient)
{
    const int level = static_cast<unsigned char>(ch) - '0';
    const double value = std::min(level * gradient * 32.0, 255.0);
    return value > 0.0 ? static_cast<DWORD>(value) : 0u;
}

DWORD PackColor(DWORD a, DWORD r, DWORD g, DWORD b)
{
    // Nothing is masked here, so each channel must already lie in 0 to 255 or it would spill into
    // its neighbour; the two channel helpers keep to that range.
    return (a << 24) | (r << 16) | (g << 8) | b;
}

}  // namespace

CPartsWall::CPartsWall() = default;

CPartsWall::~CPartsWall() = default;

void CPartsWall::ParseParameters(const char* params)
{
    CStringArray fields;
    const int count = SplitFields(CString(params), fields, "_", TRUE);
    if (count <= 0) {
        return;
    }
    m_vecSize = ParseSizeVector(fields[0]);
    int next = 1;
    if (count > 1) {
        // The sides field is optional and is recognised by its leading letters. With "lr" as the
        // second field, tile, mapping and colour are fields 2, 3 and 4; otherwise the second field
        // is already the tile digits and they are fields 1, 2 and 3.
        m_strSides = fields[1].SpanIncluding("lrtb");
        next = m_strSides.IsEmpty() ? 1 : 2;
    }
    if (count > next) {
        const D3DXVECTOR2 digits = ParseDigitPair(fields[next]);
        m_fTileU = digits.x;
        m_fTileV = digits.y;
    }
    if (count > next + 1) {
        m_strMapping = fields[next + 1];
    }
    if (count > next + 2) {
        m_strColor = fields[next + 2];
    }
}

int CPartsWall::Setup(const char* name, const std::vector<GRADIENTVERTEX>&, const D3DXVECTOR3& first,
                      const D3DXVECTOR3& second)
{
    return SetupBuilt(name, first, second);
}

void CPartsWall::BuildGeometry()
{
    GRADIENTVERTEX p1, p2, p3, p4;
    // Comes before the flag test, since a colour text changes the diagonal flag while the quad is
    // built.
    BuildQuad(p1, p2, p3, p4);
    if (m_nDiagonal != 0) {
        m_vertices = {p1, p2, p4, p2, p3, p4};
    } else {
        m_vertices = {p4, p1, p3, p2, p3, p1};
    }
}

void CPartsWall::BuildQuad(GRADIENTVERTEX& p1, GRADIENTVERTEX& p2, GRADIENTVERTEX& p3, GRADIENTVERTEX& p4)
{
    const D3DXVECTOR3 facing(0.0f, 0.0f, -1.0f);
    SetPosition(p1, -e, 1.0f + e, 0.0f);
    SetPosition(p2, 1.0f + e, 1.0f + e, 0.0f);
    SetPosition(p3, 1.0f + e, -e, 0.0f);
    SetPosition(p4, -e, -e, 0.0f);
    for (GRADIENTVERTEX* p : {&p1, &p2, &p3, &p4}) {
        SetNormal(*p, facing);
        // Never drawn: a piece without colours stays in the lit form.
        p->color = 0xFFFFFFFFu;
    }

    TextureRect rect;
    const float k = MappingScale();
    if (k >= kScaleEpsilon) {
        // With an explicit scale the tile digits are an offset in size units, not an index: digit
        // 1, k 4 and width 8 run u from 0.25 to 2.25.
        rect.uA = m_fTileU / k;
        rect.vA = m_fTileV / k;
        rect.uB = rect.uA + m_vecSize.x / k;
        rect.vB = rect.vA + m_vecSize.y / k;
    } else {
        const float d = AutomaticScale(std::max(m_vecSize.x, m_vecSize.y));
        SpanAxis(m_fTileU, m_vecSize.x, d, rect.uA, rect.uB);
        SpanAxis(m_fTileV, m_vecSize.y, d, rect.vA, rect.vB);
    }
    FinishQuad(rect, p1, p2, p3, p4);
}

void CPartsWall::FinishQuad(TextureRect rect, GRADIENTVERTEX& p1, GRADIENTVERTEX& p2, GRADIENTVERTEX& p3,
                            GRADIENTVERTEX& p4)
{
    // The rectangle is adjusted first because the corner assignment only distributes its final
    // values.
    AdjustTextureRect(m_strMapping, rect);
    AssignTextureCorners(m_strMapping, rect, p1, p2, p3, p4);

    if (!m_strColor.IsEmpty()) {
        ApplyColors(m_strColor, p1, p4, p2, p3, m_nMode);
        const D3DXVECTOR3 lit = LightFacingNormal();
        for (GRADIENTVERTEX* p : {&p1, &p2, &p3, &p4}) {
            SetNormal(*p, lit);
        }
    }
}

void CPartsWall::AdjustTextureRect(const CString& mapping, TextureRect& rect)
{
    if (mapping.Find('m') >= 0) {
        std::swap(rect.uA, rect.uB);
    }
    if (mapping.Find('f') >= 0) {
        std::swap(rect.vA, rect.vB);
    }
    if (mapping.Find('r') >= 0 || mapping.Find('l') >= 0) {
        // The copy is needed because the second line reads the old uB. A rectangle of u 0 to 2 and
        // v 0 to 1 becomes u 0 to 1 and v 0 to 2. Mirroring has already happened, so a negative
        // extent moves to the other axis with its sign.
        const TextureRect before = rect;
        rect.uB = before.uA + (before.vB - before.vA);
        rect.vB = before.vA + (before.uB - before.uA);
    }
}

void CPartsWall::AssignTextureCorners(const CString& mapping, const TextureRect& rect, GRADIENTVERTEX& p1,
                                      GRADIENTVERTEX& p2, GRADIENTVERTEX& p3, GRADIENTVERTEX& p4)
{
    auto put = [](GRADIENTVERTEX& p, float u, float v) {
        p.tu = u;
        p.tv = v;
    };
    // The rectangle's top left goes to P2 and its top right to P3, which turns the picture a
    // quarter clockwise; "l" turns it the other way.
    if (mapping.Find('r') >= 0) {
        put(p1, rect.uA, rect.vB);
        put(p2, rect.uA, rect.vA);
        put(p3, rect.uB, rect.vA);
        put(p4, rect.uB, rect.vB);
    } else if (mapping.Find('l') >= 0) {
        put(p1, rect.uB, rect.vA);
        put(p2, rect.uB, rect.vB);
        put(p3, rect.uA, rect.vB);
        put(p4, rect.uA, rect.vA);
    } else {
        put(p1, rect.uA, rect.vA);
        put(p2, rect.uB, rect.vA);
        put(p3, rect.uB, rect.vB);
        put(p4, rect.uA, rect.vB);
    }
}

void CPartsWall::ApplyColors(const CString& colorText, GRADIENTVERTEX& p1, GRADIENTVERTEX& p4, GRADIENTVERTEX& p2,
                             GRADIENTVERTEX& p3, int32_t& mode)
{
    CString text = colorText;
    if (text.GetLength() > 0 && text[0] == '/') {
        m_nDiagonal = 1;
        text = text.Mid(1);
    } else {
        m_nDiagonal = 0;
    }
    GRADIENTVERTEX* corners[4] = {&p1, &p4, &p2, &p3};
    for (GRADIENTVERTEX* corner : corners) {
        corner->color = 0xFFFFFFFFu;
    }

    const int length = text.GetLength();
    // The longest form is tested first. Surplus characters are ignored: 13 to 15 are read as
    // twelve, 5 to 11 as four. Fewer than four leave the corners white and the mode as it was.
    if (length >= 16) {
        for (int i = 0; i < 4; ++i) {
            const int at = i * 4;
            corners[i]->color = PackColor(DigitChannel(text[at]), DigitChannel(text[at + 1]),
                                          DigitChannel(text[at + 2]), DigitChannel(text[at + 3]));
        }
    } else if (length >= 12) {
        for (int i = 0; i < 4; ++i) {
            const int at = i * 3;
            corners[i]->color =
                PackColor(255u, DigitChannel(text[at]), DigitChannel(text[at + 1]), DigitChannel(text[at + 2]));
        }
    } else if (length >= 4) {
        // The gradient switches are read whether they are enabled or not.
        const CCheat* cheat = CCheat::GetInstance();
        // The switch values are percentages: level "4" with a value of 50 gives 4 x 0.5 x 32 = 64.
        const double r = cheat->GetValue(CheatId::STAGEGRADIENTR) * 0.01;
        const double g = cheat->GetValue(CheatId::STAGEGRADIENTG) * 0.01;
        const double b = cheat->GetValue(CheatId::STAGEGRADIENTB) * 0.01;
        for (int i = 0; i < 4; ++i) {
            const char level = text[i];
            corners[i]->color = PackColor(255u, GreyChannel(level, r), GreyChannel(level, g), GreyChannel(level, b));
        }
    }
    if (length >= 4) {
        mode = 1;
    }
    // Runs after the corners are filled, so the text is read in the same order for roofs and only
    // the top and bottom colours trade places.
    if (m_nRoof != 0) {
        std::swap(p1.color, p4.color);
        std::swap(p2.color, p3.color);
    }
}

float CPartsWall::AutomaticScale(float largest)
{
    // The epsilon keeps a size of exactly 4, or a rounding error above it, at 4. Size 5 gives 8
    // and size 9 gives 16; beyond 16 the scale no longer grows, so the texture repeats.
    if (largest < 4.0f + kScaleEpsilon) {
        return 4.0f;
    }
    if (largest < 8.0f + kScaleEpsilon) {
        return 8.0f;
    }
    return 16.0f;
}

void CPartsWall::SpanAxis(float tile, float span, float scale, float& from, float& to)
{
    if (tile > 0.0f) {
        // Tile 2 with span 4 and scale 8 gives 0.5 to 1, the second half of the texture.
        from = (tile - 1.0f) * span / scale;
        to = from + span / scale;
    }
}

float CPartsWall::MappingScale() const
{
    // The number must lead the text: "4m" gives 4, while "m" gives 0 and so selects the automatic
    // scale.
    return ParseFloat(m_strMapping);
}

CPartsWall::TextureRect CPartsWall::CornerTextureRect() const
{
    TextureRect rect;
    const float x = m_vecSize.x;
    const float y = m_vecSize.y;
    const float z = m_vecSize.z;
    const float k = MappingScale();
    if (k >= kScaleEpsilon) {
        // Sizes below 1 count as 1 in the diagonals.
        const float wx = std::max(x, 1.0f);
        const float wy = std::max(y, 1.0f);
        const float wz = std::max(z, 1.0f);
        rect.uA = m_fTileU / k;
        rect.uB = rect.uA + std::sqrt(wz * wz + wx * wx) / k;
        rect.vA = m_fTileV / k;
        rect.vB = rect.vA + std::sqrt(wy * wy + wz * wz) / k;
        return rect;
    }
    const float d = AutomaticScale(std::max({x, y, z}));
    float uSpan = z;
    float vSpan = x;
    // Height wins when it fills the scale, then width; otherwise depth runs along u and width
    // along v. Size (2, 4, 3) has scale 4 and spans 3 by 4, while (5, 2, 3) has scale 8, which no
    // side fills, and also spans 3 by 5.
    if (y > d - kScaleEpsilon) {
        uSpan = std::max(x, z);
        vSpan = y;
    } else if (x > d - kScaleEpsilon) {
        uSpan = x;
        vSpan = z;
    }
    SpanAxis(m_fTileU, uSpan, d, rect.uA, rect.uB);
    SpanAxis(m_fTileV, vSpan, d, rect.vA, rect.vB);
    return rect;
}

void CPartsWall::MoveApex(GRADIENTVERTEX& apex, const GRADIENTVERTEX& from, const GRADIENTVERTEX& to) const
{
    const float sum = m_vecSize.x + m_vecSize.z;
    // The guarded division would answer 2147483647 and throw the apex far off the texture.
    if (std::fabs(sum) < kScaleEpsilon) {
        return;
    }
    // Width 1 and depth 3 give 0.75, so the apex lies three quarters of the way towards `to`;
    // equal sizes give the midpoint.
    const float t = m_vecSize.z / sum;
    apex.tu = from.tu + t * (to.tu - from.tu);
    apex.tv = from.tv + t * (to.tv - from.tv);
}

D3DXVECTOR3 CPartsWall::LightFacingNormal()
{
    // The negated vector keeps the length of the stage light direction; it is not normalised here.
    const D3DXVECTOR3 light = GetStageLightDirection();
    return D3DXVECTOR3(-light.x, -light.y, -light.z);
}

void CPartsWall::SetNormal(GRADIENTVERTEX& v, const D3DXVECTOR3& n)
{
    v.nx = n.x;
    v.ny = n.y;
    v.nz = n.z;
}

void CPartsWall::SetPosition(GRADIENTVERTEX& v, float x, float y, float z)
{
    v.x = x;
    v.y = y;
    v.z = z;
}
