// The loading screen on the recording device: the picture over the whole screen, then the
// progress bar filled through the back buffer's device context, then the present.

#include "render/CFieldLoader.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "render/CTextureManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// The pixels a draw covers, and its one colour.
struct Covered {
    std::vector<LONG> rect;   // left, top, right, bottom
    DWORD colour;
};

Covered Cover(const CRecordingDevice::Draw& draw)
{
    const std::vector<ScreenVertex> v = ScreenVertices(draw);
    float left = v[0].x, right = v[0].x, top = v[0].y, bottom = v[0].y;
    for (const ScreenVertex& p : v) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        EXPECT_EQ(p.color, v[0].color);
    }
    // Edges may sit half a pixel before the pixel's centre; the pixel count is what matters.
    auto pixel = [](float edge) { return static_cast<LONG>(std::lround(edge + 0.25f)); };
    return Covered{{pixel(left), pixel(top), pixel(right), pixel(bottom)}, v[0].color};
}

class FieldLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/splash.bmp", SolidBitmap(2, 2, 0x404040));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("scenario");
        m_device = new CRecordingDevice(640, 480);
        m_desc.Width = 640;
        m_desc.Height = 480;
        general->SetDevice(m_device);
        general->SetBackBufferDesc(&m_desc);
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, TRUE);
        CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, 100);
        CTextureManager::GetInstance()->RemoveAll();
    }

    void TearDown() override
    {
        CTextureManager::GetInstance()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        m_device->Release();
    }

    // The trace lines without the GDI layer's own state changes around its fills.
    std::vector<std::string> Outline() const
    {
        std::vector<std::string> out;
        for (const std::string& line : m_device->Trace()) {
            for (const char* kept : {"Clear", "BeginScene", "EndScene", "DrawPrimitiveUP", "Present"}) {
                if (line.rfind(kept, 0) == 0)
                    out.push_back(line);
            }
        }
        return out;
    }

    CRecordingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_desc{};
};

// Kept first: nothing can stop the bar once a test has started the loader in this process.
TEST_F(FieldLoaderTest, BeforeTheFirstStartOnlyThePictureIsDrawn)
{
    CFieldLoader* loader = CFieldLoader::GetInstance();
    if (loader->IsActive())
        GTEST_SKIP() << "the loader was started by an earlier test of this process";
    m_device->ClearTrace();
    EXPECT_TRUE(loader->Draw());
    EXPECT_EQ(Outline(), (std::vector<std::string>{"Clear 0 ZBUFFER 0x00000000 1 0", "BeginScene",
                                                   "DrawPrimitiveUP TRIANGLEFAN 2 28", "EndScene",
                                                   "Present"}));
}

TEST_F(FieldLoaderTest, StartBindsThePictureAndDrawShowsItWithTheBar)
{
    CFieldLoader* loader = CFieldLoader::GetInstance();
    loader->Start("splash.bmp");
    EXPECT_TRUE(loader->IsActive());
    EXPECT_EQ(loader->GetImageName(), "splash.bmp");
    IDirect3DBaseTexture9* splash = m_device->State().Texture(0);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash, CTextureManager::GetInstance()->GetTexture(
                          CTextureManager::GetInstance()->GetTextureId("splash.bmp")));

    loader->SetTotal(4);
    loader->Step(1);
    loader->Step(1);
    EXPECT_FLOAT_EQ(loader->GetRatio(), 0.5f);
    m_device->ClearTrace();
    EXPECT_TRUE(loader->Draw());

    const std::vector<std::string> outline = Outline();
    ASSERT_EQ(outline.size(), 8u);
    EXPECT_EQ(outline[0], "Clear 0 ZBUFFER 0x00000000 1 0");
    EXPECT_EQ(outline[1], "BeginScene");
    EXPECT_EQ(outline[2], "DrawPrimitiveUP TRIANGLEFAN 2 28");
    EXPECT_EQ(outline[3], "EndScene");
    EXPECT_EQ(outline[7], "Present");

    const auto& draws = m_device->Draws();
    ASSERT_EQ(draws.size(), 4u);
    // The picture: the whole screen, white, opaque, the bound texture.
    EXPECT_EQ(draws[0].texture, splash);
    const std::vector<ScreenVertex> picture = ScreenVertices(draws[0]);
    ASSERT_EQ(picture.size(), 4u);
    const float corners[4][4] = {{0, 0, 0, 0}, {640, 0, 1, 0}, {640, 480, 1, 1}, {0, 480, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(picture[i].x, corners[i][0]);
        EXPECT_EQ(picture[i].y, corners[i][1]);
        EXPECT_EQ(picture[i].u, corners[i][2]);
        EXPECT_EQ(picture[i].v, corners[i][3]);
        EXPECT_EQ(picture[i].color, 0xFFFFFFFFu);
    }
    // The bar: grey frame, black inside, the left half filled in an even red and green.
    const Covered grey = Cover(draws[1]);
    const Covered black = Cover(draws[2]);
    const Covered fill = Cover(draws[3]);
    EXPECT_EQ(grey.colour, 0xFF808080u);
    EXPECT_EQ(black.colour, 0xFF000000u);
    EXPECT_EQ(fill.colour, 0xFF7F7F00u);
    EXPECT_EQ(grey.rect, (std::vector<LONG>{32, 432, 608, 456}));
    EXPECT_EQ(black.rect, (std::vector<LONG>{33, 433, 607, 455}));
    EXPECT_EQ(fill.rect, (std::vector<LONG>{33, 433, 33 + 287, 455}));
}

