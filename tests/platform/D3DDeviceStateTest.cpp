// The device state's render-state lookup: exactly the states the devices keep are known, over
// the whole range of values a caller can pass; a known state is kept and an unknown one is
// refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/d3d/CD3DDeviceState.h"

namespace {

// The render states both devices keep, written out one by one.
const std::vector<D3DRENDERSTATETYPE> kKept = {
    D3DRS_ZENABLE, D3DRS_FILLMODE, D3DRS_SHADEMODE, D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE,
    D3DRS_LASTPIXEL, D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_CULLMODE, D3DRS_ZFUNC, D3DRS_ALPHAREF,
    D3DRS_ALPHAFUNC, D3DRS_DITHERENABLE, D3DRS_ALPHABLENDENABLE, D3DRS_FOGENABLE, D3DRS_SPECULARENABLE,
    D3DRS_FOGCOLOR, D3DRS_FOGTABLEMODE, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY,
    D3DRS_RANGEFOGENABLE, D3DRS_STENCILENABLE, D3DRS_STENCILFAIL, D3DRS_STENCILZFAIL, D3DRS_STENCILPASS,
    D3DRS_STENCILFUNC, D3DRS_STENCILREF, D3DRS_STENCILMASK, D3DRS_STENCILWRITEMASK, D3DRS_TEXTUREFACTOR,
    D3DRS_CLIPPING, D3DRS_LIGHTING, D3DRS_AMBIENT, D3DRS_FOGVERTEXMODE, D3DRS_COLORVERTEX,
    D3DRS_LOCALVIEWER, D3DRS_NORMALIZENORMALS, D3DRS_DIFFUSEMATERIALSOURCE, D3DRS_SPECULARMATERIALSOURCE,
    D3DRS_AMBIENTMATERIALSOURCE, D3DRS_EMISSIVEMATERIALSOURCE, D3DRS_COLORWRITEENABLE, D3DRS_BLENDOP,
    D3DRS_TWOSIDEDSTENCILMODE, D3DRS_CCW_STENCILFAIL, D3DRS_CCW_STENCILZFAIL, D3DRS_CCW_STENCILPASS,
    D3DRS_CCW_STENCILFUNC,
};

bool Kept(DWORD value)
{
    return std::find(kKept.begin(), kKept.end(), static_cast<D3DRENDERSTATETYPE>(value)) != kKept.end();
}

} // namespace

TEST(D3DDeviceState, ExactlyTheKeptRenderStatesAreKnownOverTheWholeRange)
{
    // Every value up to 65535 one by one, then the top of the range, where a table indexed by
    // the value must not be read past its end.
    std::vector<DWORD> values;
    for (DWORD value = 0; value <= 0xFFFF; ++value)
        values.push_back(value);
    for (DWORD value : {0x10000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFF00u, 0xFFFFFFFEu, 0xFFFFFFFFu})
        values.push_back(value);
    int known = 0;
    for (DWORD value : values) {
        const bool answer = CD3DDeviceState::IsKnownRenderState(static_cast<D3DRENDERSTATETYPE>(value));
        ASSERT_EQ(answer, Kept(value)) << "render state " << value;
        known += answer ? 1 : 0;
    }
    EXPECT_EQ(known, static_cast<int>(kKept.size()));
}

TEST(D3DDeviceState, AKnownRenderStateIsKeptAndAnUnknownOneRefused)
{
    CD3DDeviceState state;
    for (D3DRENDERSTATETYPE kept : kKept) {
        ASSERT_TRUE(state.SetRenderState(kept, 0x1234u + kept)) << kept;
        EXPECT_EQ(state.GetRenderState(kept), 0x1234u + kept) << kept;
    }
    // Between two known states, just past the last one and far out of the array.
    for (DWORD value : {6u, 10u, 190u, 255u, 256u, 0xFFFFFFFFu}) {
        const auto unknown = static_cast<D3DRENDERSTATETYPE>(value);
        EXPECT_FALSE(state.SetRenderState(unknown, 1u)) << value;
        EXPECT_EQ(state.GetRenderState(unknown), 0u) << value;
    }
}
