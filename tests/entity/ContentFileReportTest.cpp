// Content files the game asks for and cannot use name themselves in one message line each,
// however often they are asked for, and the game goes on: sounds, music, action and demo
// scripts and force definitions that are not there, and images, sounds, music and models
// that are there but cannot be decoded.

#include "engine/CForceManager.h"
#include "engine/CGeneral.h"
#include "engine/CMp3.h"
#include "engine/CSoundEffect.h"
#include "engine/CCheat.h"
#include "entity/CAction.h"
#include "entity/CDemoEffect.h"
#include "platform/d3d/CRecordingDevice.h"
#include "platform/sound/CSoundRecording.h"
#include "render/CBoneManager.h"
#include "render/CModelLoader.h"
#include "render/CMotionManager.h"
#include "render/CPartsManager.h"
#include "render/CTextureManager.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/ProgramFolderEnvironment.h"
#include "tests/support/SoundTestWave.h"
#include "tests/support/TestBitmap.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const g_env = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

std::string CommonFile(const std::string& kind, const std::string& name)
{
    return ProgramFolderEnvironment::Folder() + "/__common/" + kind + "/" + name;
}

// `bytes` with a little-endian value written over the bytes at `offset`.
std::string Patched(std::string bytes, size_t offset, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// An uncompressed 32-bit DDS of the given size whose pixel data is `dataBytes` long.
std::string Dds(uint32_t width, uint32_t height, size_t dataBytes)
{
    std::string bytes = "DDS ";
    Put32(bytes, 124);
    Put32(bytes, 0x100F);   // caps, height, width, pitch, pixel format
    Put32(bytes, height);
    Put32(bytes, width);
    Put32(bytes, width * 4);
    Put32(bytes, 0);
    Put32(bytes, 1);
    bytes.append(44, '\0');
    Put32(bytes, 32);
    Put32(bytes, 0x41);   // RGB with alpha
    Put32(bytes, 0);
    Put32(bytes, 32);
    Put32(bytes, 0x00FF0000);
    Put32(bytes, 0x0000FF00);
    Put32(bytes, 0x000000FF);
    Put32(bytes, 0xFF000000);
    Put32(bytes, 0x1000);
    bytes.append(16, '\0');
    bytes.append(dataBytes, '\x7F');
    return bytes;
}

std::vector<std::string> MessageLines()
{
    std::vector<std::string> lines;
    const CStringArray& messages = CGeneral::GetInstance()->GetMessages();
    for (int i = 0; i < messages.GetSize(); ++i)
        lines.emplace_back(messages[i].GetString());
    return lines;
}

class ContentFileReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGeneral* general = CGeneral::GetInstance();
        general->SetScenarioFolder("scenario");
        general->SetMapFolder("stage1");
        general->SetModFolder("");
        m_device = new CRecordingDevice(640, 480);
        general->SetDevice(m_device);
        CCheat* cheat = CCheat::GetInstance();
        cheat->SetValue(CheatId::MAXSOUNDCOUNT, 8);
        cheat->SetValue(CheatId::MAXSOUNDDISTANCE, 20);
        ASSERT_TRUE(CSoundEffect::GetInstance()->Create(nullptr));
        const D3DXVECTOR3 origin(0, 0, 0);
        CSoundEffect::GetInstance()->SetListener(&origin, nullptr, nullptr);
        CTextureManager::GetInstance()->RemoveAll();
        general->RemoveAllMessages();
        general->ForgetReportedOnce();
    }

    void TearDown() override
    {
        CMp3::GetInstance()->Stop();
        CSoundEffect::GetInstance()->Release();
        CTextureManager::GetInstance()->RemoveAll();
        CBoneManager::GetInstance()->RemoveAll();
        CPartsManager::GetInstance()->RemoveAll();
        CMotionManager::GetInstance()->RemoveAll();
        CGeneral* general = CGeneral::GetInstance();
        general->SetDevice(nullptr);
        m_device->Release();
        general->RemoveAllMessages();
        general->ForgetReportedOnce();
    }

    // Asks for the file three times, as a game asking every frame would: one line, naming it.
    static void ExpectNamedOnce(const std::function<void()>& ask, const std::string& line)
    {
        CGeneral::GetInstance()->RemoveAllMessages();
        for (int i = 0; i < 3; ++i)
            ask();
        if (line.empty())
            EXPECT_EQ(MessageLines(), std::vector<std::string>{});
        else
            EXPECT_EQ(MessageLines(), std::vector<std::string>{line});
    }

    static void PlaySound(const std::string& name) { CSoundEffect::GetInstance()->Play2D(name.c_str(), 0, -1); }
    static void PlayMusic(const std::string& name) { CMp3::GetInstance()->Play(name.c_str(), FALSE); }
    static void BindTexture(const std::string& name)
    {
        CTextureManager* textures = CTextureManager::GetInstance();
        textures->GetTexture(textures->GetTextureId(name.c_str()));
    }
    static void LoadModel(const std::string& name)
    {
        CModelLoader::GetInstance()->LoadModelFile("m", name.c_str(), 1.0f, D3DXVECTOR3(0, 0, 0),
                                                   D3DXVECTOR3(1, 1, 1));
    }

    CRecordingDevice* m_device = nullptr;
};

