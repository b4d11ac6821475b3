#include "render/CMotionParts.h"

#include "core/MathUtil.h"

#include <cmath>

float CMotionParts::GetLength() const
{
    if (m_frames.empty())
        return 0.0f;
    return static_cast<float>(m_frames.back().wTime) * 0.016666668f;
}

void CMotionParts::Sample(float time, const D3DXMATRIX& bind, D3DXMATRIX* out) const
{
    float f = time * 60.0f;
    D3DXQUATERNION rotation(0.0f, 0.0f, 0.0f, 1.0f);
    D3DXVECTOR3 position(0.0f, 0.0f, 0.0f);

    const size_t count = m_frames.size();
    const float period = count >= 2 ? static_cast<float>(m_frames.back().wTime) : 0.0f;
    if (count == 1 || (count >= 2 && period == 0.0f)) {
        // A track whose last key sits at 0 has no period to loop over: it holds its first key.
        rotation = m_frames[0].qRotation;
        position = m_frames[0].vPosition;
    } else if (count >= 2) {
        // floor rather than truncation, so that a negative time (scripts pass them) wraps
        // into the loop instead of reaching before the first key.
        f -= std::floor(f / period) * period;
        if (f >= period || f < 0.0f)
            f = 0.0f;
        for (size_t k = 0; k < count; ++k) {
            const TMotionFrame& key = m_frames[k];
            const float keyTime = static_cast<float>(key.wTime);
            if (IsNearlyEqual(keyTime, f)) {
                rotation = key.qRotation;
                position = key.vPosition;
                break;
            }
            if (k >= 1 && keyTime > f) {
                const TMotionFrame& previous = m_frames[k - 1];
                const float previousTime = static_cast<float>(previous.wTime);
                const float s = (f - previousTime) / (keyTime - previousTime);
                D3DXQuaternionSlerp(&rotation, &previous.qRotation, &key.qRotation, s);
                position = previous.vPosition + (key.vPosition - previous.vPosition) * s;
                break;
            }
        }
    }

    const D3DXVECTOR3 centre(bind._41, bind._42, bind._43);
    const D3DXVECTOR3 translation = position - centre;
    D3DXMATRIX affine;
    D3DXMatrixAffineTransformation(&affine, 1.0f, &centre, &rotation, &translation);
    D3DXMatrixMultiply(out, &bind, &affine);
}
