#pragma once
// Constants and degree/radian helpers of the D3DX math.

constexpr float D3DX_PI = 3.141592654f;
constexpr float D3DX_1BYPI = 0.318309886f;

// Templates rather than float functions so a double argument stays double,
// as it would with the usual macro form.
template <typename T>
constexpr auto D3DXToRadian(T degree)
{
    return degree * (D3DX_PI / 180.0f);
}

template <typename T>
constexpr auto D3DXToDegree(T radian)
{
    return radian * (180.0f / D3DX_PI);
}
