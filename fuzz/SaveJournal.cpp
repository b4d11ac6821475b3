// A save journal is found beside the saved games of a content folder anyone may have made:
// whatever it holds, a start carries out only steps on its own slot's files in its folder.
// After each input, every file outside the slot's own (the scenario's, another slot's, files
// above the folder and outside the program folder) is as it was, and a journal that was not
// carried out is still there, byte for byte.
//
// An input is the journal's text after its first line. With TARVIN_FUZZ_SEEDS=<folder> set,
// the start-up writes the journals a save writes (a pair renamed, a slot file put back) into
// that folder.
#include "core/DataPath.h"
#include "engine/CSaveJournal.h"
#include "platform/fs/HostPath.h"

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

std::string g_root;     // holds the program folder and a file outside it
std::string g_saves;    // the scenario folder, in the program folder

constexpr const char* kHeader = "tarvin save journal\n";
constexpr const char* kJournal = "__SaveSlot07.sav.journal";

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The files an input starts with: the slot's pair and their temporaries, and the files no
// journal of the slot may touch.
const std::map<std::string, std::string>& StartFiles()
{
    static const std::map<std::string, std::string> files = {
        {"outside.txt", "outside"},
        {"program/above.txt", "above"},
        {"program/saves/scenario.txt", "table"},
        {"program/saves/__SaveSlot08.sav", "slot 8"},
        {"program/saves/__SaveSlot08.savbin", "slot 8 companion"},
        {"program/saves/__SaveSlot07.sav", "old slot"},
        {"program/saves/__SaveSlot07.savbin", "old companion"},
        {"program/saves/.__SaveSlot07.sav.Ab12Cd", "new slot"},
        {"program/saves/.__SaveSlot07.savbin.Zz90aB", "new companion"},
    };
    return files;
}

bool IsOwn(const std::string& relative)
{
    const std::string name = fs::path(relative).filename().string();
    return relative.rfind("program/saves/", 0) == 0 && name.find("__SaveSlot07.sav") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/tarvin-fuzz-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr)
        std::abort();
    g_root = made;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(g_root, ignored);
    });
    HostPath::SetExeFolderForTests(g_root + "/program");
    g_saves = g_root + "/program/saves";
    fs::create_directories(g_saves);
    // The lines wait for no game: each is dropped.
    SetMessageLineSink([](const char*) {});
    if (const char* seeds = std::getenv("TARVIN_FUZZ_SEEDS")) {
        CSaveJournal pair(g_saves + "/" + kJournal);
        pair.AddRename(g_saves + "/.__SaveSlot07.sav.Ab12Cd", g_saves + "/__SaveSlot07.sav");
        pair.AddRename(g_saves + "/.__SaveSlot07.savbin.Zz90aB", g_saves + "/__SaveSlot07.savbin");
        CSaveJournal undo(g_saves + "/" + kJournal);
        undo.AddRename(g_saves + "/.__SaveSlot07.sav.Ab12Cd", g_saves + "/__SaveSlot07.sav");
        undo.AddRemove(g_saves + "/.__SaveSlot07.savbin.Zz90aB");
        int index = 0;
        for (const CSaveJournal* journal : {&pair, &undo}) {
            if (!journal->Write())
                std::abort();
            const std::string text = ReadAll(journal->GetPath());
            WriteAll(std::string(seeds) + "/journal_" + std::to_string(index++), text.substr(std::string(kHeader).size()));
            fs::remove(journal->GetPath());
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::error_code ignored;
    fs::remove_all(g_saves, ignored);
    fs::create_directories(g_saves);
    for (const auto& [relative, bytes] : StartFiles())
        WriteAll(g_root + "/" + relative, bytes);
    const std::string journal = kHeader + std::string(reinterpret_cast<const char*>(data), size);
    WriteAll(g_saves + "/" + kJournal, journal);
    HostPath::InvalidateCache();

    CSaveJournal::FinishInterruptedSaves(g_saves);

    for (const auto& [relative, bytes] : StartFiles()) {
        if (!IsOwn(relative) && ReadAll(g_root + "/" + relative) != bytes) {
            std::fprintf(stderr, "a journal changed %s\n", relative.c_str());
            std::abort();
        }
    }
    // Nothing new stands anywhere but the slot's own names.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(g_root)) {
        const std::string relative = fs::relative(entry.path(), g_root).string();
        if (entry.is_directory() || StartFiles().count(relative) != 0 || IsOwn(relative))
            continue;
        std::fprintf(stderr, "a journal made %s\n", relative.c_str());
        std::abort();
    }
    // A journal that is not carried out stays whole.
    if (fs::exists(g_saves + "/" + kJournal) && ReadAll(g_saves + "/" + kJournal) != journal) {
        std::fprintf(stderr, "the journal changed\n");
        std::abort();
    }
    return 0;
}
