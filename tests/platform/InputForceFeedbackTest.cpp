// Force feedback in the DirectInput stand-in: our reader of effect files, the effects it
// makes on a scripted force-feedback pad (as SDL haptic effects) and the calls the game
// makes to find, prepare and play on that pad.

#include "platform/input/CEffectFileReader.h"
#include "platform/input/CPadForceFeedback.h"
#include "platform/input/CScriptedInputBackend.h"
#include "platform/input/DInput.h"
#include "platform/input/InputBackend.h"
#include "tests/support/LittleEndianBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Effect files of our own making, chunk by chunk, as data/tools/make_forcefeedback.py writes them.
std::string Chunk(const char* tag, const std::string& body)
{
    // Four bytes are taken from the tag whatever it holds, so a shorter id has to be filled out
    // with blanks, as in "id  ".
    std::string out(tag, 4);
    Put32(out, static_cast<uint32_t>(body.size()));
    out += body;
    // The pad byte keeps the next chunk at an even offset but is not counted in the size: "abc"
    // gives a size of 3 and 12 bytes in all.
    if (body.size() % 2)
        out += '\0';
    return out;
}

std::string Words(std::initializer_list<uint32_t> words)
{
    std::string out;
    for (uint32_t w : words)
        Put32(out, w);
    return out;
}

std::string GuidBytes(const GUID& g)
{
    // The file holds the GUID exactly as the struct lies in memory, 16 bytes.
    return std::string(reinterpret_cast<const char*>(&g), sizeof(GUID));
}

// The defaults make a valid effect on one axis, so a test sets only the fields it is about. Axes
// and directions are separate lists and must be kept equally long unless the mismatch is the
// point.
struct EffectSpec {
    GUID type = GUID_ConstantForce;
    std::string name = "push";
    // Duration and delay are in microseconds, while SDL counts milliseconds: 500000 here becomes a
    // length of 500.
    uint32_t duration = 500000;
    // 10000 is full strength; 5000 halves the force.
    uint32_t gain = 10000;
    uint32_t delay = 0;
    std::vector<uint32_t> axes{0x102};
    std::vector<uint32_t> directions{1};
    std::string params = Words({5000});
    std::string envelope;       // empty: none
};

std::string EffectList(const EffectSpec& e)
{
    std::string body = "efct";
    // The closing zero belongs to the chunk and is counted in its size: "push" takes 5 bytes and
    // so also gets a pad byte.
    body += Chunk("name", e.name + std::string(1, '\0'));
    body += Chunk("id  ", GuidBytes(e.type));
    // Eight words, 32 bytes. The axis count comes from the axes alone, so a spec with more
    // directions than axes writes a file that contradicts itself.
    body += Chunk("data", Words({DIEFF_OBJECTIDS | DIEFF_CARTESIAN, e.duration, 0, e.gain, 0xFFFFFFFFu, 0,
                                 static_cast<uint32_t>(e.axes.size()), e.delay}));
    std::string axes, dirs;
    for (uint32_t a : e.axes)
        Put32(axes, a);
    for (uint32_t d : e.directions)
        Put32(dirs, d);
    body += Chunk("axes", axes);
    body += Chunk("dirn", dirs);
    // Without an envelope the chunk is left out altogether, not written empty.
    if (!e.envelope.empty())
        body += Chunk("envl", e.envelope);
    body += Chunk("prms", e.params);
    return Chunk("LIST", body);
}

std::string EffectFile(const std::vector<std::string>& lists)
{
    // The lists are joined as they come, so a caller can also slip in a chunk that is no effect.
    std::string body = "FORC";
    for (const std::string& l : lists)
        body += l;
    return Chunk("RIFF", body);
}

bool Parse(const std::string& bytes, std::vector<CEffectFileReader::Entry>& out)
{
    return CEffectFileReader::Parse(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), out);
}