TEST_F(ContentFileReport, AFileThatIsNotThereIsNamedOnceAndTheGameGoesOn)
{
    Touch(CommonFile("sound", "here.wav"), MakeWaveBytes(1, 8, 8000, 800));
    struct Case {
        const char* what;
        std::function<void()> ask;
        const char* line;
    };
    const D3DXVECTOR3 near(1, 0, 0);
    const Case cases[] = {
        {"a 2D sound", [] { PlaySound("gone_2d.wav"); }, "Sound not found : gone_2d.wav"},
        {"a one-shot 3D sound", [&] { CSoundEffect::GetInstance()->Play3D("gone_3d.wav", near); },
         "Sound not found : gone_3d.wav"},
        {"a looping 3D sound",
         [&] {
             CSoundEffect::GetInstance()->QueuePlay3D("gone_loop.wav", near);
             CSoundEffect::GetInstance()->FrameMove(1.0f / 60.0f);
         },
         "Sound not found : gone_loop.wav"},
        {"music", [] { PlayMusic("gone.mp3"); }, "Music not found : gone.mp3"},
        {"an action script",
         [] {
             CAction action;
             EXPECT_FALSE(action.LoadScript("gone_action.txt"));
         },
         "Action not found : gone_action.txt"},
        {"a demo script",
         [] {
             CDemoEffect demo;
             EXPECT_FALSE(demo.Load("gone_demo.txt"));
             EXPECT_FALSE(demo.Update(0.1f));
         },
         "Action not found : gone_demo.txt"},
        {"a force definition", [] { CForceManager::GetInstance()->LoadDefinitions("gone_force.txt"); },
         "Force not found : gone_force.txt"},
        // Nothing asked for, nothing to name.
        {"an empty sound name", [] { PlaySound(""); }, ""},
        {"an empty script name",
         [] {
             CAction action;
             action.LoadScript("");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNamedOnce(c.ask, c.line);
    }

    // The sounds that are there still play.
    CSoundRecording::Enable(true);
    CSoundRecording::Clear();
    PlaySound("here.wav");
    EXPECT_EQ(CSoundEffect::GetInstance()->Get2DSounds().size(), 1u);
    const std::vector<std::string> recorded = CSoundRecording::Lines();
    CSoundRecording::Enable(false);
    CSoundRecording::Clear();
    EXPECT_FALSE(recorded.empty());

    // The next stage names them again, once.
    CGeneral::GetInstance()->ForgetReportedOnce();
    ExpectNamedOnce([] { PlaySound("gone_2d.wav"); }, "Sound not found : gone_2d.wav");
}

// An action script that is there but cannot be used as a whole (empty, random bytes, UTF-16)
// is named in one line with what is wrong, however often it is loaded; it is loaded as it
// always was. A whole script is named in none; one cut in its last line names that line once.
TEST_F(ContentFileReport, AnActionScriptThatCannotBeUsedIsNamedOnce)
{
    const std::string script =
        "// dress the walker\r\n"
        "AddCustomTexture, walker:hips, solid_white.bmp\r\n"
        "AddCustomTexture, walker:torso, solid_white.bmp\r\n"
        "AddCustomTexture, walker:head, solid_white.bmp\r\n"
        "AddCustomTexture, walker:arml, solid_white.bmp\r\n";
    std::string utf16 = "\xFF\xFE";
    for (const char c : script) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    struct Case {
        const char* what;
        std::string bytes;
        const char* line;   // a prefix when it ends in " : "
        int scriptLines;    // loaded; -1 when any count will do
    };
    const Case cases[] = {
        {"empty", "", "Action script is empty : animation\\s_empty.txt", 0},
        {"only comments", "// nothing yet\r\n\r\n", "Action script is empty : animation\\s_comments.txt", 0},
        {"random bytes", NoiseBytes(4000, 12345), "Action script not usable : animation\\s_random.txt : ", -1},
        {"UTF-16", utf16, "Action script not Shift-JIS : animation\\s_utf16.txt : UTF-16", -1},
        {"whole", script, "", 4},
        // The cut line is named; the lines before it load.
        {"cut in its last line", script.substr(0, script.size() - 20),
         "Action script line not usable : animation\\s_cut.txt line 5 : cut short", 4},
    };
    const char* const names[] = {"s_empty.txt", "s_comments.txt", "s_random.txt", "s_utf16.txt", "s_whole.txt",
                                 "s_cut.txt"};
    // The textures the script dresses the walker in are there: a whole script names nothing.
    Touch(CommonFile("texture", "solid_white.bmp"), "BM");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        Touch(CommonFile("animation", names[i]), c.bytes);
        int loaded = -1;
        CGeneral::GetInstance()->RemoveAllMessages();
        for (int n = 0; n < 3; ++n) {
            CAction action;
            EXPECT_TRUE(action.LoadScript(names[i]));
            loaded = action.GetScriptLines().GetSize();
        }
        const std::vector<std::string> lines = MessageLines();
        const std::string expected = c.line;
        if (expected.empty()) {
            EXPECT_EQ(lines, std::vector<std::string>{});
        } else {
            ASSERT_EQ(lines.size(), 1u);
            if (expected.back() == ' ')
                EXPECT_EQ(lines[0].rfind(expected, 0), 0u) << lines[0];
            else
                EXPECT_EQ(lines[0], expected);
            for (const char ch : lines[0])
                EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) << lines[0];
        }
        if (c.scriptLines >= 0)
            EXPECT_EQ(loaded, c.scriptLines);
    }
}

