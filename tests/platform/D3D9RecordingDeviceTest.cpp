// The recording device (no GL): its trace, its state, its resources and its capability switches.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/d3d/CRecordingDevice.h"
#include "tests/support/D3D9TestVertices.h"

namespace {

// Releases a COM-style object at the end of the test.
template <class T>
struct Ref {
    // Tests pass &ref.p as the out parameter of a Create call. It starts null, so a refused call
    // leaves the destructor nothing to release.
    T* p = nullptr;
    // Locals are destroyed in reverse order, so a resource declared after the device is released
    // before the device is.
    ~Ref()
    {
        if (p) {
            p->Release();
        }
    }
    T* operator->() const { return p; }
};

} // namespace

TEST(D3D9RecordingDevice, ShortPassYieldsTheExpectedTrace)
{
    Ref<CRecordingDevice> device{new CRecordingDevice(320, 240)};
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture.p, nullptr), D3D_OK);

    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->SetRenderState(D3DRS_FOGCOLOR, 0xFF808080);
    // Float states travel through the DWORD parameter as their bit pattern. Here the exponent
    // field is 132, so the value is 2^5 * 1.5625 = 50, and the trace prints the decoded number.
    device->SetRenderState(D3DRS_FOGSTART, 0x42480000);   // 50.0f
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_MIRROR);
    device->SetTexture(0, texture.p);
    device->SetFVF(kScreenFvf);
    // Zeroed vertices are enough, because the trace line holds the primitive type, the count and
    // the stride but no vertex data.
    const ScreenVertex quad[4] = {};
    // A fan of 2 triangles takes 2 + 2 = 4 vertices. The stride is 16 bytes of XYZRHW, 4 of
    // diffuse colour and 8 of texture coordinates, the 28 in the trace.
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex));
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);

    const std::vector<std::string> expected = {
        "CreateTexture 8 8 0 A8R8G8B8 MANAGED tex#1",
        "SetRenderState ZENABLE 0",
        "SetRenderState CULLMODE NONE",
        "SetRenderState DESTBLEND INVSRCALPHA",
        "SetRenderState FOGCOLOR 0xFF808080",
        "SetRenderState FOGSTART 50",
        "SetTextureStageState 0 COLOROP MODULATE",
        "SetTextureStageState 0 ALPHAARG1 DIFFUSE",
        "SetSamplerState 0 ADDRESSU MIRROR",
        "SetTexture 0 tex#1",
        "SetFVF XYZRHW|DIFFUSE|TEX1",
        "DrawPrimitiveUP TRIANGLEFAN 2 28",
        "Clear 0 ZBUFFER|STENCIL 0x00000000 1 0",
    };
    // The whole vector is compared, so an extra, missing or reordered call fails the test as
    // surely as a wrong argument does.
    EXPECT_EQ(device->Trace(), expected);
    ASSERT_EQ(device->Draws().size(), 1u);
    // The draw record holds the vertex bytes themselves: 4 * 28 = 112.
    EXPECT_EQ(device->Draws()[0].vertices.size(), 4 * sizeof(ScreenVertex));
    EXPECT_EQ(device->Draws()[0].texture, texture.p);
}

TEST(D3D9RecordingDevice, StartsWithDirect3DDefaultsAndKeepsWhatWasSet)
{
    Ref<CRecordingDevice> device{new CRecordingDevice()};
    // Defaults that differ from GL's and that the game relies on without setting them.
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    // Float defaults are listed as bits too: 0x3F800000 is 1.0f. None of the expected values is 0,
    // which the loop below depends on.
    const Case defaults[] = {
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL}, {D3DRS_CULLMODE, D3DCULL_CCW},   {D3DRS_LIGHTING, TRUE},
        {D3DRS_ZENABLE, D3DZB_TRUE},     {D3DRS_COLORVERTEX, TRUE},       {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},  {D3DRS_DESTBLEND, D3DBLEND_ZERO}, {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
        {D3DRS_FOGEND, 0x3F800000},
    };
    for (const Case& c : defaults) {
        // Starting from 0 means that a getter which answers D3D_OK without writing the value is
        // caught.
        DWORD value = 0;
        ASSERT_EQ(device->GetRenderState(c.state, &value), D3D_OK);
        EXPECT_EQ(value, c.value) << "state " << c.state;
    }

    device->SetRenderState(D3DRS_STENCILREF, 1);
    DWORD ref = 0;
    device->GetRenderState(D3DRS_STENCILREF, &ref);
    EXPECT_EQ(ref, 1u);

    D3DMATRIX world{};
    world._41 = 3.0f;
    world._44 = 1.0f;
    device->SetTransform(D3DTS_WORLD, &world);
    D3DMATRIX back{};
    device->GetTransform(D3DTS_WORLD, &back);
    EXPECT_EQ(back._41, 3.0f);

    // The device was built without a size, so this also pins the default of 640x480.
    D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 640u);
    EXPECT_EQ(viewport.Height, 480u);
}

