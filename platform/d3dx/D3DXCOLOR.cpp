/*
 * Converts colours between packed 0xAARRGGBB and four floats.
 */
#include "platform/d3dx/D3DXCOLOR.h"

namespace {

float ByteToChannel(DWORD argb, int shift)
{
    return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f;
}

DWORD ChannelToByte(float v)
{
    if (!(v > 0.0f)) { // also catches NaN
        return 0;
    }
    if (v >= 1.0f) {
        return 255;
    }
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. Both limits were handled above,
    // so the result fits a byte.
    return static_cast<DWORD>(v * 255.0f + 0.5f);
}

} // namespace

D3DXCOLOR::D3DXCOLOR(DWORD argb)
    : r(ByteToChannel(argb, 16)), g(ByteToChannel(argb, 8)), b(ByteToChannel(argb, 0)), a(ByteToChannel(argb, 24))
{
}

D3DXCOLOR::operator DWORD() const
{
    return D3DCOLOR_ARGB(ChannelToByte(a), ChannelToByte(r), ChannelToByte(g), ChannelToByte(b));
}
