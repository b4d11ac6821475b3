// The dynamic-model pass and the models' lifecycle on the recording device. No kind of model
// exists in the game, so a model of the test's own draws and notes what happens to it.

#include "render/CDynamicModelManager.h"

#include "engine/CGeneral.h"
#include "render/CDynamicModel.h"
#include "render/CTextureManager.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/ResetGameSingletons.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs during static initialisation, so the environment is registered before the tests start.
// GoogleTest takes ownership of it and deletes it, so nothing here may.
const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// A model that writes "draw NAME" when drawn and "delete NAME" (with "+vb" while it still has
// a buffer) when deleted. At each draw it also notes the device states it was drawn with.
class TestModel : public CDynamicModel {
public:
    TestModel(std::string name, int32_t users, BOOL keep, int32_t vertices, const char* texture,
              std::vector<std::string>* log)
        : m_name(std::move(name)), m_log(log)
    {
        // The count is written directly instead of through the model's own calls, which lets a
        // test start from a negative one such as -1.
        m_nUserCount = users;
        m_bKeep = keep;
        m_nVertexCount = vertices;
        m_strTextureName = texture;
    }
    // This body runs before the base class destructor, so a buffer the base has yet to release
    // still shows as "+vb". The log belongs to the fixture, so a model must be deleted before the
    // fixture goes.
    ~TestModel() override { m_log->push_back("delete " + m_name + (GetVertexBuffer() ? " +vb" : "")); }

    void Draw() override
    {
        m_log->push_back("draw " + m_name);
        // The device is used without a null check. That holds because the pass draws nothing when
        // no device is set, which the buffer test checks at its end.
        IDirect3DDevice9* device = CGeneral::GetInstance()->GetDevice();
        DWORD zWrite = 0, destBlend = 0, fvf = 0;
        device->GetRenderState(D3DRS_ZWRITEENABLE, &zWrite);
        device->GetRenderState(D3DRS_DESTBLEND, &destBlend);
        device->GetFVF(&fvf);
        drawnWith.push_back({zWrite, destBlend, fvf});
    }

    struct States {
        DWORD zWrite, destBlend, fvf;
    };
    // Grows by one entry per draw, so its size also tells how often the model was drawn.
    std::vector<States> drawnWith;

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// Gives each test a fresh recording device, two loaded textures and an empty call trace. The
// managers are singletons that outlive a test, so TearDown has to empty them.
class DynamicModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string textures = ProgramFolderEnvironment::Folder() + "/__common/texture/";
        Touch(textures + "a.bmp", SolidBitmap(2, 2, 0xFF0000));
        Touch(textures + "b.bmp", SolidBitmap(2, 2, 0x00FF00));
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("dynamic");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        // The fixture holds the reference that comes with new and gives it back at the end of
        // TearDown.
        m_device = new AnnotatingDevice;
        general->SetDevice(m_device);
        Textures()->RemoveAll();
        // tex#1 a.bmp, tex#2 b.bmp, none bound.
        for (const char* name : {"a.bmp", "b.bmp"})
            ASSERT_NE(Textures()->GetTexture(Textures()->GetTextureId(name)), nullptr);
        Textures()->SetTextureById(-1);
        // Drops the calls made while loading, so traces begin with the test's own. Object numbers
        // carry on: after tex#1 and tex#2 the first vertex buffer is vb#3.
        m_device->Forget();
    }

    void TearDown() override
    {
        // Models go first, while the device and the log they write to still exist. The device is
        // released last, after the managers have let go of what they made with it.
        Models()->RemoveAll();
        Textures()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        ResetGameSingletons();
        m_device->Release();
    }

    TestModel* Add(const char* name, int32_t users, BOOL keep, int32_t vertices = 3, const char* texture = "a.bmp")
    {
        // The manager owns the model from AddModel on and deletes it in RemoveUnused or RemoveAll.
        // The returned pointer is valid only until then.
        auto* model = new TestModel(name, users, keep, vertices, texture, &m_log);
        Models()->AddModel(model);
        return model;
    }

    // The names of the models the pass draws, in order.
    std::vector<std::string> Drawn()
    {
        // Cleared before and after, so earlier deletions don't mix with the draws and the next
        // check starts empty. The device's trace is left alone, so a test can still compare it
        // afterwards.
        m_log.clear();
        Models()->Render();
        std::vector<std::string> drawn = m_log;
        m_log.clear();
        return drawn;
    }

    DWORD State(D3DRENDERSTATETYPE state) const { return m_device->State().GetRenderState(state); }

    static CDynamicModelManager* Models() { return CDynamicModelManager::GetInstance(); }
    static CTextureManager* Textures() { return CTextureManager::GetInstance(); }

    AnnotatingDevice* m_device = nullptr;
    std::vector<std::string> m_log;
};

