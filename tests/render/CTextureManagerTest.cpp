// The texture cache on the recording device: names resolved in the data folders, ids, lazy
// loading and reloading after a release, missing files, animated textures and the 2D quads.

#include "render/CTextureManager.h"

#include "engine/CCheat.h"
#include "engine/CGeneral.h"
#include "core/CFloatRect.h"
#include "tests/support/AddedMessageLines.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/RecordingTestDevice.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

class TextureManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int s_serial = 0;
        m_scenario = "scenario" + std::to_string(++s_serial);
        const std::string root = ProgramFolderEnvironment::Folder();
        std::filesystem::remove_all(root + "/__common");
        std::filesystem::create_directories(root + "/" + m_scenario);
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder(m_scenario.c_str());
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        m_device = new CRecordingDevice(640, 480);
        m_desc.Width = 640;
        m_desc.Height = 480;
        general->SetDevice(m_device);
        general->SetBackBufferDesc(&m_desc);
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, TRUE);
        CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, 100);
        Textures()->RemoveAll();
        Textures()->LoadMultiTextures();
        m_device->ClearTrace();
    }

    void TearDown() override
    {
        Textures()->RemoveAll();
        CGeneral::GetInstance()->SetDevice(nullptr);
        CGeneral::GetInstance()->SetBackBufferDesc(nullptr);
        m_device->Release();
    }

    static CTextureManager* Textures() { return CTextureManager::GetInstance(); }

    // Writes a bitmap under the program folder ("__common/texture/a.bmp", ...).
    static void WriteImage(const std::string& relative, int width = 2, int height = 2,
                           uint32_t rgb = 0x808080)
    {
        Touch(ProgramFolderEnvironment::Folder() + "/" + relative, SolidBitmap(width, height, rgb));
    }

    int CountTrace(const std::string& prefix) const
    {
        return static_cast<int>(std::count_if(m_device->Trace().begin(), m_device->Trace().end(),
                                              [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    // The message lines added since `from`.
    static std::vector<std::string> MessagesSince(int from)
    {
        std::vector<std::string> out;
        const CStringArray& lines = CGeneral::GetInstance()->GetMessages();
        for (int i = from; i < lines.GetSize(); ++i)
            out.emplace_back(lines[i].GetString());
        return out;
    }

    IDirect3DBaseTexture9* Bound() const { return m_device->State().Texture(0); }

    std::string m_scenario;
    CRecordingDevice* m_device = nullptr;
    D3DSURFACE_DESC m_desc{};
};

TEST_F(TextureManagerTest, NamesAreFoundInTheDataFoldersUnderAnotherLetterCase)
{
    struct Case {
        std::string file;   // on disk, under the program folder ("@" stands for the scenario)
        const char* name;   // as the data names it
    };
    const Case cases[] = {
        {"__common/texture/Stone.BMP", "stone.bmp"},
        {"__common/Texture/wall.bmp", "WALL.bmp"},
        {"__common/texture/Sub/Leaf.bmp", "sub\\leaf.BMP"},
        {"@/TEXTURE/grass.bmp", "Grass.bmp"},
        {"@/Stage1/texture/sky.bmp", "SKY.BMP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One spelling of each folder at a time: the disk may hold "texture" and "Texture".
        std::filesystem::remove_all(ProgramFolderEnvironment::Folder() + "/__common");
        std::filesystem::remove_all(ProgramFolderEnvironment::Folder() + "/" + m_scenario);
        std::string file = c.file;
        if (file[0] == '@')
            file.replace(0, 1, m_scenario);
        WriteImage(file, 3, 5);
        const int messages = CGeneral::GetInstance()->GetMessages().GetSize();
        m_device->ClearTrace();

        EXPECT_TRUE(Textures()->SetTexture(c.name));
        EXPECT_EQ(CountTrace("CreateTexture 3 5 "), 1);
        ASSERT_NE(Bound(), nullptr);
        EXPECT_EQ(Bound(), Textures()->GetTexture(Textures()->GetTextureId(c.name)));
        UINT width = 0, height = 0;
        EXPECT_TRUE(Textures()->GetImageSize(c.name, &width, &height));
        EXPECT_EQ(width, 3u);
        EXPECT_EQ(height, 5u);
        EXPECT_TRUE(MessagesSince(messages).empty());
    }
}

TEST_F(TextureManagerTest, IdsAreGivenPerExactNameInOrderOfFirstMention)
{
    const int before = Textures()->GetTextureNameCount();
    EXPECT_EQ(before, 0);

    const WORD a = Textures()->GetTextureId("a.bmp");
    const WORD upper = Textures()->GetTextureId("A.bmp");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(Textures()->GetTextureId("a.bmp"), a);
    EXPECT_EQ(Textures()->GetTextureNameCount(), 2);

    // An empty name is no texture and registers nothing; it never binds.
    EXPECT_EQ(Textures()->GetTextureId(""), CTextureManager::kNoTexture);
    EXPECT_FALSE(Textures()->SetTexture(""));
    EXPECT_FALSE(Textures()->SetTextureById(CTextureManager::kNoTexture));
    EXPECT_FALSE(Textures()->SetTextureById(2));
    EXPECT_EQ(Textures()->GetTexture(2), nullptr);
    EXPECT_EQ(Textures()->GetTextureNameCount(), 2);

    // Names stay after a release; only RemoveAll forgets them.
    Textures()->ReleaseTextures();
    EXPECT_EQ(Textures()->GetTextureNameCount(), 2);
    Textures()->RemoveAll();
    EXPECT_EQ(Textures()->GetTextureNameCount(), 0);
    EXPECT_EQ(Textures()->GetTextureId("A.bmp"), 0);
}

TEST_F(TextureManagerTest, RegistrationStopsBeforeIdsWouldRunIntoNoTexture)
{
    const int messages = CGeneral::GetInstance()->GetMessages().GetSize();
    CString name;
    for (int i = 0; i < 0xFFFF; ++i) {
        name.Format("t%d.bmp", i);
        ASSERT_EQ(Textures()->GetTextureId(name), i);
    }
    EXPECT_EQ(Textures()->GetTextureId("one_more.bmp"), CTextureManager::kNoTexture);
    EXPECT_EQ(Textures()->GetTextureId("and_another.bmp"), CTextureManager::kNoTexture);
    EXPECT_EQ(Textures()->GetTextureNameCount(), 0xFFFF);
    // Known names keep their ids.
    EXPECT_EQ(Textures()->GetTextureId("t65534.bmp"), 65534);
    EXPECT_EQ(Textures()->GetTextureId("t0.bmp"), 0);
    EXPECT_EQ(MessagesSince(messages), std::vector<std::string>{"Too many textures : one_more.bmp"});
}

TEST_F(TextureManagerTest, MissingTextureIsReportedOnceAndTheDeviceKeepsItsTexture)
{
    WriteImage("__common/texture/ok.bmp");
    ASSERT_TRUE(Textures()->SetTexture("ok.bmp"));
    IDirect3DBaseTexture9* kept = Bound();
    ASSERT_NE(kept, nullptr);
    const int messages = CGeneral::GetInstance()->GetMessages().GetSize();
    m_device->ClearTrace();

    for (int attempt = 0; attempt < 100; ++attempt)
        ASSERT_FALSE(Textures()->SetTexture("missing.bmp"));
    EXPECT_EQ(Textures()->GetTexture(Textures()->GetTextureId("missing.bmp")), nullptr);
    EXPECT_EQ(MessagesSince(messages), std::vector<std::string>{"Texture not found : missing.bmp"});
    EXPECT_EQ(Bound(), kept);
    EXPECT_EQ(CountTrace("SetTexture 0 "), 0);

    // A name that would leave the data folders is never looked for outside them; the path
    // resolver names the refusal before the manager reports the texture missing.
    Touch(ProgramFolderEnvironment::Root() + "/outside.bmp", SolidBitmap(2, 2, 0));
    EXPECT_FALSE(Textures()->SetTexture("..\\..\\outside.bmp"));
    EXPECT_FALSE(Textures()->SetTexture("..\\..\\outside.bmp"));
    const std::vector<std::string> lines = MessagesSince(messages);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Invalid file name : ..\\..\\outside.bmp");
    EXPECT_EQ(lines[2], "Texture not found : ..\\..\\outside.bmp");
}

// A name its user already named as missing (an action script's line says which script asks
// for it) adds no line of the manager's own; a name already loaded stays loaded.
TEST_F(TextureManagerTest, ANameNotedAsNotFoundAddsNoSecondLine)
{
    WriteImage("__common/texture/ok.bmp");
    ASSERT_TRUE(Textures()->SetTexture("ok.bmp"));
    const int messages = CGeneral::GetInstance()->GetMessages().GetSize();

    Textures()->NoteNotFound("noted.bmp");
    Textures()->NoteNotFound("ok.bmp");
    Textures()->NoteNotFound("");
    for (int attempt = 0; attempt < 10; ++attempt)
        ASSERT_FALSE(Textures()->SetTexture("noted.bmp"));
    EXPECT_TRUE(Textures()->SetTexture("ok.bmp"));
    EXPECT_EQ(MessagesSince(messages), std::vector<std::string>{});
}

// A missing or unreadable file is remembered per name until something that would reload the
// texture anyway lets it be looked for again.
TEST_F(TextureManagerTest, FailedFilesAreRememberedUntilTheNextReload)
{
    struct Forget {
        const char* what;
        void (*run)(CTextureManager*, const char* name);
    };
    const Forget forgets[] = {
        {"ReleaseTexture", [](CTextureManager* t, const char* name) { t->ReleaseTexture(t->GetTextureId(name)); }},
        {"ReleaseTextureByName", [](CTextureManager* t, const char* name) { t->ReleaseTextureByName(name); }},
        {"ReleaseTextures", [](CTextureManager* t, const char*) { t->ReleaseTextures(); }},
        {"RemoveAll", [](CTextureManager* t, const char*) { t->RemoveAll(); }},
    };
    const std::string folder = ProgramFolderEnvironment::Folder() + "/__common/texture/";
    // Every line as it is added (a line already on screen is not shown twice).
    AddedMessageLines added;
    for (const Forget& forget : forgets) {
        SCOPED_TRACE(forget.what);
        Textures()->RemoveAll();
        std::filesystem::remove_all(ProgramFolderEnvironment::Folder() + "/__common");
        CGeneral::GetInstance()->ForgetReportedOnce();
        added.Clear();
        const std::string notFound = "Texture not found : gone.bmp";

        // Missing: one line for a hundred binds and fetches.
        for (int attempt = 0; attempt < 100; ++attempt) {
            ASSERT_FALSE(Textures()->SetTexture("gone.bmp"));
            ASSERT_EQ(Textures()->GetTexture(Textures()->GetTextureId("gone.bmp")), nullptr);
        }
        EXPECT_EQ(added.Lines(), std::vector<std::string>{notFound});

        // Forgetting lets the next bind look once more, still only once.
        forget.run(Textures(), "gone.bmp");
        for (int attempt = 0; attempt < 100; ++attempt)
            ASSERT_FALSE(Textures()->SetTexture("gone.bmp"));
        EXPECT_EQ(added.Lines(), std::vector<std::string>(2, notFound));

        // A file that appears is not seen until the name is forgotten, then it loads.
        WriteImage("__common/texture/gone.bmp");
        EXPECT_FALSE(Textures()->SetTexture("gone.bmp"));
        forget.run(Textures(), "gone.bmp");
        EXPECT_TRUE(Textures()->SetTexture("gone.bmp"));
        EXPECT_NE(Bound(), nullptr);

        // An unreadable file is remembered too, named once: mending it is not seen either.
        Touch(folder + "broken.bmp", "BM not a bitmap");
        for (int attempt = 0; attempt < 100; ++attempt)
            ASSERT_FALSE(Textures()->SetTexture("broken.bmp"));
        WriteImage("__common/texture/broken.bmp");
        EXPECT_FALSE(Textures()->SetTexture("broken.bmp"));
        forget.run(Textures(), "broken.bmp");
        EXPECT_TRUE(Textures()->SetTexture("broken.bmp"));
        EXPECT_EQ(added.Lines(), (std::vector<std::string>{notFound, notFound, "Texture not readable : broken.bmp"}));
    }
}

// Without a device nothing can be loaded, but the file is not at fault: it is looked for
// again once there is a device.
TEST_F(TextureManagerTest, NoDeviceIsNotRememberedAsAFailedFile)
{
    WriteImage("__common/texture/later.bmp");
    CGeneral::GetInstance()->SetDevice(nullptr);
    EXPECT_EQ(Textures()->GetTexture(Textures()->GetTextureId("later.bmp")), nullptr);
    CGeneral::GetInstance()->SetDevice(m_device);
    EXPECT_TRUE(Textures()->SetTexture("later.bmp"));
}

TEST_F(TextureManagerTest, DeviceRecreationReloadsEachTextureOnceOnNextUse)
{
    const char* names[] = {"one.bmp", "two.bmp", "three.bmp"};
    for (const char* name : names)
        WriteImage(std::string("__common/texture/") + name);

    for (const char* name : names)
        ASSERT_TRUE(Textures()->SetTexture(name));
    EXPECT_EQ(CountTrace("CreateTexture"), 3);

    // Binding the bound id again costs no device call; forgetting it makes the next bind reach
    // the device, without a reload.
    m_device->ClearTrace();
    EXPECT_TRUE(Textures()->SetTexture("three.bmp"));
    EXPECT_EQ(CountTrace("SetTexture 0 "), 0);
    EXPECT_TRUE(Textures()->SetTextureById(-1));
    EXPECT_EQ(CountTrace("SetTexture 0 "), 0);
    EXPECT_TRUE(Textures()->SetTexture("three.bmp"));
    EXPECT_EQ(CountTrace("SetTexture 0 "), 1);
    EXPECT_EQ(CountTrace("CreateTexture"), 0);

    // The manager gives up its own reference on release.
    IDirect3DTexture9* old = Textures()->GetTexture(Textures()->GetTextureId("one.bmp"));
    ASSERT_NE(old, nullptr);
    old->AddRef();
    Textures()->ReleaseTextures();
    EXPECT_EQ(old->Release(), 0u);

    // A new device, as after a reset.
    CRecordingDevice* fresh = new CRecordingDevice(640, 480);
    CGeneral::GetInstance()->SetDevice(fresh);
    m_device->Release();
    m_device = fresh;

    // The release forgot the bound id, so binding the last bound name reaches the new device.
    EXPECT_TRUE(Textures()->SetTexture("three.bmp"));
    ASSERT_NE(Bound(), nullptr);
    EXPECT_EQ(Bound(), Textures()->GetTexture(Textures()->GetTextureId("three.bmp")));
    for (int round = 0; round < 2; ++round) {
        for (const char* name : names)
            EXPECT_TRUE(Textures()->SetTexture(name));
    }
    EXPECT_EQ(CountTrace("CreateTexture"), 3);
    EXPECT_EQ(Bound(), Textures()->GetTexture(Textures()->GetTextureId("three.bmp")));
}

TEST_F(TextureManagerTest, ReleasingOneTextureReloadsOnlyThatOne)
{
    WriteImage("__common/texture/a.bmp");
    WriteImage("__common/texture/b.bmp");
    ASSERT_TRUE(Textures()->SetTexture("a.bmp"));
    ASSERT_TRUE(Textures()->SetTexture("b.bmp"));
    m_device->ClearTrace();

    Textures()->ReleaseTextureByName("never_registered.bmp");
    Textures()->ReleaseTexture(99);
    EXPECT_TRUE(Textures()->SetTexture("b.bmp"));
    EXPECT_EQ(m_device->TraceText(), "");

    // Releasing the bound texture forgets the bound id as well.
    Textures()->ReleaseTextureByName("b.bmp");
    EXPECT_TRUE(Textures()->SetTexture("a.bmp"));
    EXPECT_TRUE(Textures()->SetTexture("b.bmp"));
    EXPECT_EQ(CountTrace("CreateTexture"), 1);
    EXPECT_EQ(CountTrace("SetTexture 0 "), 2);
}

TEST_F(TextureManagerTest, TexelsNotFullyOpaqueAreFoundWhenTheTextureLoads)
{
    const std::string folder = ProgramFolderEnvironment::Folder() + "/__common/texture/";
    struct Case {
        const char* name;
        std::string file;   // empty: no file
        BOOL translucent;
    };
    const Case cases[] = {
        {"plain.bmp", SolidBitmap(4, 4, 0x808080), FALSE},
        {"opaque32.bmp", AlphaBitmapOf(4, 4, [](int, int) { return 0xFF336699u; }), FALSE},
        // A cut-out texel: filtering blends its neighbours' alpha with it.
        {"cutout.bmp", AlphaBitmapOf(4, 4, [](int x, int y) { return x == 3 && y == 0 ? 0x00336699u : 0xFF336699u; }), TRUE},
        {"soft.bmp", AlphaBitmapOf(4, 4, [](int x, int y) { return x == 1 && y == 2 ? 0xC8336699u : 0xFF336699u; }), TRUE},
        // Odd sizes reach the last texel of every row and of the smaller levels.
        {"odd.bmp", AlphaBitmapOf(5, 3, [](int x, int y) { return x == 4 && y == 2 ? 0xFE336699u : 0xFF336699u; }), TRUE},
        {"missing.bmp", "", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.file.empty())
            Touch(folder + c.name, c.file);
        EXPECT_EQ(Textures()->HasTranslucentTexels(c.name), c.translucent);
        // Found once, at the load; binding does not load again.
        m_device->ClearTrace();
        EXPECT_EQ(Textures()->SetTexture(c.name), c.file.empty() ? FALSE : TRUE);
        EXPECT_EQ(Textures()->HasTranslucentTexels(c.name), c.translucent);
        EXPECT_EQ(CountTrace("CreateTexture"), 0);
    }

    // A file replaced while its texture is released is looked at again when it loads.
    Touch(folder + "soft.bmp", SolidBitmap(4, 4, 0x808080));
    Textures()->ReleaseTextures();
    EXPECT_FALSE(Textures()->HasTranslucentTexels("soft.bmp"));
    Touch(folder + "plain.bmp", AlphaBitmapOf(4, 4, [](int, int) { return 0x80336699u; }));
    Textures()->ReleaseTextureByName("plain.bmp");
    EXPECT_TRUE(Textures()->HasTranslucentTexels("plain.bmp"));
}

TEST_F(TextureManagerTest, AnimatedTexturesAdvanceByFrameTime)
{
    Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/texture.txt",
          "// animated textures\r\n"
          "water, water1.bmp, 0.5\r\n"
          "\"lava,hot\", lava1.bmp, 1.0\r\n"
          "water, water2.bmp, 0.5\r\n"
          "short, only.bmp\r\n"
          "\r\n"
          "  water , \"water3.bmp\", 0.25, ignored\r\n"
          "\"lava,hot\", lava2.bmp, 1.0\r\n");
    Textures()->LoadMultiTextures();
    CTextureManager* t = Textures();
    const WORD water1 = t->GetTextureId("water1.bmp");
    const WORD water2 = t->GetTextureId("water2.bmp");
    const WORD water3 = t->GetTextureId("water3.bmp");
    const WORD lava1 = t->GetTextureId("lava1.bmp");
    const WORD lava2 = t->GetTextureId("lava2.bmp");

    // A line with fewer than three fields adds nothing: the name is an ordinary texture.
    const WORD shortId = t->GetTextureId("short");
    EXPECT_NE(shortId, t->GetTextureId("only.bmp"));

    struct Step {
        float seconds;
        WORD water;
        WORD lava;
    };
    const Step steps[] = {
        {0.0f, water1, lava1},
        {0.2f, water1, lava1},
        {0.2f, water1, lava1},
        {0.2f, water2, lava1},   // 0.6 passes 0.5; 0.1 carries into the new frame
        {0.2f, water2, lava1},   // 0.3
        {0.2f, water3, lava2},   // 0.5 reaches the frame time; lava: 1.0 in total
        {0.2f, water3, lava2},   // 0.2 of 0.25
        {0.2f, water1, lava2},   // past the last frame: back to the first
        {10.0f, water2, lava1},  // one step at most, however long
        {10.0f, water3, lava2},
    };
    int index = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(index++);
        t->FrameMove(step.seconds);
        EXPECT_EQ(t->GetTextureId("water"), step.water);
        EXPECT_EQ(t->GetTextureId("lava,hot"), step.lava);
    }

    // Binding the animated name binds its current frame's file.
    WriteImage("__common/texture/water3.bmp");
    ASSERT_TRUE(t->SetTexture("water"));
    EXPECT_EQ(Bound(), t->GetTexture(water3));

    // RemoveAll forgets the animation until texture.txt is read again.
    t->RemoveAll();
    EXPECT_EQ(t->GetTextureId("water"), 0);
    t->RemoveAll();
    t->LoadMultiTextures();
    EXPECT_EQ(t->GetTextureId("water"), t->GetTextureId("water1.bmp"));
}

TEST_F(TextureManagerTest, AddedFramesJoinTheirAnimationInOrder)
{
    CTextureManager* t = Textures();
    t->AddMultiTextureFrame("flag", "f1.bmp", 0.1f);
    t->AddMultiTextureFrame("other", "o1.bmp", 0.1f);
    t->AddMultiTextureFrame("flag", "f2.bmp", 0.1f);
    t->FrameMove(0.1f);
    EXPECT_EQ(t->GetTextureId("flag"), t->GetTextureId("f2.bmp"));
    EXPECT_EQ(t->GetTextureId("other"), t->GetTextureId("o1.bmp"));
    t->RemoveAllMultiTextures();
    EXPECT_NE(t->GetTextureId("flag"), t->GetTextureId("f2.bmp"));
}

// A name is resolved once and then answered from what it resolved to; every change that can
// make a name stand for something else must be seen. Each step lists names with the id the
// lookup by name gives there (ids are given in order of first mention), asked twice.
TEST_F(TextureManagerTest, ResolvedNamesFollowEveryChangeOfNamesAndAnimations)
{
    CTextureManager* t = Textures();
    constexpr WORD kNone = CTextureManager::kNoTexture;
    struct Step {
        const char* what;
        void (*change)(CTextureManager&);
        std::vector<std::pair<const char*, WORD>> ids;
    };
    const Step steps[] = {
        {"plain names", nullptr, {{"a.bmp", 0}, {"flag", 1}, {"", kNone}, {"a.bmp", 0}}},
        {"a plain name turns animated",
         [](CTextureManager& m) { m.AddMultiTextureFrame("flag", "f1.bmp", 0.5f); },
         {{"flag", 2}, {"a.bmp", 0}, {"f1.bmp", 2}}},
        {"a frame is added", [](CTextureManager& m) { m.AddMultiTextureFrame("flag", "f2.bmp", 0.5f); },
         {{"flag", 2}}},
        {"the animation moves to the new frame", [](CTextureManager& m) { m.FrameMove(0.5f); },
         {{"flag", 3}, {"f2.bmp", 3}}},
        {"and back to the first", [](CTextureManager& m) { m.FrameMove(0.5f); }, {{"flag", 2}}},
        {"another animation of an existing file",
         [](CTextureManager& m) { m.AddMultiTextureFrame("wave", "a.bmp", 1.0f); },
         {{"wave", 0}, {"flag", 2}}},
        {"the animations are dropped", [](CTextureManager& m) { m.RemoveAllMultiTextures(); },
         {{"flag", 1}, {"wave", 4}, {"f1.bmp", 2}}},
        {"every name is forgotten",
         [](CTextureManager& m) {
             m.RemoveAll();
             m.AddMultiTextureFrame("flag", "f2.bmp", 1.0f);
         },
         {{"flag", 0}, {"f1.bmp", 1}, {"a.bmp", 2}, {"f2.bmp", 0}}},
        {"texture.txt read again", [](CTextureManager& m) { m.LoadMultiTextures(); },
         {{"a.bmp", 3}, {"flag", 4}, {"x.bmp", 3}}},
        {"released textures keep their ids", [](CTextureManager& m) { m.ReleaseTextures(); },
         {{"a.bmp", 3}, {"flag", 4}}},
    };
    Touch(ProgramFolderEnvironment::Folder() + "/__common/texture/texture.txt", "a.bmp, x.bmp, 1.0\r\n");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.change != nullptr)
            step.change(*t);
        for (int round = 0; round < 2; ++round) {
            for (const auto& [name, id] : step.ids)
                EXPECT_EQ(t->GetTextureId(name), id) << name << " round " << round;
        }
    }
    EXPECT_EQ(t->GetTextureNameCount(), 5);
    // Binding by name binds what the name stands for now.
    WriteImage("__common/texture/x.bmp");
    ASSERT_TRUE(t->SetTexture("a.bmp"));
    EXPECT_EQ(Bound(), t->GetTexture(3));
}

