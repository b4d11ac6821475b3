// The two-room fixture scenario in the running program (in this process, on the GL device,
// under xvfb with Mesa's software rasteriser): at fixed frames the picture is drawn twice, once
// the way frames used to be drawn (the backdrop first over the whole screen, the shadow shade
// always, the opaque passes blended and alpha tested) and once the way they are drawn now (the
// backdrop only where the opaque passes left the depth buffer clear, no shade without a volume,
// the opaque passes and the backdrop unblended and untested where every alpha is full), and the
// two must be equal byte for byte:
// the player standing (the lamp's glow in view), walking, and the pool seen from above and from
// under its surface. The scenario's livings cast no shadow volume, so its frames draw no shade
// now. Standing, the stage is also drawn with pieces that blend with what lies under them (a
// half-transparent texture, vertex colours of half alpha, a material alpha a hair under 1): the
// backdrop must then be under them as before, and they must blend as before.

#include "app/CApp.h"
#include "app/CAppForm.h"
#include "app/CAppFrameWnd.h"
#include "app/CSceneGame.h"
#include "app/CSceneGame_Play.h"
#include "core/MathUtil.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "platform/d3d/DeviceExtras.h"
#include "platform/fs/HostPath.h"
#include "render/CCamera.h"
#include "render/CParts.h"
#include "render/CPartsManager.h"
#include "render/CShadow.h"
#include "render/CTextureManager.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
};

// A colour the scenario never shows: the colour buffer is not cleared by a frame, so both
// drawings start from it, and a pixel of it left over is one nothing was drawn on.
constexpr D3DCOLOR kStartColour = 0xFF01FE03;

// Draws the frame as the form does, from the same starting picture, and reads it back.
Picture DrawFrame(bool asBefore)
{
    CSceneGame_Play::GetInstance()->SetBackdropFirst(asBefore ? TRUE : FALSE);
    CShadow::GetInstance()->SetShadeAlways(asBefore ? TRUE : FALSE);
    CSceneGame::SetDepthClearAlways(asBefore ? TRUE : FALSE);
    CSceneGame_Play::GetInstance()->SetOpaqueBlendAlways(asBefore ? TRUE : FALSE);
    IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
    Picture picture;
    if (device != nullptr) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kStartColour, 1.0f, 0);
        CAppForm::GetInstance()->Render();
        RequestKeptFrame(device);
        device->Present(nullptr, nullptr, nullptr, nullptr);
        ReadKeptFrame(device, picture.rgb, picture.width, picture.height);
    }
    CSceneGame_Play::GetInstance()->SetBackdropFirst(FALSE);
    CShadow::GetInstance()->SetShadeAlways(FALSE);
    CSceneGame::SetDepthClearAlways(FALSE);
    CSceneGame_Play::GetInstance()->SetOpaqueBlendAlways(FALSE);
    return picture;
}

int CountStartColour(const Picture& picture)
{
    int count = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        if (picture.rgb[i] == 0x01 && picture.rgb[i + 1] == 0xFE && picture.rgb[i + 2] == 0x03)
            ++count;
    }
    return count;
}

// The first differing pixel, for the failure message.
std::string FirstDifference(const Picture& a, const Picture& b)
{
    for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i) {
        if (a.rgb[i] != b.rgb[i]) {
            const size_t pixel = i / 3;
            return "pixel (" + std::to_string(pixel % static_cast<size_t>(a.width)) + ", " +
                   std::to_string(pixel / static_cast<size_t>(a.width)) + ")";
        }
    }
    return "sizes " + std::to_string(a.rgb.size()) + " and " + std::to_string(b.rgb.size());
}

// The first placed object whose function area is of a water kind (the first room's pool).
const CObjParts* FindPool()
{
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    for (const CObjParts* object : objects) {
        if (object != nullptr && object->GetAreaType() != 0)
            return object;
    }
    return nullptr;
}

void LookFrom(const CDoubleVector& eye, const CDoubleVector& lookAt)
{
    CCheat::GetInstance()->SetEnabled(CheatId::MANUALCAMERA, TRUE);
    CCamera* camera = CCamera::GetInstance();
    camera->SetEye(eye);
    camera->SetTargetEye(eye);
    camera->SetLookAt(lookAt);
    camera->SetTargetLookAt(lookAt);
}

struct Check {
    std::string what;
    Picture before;
    Picture after;
    BOOL behind = FALSE;    // the backdrop was drawn behind the opaque passes the second time
    BOOL unblended = FALSE; // and the opaque passes without blending and alpha test
    BOOL expectBehind = TRUE;
};

// The placed objects of the stage.
std::vector<CObjParts*> AllObjects()
{
    std::vector<CObjParts*> objects;
    CCompositeField::GetInstance()->CollectAllObjects(objects);
    return objects;
}

// Every object wears the texture of that name while `draw` runs.
void WithTexture(const char* texture, const std::function<void()>& draw)
{
    std::vector<CString> kept;
    for (CObjParts* object : AllObjects()) {
        kept.push_back(object->GetPartsNode().strTextureName);
        object->GetPartsNode().strTextureName = texture;
    }
    draw();
    size_t i = 0;
    for (CObjParts* object : AllObjects())
        object->GetPartsNode().strTextureName = kept[i++];
}