TEST(EffectFileReader, ReadsTheSampleEffectFile)
{
    std::vector<CEffectFileReader::Entry> effects;
    ASSERT_TRUE(CEffectFileReader::ReadFile(TARVIN_DATA "/__common/forcefeedback/hit_effect.ffe", effects));
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].name, "hit");
    EXPECT_TRUE(effects[0].type == GUID_ConstantForce);
    EXPECT_EQ(effects[0].effect.dwDuration, 150000u);
    EXPECT_EQ(effects[0].effect.cAxes, 2u);
    EXPECT_TRUE(effects[0].hasEnvelope);
    EXPECT_EQ(effects[0].envelope.dwFadeTime, 100000u);
    const DIEFFECT hit = effects[0].Effect();
    // The size is asserted first because the next line reads the parameters through a cast to
    // DICONSTANTFORCE.
    ASSERT_EQ(hit.cbTypeSpecificParams, sizeof(DICONSTANTFORCE));
    EXPECT_EQ(static_cast<const DICONSTANTFORCE*>(hit.lpvTypeSpecificParams)->lMagnitude, 8000);
    EXPECT_EQ(hit.rglDirection[0], 1);
    EXPECT_EQ(effects[1].name, "shudder");
    EXPECT_TRUE(effects[1].type == GUID_Sine);
    EXPECT_EQ(effects[1].effect.dwStartDelay, 50000u);
    EXPECT_FALSE(effects[1].hasEnvelope);
}

TEST(EffectFileReader, KeepsFileOrderAndSkipsForeignChunks)
{
    EffectSpec odd;
    odd.name = "odd";   // "odd\0" is 4 bytes; a 3-byte chunk below needs its pad byte
    // Without its pad byte the junk chunk would end after 11 bytes, not 12; a reader that forgot
    // the pad would look for the second LIST one byte early and lose it.
    const std::string file = EffectFile({EffectList(EffectSpec{}), Chunk("junk", "abc"), EffectList(odd)});
    std::vector<CEffectFileReader::Entry> effects;
    ASSERT_TRUE(Parse(file, effects));
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].name, "push");
    EXPECT_EQ(effects[1].name, "odd");
}

// Each row breaks one size or field; the whole file is then refused and nothing is read.
TEST(EffectFileReader, RefusesMalformedFiles)
{
    const std::string good = EffectFile({EffectList(EffectSpec{})});
    // Overwrites one size field, low byte first, in a fresh copy of the good file. Nothing moves,
    // so that field is the only thing wrong.
    auto withSize = [&](size_t at, uint32_t size) {
        std::string b = good;
        b[at] = static_cast<char>(size & 0xFF);
        b[at + 1] = static_cast<char>((size >> 8) & 0xFF);
        b[at + 2] = static_cast<char>((size >> 16) & 0xFF);
        b[at + 3] = static_cast<char>(size >> 24);
        return b;
    };
    // Nine directions go with the nine axes, so the counts agree and only the limit on axes is
    // broken.
    EffectSpec manyAxes;
    manyAxes.axes.assign(9, 0x102);
    manyAxes.directions.assign(9, 0);
    // The file says one axis but carries two directions.
    EffectSpec axesMismatch;
    axesMismatch.directions = {1, 0};
    EffectSpec oddParams;
    oddParams.params = "abc";
    // The new tag is as long as the old one, so all sizes still hold; the type merely sits in a
    // chunk the reader does not know.
    std::string noType = good;
    noType.replace(noType.find("id  "), 4, "xx  ");
    const size_t listSize = 16;   // RIFF size FORC LIST size

    // A RIFF size counts what follows its 8-byte header, so the length of the whole file is
    // already 8 too many. The size of 28 for "data" is one word short of the 32 bytes written.
    const struct {
        const char* what;
        std::string bytes;
    } rows[] = {
        {"empty", ""},
        {"not RIFF", "RIFX" + good.substr(4)},
        {"another form", good.substr(0, 8) + "WAVE" + good.substr(12)},
        {"truncated inside an effect", good.substr(0, good.size() - 7)},
        {"truncated inside a chunk header", good.substr(0, 12 + 6)},
        {"RIFF size past the end", withSize(4, static_cast<uint32_t>(good.size()))},
        {"LIST size past the RIFF", withSize(listSize, static_cast<uint32_t>(good.size()))},
        {"LIST size of 4 GB", withSize(listSize, 0xFFFFFFFFu)},
        {"chunk size past its LIST", withSize(good.find("data") + 4, 0x1000)},
        {"fixed fields of the wrong size", withSize(good.find("data") + 4, 28)},
        {"more axes than an effect may have", EffectFile({EffectList(manyAxes)})},
        {"directions not one per axis", EffectFile({EffectList(axesMismatch)})},
        {"parameters not in whole words", EffectFile({EffectList(oddParams)})},
        {"effect without its type", noType},
    };
    for (const auto& row : rows) {
        // The list starts with one entry, so finding it empty shows that a refused file also
        // clears what the caller passed in.
        std::vector<CEffectFileReader::Entry> effects(1);
        EXPECT_FALSE(Parse(row.bytes, effects)) << row.what;
        EXPECT_TRUE(effects.empty()) << row.what;
    }
    // The unchanged file must still parse, or the refusals above would prove nothing about the
    // broken fields.
    std::vector<CEffectFileReader::Entry> effects;
    EXPECT_TRUE(Parse(good, effects));
    EXPECT_FALSE(CEffectFileReader::ReadFile("/nonexistent/x.ffe", effects));
}