// One quad as the device received it.
struct QuadCase {
    const char* what;
    LONG rect[4];        // left, top, right, bottom
    float alpha;
    DWORD colour;        // red in the lowest byte
    BOOL gammaEnabled;
    int gammaValue;
    ScreenVertex expected[4];  // in drawing order: top-left, top-right, bottom-right, bottom-left
};

TEST_F(TextureManagerTest, ScreenRectVerticesColoursAndTextureCoordinates)
{
    const QuadCase cases[] = {
        {"plain",
         {10, 20, 110, 70}, 1.0f, 0xC08040, TRUE, 100,
         {{10, 20, 0, 1, 0xFF4080C0, 0.1f, 0.2f},
          {110, 20, 0, 1, 0xFF4080C0, 0.9f, 0.2f},
          {110, 70, 0, 1, 0xFF4080C0, 0.9f, 0.8f},
          {10, 70, 0, 1, 0xFF4080C0, 0.1f, 0.8f}}},
        {"half alpha replaces the top byte",
         {0, 0, 64, 32}, 0.5f, 0xFF203040, TRUE, 100,
         {{0, 0, 0, 1, 0x7F403020, 0.1f, 0.2f},
          {64, 0, 0, 1, 0x7F403020, 0.9f, 0.2f},
          {64, 32, 0, 1, 0x7F403020, 0.9f, 0.8f},
          {0, 32, 0, 1, 0x7F403020, 0.1f, 0.8f}}},
        {"right equal to left reaches the screen's edges",
         {100, 50, 100, 999}, 1.0f, 0xFFFFFF, TRUE, 100,
         {{100, 50, 0, 1, 0xFFFFFFFF, 0.1f, 0.2f},
          {640, 50, 0, 1, 0xFFFFFFFF, 0.9f, 0.2f},
          {640, 480, 0, 1, 0xFFFFFFFF, 0.9f, 0.8f},
          {100, 480, 0, 1, 0xFFFFFFFF, 0.1f, 0.8f}}},
        {"black is drawn as 20",
         {1, 2, 3, 4}, 1.0f, 0x000000, TRUE, 100,
         {{1, 2, 0, 1, 0xFF141414, 0.1f, 0.2f},
          {3, 2, 0, 1, 0xFF141414, 0.9f, 0.2f},
          {3, 4, 0, 1, 0xFF141414, 0.9f, 0.8f},
          {1, 4, 0, 1, 0xFF141414, 0.1f, 0.8f}}},
        {"gamma 200 doubles and clamps",
         {1, 2, 3, 4}, 1.0f, 0xFF4018, TRUE, 200,
         {{1, 2, 0, 1, 0xFF3080FF, 0.1f, 0.2f},
          {3, 2, 0, 1, 0xFF3080FF, 0.9f, 0.2f},
          {3, 4, 0, 1, 0xFF3080FF, 0.9f, 0.8f},
          {1, 4, 0, 1, 0xFF3080FF, 0.1f, 0.8f}}},
        {"gamma disabled leaves the colour",
         {1, 2, 3, 4}, 1.0f, 0xFF4018, FALSE, 200,
         {{1, 2, 0, 1, 0xFF1840FF, 0.1f, 0.2f},
          {3, 2, 0, 1, 0xFF1840FF, 0.9f, 0.2f},
          {3, 4, 0, 1, 0xFF1840FF, 0.9f, 0.8f},
          {1, 4, 0, 1, 0xFF1840FF, 0.1f, 0.8f}}},
        {"alpha above 1 stays opaque",
         {1, 2, 3, 4}, 3.0f, 0x808080, TRUE, 100,
         {{1, 2, 0, 1, 0xFF808080, 0.1f, 0.2f},
          {3, 2, 0, 1, 0xFF808080, 0.9f, 0.2f},
          {3, 4, 0, 1, 0xFF808080, 0.9f, 0.8f},
          {1, 4, 0, 1, 0xFF808080, 0.1f, 0.8f}}},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.what);
        CCheat::GetInstance()->SetEnabled(CheatId::VISIBLEGAMMA, c.gammaEnabled);
        CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, c.gammaValue);
        m_device->ClearTrace();

        EXPECT_TRUE(Textures()->DrawScreenRect(c.rect[0], c.rect[1], c.rect[2], c.rect[3], 0.1f, 0.2f,
                                               0.9f, 0.2f, 0.1f, 0.8f, 0.9f, 0.8f, c.alpha, c.colour));

        EXPECT_EQ(m_device->TraceText(),
                  "SetRenderState ZENABLE 0\n"
                  "SetFVF XYZRHW|DIFFUSE|TEX1\n"
                  "DrawPrimitiveUP TRIANGLEFAN 2 28\n"
                  "SetRenderState ZENABLE 1");
        ASSERT_EQ(m_device->Draws().size(), 1u);
        const std::vector<ScreenVertex> got = ScreenVertices(m_device->Draws()[0]);
        ASSERT_EQ(got.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].x, c.expected[i].x);
            EXPECT_EQ(got[i].y, c.expected[i].y);
            EXPECT_EQ(got[i].z, 0.0f);
            EXPECT_EQ(got[i].rhw, 1.0f);
            EXPECT_EQ(got[i].color, c.expected[i].color);
            EXPECT_EQ(got[i].u, c.expected[i].u);
            EXPECT_EQ(got[i].v, c.expected[i].v);
        }
    }
}

