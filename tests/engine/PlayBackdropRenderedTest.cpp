// The bundled sample in the running program (in this process, on the GL device, under xvfb
// with Mesa's software rasteriser): at fixed frames the picture is drawn twice, once the way
// frames used to be drawn (the backdrop first over the whole screen, the shadow shade always)
// and once the way they are drawn now (the backdrop only where the opaque passes left the
// depth buffer clear, no shade without a volume), and the two must be equal byte for byte:
// the player standing (the lamp's glow in view), walking, and the pool seen from above and
// from under its surface. The sample's livings cast no shadow volume, so its frames draw no
// shade now.

#include "engine/CApp.h"
#include "engine/CAppForm.h"
#include "engine/CAppFrameWnd.h"
#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "engine/CSceneGame_Play.h"
#include "platform/d3d/DeviceExtras.h"
#include "platform/fs/HostPath.h"
#include "render/CCamera.h"
#include "render/CShadow.h"
#include "tests/support/KeyEvents.h"
#include "tests/support/PinGlDriver.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempFolder.h"
#include "world/CCompositeField.h"
#include "world/CObjParts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Picture {
    std::vector<uint8_t> rgb;
    int width = 0;
    int height = 0;
};

// A colour the sample never shows: the colour buffer is not cleared by a frame, so both
// drawings start from it, and a pixel of it left over is one nothing was drawn on.
constexpr D3DCOLOR kStartColour = 0xFF01FE03;

// Draws the frame as the form does, from the same starting picture, and reads it back.
Picture DrawFrame(bool asBefore)
{
    CSceneGame_Play::GetInstance()->SetBackdropFirst(asBefore ? TRUE : FALSE);
    CShadow::GetInstance()->SetShadeAlways(asBefore ? TRUE : FALSE);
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

// The first placed object whose function area is of a water kind (the sample's pool).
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
};

TEST(PlayBackdropRendered, SampleFramesAreTheSameWithTheBackdropBehindAndNoEmptyShade)
{
    TempFolder folder;
    CopySampleInto(folder.path);
    LeaveOutSampleOpening(folder.path);
    HostPath::SetExeFolderForTests(folder.path);

    std::vector<Check> checks;
    bool poolFound = false;
    const char* arguments[] = {"tarvin"};
    CApp app(1, arguments);
    app.SetFrameHook([&](int frames) {
        auto compare = [&](const char* what) { checks.push_back({what, DrawFrame(true), DrawFrame(false)}); };
        switch (frames) {
        case 1:
            PinGlDriver();
            break;
        case 40:
            compare("standing");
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

    ASSERT_EQ(checks.size(), 4u);
    EXPECT_TRUE(poolFound);
    for (const Check& check : checks) {
        SCOPED_TRACE(check.what);
        ASSERT_FALSE(check.before.rgb.empty());
        EXPECT_TRUE(check.after.rgb == check.before.rgb) << FirstDifference(check.before, check.after);
        // Every pixel was drawn on: where the world left it, by the backdrop.
        EXPECT_EQ(CountStartColour(check.after), 0);
    }
}

}  // namespace