// Each switch clears one capability bit, so that code which chooses its path by the caps can be
// driven down either branch.
TEST(D3D9RecordingDevice, CapabilitySwitchesReachBothBranches)
{
    Ref<CRecordingDevice> device{new CRecordingDevice()};
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    EXPECT_TRUE(caps.StencilCaps & D3DSTENCILCAPS_TWOSIDED);
    EXPECT_TRUE(caps.RasterCaps & D3DPRASTERCAPS_FOGRANGE);
    EXPECT_TRUE(caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL);

    device->SetTwoSidedStencil(false);
    device->SetRangeFog(false);
    device->SetAlphaCompareGreaterEqual(false);
    // The same struct is filled again, so the call has to overwrite the bits that the first query
    // set.
    device->GetDeviceCaps(&caps);
    EXPECT_FALSE(caps.StencilCaps & D3DSTENCILCAPS_TWOSIDED);
    EXPECT_FALSE(caps.RasterCaps & D3DPRASTERCAPS_FOGRANGE);
    EXPECT_FALSE(caps.AlphaCmpCaps & D3DPCMPCAPS_GREATEREQUAL);
    // The other stencil operations stay.
    EXPECT_TRUE(caps.StencilCaps & D3DSTENCILCAPS_DECR);
}

TEST(D3D9RecordingDevice, RefusedCallsAnswerFailureAndAreMarkedInTheTrace)
{
    Ref<CRecordingDevice> device{new CRecordingDevice()};
    // 250 has no name to print, so the trace shows the bare number. A refused call is still
    // recorded, with FAILED at the end.
    EXPECT_EQ(device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(250), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Trace().back(), "SetRenderState 250 1 FAILED");
    D3DMATRIX m{};
    EXPECT_EQ(device->SetTransform(D3DTS_TEXTURE0, &m), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Trace().back(), "SetTransform TEXTURE0 FAILED");
    // Value initialisation leaves Direction at (0, 0, 0), so the type set next is the only thing
    // this light has.
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;   // a zero direction is not a light
    EXPECT_EQ(device->SetLight(0, &light), D3DERR_INVALIDCALL);
}

