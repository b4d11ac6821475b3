// MP3 music comes from content folders anyone can write: whatever a file holds, the music
// player must play it (or refuse it) as a stage's music, looping, faded and stopped over a
// few frames, and the decoder the music stream feeds from must read it to its end, rewind
// and read again as a loop does.
#include "fuzz/FuzzGame.h"

#include "platform/music/CMpegMusicSource.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::WriteFile("__common/sound/fuzz.mp3", data, size);
    CMp3* music = CMp3::GetInstance();
    music->Play("fuzz.mp3", TRUE);
    for (int i = 0; i < 3; ++i)
        music->FrameMove(0.05f);
    music->FadeOut(0.1f);
    music->FrameMove(0.2f);
    music->Stop();
    CGeneral::GetInstance()->RemoveAllMessages();

    // What the stream thread reads, all of it, then a loop's rewind and first buffer.
    std::unique_ptr<CMpegMusicSource> source = CMpegMusicSource::Open(fuzz_game::Folder() + "/__common/sound/fuzz.mp3");
    if (source == nullptr)
        return 0;
    std::vector<int16_t> pcm(4096 * 2);
    for (int reads = 0; reads < 4096 && source->Read(pcm.data(), 4096) > 0; ++reads) {
    }
    if (source->Rewind())
        source->Read(pcm.data(), 4096);
    return 0;
}