// Every object's piece is drawn in its vertex-colour form with the colours' alpha at 0x80
// while `draw` runs.
void WithHalfAlphaVertexColours(const std::function<void()>& draw)
{
    struct Kept {
        CParts* parts;
        int32_t mode;
        std::vector<GRADIENTVERTEX> vertices;
    };
    std::vector<Kept> kept;
    for (CObjParts* object : AllObjects()) {
        CParts* parts = CPartsManager::GetInstance()->GetPointerAt(object->GetPartsId());
        if (parts == nullptr || parts->GetVertices().empty())
            continue;
        bool seen = false;
        for (const Kept& k : kept)
            seen = seen || k.parts == parts;
        if (seen)
            continue;
        kept.push_back({parts, parts->GetMode(), parts->GetVertices()});
        parts->SetMode(1);
        for (GRADIENTVERTEX& vertex : parts->GetVertices())
            vertex.color = (vertex.color & 0x00FFFFFFu) | 0x80000000u;
        parts->ReleaseBuffer();
    }
    draw();
    for (Kept& k : kept) {
        k.parts->SetMode(k.mode);
        k.parts->GetVertices() = k.vertices;
        k.parts->ReleaseBuffer();
    }
}

// Every object's alpha is a hair under 1 (near enough to stay in the opaque passes) while
// `draw` runs.
void WithAlphaJustUnderOne(const std::function<void()>& draw)
{
    std::vector<float> kept;
    for (CObjParts* object : AllObjects()) {
        kept.push_back(object->GetAlpha());
        object->SetAlpha(static_cast<float>(1.0 - kNearlyEqualEpsilon / 2.0));
    }
    draw();
    size_t i = 0;
    for (CObjParts* object : AllObjects())
        object->SetAlpha(kept[i++]);
}

TEST(PlayBackdropRendered, FramesAreTheSameWithTheBackdropBehindAndNoEmptyShade)
{
    TempFolder folder;
    CopyTwoRoomsInto(folder.path);
    LeaveOutSampleOpening(folder.path);
    HostPath::SetExeFolderForTests(folder.path);
    // Half transparent, a little more at one corner.
    WriteBytes(folder.path + "/__common/texture/soft_alpha.bmp",
               AlphaBitmapOf(8, 8, [](int x, int y) { return x + y == 0 ? 0x40C08040u : 0xA0C08040u; }));

    std::vector<Check> checks;
    bool poolFound = false;
    const char* arguments[] = {"tarvin"};
    CApp app(1, arguments);
    app.SetFrameHook([&](int frames) {
        auto compare = [&](const char* what, BOOL expectBehind = TRUE) {
            Check check{what, DrawFrame(true), DrawFrame(false)};
            check.behind = CSceneGame_Play::GetInstance()->IsBackdropBehind();
            check.unblended = CSceneGame_Play::GetInstance()->IsOpaqueUnblended();
            check.expectBehind = expectBehind;
            checks.push_back(std::move(check));
        };
        switch (frames) {
        case 1:
            PinGlDriver();
            break;
        case 40:
            compare("standing");
            WithTexture("soft_alpha.bmp", [&] { compare("a half-transparent texture", FALSE); });
            WithHalfAlphaVertexColours([&] { compare("vertex colours of half alpha", FALSE); });
            WithAlphaJustUnderOne([&] { compare("an alpha a hair under 1", FALSE); });
            EXPECT_TRUE(CTextureManager::GetInstance()->HasTranslucentTexels("soft_alpha.bmp"));
            // Walking to the right from here on.
            PushKey(SDLK_RIGHT, SDL_SCANCODE_RIGHT, true);
            break;
        case 55:
            compare("walking");
            PushKey(SDLK_RIGHT, SDL_SCANCODE_RIGHT, false);
            break;
        case 61:
            if (const CObjParts* pool = FindPool()) {
                poolFound = true;
                const CDoubleVector centre = pool->GetCollisionCenter();
                LookFrom(centre + CDoubleVector(0.0, 3.0, -5.0), centre);
            }
            break;
        case 63:
            compare("the pool from above");
            if (const CObjParts* pool = FindPool()) {
                const CDoubleVector centre = pool->GetCollisionCenter();
                LookFrom(centre + CDoubleVector(0.0, -0.3, 0.0), centre + CDoubleVector(0.0, -0.3, 4.0));
            }
            break;
        case 65:
            compare("under the water");
            CCheat::GetInstance()->SetEnabled(CheatId::MANUALCAMERA, FALSE);
            if (CAppFrameWnd* frame = app.GetMainWnd())
                frame->PostClose();
            break;
        default:
            break;
        }
    });
    ASSERT_EQ(app.Run(), 0);

    ASSERT_EQ(checks.size(), 7u);
    EXPECT_TRUE(poolFound);
    for (const Check& check : checks) {
        SCOPED_TRACE(check.what);
        ASSERT_FALSE(check.before.rgb.empty());
        EXPECT_TRUE(check.after.rgb == check.before.rgb) << FirstDifference(check.before, check.after);
        EXPECT_EQ(check.behind, check.expectBehind);
        // Blending can be left out exactly where the backdrop can go behind: every alpha full.
        EXPECT_EQ(check.unblended, check.expectBehind);
        // Every pixel was drawn on: where the world left it, by the backdrop.
        EXPECT_EQ(CountStartColour(check.after), 0);
    }
}

}  // namespace