// A script line that does nothing (an unknown command, event tag or keyword) is named with its
// number, up to three one by one and more in one line; AddCustomTexture lines whose texture
// is not there run, and are named in one line with their numbers and the textures, however
// many of the script's lines they are. Every line is loaded either way.
TEST_F(ContentFileReport, ActionScriptLinesThatDoNothingAndMissingTexturesAreNamedWithTheirNumbers)
{
    Touch(CommonFile("texture", "solid_white.bmp"), "BM");
    const auto script = [](std::initializer_list<const char*> lines) {
        std::string text = "// a script\r\n";
        for (const char* line : lines)
            text += std::string(line) + "\r\n";
        return text;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;   // "%s" stands for the script's name as shown
    };
    const Case cases[] = {
        {"every line known, labels and tags too",
         script({":top:", "Motion, walker:walk", "TimeWait, 1", "<Owner>, [SetAction], \"idle\"",
                 "<Camera>, [Speed], 2", "<DemoEffect>, [AddEffect], x", ":Jump, top",
                 "AddCustomTexture, walker:hips, solid_white.bmp"}),
         {}},
        {"an unknown command", script({"Motion, walker:walk", "Motoin, walker:walk", "MotionWait"}),
         {"Action script line not usable : %s line 3 : unknown command Motoin"}},
        {"an unknown event tag and keyword",
         script({"<Ownr>, [SetAction], \"idle\"", "<Camera>, [Sped], 2", "TimeWait, 1", "MotionWait"}),
         {"Action script line not usable : %s line 2 : unknown event <Ownr>",
          "Action script line not usable : %s line 3 : unknown keyword [Sped]"}},
        {"four unknown commands of eight lines",
         script({"Motion, a", "Foo", "Motion, b", "Bar, 1", "Motion, c", "Baz", "Motion, d", "Qux"}),
         {"Action script lines not usable : %s : 4 of 8 lines, first line 3"}},
        {"one texture missing",
         script({"AddCustomTexture, walker:hips, solid_white.bmp", "AddCustomTexture, walker:torso, lost.bmp"}),
         {"Action script line not usable : %s line 3 : texture not found : lost.bmp"}},
        // The script still runs whole: it is not named as a script that cannot be used.
        {"five textures of seven missing",
         script({"AddCustomTexture, walker:hips, lost_white.bmp", "AddCustomTexture, walker:torso, lost_white.bmp",
                 "AddCustomTexture, walker:head, lost_white.bmp", "AddCustomTexture, walker:arml, lost_white.bmp",
                 "AddCustomTexture, walker:armr, lost_white.bmp", "AddCustomTexture, walker:legl, solid_white.bmp",
                 "AddCustomTexture, walker:legr, solid_white.bmp"}),
         {"Action script lines not usable : %s lines 2-6 : texture not found : lost_white.bmp"}},
        {"every texture missing, of four names",
         script({"AddCustomTexture, walker:hips, a.bmp", "Motion, walker:walk", "AddCustomTexture, walker:torso, b.bmp",
                 "AddCustomTexture, walker:head, c.bmp", "AddCustomTexture, walker:arml, a.bmp",
                 "AddCustomTexture, walker:armr, d.bmp"}),
         {"Action script lines not usable : %s lines 2, 4-7 : textures not found : a.bmp, b.bmp, c.bmp, ..."}},
        {"an unknown command and a missing texture",
         script({"Motoin, walker:walk", "AddCustomTexture, walker:hips, lost.bmp"}),
         {"Action script line not usable : %s line 2 : unknown command Motoin",
          "Action script line not usable : %s line 3 : texture not found : lost.bmp"}},
        // Cut inside its command: named for the cut alone.
        {"an unknown command cut short", script({"Motion, walker:walk"}) + "Moti",
         {"Action script line not usable : %s line 3 : cut short"}},
        {"a texture line cut short",
         script({"AddCustomTexture, walker:hips, lost.bmp"}) + "AddCustomTexture, walker:torso, solid_wh",
         {"Action script line not usable : %s line 2 : texture not found : lost.bmp",
          "Action script line not usable : %s line 3 : cut short"}},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "lines_" + std::to_string(index++) + ".txt";
        Touch(CommonFile("animation", name), c.bytes);
        CGeneral::GetInstance()->RemoveAllMessages();
        int loaded = 0;
        // Loaded again by every living that runs it: named once.
        for (int n = 0; n < 3; ++n) {
            CAction action;
            EXPECT_TRUE(action.LoadScript(name.c_str()));
            loaded = action.GetScriptLines().GetSize();
        }
        int dataLines = 0;
        for (size_t at = 0; at < c.bytes.size(); at = c.bytes.find('\n', at) + 1) {
            dataLines += c.bytes.compare(at, 2, "//") != 0;
            if (c.bytes.find('\n', at) == std::string::npos)
                break;
        }
        EXPECT_EQ(loaded, dataLines);
        std::vector<std::string> expected;
        for (std::string line : c.lines)
            expected.push_back(line.replace(line.find("%s"), 2, "animation\\" + name));
        EXPECT_EQ(MessageLines(), expected);
    }
}

