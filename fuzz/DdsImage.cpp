// DDS images come from content folders anyone can write: whatever a file holds, the texture
// manager must make a texture of it (or refuse it) on the device, size it and draw with it.
#include "fuzz/FuzzGame.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::WriteFile("__common/texture/fuzz.dds", data, size);
    CTextureManager* textures = CTextureManager::GetInstance();
    UINT width = 0;
    UINT height = 0;
    textures->GetImageSize("fuzz.dds", &width, &height);
    if (textures->SetTexture("fuzz.dds"))
        textures->DrawScreenRect(0, 0, 64, 64, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0xFFFFFF);
    textures->RemoveAll();
    CGeneral::GetInstance()->RemoveAllMessages();
    static_cast<CRecordingDevice*>(CGeneral::GetInstance()->GetDevice())->ClearTrace();
    return 0;
}