// ---------------------------------------------------------------------------------------
// The device calls on a scripted force-feedback pad

class InputForceFeedback : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The backend with its keyboard and two pads is installed before DirectInput8Create, so
        // the interface is made with the scripted devices in place.
        m_backend = std::make_shared<CScriptedInputBackend>();
        m_backend->AddKeyboard();
        m_plain = m_backend->AddPad("Plain Pad");
        // The second argument gives this pad its force feedback; the plain pad has none, and its
        // GetForceFeedback() is null.
        m_pad = m_backend->AddPad("Rumble Pad", true);
        SetInputBackendForTests(m_backend);
        void* di = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &di, nullptr), DI_OK);
        m_di = static_cast<IDirectInput8*>(di);
    }

    void TearDown() override
    {
        // Only OpenDevice sets m_device, so it is still null in tests that never call it. The
        // device goes before the interface, and the backend is taken out last.
        if (m_device)
            m_device->Release();
        m_di->Release();
        SetInputBackendForTests(nullptr);
    }

    // Finds and prepares the force-feedback pad as the game does.
    void OpenDevice()
    {
        // The callback is a plain function pointer and cannot capture, so the list reaches it
        // through ref. A failed ASSERT leaves only this helper; the calling test runs on.
        std::vector<GUID> found;
        ASSERT_EQ(m_di->EnumDevices(
                      DI8DEVCLASS_ALL,
                      [](LPCDIDEVICEINSTANCE instance, void* ref) {
                          static_cast<std::vector<GUID>*>(ref)->push_back(instance->guidInstance);
                          return DIENUM_CONTINUE;
                      },
                      &found, DIEDFL_ATTACHEDONLY | DIEDFL_FORCEFEEDBACK),
                  DI_OK);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(found[0] == m_pad->GetInstanceGuid());
        ASSERT_EQ(m_di->CreateDevice(found[0], &m_device, nullptr), DI_OK);
        ASSERT_EQ(m_device->SetDataFormat(&c_dfDIJoystick), DI_OK);
        // DirectInput wants the data format and cooperative level set before Acquire, and
        // exclusive access for force feedback. The window handle is just a number; no window is
        // created here.
        ASSERT_EQ(m_device->SetCooperativeLevel(reinterpret_cast<HWND>(0x1000), DISCL_EXCLUSIVE | DISCL_BACKGROUND),
                  DI_OK);
        DIPROPDWORD autocenter{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, DIPROPAUTOCENTER_OFF};
        ASSERT_EQ(m_device->SetProperty(DIPROP_AUTOCENTER, &autocenter.diph), DI_OK);
        ASSERT_EQ(m_device->Acquire(), DI_OK);
        EXPECT_EQ(Output().GetAutocenter(), 0);
    }

    // Only for m_pad: the same call on the plain pad would dereference null.
    CPadForceFeedback& Output() { return *m_pad->GetForceFeedback(); }

    // Takes the whole path the game's data takes: the spec is written as a file, parsed, turned
    // into a DIEFFECT and handed to the device. The spec must therefore parse, and the returned
    // result speaks for CreateEffect alone.
    HRESULT Create(const EffectSpec& effectDef, IDirectInputEffect** out)
    {
        std::vector<CEffectFileReader::Entry> entries;
        EXPECT_TRUE(Parse(EffectFile({EffectList(effectDef)}), entries));
        const DIEFFECT effect = entries.at(0).Effect();
        return m_device->CreateEffect(effectDef.type, &effect, out, nullptr);
    }

    std::shared_ptr<CScriptedInputBackend> m_backend;
    std::shared_ptr<CInputDeviceCore> m_plain;
    std::shared_ptr<CInputDeviceCore> m_pad;
    IDirectInput8* m_di = nullptr;
    IDirectInputDevice8* m_device = nullptr;
};