TEST_F(TextureManagerTest, RelativeAndTextureRectanglesMapToPixelsAndCorners)
{
    // (left, right, top, bottom) fractions of 640 x 480.
    EXPECT_TRUE(Textures()->DrawScreenRectRelative(CFloatRect(0.25f, 0.75f, 0.1f, 0.9f),
                                                   CFloatRect(0.0f, 0.5f, 0.25f, 1.0f), 1.0f, 0xFFFFFF));
    // A right edge that truncates onto the left one means "to the screen's edge".
    EXPECT_TRUE(Textures()->DrawScreenRectRelative(CFloatRect(0.5f, 0.5001f, 0.0f, 0.5f),
                                                   CFloatRect(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0xFFFFFF));
    ASSERT_EQ(m_device->Draws().size(), 2u);

    const std::vector<ScreenVertex> a = ScreenVertices(m_device->Draws()[0]);
    const float expectedA[4][4] = {
        {160, 48, 0.0f, 0.25f}, {480, 48, 0.5f, 0.25f}, {480, 432, 0.5f, 1.0f}, {160, 432, 0.0f, 1.0f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(a[i].x, expectedA[i][0]);
        EXPECT_EQ(a[i].y, expectedA[i][1]);
        EXPECT_EQ(a[i].u, expectedA[i][2]);
        EXPECT_EQ(a[i].v, expectedA[i][3]);
    }
    const std::vector<ScreenVertex> b = ScreenVertices(m_device->Draws()[1]);
    EXPECT_EQ(b[0].x, 320.0f);
    EXPECT_EQ(b[2].x, 640.0f);
    EXPECT_EQ(b[2].y, 480.0f);
}

TEST_F(TextureManagerTest, RectanglesInOneDrawAreTheTrianglesOfTheirOwnDrawsInOrder)
{
    // Overlapping rectangles, one reaching the screen's edges, a half alpha and a gamma: the
    // batch must give each the vertices, colours and corners its own draw gives, in order.
    const CTextureManager::ScreenRectUV rects[] = {
        {10, 20, 110, 70, CFloatRect(0.0f, 0.4f, 0.6f, 1.0f)},
        {100, 60, 200, 90, CFloatRect(0.4f, 0.6f, 0.0f, 0.4f)},
        {300, 400, 300, 401, CFloatRect(0.6f, 1.0f, 0.4f, 0.6f)},
        {0, 0, 1, 1, CFloatRect(0.25f, 0.5f, 0.75f, 1.0f)},
    };
    CCheat::GetInstance()->SetValue(CheatId::VISIBLEGAMMA, 200);
    std::vector<ScreenVertex> expected;
    for (const CTextureManager::ScreenRectUV& r : rects) {
        EXPECT_TRUE(Textures()->DrawScreenRectUV(r.left, r.top, r.right, r.bottom, r.uv, 0.5f, 0x204060));
        ASSERT_EQ(m_device->Draws().back().type, D3DPT_TRIANGLEFAN);
        const std::vector<ScreenVertex> fan = ScreenVertices(m_device->Draws().back());
        ASSERT_EQ(fan.size(), 4u);
        expected.insert(expected.end(), {fan[0], fan[1], fan[2], fan[0], fan[2], fan[3]});
    }
    m_device->ClearTrace();

    EXPECT_TRUE(Textures()->DrawScreenRectsUV(rects, std::size(rects), 0.5f, 0x204060));

    EXPECT_EQ(m_device->TraceText(),
              "SetRenderState ZENABLE 0\n"
              "SetFVF XYZRHW|DIFFUSE|TEX1\n"
              "DrawPrimitiveUP TRIANGLELIST 8 28\n"
              "SetRenderState ZENABLE 1");
    ASSERT_EQ(m_device->Draws().size(), 1u);
    const std::vector<ScreenVertex> got = ScreenVertices(m_device->Draws()[0]);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::memcmp(&got[i], &expected[i], sizeof(ScreenVertex)), 0);
    }

    // Nothing to draw draws nothing.
    m_device->ClearTrace();
    EXPECT_TRUE(Textures()->DrawScreenRectsUV(rects, 0, 1.0f, 0));
    EXPECT_EQ(m_device->TraceText(), "");
}

