/*
 * Moves a time cursor along a list of keys and answers the position there, on straight lines or
 * Hermite curves. Each key's m_fLength is the time it takes to reach that key from the one before
 * it, and FindSegment turns m_fTime into the key being approached plus the time spent on the way.
 * FrameMove advances the cursor, GetPosition reads it and notices the end, and the editing methods
 * cut or extend the list around it. Code that removes keys from the front must take their lengths
 * off m_fTime, or the position jumps.
 */
#include "render/CSmoothPath.h"

#include "core/CDoubleVector.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3dx/D3DX.h"
#include "platform/mfc/CArchive.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"

#include <cassert>

namespace {

// A key closer than this to a newly added key counts as the same place.
constexpr float kSamePlaceDistance = 0.01f;
// The bytes of one saved key: position, tangent, length.
constexpr uint32_t kSavedKeyBytes = 7 * 4;
// port: PATHRESOLUTION is a developer value; a huge one would ask for billions of points.
constexpr int kMaxResolution = 1024;

// The line vertices of the editor drawing: position and colour.
struct TPathLineVertex {
    float x, y, z;
    DWORD color;
};
// The size is also the stride given to DrawPrimitiveUP, so padding would put the vertices out of
// step with kPathLineFvf.
static_assert(sizeof(TPathLineVertex) == 16, "a line vertex is position and colour");
constexpr DWORD kPathLineFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

// Key markers cycle through red, yellow, green, cyan, blue and magenta.
constexpr float kKeyColors[6][3] = {
    {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
    {0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 1.0f},
};

// The path colours are emissive over a half-grey lit material.
void SetPathMaterial(float red, float green, float blue, float alpha)
{
    CGeneral::GetInstance()->SetMaterial(alpha, 0.5f, red, green, blue, 0.0f);
}

// Draws the marker piece scaled and placed at a point (in world units).
void DrawMarker(CParts* box, const D3DXVECTOR3& at, float scale)
{
    if (!box)
        return;
    D3DXMATRIX scaling;
    D3DXMATRIX translation;
    D3DXMatrixScaling(&scaling, scale, scale, scale);
    D3DXMatrixTranslation(&translation, at.x, at.y, at.z);
    // Scaling comes first, about the marker's own origin. In the other order the position would
    // shrink too: x = 10 at scale 0.5 would land at 5.
    CGeneral::GetInstance()->SetWorldTransform(scaling * translation);
    box->Render();
}

TPathLineVertex MakeLineVertex(const D3DXVECTOR3& p)
{
    return TPathLineVertex{p.x, p.y, p.z, 0xFFFFFFFF};
}

}  // namespace

CSmoothPath::CSmoothPath() = default;

CSmoothPath::~CSmoothPath() = default;

// The mode is kept, so a path that is emptied and refilled goes on interpolating the same way.
void CSmoothPath::Reset()
{
    m_keys.clear();
    m_fTime = 0.0f;
    m_bFinished = TRUE;
    m_bLoop = FALSE;
}

void CSmoothPath::InsertKey(int index, const TSmoothPathKey& key)
{
    // With asserts compiled out, a negative index is ignored and the path stays unchanged.
    assert(index >= 0 && "a negative key index is a caller error");
    if (index < 0)
        return;

    TSmoothPathKey added = key;
    // A negative length asks for it to be measured. The first key of an empty path gets 0; a key
    // appended at x = 5 after one at x = 2 gets 3, which takes 3 units of time.
    if (added.m_fLength <= -kNearlyEqualEpsilon) {
        if (m_keys.empty()) {
            added.m_fLength = 0.0f;
        } else {
            const D3DXVECTOR3 d = added.m_vecPosition - m_keys.back().m_vecPosition;
            added.m_fLength = D3DXVec3Length(&d);
        }
    }

    if (index >= GetKeyCount())
        m_keys.push_back(added);
    else
        m_keys.insert(m_keys.begin() + index, added);
    m_bFinished = FALSE;

    if (GetKeyCount() > kMaxKeys) {
        // The time goes back by the length of the key that is dropped, the first one. That
        // key's length is normally 0, so the path is rarely cleared below; reading "first
        // key" as the key that becomes first would clear it more often. We keep the former.
        m_fTime -= m_keys.front().m_fLength;
        // Erased only after its length has been read for the time above.
        m_keys.erase(m_keys.begin());
        // With the time at 1 and a dropped length of 3 the cursor would stand at -2, before the
        // path's start, so only the added key is kept.
        if (m_fTime < 0.0f) {
            Reset();
            m_keys.push_back(added);
        }
        if (m_fTime <= 0.0f)
            m_fTime = 0.0f;
    }
}

void CSmoothPath::AddKey(const TSmoothPathKey& key)
{
    InsertKey(GetKeyCount(), key);
}

int CSmoothPath::SetKeys(const std::vector<TSmoothPathKey>& keys, const char* file)
{
    Reset();
    const size_t count = keys.size();
    // For example, kMaxKeys + 3 keys give 3 here, and the loop starts at the fourth key.
    const size_t dropped = count > static_cast<size_t>(kMaxKeys) ? count - static_cast<size_t>(kMaxKeys) : 0;
    // Added one by one past the limit, each key would push the first out and, with the cursor
    // at the start, could clear the path down to the last key: the keys kept are added alone.
    for (size_t i = dropped; i < count; ++i)
        AddKey(keys[i]);
    if (dropped > 0) {
        CString line;
        line.Format("Path keys dropped : %s : %d keys, the first %d dropped", file ? file : "",
                    static_cast<int>(count), static_cast<int>(dropped));
        CGeneral::GetInstance()->AddMessage(line);
    }
    return static_cast<int>(dropped);
}

// Looks only at the key being approached and those after it, so passed keys are never cut. With
// keys A, B, C, D and the cursor heading for B, a new key at C's place leaves A, B and the new
// key. Without a match the key is simply appended.
void CSmoothPath::AddKeyTruncating(const TSmoothPathKey& key)
{
    float remainder = 0.0f;
    const int end = FindSegment(&remainder);
    for (int i = end; i < GetKeyCount(); ++i) {
        const D3DXVECTOR3 d = m_keys[i].m_vecPosition - key.m_vecPosition;
        if (D3DXVec3Length(&d) < kSamePlaceDistance) {
            m_keys.erase(m_keys.begin() + i, m_keys.end());
            break;
        }
    }
    AddKey(key);
}

// Keeps the path up to the key being approached and drops the rest. The time is not changed, so a
// length above 0 on the new first key is taken out of the time already run.
void CSmoothPath::TruncateAndPrependKey(const TSmoothPathKey& key)
{
    float remainder = 0.0f;
    const int end = FindSegment(&remainder);
    if (end + 1 < GetKeyCount())
        m_keys.resize(static_cast<size_t>(end) + 1);
    InsertKey(0, key);
}

void CSmoothPath::RemovePassedKeys()
{
    if (m_keys.empty())
        return;
    float remainder = 0.0f;
    const int start = GetSegmentStart(FindSegment(&remainder));
    float passed = 0.0f;
    for (int i = 0; i < start; ++i)
        passed += m_keys[i].m_fLength;
    // Taking off the dropped lengths keeps the position. With lengths 0, 2, 3, 4 and time 6 the
    // remainder is 1 towards the last key; dropping the first two keys leaves time 4 and lengths
    // 3, 4, again with remainder 1.
    m_fTime -= passed;
    m_keys.erase(m_keys.begin(), m_keys.begin() + start);
}

void CSmoothPath::FrameMove(float step)
{
    m_fTime += step;
    float remainder = 0.0f;
    // One round is taken off per call, and the overshoot is kept: a total of 5 and a time of 5.5
    // continue at 0.5. Without the loop flag the time runs on past the end, and a key appended
    // later is entered by that excess.
    if (m_bLoop && FindSegment(&remainder) == GetKeyCount()) {
        for (const TSmoothPathKey& key : m_keys)
            m_fTime -= key.m_fLength;
    }
}

int CSmoothPath::FindSegment(float* remainder) const
{
    float r = m_fTime;
    int end = 0;
    const int count = GetKeyCount();
    // A time equal to a key's length already belongs to the next key, which also skips keys of
    // length 0. The negated comparison sends a NaN time to the end of the list. Lengths 0, 2, 3
    // with time 3 give key 2 and remainder 1; a result equal to the key count means the path is
    // over.
    while (end < count && !(r < m_keys[end].m_fLength)) {
        r -= m_keys[end].m_fLength;
        ++end;
    }
    *remainder = r;
    return end;
}

D3DXVECTOR3 CSmoothPath::GetPosition()
{
    if (m_keys.empty())
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);

