// WAV sounds come from content folders anyone can write: whatever a file holds, the sound
// effects must play it (or refuse it) as a 2D sound, a one-shot and a looping 3D sound, and
// the music player must play it as a stage's music, for a few frames.
#include "fuzz/FuzzGame.h"

#include "platform/d3dx/D3DXVECTOR3.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::WriteFile("__common/sound/fuzz.wav", data, size);
    CSoundEffect* sound = CSoundEffect::GetInstance();
    CMp3* music = CMp3::GetInstance();
    const D3DXVECTOR3 at(1.0f, 0.0f, 2.0f);
    sound->SetListener(nullptr, nullptr, nullptr);
    sound->Play2D("fuzz.wav", 0, -1);
    sound->Play3D("fuzz.wav", at);
    music->Play("fuzz.wav", TRUE);
    for (int i = 0; i < 3; ++i) {
        sound->QueuePlay3D("fuzz.wav", at);
        sound->FrameMove(0.05f);
        music->FrameMove(0.05f);
    }
    music->FadeOut(0.1f);
    music->FrameMove(0.2f);
    music->Stop();
    sound->ReleaseAll();
    CGeneral::GetInstance()->RemoveAllMessages();
    return 0;
}
