// A whole stage map file, as the stage loader reads it: any bytes must give a tree of
// objects (blank lines skipped) that empties cleanly.
#include "world/CCompositeField.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
std::string g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/tarvin-fuzz-map-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0)
        close(fd);
    g_path = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(g_path.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    CCompositeField* root = CCompositeField::GetInstance();
    root->LoadObjectFile(g_path.c_str());
    root->RelocateAllObjects();
    root->RemoveAll();
    return 0;
}