TEST(D3D9RecordingDevice, DrawValidation)
{
    Ref<CRecordingDevice> device{new CRecordingDevice()};
    const ScreenVertex quad[4] = {};
    // No position in the format: nothing can be drawn.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(ScreenVertex)), D3DERR_INVALIDCALL);
    // From here on the format is valid, so each of the following DrawPrimitiveUP calls is refused
    // for the one argument that is wrong.
    device->SetFVF(kScreenFvf);
    // A stride of 20 is shorter than the 28 bytes that the vertex format needs.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, 20), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, nullptr, sizeof(ScreenVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 0, quad, sizeof(ScreenVertex)), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "no stream";
    // Refused draws leave no draw record, although refused calls do show up in the trace.
    EXPECT_TRUE(device->Draws().empty());

    // A buffer no game asks for is refused instead of exhausting memory.
    IDirect3DVertexBuffer9* huge = nullptr;
    // 0x40000000 bytes is 1 GiB. The answer is the out-of-memory code, not D3DERR_INVALIDCALL, and
    // the out pointer stays null.
    EXPECT_EQ(device->CreateVertexBuffer(0x40000000, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &huge, nullptr),
              D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(huge, nullptr);
}

TEST(D3D9RecordingDevice, DrawPrimitiveReadsTheStreamAsLockedAndStaysInsideIt)
{
    Ref<CRecordingDevice> device{new CRecordingDevice()};
    // Position 12, normal 12 and one texture coordinate pair 8 bytes: 32 in all, the stride used
    // throughout this test.
    constexpr DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    Ref<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(device->CreateVertexBuffer(6 * 32, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &buffer.p, nullptr),
              D3D_OK);
    EXPECT_EQ(device->Trace().back(), "CreateVertexBuffer 192 WRITEONLY XYZ|NORMAL|TEX1 MANAGED vb#1");

    void* data = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    // Float i holds the value i. With 8 floats to a vertex, vertex v begins with 8 * v, so the
    // first float of a recorded draw tells where reading began.
    for (int i = 0; i < 6 * 8; ++i) {
        const float f = static_cast<float>(i);
        std::memcpy(static_cast<BYTE*>(data) + i * 4, &f, 4);
    }
    // Drawing while the buffer is locked is refused.
    device->SetFVF(fvf);
    // Binding a locked buffer is accepted; it is the draw that checks the lock.
    device->SetStreamSource(0, buffer.p, 0, 32);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(buffer->Unlock(), D3D_OK);
    // Lock and Unlock must pair up, so a second Unlock is an error and not a no-op.
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);

    // The triangle reads vertices 3, 4 and 5, the last that fit. Its first float is 3 * 8 = 24.
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 3, 1), D3D_OK);
    ASSERT_EQ(device->Draws().size(), 1u);
    float first = 0.0f;
    std::memcpy(&first, device->Draws()[0].vertices.data(), 4);
    EXPECT_EQ(first, 24.0f);   // vertex 3, first float
    // Vertices 4..6 would run past the six in the buffer.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 4, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->Trace().back(), "DrawPrimitive TRIANGLELIST 4 1 FAILED");

    // Locks outside the buffer fail.
    EXPECT_EQ(buffer->Lock(100, 100, &data, 0), D3DERR_INVALIDCALL);
    // The lock above ends at 100 + 100 = 200, past the 192 bytes. Here the offset alone is
    // outside, and a size of 0 does not excuse it.
    EXPECT_EQ(buffer->Lock(193, 0, &data, 0), D3DERR_INVALIDCALL);
}

TEST(D3D9RecordingDevice, TextureLevelsHaveDirect3DLayouts)
{
    Ref<CRecordingDevice> device{new CRecordingDevice()};
    struct Case {
        D3DFORMAT format;
        // A levels value of 0 asks for the full chain down to 1x1.
        UINT width, height, levels;
        UINT expectedLevels;
        // Bytes from one row of level 0 to the next; for the DXT formats, from one row of 4x4
        // blocks to the next.
        INT pitch0;
        UINT lastWidth, lastHeight;
    };
    // Each level halves both sides, rounding down but not below 1: 8x2, 4x1, 2x1, 1x1 makes 4
    // levels. Pitches have no padding: 8 texels * 4 bytes = 32, 3 * 4 = 12, and for DXT5 two
    // blocks * 16 bytes = 32.
    const Case cases[] = {
        {D3DFMT_A8R8G8B8, 8, 2, 0, 4, 32, 1, 1},
        {D3DFMT_R5G6B5, 4, 4, 1, 1, 8, 4, 4},
        {D3DFMT_A4R4G4B4, 16, 16, 3, 3, 32, 4, 4},
        {D3DFMT_DXT1, 8, 8, 0, 4, 16, 1, 1},     // two blocks of 8 bytes per block row
        {D3DFMT_DXT5, 8, 8, 0, 4, 32, 1, 1},
        {D3DFMT_X8R8G8B8, 3, 5, 0, 3, 12, 1, 1},  // 3x5, 1x2, 1x1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Declared inside the loop so that each round releases its own texture and the next one
        // starts from a null pointer.
        Ref<IDirect3DTexture9> texture;
        ASSERT_EQ(device->CreateTexture(c.width, c.height, c.levels, 0, c.format, D3DPOOL_MANAGED, &texture.p,
                                        nullptr),
                  D3D_OK);
        EXPECT_EQ(texture->GetLevelCount(), c.expectedLevels);
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        EXPECT_EQ(locked.Pitch, c.pitch0);
        EXPECT_NE(locked.pBits, nullptr);
        // The refused lock is given the same struct, so Pitch and pBits have to be checked before
        // this call.
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "locked twice";
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(c.expectedLevels - 1, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, c.lastWidth);
        EXPECT_EQ(desc.Height, c.lastHeight);
        EXPECT_EQ(desc.Format, c.format);
        // Levels count from 0, so the level count itself is the first index out of range.
        EXPECT_EQ(texture->GetLevelDesc(c.expectedLevels, &desc), D3DERR_INVALIDCALL);
    }

    Ref<IDirect3DTexture9> texture;
    // D3DFMT_A8 is a real Direct3D format, but this device does not create textures in it.
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8, D3DPOOL_MANAGED, &texture.p, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture.p, nullptr);
    EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture.p, nullptr),
              D3DERR_INVALIDCALL);
}

