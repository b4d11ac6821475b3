// Run-length coded bitmaps come from content folders anyone can write: any bytes must decode
// or fail without reading or writing outside the file or the image. The first three bytes
// choose the depth and a small size for the run decoder; the whole input is also read as a
// file by the image reader, header and all (small images only, to keep the runs fast).
#include "platform/d3dx/CBgraImage.h"
#include "platform/d3dx/CBmpRleDecoder.h"
#include "platform/d3dx/CStbImageReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 3) {
        const UINT bits = (data[0] & 1) ? 4 : 8;
        const UINT width = 1 + data[1] % 64;
        const UINT height = 1 + data[2] % 64;
        // A palette shorter than the indices can name.
        const std::vector<D3DCOLOR> palette((data[0] >> 1) % 20, 0xFF102030);
        CBgraImage image;
        if (CBmpRleDecoder::Decode(data + 3, size - 3, bits, width, height, palette, image) &&
            (image.Width() != width || image.Height() != height)) {
            __builtin_trap();
        }
    }
    CStbImageReader reader;
    if (reader.Parse(data, size) && static_cast<uint64_t>(reader.Width()) * reader.Height() <= 512 * 512) {
        CBgraImage image;
        reader.Decode(image);
    }
    return 0;
}
