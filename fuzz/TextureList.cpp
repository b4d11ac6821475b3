// The animated textures (texture.txt) come from content folders anyone can write: whatever
// the list holds, a stage must start with it and show its frames in turn wherever the stage
// draws a texture of that name, frame after frame.
//
// With TARVIN_FUZZ_SEEDS=<folder> set, the start-up writes a list animating textures the
// first stage draws into that folder.
#include "fuzz/FuzzGame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_game::Init();
    if (const char* seeds = std::getenv("TARVIN_FUZZ_SEEDS")) {
        std::ofstream(std::string(seeds) + "/texture_list", std::ios::binary)
            << "// name, frame file, seconds\r\n"
               "\"floor.bmp\", \"grass.bmp\", 0.1\r\n"
               "\"floor.bmp\", \"wall.bmp\", 0.2\r\n"
               "\"floor.bmp\", \"floor.bmp\", 0.1\r\n"
               "\"spark.dds\", \"dust.dds\", 0.05\r\n"
               "\"spark.dds\", \"spark.dds\", 0.05\r\n"
               "\"water.bmp\", \"water.bmp\", 0.5\r\n";
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_game::Reset();
    fuzz_game::WriteFile("sample/texture/texture.txt", data, size);
    fuzz_game::StartScenario();
    fuzz_game::RunFrames(20);
    return 0;
}