    float remainder = 0.0f;
    const int end = FindSegment(&remainder);
    if (end == GetKeyCount()) {
        // FrameMove does not set this flag, so a caller waiting for the end has to ask for the
        // position as well.
        m_bFinished = TRUE;
        return m_keys.back().m_vecPosition;
    }

    // A remainder of 1 on a length of 4 gives 0.25, a quarter of the way between the two keys.
    double s = SafeDivide(remainder, m_keys[end].m_fLength);
    if (s >= 1.0)
        s = 1.0;
    const float fraction = static_cast<float>(s);
    const TSmoothPathKey& from = m_keys[GetSegmentStart(end)];
    const TSmoothPathKey& to = m_keys[end];

    D3DXVECTOR3 out;
    // Any mode other than kModeLinear takes the curve, which meets both keys and leaves and enters
    // them along their tangents.
    if (m_nMode == kModeLinear) {
        out = from.m_vecPosition + (to.m_vecPosition - from.m_vecPosition) * fraction;
    } else {
        D3DXVec3Hermite(&out, &from.m_vecPosition, &from.m_vecTangent, &to.m_vecPosition,
                        &to.m_vecTangent, fraction);
    }
    return out;
}

// Answers the key being approached, not the interpolated point. Past the end, or without keys, it
// answers FALSE and leaves the output alone.
BOOL CSmoothPath::GetCurrentKeyPosition(CDoubleVector* out) const
{
    float remainder = 0.0f;
    const int end = FindSegment(&remainder);
    if (end >= GetKeyCount())
        return FALSE;
    *out = CDoubleVector(m_keys[end].m_vecPosition);
    return TRUE;
}