TEST_F(ContentFileReport, AFileThatIsThereButCannotBeDecodedIsNamedOnce)
{
    const std::string bitmap = SolidBitmap(8, 8, 0x336699);
    const std::string wave = MakeWaveBytes(1, 16, 8000, 800);
    const std::string model = ReadBytes(std::string(TARVIN_FIXTURES) + "/render/skinned_quad.x");
    const std::string music = ReadBytes(std::string(TARVIN_FIXTURES) + "/music/stage_theme.mp3");
    ASSERT_FALSE(model.empty());
    ASSERT_FALSE(music.empty());

    struct Case {
        const char* kind;   // the file's folder
        const char* name;
        std::string bytes;
        std::function<void(const std::string&)> ask;
        const char* line;   // with the name after it; nullptr for a file that is read
    };
    const Case cases[] = {
        // Images: through stb_image (BMP) and our DDS reader.
        {"texture", "fine.bmp", bitmap, BindTexture, nullptr},
        {"texture", "empty.bmp", "", BindTexture, "Texture not readable : "},
        {"texture", "noise.bmp", NoiseBytes(400, 12345), BindTexture, "Texture not readable : "},
        {"texture", "cut.bmp", bitmap.substr(0, bitmap.size() / 2), BindTexture, "Texture not readable : "},
        {"texture", "wide.bmp", Patched(bitmap, 18, 1000000, 4), BindTexture, "Texture not readable : "},
        {"texture", "tall.bmp", Patched(bitmap, 22, 0x80000000u, 4), BindTexture, "Texture not readable : "},
        {"texture", "bits.bmp", Patched(bitmap, 28, 7, 2), BindTexture, "Texture not readable : "},
        {"texture", "offset.bmp", Patched(bitmap, 10, 0x7FFFFFF0u, 4), BindTexture, "Texture not readable : "},
        {"texture", "fine.dds", Dds(4, 4, 64), BindTexture, nullptr},
        {"texture", "noise.dds", "DDS " + NoiseBytes(300, 12345), BindTexture, "Texture not readable : "},
        {"texture", "cut.dds", Dds(64, 64, 100), BindTexture, "Texture not readable : "},
        {"texture", "huge.dds", Dds(0x7FFFFFFF, 0x7FFFFFFF, 64), BindTexture, "Texture not readable : "},
        // Sounds: through the wave reader.
        {"sound", "fine.wav", wave, PlaySound, nullptr},
        {"sound", "empty.wav", "", PlaySound, "Sound not readable : "},
        {"sound", "noise.wav", NoiseBytes(400, 12345), PlaySound, "Sound not readable : "},
        {"sound", "cut.wav", wave.substr(0, wave.size() / 2), PlaySound, "Sound not readable : "},
        {"sound", "nochannels.wav", Patched(wave, 22, 0, 2), PlaySound, "Sound not readable : "},
        {"sound", "bits.wav", Patched(wave, 34, 12, 2), PlaySound, "Sound not readable : "},
        // Music: through mpg123 (or the wave reader).
        {"sound", "fine.mp3", music, PlayMusic, nullptr},
        {"sound", "empty.mp3", "", PlayMusic, "Music not readable : "},
        {"sound", "noise.mp3", NoiseBytes(4000, 12345), PlayMusic, "Music not readable : "},
        {"sound", "words.mp3", "This is no music at all.\r\n", PlayMusic, "Music not readable : "},
        {"sound", "noise_music.wav", NoiseBytes(400, 12345), PlayMusic, "Music not readable : "},
        {"sound", "tune.ogg", "OggS" + NoiseBytes(100, 12345), PlayMusic, "Music not readable : "},
        // Models: through the X reader.
        {"model", "fine.x", model, LoadModel, nullptr},
        {"model", "empty.x", "", LoadModel, "Model not readable : "},
        {"model", "noise.x", NoiseBytes(400, 12345), LoadModel, "Model not readable : "},
        {"model", "binary.x", "xof 0303bin 0032" + NoiseBytes(200, 12345), LoadModel, "Model not readable : "},
        {"model", "header.x", "xof 0303txt 0032\r\n", LoadModel, "Model not readable : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Touch(CommonFile(c.kind, c.name), c.bytes);
        const std::string name = c.name;
        ExpectNamedOnce([&] { c.ask(name); }, c.line != nullptr ? c.line + name : std::string());
    }
}

}  // namespace