TEST_F(FieldLoaderTest, BarFollowsTheStepsOfTheTotal)
{
    CFieldLoader* loader = CFieldLoader::GetInstance();
    loader->Start("splash.bmp");
    EXPECT_EQ(loader->GetRatio(), 0.0f);

    struct Case {
        int total;
        int steps;
        LONG fillWidth;    // of the 574 pixels inside the frame; 0 draws no fill
        DWORD fillColour;
    };
    const Case cases[] = {
        {4, 0, 0, 0},
        {4, 1, 143, 0xFFBF3F00},
        {4, 4, 574, 0xFF00FF00},
        {2, 5, 574, 0xFF00FF00},   // more steps than the total stay a full bar
        {0, 1, 574, 0xFF00FF00},   // so does a step with no total
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " total, " << c.steps << " steps");
        loader->SetRatio(0.0f);
        loader->SetTotal(c.total);
        for (int i = 0; i < c.steps; ++i)
            loader->Step(1);
        m_device->ClearTrace();
        loader->Draw();
        const auto& draws = m_device->Draws();
        if (c.fillWidth == 0) {
            EXPECT_EQ(draws.size(), 3u);
            continue;
        }
        ASSERT_EQ(draws.size(), 4u);
        const Covered fill = Cover(draws[3]);
        EXPECT_EQ(fill.rect[0], 33);
        EXPECT_EQ(fill.rect[2] - fill.rect[0], c.fillWidth);
        EXPECT_EQ(fill.colour, c.fillColour);
    }

    // A new total restarts the steps but keeps the ratio until the next step.
    loader->SetRatio(0.0f);
    loader->SetTotal(4);
    loader->Step(1);
    loader->Step(1);
    loader->SetTotal(10);
    EXPECT_FLOAT_EQ(loader->GetRatio(), 0.5f);
    loader->Step(1);
    EXPECT_FLOAT_EQ(loader->GetRatio(), 0.1f);
    // Start begins again at 0 of 100.
    loader->Start("splash.bmp");
    EXPECT_EQ(loader->GetRatio(), 0.0f);
    loader->Step(1);
    EXPECT_FLOAT_EQ(loader->GetRatio(), 0.01f);
}

TEST_F(FieldLoaderTest, BarSizeFollowsTheBackBuffer)
{
    CFieldLoader* loader = CFieldLoader::GetInstance();
    m_device->Release();
    m_device = new CRecordingDevice(800, 600);
    CGeneral::GetInstance()->SetDevice(m_device);
    m_desc.Width = 800;
    m_desc.Height = 600;
    loader->Start("splash.bmp");
    loader->SetTotal(1);
    loader->Step(1);
    m_device->ClearTrace();
    loader->Draw();
    ASSERT_EQ(m_device->Draws().size(), 4u);
    const std::vector<ScreenVertex> picture = ScreenVertices(m_device->Draws()[0]);
    EXPECT_EQ(picture[2].x, 800.0f);
    EXPECT_EQ(picture[2].y, 600.0f);
    const Covered grey = Cover(m_device->Draws()[1]);
    EXPECT_EQ(grey.rect, (std::vector<LONG>{40, 540, 760, 570}));
}

TEST_F(FieldLoaderTest, WithoutDeviceNothingIsDrawn)
{
    CFieldLoader* loader = CFieldLoader::GetInstance();
    loader->Start("splash.bmp");
    CGeneral::GetInstance()->SetDevice(nullptr);
    m_device->ClearTrace();
    EXPECT_TRUE(loader->Draw());
    EXPECT_TRUE(m_device->Trace().empty());
}

}  // namespace
