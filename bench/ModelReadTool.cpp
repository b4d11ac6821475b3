// Reads the model files named on the command line with the game's model file reader, one
// after the other, as the model loader thread reads them: the program the model reading
// benchmark times as a whole process. It reads each file into the model the loader hands to
// the managers and stops there, so it links the reader alone and starts up as a small
// program does, not as the game. Prints one line per file with what it held. Exits 1 when
// a file cannot be opened and 2 when one was read only in part, so no time is taken of a
// file the reader did not read.
#include "render/CModelFileReader.h"
#include "render/TModelData.h"

#include "platform/mfc/CStdioFile.h"

#include <cstdio>
#include <string>

namespace {

// The model name the model list would give the file: its name without folder or extension.
std::string ModelName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

int main(int argc, char** argv)
{
    int result = 0;
    for (int i = 1; i < argc; ++i) {
        CStdioFile file;
        if (!file.Open(argv[i], CFile::modeRead | CFile::typeText)) {
            std::fprintf(stderr, "cannot open %s\n", argv[i]);
            return 1;
        }
        TModelData model;
        CModelFileReader reader;
        if (!reader.Read(file, ModelName(argv[i]).c_str(), 1.0f, model)) {
            std::fprintf(stderr, "read only in part: %s\n", argv[i]);
            result = 2;
        }
        size_t vertices = 0;
        for (const TModelData::Mesh& mesh : model.meshes) {
            vertices += mesh.vertices.size();
        }
        std::printf("%s: %zu roots, %zu meshes, %zu vertices, %zu motions\n", argv[i], model.roots.size(),
                    model.meshes.size(), vertices, model.motions.size());
    }
    return result;
}
