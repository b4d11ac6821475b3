// Image-font definition files are read from content folders anyone can write: any bytes must
// give a font (or an empty one) that measures texts without reading out of bounds.
#include "engine/CGeneral.h"
#include "platform/fs/HostPath.h"
#include "render/CImageFont.h"
#include "render/CTextureManager.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {
std::string g_file;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/tarvin-fuzz-font-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder)
        return 0;
    HostPath::SetExeFolderForTests(folder);
    const std::string common = std::string(folder) + "/__common";
    mkdir(common.c_str(), 0700);
    g_file = common + "/font.txt";
    CGeneral::GetInstance()->SetScenarioFolder("sample");
    CGeneral::GetInstance()->SetMapFolder("stage1");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::FILE* out = std::fopen(g_file.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    CImageFont* font = CImageFont::GetInstance();
    font->Load("font.txt");
    font->GetTextWidth("AX,\x81\x40 \x9F");
    font->GetLetterSize();
    for (const TImageChar& glyph : font->GetGlyphs())
        font->GetTextWidth(glyph.m_strChar);
    font->RemoveAll();
    CTextureManager::GetInstance()->RemoveAll();
    return 0;
}