// An index out of range gives a default vector, so a caller that must tell the difference should
// test GetKey.
CDoubleVector CSmoothPath::GetKeyPosition(int index) const
{
    const TSmoothPathKey* key = GetKey(index);
    return key ? CDoubleVector(key->m_vecPosition) : CDoubleVector();
}

// The pointer leads into the key list and may dangle once keys are added or removed.
TSmoothPathKey* CSmoothPath::GetKey(int index)
{
    return index >= 0 && index < GetKeyCount() ? &m_keys[index] : nullptr;
}

const TSmoothPathKey* CSmoothPath::GetKey(int index) const
{
    return index >= 0 && index < GetKeyCount() ? &m_keys[index] : nullptr;
}

void CSmoothPath::Render(float red, float green, float blue, float alpha) const
{
    const int count = GetKeyCount();
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    if (count < 3 || !device)
        return;

    CGeneral* general = CGeneral::GetInstance();
    CCheat* cheat = CCheat::GetInstance();
    // One step per segment samples the Hermite curve only at its end, which is the next key, so
    // linear paths are drawn as straight lines.
    int resolution = 1;
    if (m_nMode != kModeLinear) {
        resolution = cheat->GetValue(CheatId::PATHRESOLUTION);
        if (resolution < 1)
            resolution = 1;
        if (resolution > kMaxResolution)
            resolution = kMaxResolution;
    }

    CTextureManager::GetInstance()->SetTexture("solid_white.bmp");
    SetPathMaterial(red, green, blue, alpha);

    CParts* box = CPartsManager::GetInstance()->FindParts("_a_box:");
    for (int i = 0; i < count; ++i) {
        const float* color = kKeyColors[i % 6];
        SetPathMaterial(color[0], color[1], color[2], alpha);
        DrawMarker(box, m_keys[i].m_vecPosition, 0.5f);
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    general->SetWorldTransform(identity);
    // The lines take the path's own colour again, so two paths can be told apart.
    SetPathMaterial(red, green, blue, alpha);

    device->SetFVF(kPathLineFvf);
    if (m_nMode != kModeLinear) {
        // A percentage: 50 draws the tangents at half their length.
        const float tangentScale = static_cast<float>(cheat->GetValue(CheatId::CAMERAVISIBLEPATH)) * 0.01f;
        std::vector<TPathLineVertex> tangents;
        tangents.reserve(static_cast<size_t>(count) * 2);
        for (const TSmoothPathKey& key : m_keys) {
            tangents.push_back(MakeLineVertex(key.m_vecPosition));
            tangents.push_back(MakeLineVertex(key.m_vecPosition + key.m_vecTangent * tangentScale));
        }
        device->DrawPrimitiveUP(D3DPT_LINELIST, static_cast<UINT>(count), tangents.data(),
                                sizeof(TPathLineVertex));
    }

    const BOOL markPoints = !cheat->IsEnabled(CheatId::TESTPILOT);
    std::vector<TPathLineVertex> curve;
    // The start point plus one point per step: 4 keys at resolution 8 make 3 x 8 + 1 = 25
    // vertices, joined by 24 lines.
    curve.reserve(static_cast<size_t>(count - 1) * static_cast<size_t>(resolution) + 1);
    curve.push_back(MakeLineVertex(m_keys.front().m_vecPosition));
    for (int i = 1; i < count; ++i) {
        const TSmoothPathKey& from = m_keys[i - 1];
        const TSmoothPathKey& to = m_keys[i];
        for (int j = 1; j <= resolution; ++j) {
            D3DXVECTOR3 p;
            D3DXVec3Hermite(&p, &from.m_vecPosition, &from.m_vecTangent, &to.m_vecPosition,
                            &to.m_vecTangent, static_cast<float>(j) / static_cast<float>(resolution));
            curve.push_back(MakeLineVertex(p));
            if (markPoints)
                DrawMarker(box, p, 0.2f);
        }
    }
    // DrawMarker leaves its own transform set, while the curve's vertices are already in world
    // units.
    if (markPoints && box)
        general->SetWorldTransform(identity);
    // Set again because rendering the markers may have changed the vertex format.
    device->SetFVF(kPathLineFvf);
    device->DrawPrimitiveUP(D3DPT_LINESTRIP, static_cast<UINT>(curve.size() - 1), curve.data(),
                            sizeof(TPathLineVertex));
}

BOOL CSmoothPath::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<uint32_t>(m_bFinished);
        ar << m_fTime;
        ar << static_cast<uint32_t>(m_keys.size());
        for (TSmoothPathKey& key : m_keys)
            key.Serialize(ar);
        ar << static_cast<int32_t>(m_nMode);
        ar << static_cast<uint32_t>(m_bLoop);
        return !ar.IsFailed();
    }

    // Read into a fresh path, so a broken record leaves this one as it was.
    CSmoothPath loaded;
    loaded.m_nMode = m_nMode;
    loaded.Reset();
    uint32_t finished = 0;
    uint32_t count = 0;
    ar >> finished >> loaded.m_fTime;
    // A count above the limit is refused before the list is resized to it.
    if (!ar.ReadCount(count, kSavedKeyBytes) || count > static_cast<uint32_t>(kMaxKeys))
        return FALSE;
    loaded.m_keys.resize(count);
    for (TSmoothPathKey& key : loaded.m_keys)
        key.Serialize(ar);
    int32_t mode = 0;
    uint32_t loop = 0;
    ar >> mode >> loop;
    // This one check also covers the key reads above, whose results are not looked at one by one.
    if (ar.IsFailed())
        return FALSE;
    loaded.m_bFinished = static_cast<BOOL>(finished);
    loaded.m_nMode = mode;
    loaded.m_bLoop = static_cast<BOOL>(loop);
    *this = loaded;
    return TRUE;
}