TEST_F(InputForceFeedback, EnumeratesOnlyForceFeedbackPadsAndCreatesByInstance)
{
    int all = 0;
    m_di->EnumDevices(
        DI8DEVCLASS_ALL, [](LPCDIDEVICEINSTANCE, void* ref) { ++*static_cast<int*>(ref); return DIENUM_CONTINUE; },
        &all, DIEDFL_ATTACHEDONLY);
    EXPECT_EQ(all, 3);
    OpenDevice();
    IDirectInputDevice8* unknown = nullptr;
    // GUID_NULL belongs to none of the three devices.
    EXPECT_EQ(m_di->CreateDevice(GUID_NULL, &unknown, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(unknown, nullptr);
}

// Each type the file format holds, as the SDL effect the pad is given.
TEST_F(InputForceFeedback, MapsEffectTypesToHapticEffects)
{
    OpenDevice();
    EffectSpec constant;
    // The negative magnitude travels as an unsigned word and must come back signed.
    constant.params = Words({static_cast<uint32_t>(-5000)});
    constant.gain = 5000;
    constant.duration = INFINITE_DURATION;
    // Attack level, attack time, fade level, fade time. The gain leaves the attack level alone:
    // 10000 becomes 32767 below although this effect plays at half gain.
    constant.envelope = Words({10000, 200000, 0, 300000});
    EffectSpec ramp;
    ramp.type = GUID_RampForce;
    ramp.params = Words({0, 10000});
    ramp.delay = 70000;
    EffectSpec saw;
    saw.type = GUID_SawtoothDown;
    // Magnitude, offset, phase, period. The phase passes unchanged, while the period of 40000
    // microseconds becomes 40 ms.
    saw.params = Words({10000, 0, 9000, 40000});
    EffectSpec spring;
    spring.type = GUID_Spring;
    spring.axes = {0x102, 0x202};
    spring.directions = {0, 0};
    // Six words for each axis: offset, positive and negative coefficient, positive and negative
    // saturation, dead band.
    spring.params = Words({1000, 10000, 5000, 10000, 10000, 0}) + Words({0, 2000, 2000, 5000, 5000, 100});

    // The order of creation matters: the pad's records name effects by index, so saw is 2 and
    // constant is 0 further down.
    IDirectInputEffect* effects[4] = {};
    ASSERT_EQ(Create(constant, &effects[0]), DI_OK);
    ASSERT_EQ(Create(ramp, &effects[1]), DI_OK);
    ASSERT_EQ(Create(saw, &effects[2]), DI_OK);
    ASSERT_EQ(Create(spring, &effects[3]), DI_OK);
    const auto& made = Output().GetCreatedEffects();
    ASSERT_EQ(made.size(), 4u);

    EXPECT_EQ(made[0].type, SDL_HAPTIC_CONSTANT);
    // The exact value is -8191.75; the fraction is cut off, not rounded.
    EXPECT_EQ(made[0].constant.level, -8191);             // -5000 at half gain of 32767/10000
    // The endless duration has to be mapped by itself; divided by 1000 like the others it would
    // end after 4294967 ms.
    EXPECT_EQ(made[0].constant.length, SDL_HAPTIC_INFINITY);
    EXPECT_EQ(made[0].constant.attack_length, 200);
    EXPECT_EQ(made[0].constant.attack_level, 32767);
    EXPECT_EQ(made[0].constant.fade_length, 300);
    EXPECT_EQ(made[0].constant.direction.type, SDL_HAPTIC_CARTESIAN);
    EXPECT_EQ(made[0].constant.direction.dir[0], 1);

    EXPECT_EQ(made[1].type, SDL_HAPTIC_RAMP);
    EXPECT_EQ(made[1].ramp.start, 0);
    EXPECT_EQ(made[1].ramp.end, 32767);
    EXPECT_EQ(made[1].ramp.length, 500u);
    EXPECT_EQ(made[1].ramp.delay, 70);

    EXPECT_EQ(made[2].type, SDL_HAPTIC_SAWTOOTHDOWN);
    EXPECT_EQ(made[2].periodic.magnitude, 32767);
    EXPECT_EQ(made[2].periodic.phase, 9000);
    EXPECT_EQ(made[2].periodic.period, 40);

    EXPECT_EQ(made[3].type, SDL_HAPTIC_SPRING);
    // Offset and coefficients scale to 32767, so 1000 gives 3276. Saturation and dead band scale
    // to 65535, so a dead band of 100 gives 655.
    EXPECT_EQ(made[3].condition.center[0], 3276);
    EXPECT_EQ(made[3].condition.right_coeff[0], 32767);
    EXPECT_EQ(made[3].condition.left_coeff[0], 16383);
    EXPECT_EQ(made[3].condition.right_sat[0], 0xFFFF);
    EXPECT_EQ(made[3].condition.right_coeff[1], 6553);
    EXPECT_EQ(made[3].condition.deadband[1], 655);

    // Stop everything, then play in order; the pad records which effects started.
    EXPECT_EQ(m_device->SendForceFeedbackCommand(DISFFC_STOPALL), DI_OK);
    EXPECT_EQ(effects[2]->Start(1, 0), DI_OK);
    EXPECT_EQ(effects[0]->Start(1, 0), DI_OK);
    EXPECT_EQ(Output().GetStopAllCount(), 1);
    // The record follows the order of the Start calls, not that of creation.
    EXPECT_EQ(Output().GetStartedEffects(), (std::vector<int>{2, 0}));
    for (IDirectInputEffect* e : effects)
        e->Release();
}

TEST_F(InputForceFeedback, RefusesWhatSdlCannotPlay)
{
    OpenDevice();
    EffectSpec square;
    square.type = GUID_Square;
    square.params = Words({10000, 0, 0, 40000});
    EffectSpec custom = square;
    custom.type = GUID_CustomForce;
    // A ramp moves from start to end over its length, so it has no slope without an end.
    EffectSpec endlessRamp;
    endlessRamp.type = GUID_RampForce;
    endlessRamp.params = Words({0, 10000});
    endlessRamp.duration = INFINITE_DURATION;
    // One whole word satisfies the file reader, but a periodic effect needs four, so the refusal
    // comes from CreateEffect.
    EffectSpec shortParams;
    shortParams.type = GUID_Sine;
    shortParams.params = Words({10000});
    for (const EffectSpec* effectDef : {&square, &custom, &endlessRamp, &shortParams}) {
        // A pointer that is not null to begin with shows that a refused call sets it to null.
        IDirectInputEffect* effect = reinterpret_cast<IDirectInputEffect*>(1);
        EXPECT_EQ(Create(*effectDef, &effect), DIERR_UNSUPPORTED);
        EXPECT_EQ(effect, nullptr);
    }
    EXPECT_TRUE(Output().GetCreatedEffects().empty());
}

TEST_F(InputForceFeedback, EnumeratesTheEffectsOfAFileInOrder)
{
    OpenDevice();
    TempFolder folder;
    const std::string path = folder.path + "/two.ffe";
    EffectSpec second;
    second.name = "second";
    // A square wave is listed here although CreateEffect refuses it: enumeration reports what the
    // file holds, not what the pad can play.
    second.type = GUID_Square;
    {
        // The inner scope closes the stream, so the bytes are on disk before the file is read.
        std::ofstream f(path, std::ios::binary);
        f << EffectFile({EffectList(EffectSpec{}), EffectList(second)});
    }
    std::vector<std::string> names;
    std::vector<GUID> types;
    // The callback gets a single ref, so both lists travel in one struct.
    struct Seen {
        std::vector<std::string>* names;
        std::vector<GUID>* types;
    } seen{&names, &types};
    ASSERT_EQ(m_device->EnumEffectsInFile(
                  path.c_str(),
                  [](LPCDIFILEEFFECT e, void* ref) {
                      auto* s = static_cast<Seen*>(ref);
                      s->names->push_back(e->szFriendlyName);
                      s->types->push_back(e->GuidEffect);
                      return DIENUM_CONTINUE;
                  },
                  &seen, DIFEF_MODIFYIFNEEDED),
              DI_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"push", "second"}));
    ASSERT_EQ(types.size(), 2u);
    EXPECT_TRUE(types[1] == GUID_Square);
    EXPECT_NE(m_device->EnumEffectsInFile((folder.path + "/missing.ffe").c_str(),
                                          [](LPCDIFILEEFFECT, void*) { return DIENUM_CONTINUE; }, nullptr, 0),
              DI_OK);
}

