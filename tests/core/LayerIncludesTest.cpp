// The base layers stay bases: core/ includes only itself and platform/, and platform/ only
// itself, never a folder of the game. Read from the source tree, so a new include above its
// layer fails here before anyone builds on it.

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The data folder sits at the top of the source tree.
const fs::path kSourceRoot = fs::path(TARVIN_DATA).parent_path();

const std::set<std::string> kGameFolders = {"core",   "engine", "render", "world", "mission",
                                            "entity", "ui",     "editor", "app"};

bool IsSourceFile(const fs::path& path)
{
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".c" || ext == ".inl";
}

// The top folder of the source tree that an include names: a relative one ("../x/y.h") is
// taken from the including file's folder, any other from the top. "" for a system header.
std::string IncludedFolder(const fs::path& root, const fs::path& file, const std::string& target)
{
    fs::path resolved;
    if (target.rfind("./", 0) == 0 || target.rfind("../", 0) == 0) {
        resolved = fs::relative((file.parent_path() / target).lexically_normal(), root);
    } else {
        resolved = fs::path(target).lexically_normal();
    }
    if (resolved.empty()) {
        return "";
    }
    const std::string top = resolved.begin()->string();
    return top == ".." ? "" : top;
}

// "file:line: include" for every include in `folder` (under `root`) of a game folder that
// `allowed` does not hold.
std::vector<std::string> IncludesAbove(const fs::path& root, const std::string& folder,
                                       const std::set<std::string>& allowed, int* filesRead)
{
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<std::string> found;
    *filesRead = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder)) {
        if (!entry.is_regular_file() || !IsSourceFile(entry.path())) {
            continue;
        }
        ++*filesRead;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include)) {
                continue;
            }
            const std::string top = IncludedFolder(root, entry.path(), match[1].str());
            if (kGameFolders.count(top) != 0 && allowed.count(top) == 0) {
                found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(number) +
                                ": " + match[1].str());
            }
        }
    }
    return found;
}

TEST(LayerIncludes, CoreIncludesOnlyItselfAndPlatformAndPlatformNothingOfTheGame)
{
    ASSERT_TRUE(fs::is_directory(kSourceRoot / "core")) << kSourceRoot;
    int filesRead = 0;
    EXPECT_EQ(IncludesAbove(kSourceRoot, "core", {"core"}, &filesRead), std::vector<std::string>{});
    EXPECT_GT(filesRead, 0);
    EXPECT_EQ(IncludesAbove(kSourceRoot, "platform", {}, &filesRead), std::vector<std::string>{});
    EXPECT_GT(filesRead, 0);
}

TEST(LayerIncludes, EveryFormOfAnIncludeAboveTheLayerIsFound)
{
    TempFolder temp;
    ASSERT_FALSE(temp.path.empty());
    const fs::path root = temp.path;
    fs::create_directories(root / "core" / "inner");
    std::ofstream(root / "core" / "A.cpp") << "#include \"core/A.h\"\n"
                                              "#include \"platform/mfc/CString.h\"\n"
                                              "#include <vector>\n"
                                              "// #include \"engine/InAComment.h\"\n"
                                              "#include \"engine/CGeneral.h\"\n"
                                              "  #  include <render/CCamera.h>\n";
    std::ofstream(root / "core" / "inner" / "B.h") << "#include \"../../entity/CEntity.h\"\n"
                                                      "#include \"../A.h\"\n"
                                                      "#include \"./C.h\"\n";
    std::ofstream(root / "core" / "notes.txt") << "#include \"ui/NotCode.h\"\n";
    int filesRead = 0;
    const std::vector<std::string> found = IncludesAbove(root, "core", {"core"}, &filesRead);
    EXPECT_EQ(filesRead, 2);
    EXPECT_EQ(std::set<std::string>(found.begin(), found.end()),
              (std::set<std::string>{"core/A.cpp:5: engine/CGeneral.h", "core/A.cpp:6: render/CCamera.h",
                                     "core/inner/B.h:1: ../../entity/CEntity.h"}));
    // The same tree read as the platform layer: core/ itself is above it.
    const std::vector<std::string> asPlatform = IncludesAbove(root, "core", {}, &filesRead);
    EXPECT_EQ(asPlatform.size(), 6u);
}

}  // namespace