TEST_F(DynamicModelTest, PassLeavesWhiteMaterialLitFormatAndZWritesFromAnyStates)
{
    // Whatever the passes before left behind.
    m_device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    m_device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    D3DMATERIAL9 dark{};
    dark.Diffuse = {0.1f, 0.2f, 0.3f, 0.4f};
    // Specular and power start non-zero, so the zeros expected below can only come from the pass
    // replacing the material.
    dark.Specular = {1.0f, 1.0f, 1.0f, 1.0f};
    dark.Power = 8.0f;
    m_device->SetMaterial(&dark);
    m_device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    m_device->Forget();

    // No model has been added, so this shows that the states are set and put back even with
    // nothing to draw.
    Models()->Render();

    const std::vector<std::string> golden = {
        "SetRenderState ZWRITEENABLE 0",
        "SetRenderState ZENABLE 1",
        "SetRenderState DESTBLEND ONE",
        "SetMaterial d(1,1,1,1) a(1,1,1,1) e(1,1,1,1)",
        "SetFVF XYZ|NORMAL|TEX1",
        "SetRenderState ZWRITEENABLE 1",
        "SetRenderState ZENABLE 1",
        "SetRenderState DESTBLEND INVSRCALPHA",
    };
    EXPECT_EQ(m_device->Annotated(), golden);
    EXPECT_EQ(State(D3DRS_ZWRITEENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(State(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_TRUE));
    EXPECT_EQ(State(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    // The annotated SetMaterial line shows only diffuse, ambient and emissive, so specular and
    // power are checked on the recorded material itself.
    const D3DMATERIAL9& material = m_device->State().Material();
    EXPECT_EQ(material.Specular.r, 0.0f);
    EXPECT_EQ(material.Specular.a, 0.0f);
    EXPECT_EQ(material.Power, 0.0f);
    EXPECT_EQ(material.Ambient.a, 1.0f);
    EXPECT_EQ(m_device->State().Fvf(), static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
}

TEST_F(DynamicModelTest, ModelsAreDrawnInOrderWithTheirTexturesAdditivelyWithoutZWrites)
{
    // The first model takes b.bmp, loaded second. The trace must then bind tex#2 before tex#1,
    // which shows that the order follows the models and not the texture numbers.
    TestModel* first = Add("first", 1, FALSE, 3, "b.bmp");
    TestModel* second = Add("second", 1, FALSE, 3, "a.bmp");
    m_device->Forget();

    EXPECT_EQ(Drawn(), (std::vector<std::string>{"draw first", "draw second"}));

    const std::vector<std::string> golden = {
        "SetRenderState ZWRITEENABLE 0",
        "SetRenderState ZENABLE 1",
        "SetRenderState DESTBLEND ONE",
        "SetMaterial d(1,1,1,1) a(1,1,1,1) e(1,1,1,1)",
        "SetFVF XYZ|NORMAL|TEX1",
        "SetTexture 0 tex#2",
        "SetTexture 0 tex#1",
        "SetRenderState ZWRITEENABLE 1",
        "SetRenderState ZENABLE 1",
        "SetRenderState DESTBLEND INVSRCALPHA",
    };
    EXPECT_EQ(m_device->Annotated(), golden);
    for (const TestModel* model : {first, second}) {
        ASSERT_EQ(model->drawnWith.size(), 1u);
        // Checked as noted during the draw, because by now the pass has put z writes and blending
        // back.
        EXPECT_EQ(model->drawnWith[0].zWrite, static_cast<DWORD>(FALSE));
        EXPECT_EQ(model->drawnWith[0].destBlend, static_cast<DWORD>(D3DBLEND_ONE));
        EXPECT_EQ(model->drawnWith[0].fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    }
}

TEST_F(DynamicModelTest, RemoveUnusedDeletesExactlyTheUnkeptModelsNobodyUses)
{
    struct Row {
        const char* name;
        int32_t users;
        BOOL keep;
        bool deleted;
    };
    // A model goes when it isn't kept and its count is zero or less, so -1 goes as well as 0.
    // Candidates stand first, in the middle and last, to catch a removal loop that skips or
    // overruns.
    const Row rows[] = {
        {"unused", 0, FALSE, true},      {"used", 1, FALSE, false},   {"overreleased", -1, FALSE, true},
        {"kept", 0, TRUE, false},         {"kept overreleased", -3, TRUE, false},
        {"kept and used", 2, TRUE, false}, {"last unused", 0, FALSE, true},
    };
    std::vector<std::string> deleted, survivors;
    for (const Row& row : rows) {
        Add(row.name, row.users, row.keep);
        (row.deleted ? deleted : survivors).push_back(row.name);
    }
    // Without this step no model would have a buffer, and the " +vb" expected below would be
    // missing.
    Models()->CreateBuffers();
    m_log.clear();

    Models()->RemoveUnused();

    // Deleted with their buffers, which the models release themselves.
    std::vector<std::string> expected;
    for (const std::string& name : deleted)
        expected.push_back("delete " + name + " +vb");
    EXPECT_EQ(m_log, expected);
    // The rest stay, in their order.
    std::vector<std::string> drawn;
    for (const std::string& name : survivors)
        drawn.push_back("draw " + name);
    EXPECT_EQ(Drawn(), drawn);

    // A second call finds nothing more to delete.
    Models()->RemoveUnused();
    // Drawn() left the log empty, so any entry here would come from the second call.
    EXPECT_TRUE(m_log.empty());
}

TEST_F(DynamicModelTest, BuffersAreMadeOfTheLitFormatReleasedAndDroppedWithoutADevice)
{
    TestModel* three = Add("three", 1, FALSE, 3);
    TestModel* ten = Add("ten", 0, TRUE, 10);
    m_device->Forget();

    Models()->CreateBuffers();
    // A vertex takes 32 bytes: 12 for position, 12 for normal and 8 for one texture coordinate
    // pair. So 3 vertices need 96 bytes and 10 need 320.
    EXPECT_EQ(m_device->Trace(), (std::vector<std::string>{
                                     "CreateVertexBuffer 96 WRITEONLY XYZ|NORMAL|TEX1 MANAGED vb#3",
                                     "CreateVertexBuffer 320 WRITEONLY XYZ|NORMAL|TEX1 MANAGED vb#4",
                                 }));
    ASSERT_NE(three->GetVertexBuffer(), nullptr);
    ASSERT_NE(ten->GetVertexBuffer(), nullptr);

    // Made again: the old buffers are replaced.
    IDirect3DVertexBuffer9* before = three->GetVertexBuffer();
    // The extra reference keeps the old buffer alive, so the new one can't reuse its address. When
    // the Release below returns 0, the model had already dropped its own reference.
    before->AddRef();
    Models()->CreateBuffers();
    EXPECT_NE(three->GetVertexBuffer(), before);
    EXPECT_EQ(before->Release(), 0u);

    Models()->ReleaseBuffers();
    EXPECT_EQ(three->GetVertexBuffer(), nullptr);
    EXPECT_EQ(ten->GetVertexBuffer(), nullptr);
    EXPECT_TRUE(m_log.empty());   // the models stay

    // Without a device nothing is made, and buffers made before are released.
    Models()->CreateBuffers();
    // The buffers just made are still held here, so the nulls below show that CreateBuffers
    // releases old ones even when it can't make new ones.
    CGeneral::GetInstance()->SetDevice(nullptr);
    m_device->Forget();
    Models()->CreateBuffers();
    EXPECT_TRUE(m_device->Trace().empty());
    EXPECT_EQ(three->GetVertexBuffer(), nullptr);
    EXPECT_EQ(ten->GetVertexBuffer(), nullptr);
    // Nor is anything drawn.
    EXPECT_TRUE(Drawn().empty());
    // Put back so that TearDown removes the models and textures with a device set, as after the
    // other tests.
    CGeneral::GetInstance()->SetDevice(m_device);
}

TEST_F(DynamicModelTest, RemoveAllReleasesEveryBufferThenDeletesEveryModel)
{
    Add("unused", 0, FALSE);
    // Both kept and in use, so RemoveUnused would spare it; RemoveAll must not.
    Add("kept", 5, TRUE);
    Models()->CreateBuffers();
    m_log.clear();

    Models()->RemoveAll();

    // Each model is deleted after its buffer went, kept or not.
    EXPECT_EQ(m_log, (std::vector<std::string>{"delete unused", "delete kept"}));
    EXPECT_TRUE(Drawn().empty());
}

}  // namespace