TEST_F(InputForceFeedback, PadWithoutForceFeedbackMakesNoEffects)
{
    // Opened by hand, since OpenDevice takes the force-feedback pad. TearDown does not know this
    // pointer, so the test releases it itself.
    IDirectInputDevice8* plain = nullptr;
    ASSERT_EQ(m_di->CreateDevice(m_plain->GetInstanceGuid(), &plain, nullptr), DI_OK);
    ASSERT_EQ(plain->SetDataFormat(&c_dfDIJoystick), DI_OK);
    DIPROPDWORD autocenter{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, DIPROPAUTOCENTER_OFF};
    EXPECT_EQ(plain->SetProperty(DIPROP_AUTOCENTER, &autocenter.diph), DIERR_UNSUPPORTED);
    // Lacking force feedback does not keep the pad from being acquired; only the force-feedback
    // calls are refused.
    ASSERT_EQ(plain->Acquire(), DI_OK);
    EXPECT_EQ(plain->SendForceFeedbackCommand(DISFFC_STOPALL), DIERR_UNSUPPORTED);
    plain->Release();
}

TEST_F(InputForceFeedback, RumbleReachesEveryForceFeedbackPad)
{
    // Added after SetUp and never opened as a device: rumble goes to the pads without CreateDevice
    // or Acquire.
    auto second = m_backend->AddPad("Second Rumble Pad", true);
    EXPECT_TRUE(GetInputPadRumbles().empty()) << "no pad was given a rumble yet";
    SetInputPadRumble(0x1234, 0xFFFF);
    // The last rumble of each force-feedback pad; the plain pad has none.
    EXPECT_EQ(GetInputPadRumbles(), (std::vector<std::pair<WORD, WORD>>{{0x1234, 0xFFFF}, {0x1234, 0xFFFF}}));
    // Zero is recorded as a rumble like any other and does not empty the list.
    SetInputPadRumble(0, 0);
    EXPECT_EQ(GetInputPadRumbles(), (std::vector<std::pair<WORD, WORD>>{{0, 0}, {0, 0}}));
    // GetRumbles keeps a pad's whole history in order, whereas GetInputPadRumbles gives just the
    // last pair of each pad.
    const std::vector<std::pair<WORD, WORD>> expected{{0x1234, 0xFFFF}, {0, 0}};
    EXPECT_EQ(Output().GetRumbles(), expected);
    EXPECT_EQ(second->GetForceFeedback()->GetRumbles(), expected);
    EXPECT_EQ(m_plain->GetForceFeedback(), nullptr);
}

}  // namespace