TEST(D3D9RecordingDevice, SubRectangleLocksAreRefused)
{
    Ref<CRecordingDevice> device{new CRecordingDevice()};
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture.p, nullptr), D3D_OK);
    // The four values follow the order of a RECT: left, top, right, bottom. The 2x2 corner lies
    // inside the 4x4 level, so the refusal is not about range.
    const LONG rect[4] = {0, 0, 2, 2};
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, rect, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(locked.pBits, nullptr);
    // The level is not left locked by the refused call.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    texture->UnlockRect(0);
}

TEST(D3D9RecordingDevice, GenerateMipSubLevelsAveragesEachTwoByTwoBlock)
{
    Ref<CRecordingDevice> device{new CRecordingDevice()};
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(2, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture.p, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Alpha is 255 in two texels: (510 + 2) / 4 = 128, or 0x80. Red, green and blue are each 255
    // in just one: (255 + 2) / 4 = 64, or 0x40.
    const DWORD texels[4] = {0xFF000000, 0xFF0000FF, 0x00FF0000, 0x0000FF00};
    for (int y = 0; y < 2; ++y) {
        // Rows are placed by Pitch, not by the packed row size. Each copy moves two texels, 8
        // bytes.
        std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, texels + 2 * y, 8);
    }
    texture->UnlockRect(0);
    texture->GenerateMipSubLevels();
    ASSERT_EQ(texture->LockRect(1, &locked, nullptr, 0), D3D_OK);
    DWORD averaged = 0;
    std::memcpy(&averaged, locked.pBits, 4);
    texture->UnlockRect(1);
    // Each channel: (sum + 2) / 4 -> a 0x80, r 0x40, g 0x40, b 0x40.
    EXPECT_EQ(averaged, 0x80404040u);
}

TEST(D3D9RecordingDevice, DrawFromUserMemoryUnbindsTheStreamAndResetRestoresDefaults)
{
    Ref<CRecordingDevice> device{new CRecordingDevice()};
    Ref<IDirect3DVertexBuffer9> buffer;
    device->CreateVertexBuffer(96, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &buffer.p, nullptr);
    device->SetStreamSource(0, buffer.p, 0, 12);
    device->SetFVF(D3DFVF_XYZ);
    const float triangle[9] = {};
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle, 12);
    // As in Direct3D, drawing from user memory leaves stream 0 unbound, so a caller must set its
    // stream again before the next DrawPrimitive.
    EXPECT_EQ(device->State().StreamBuffer(), nullptr);

    // Moved off its default first; otherwise the check after Reset would pass even if Reset left
    // the states alone.
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    D3DPRESENT_PARAMETERS pp{};
    // 800x600 differs from the default size, so the back buffer shows that Reset took the new
    // parameters.
    pp.BackBufferWidth = 800;
    pp.BackBufferHeight = 600;
    pp.EnableAutoDepthStencil = TRUE;
    ASSERT_EQ(device->Reset(&pp), D3D_OK);
    DWORD zfunc = 0;
    device->GetRenderState(D3DRS_ZFUNC, &zfunc);
    EXPECT_EQ(zfunc, static_cast<DWORD>(D3DCMP_LESSEQUAL));
    // GetBackBuffer hands out a reference of its own, which the caller has to release.
    Ref<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer.p), D3D_OK);
    D3DSURFACE_DESC desc{};
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 800u);
    EXPECT_EQ(desc.Height, 600u);
}