TEST_F(TextureManagerTest, ScreenQuadDrawsAtMostTwoTrianglesAndNothingWithoutDevice)
{
    const D3DXVECTOR2 p1(0, 0), p2(8, 0), p3(0, 8), p4(8, 8);
    EXPECT_TRUE(Textures()->DrawScreenQuad(p1, p2, p3, p4, p1, p2, p3, p4, 0xFF000000, 7));
    ASSERT_EQ(m_device->Draws().size(), 1u);
    EXPECT_EQ(m_device->Draws()[0].primitiveCount, 2u);
    EXPECT_EQ(m_device->Draws()[0].vertices.size(), 4 * sizeof(ScreenVertex));

    // One triangle: the first three vertices of the fan.
    EXPECT_TRUE(Textures()->DrawScreenQuad(p1, p2, p3, p4, p1, p2, p3, p4, 0xFF000000, 1));
    ASSERT_EQ(m_device->Draws().size(), 2u);
    const std::vector<ScreenVertex> one = ScreenVertices(m_device->Draws()[1]);
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one[2].x, 8.0f);
    EXPECT_EQ(one[2].y, 8.0f);

    CGeneral::GetInstance()->SetDevice(nullptr);
    EXPECT_TRUE(Textures()->DrawScreenRect(0, 0, 4, 4, 0, 0, 1, 0, 0, 1, 1, 1, 1.0f, 0));
    CGeneral::GetInstance()->SetDevice(m_device);
    EXPECT_EQ(m_device->Draws().size(), 2u);
}

}  // namespace
