// The program folder as the one place the program touches: reads under it, and every write,
// rename and removal, are judged by where their links really lead. A table of entries in a
// program folder beside an outside folder of victim files, each read, written and removed
// through the path layer and the writer as the game does.

#include "platform/fs/HostDataRoot.h"
#include "platform/fs/HostFileWriter.h"
#include "platform/fs/HostPath.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds a throwaway tree for each test, with the program folder and an outside folder of victim
// files side by side, and points the path layer at the first. Tests plant links in the program
// folder, then go through HostFileWriter and HostPath, and compare both the files left on disk and
// the lines the reporter collected in m_lines. The outside folder acts as the witness:
// ExpectVictimsWhole fails when a victim changed or an entry appeared or vanished there.
class HostDataRootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = m_folder.path + "/game";
        m_outside = m_folder.path + "/victim";
        fs::create_directories(m_program + "/sample/stage1");
        fs::create_directories(m_outside + "/dir");
        WriteBytes(m_outside + "/victim.txt", "victim");
        WriteBytes(m_outside + "/dir/victim.txt", "victim in a folder");
        WriteBytes(m_program + "/sample/stage1/stage.map", "map");
        HostPath::SetExeFolderForTests(m_program);
        HostPath::InvalidateCache();
        // The reporter captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed; a later report would otherwise push into a dead vector.
        HostDataRoot::SetReporter([this](const std::string& line) { m_lines.push_back(line); });
    }

    void TearDown() override
    {
        HostDataRoot::SetReporter(nullptr);
        HostPath::InvalidateCache();
    }

    // Runs the whole Begin, Write, Commit sequence and stops at the first step that answers false,
    // so a refusal at any of them comes back as false.
    bool WriteThrough(const std::string& path, const std::string& bytes)
    {
        HostFileWriter writer;
        return writer.Begin(path) && writer.Write(bytes.data(), bytes.size()) && writer.Commit();
    }

    void ExpectVictimsWhole()
    {
        EXPECT_EQ(ReadBytes(m_outside + "/victim.txt"), "victim");
        EXPECT_EQ(ReadBytes(m_outside + "/dir/victim.txt"), "victim in a folder");
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(m_outside))
            names.push_back(entry.path().filename().string());
        // The three are victim.txt, dir and dir/victim.txt. Counting entries catches a stray new
        // file or leftover temporary that the two content checks would miss.
        EXPECT_EQ(names.size(), 3u) << "nothing new outside the program folder";
    }

    TempFolder m_folder;
    std::string m_program;
    std::string m_outside;
    std::vector<std::string> m_lines;
};

TEST_F(HostDataRootTest, NothingOutsideTheProgramFolderIsWrittenRemovedOrReadThroughALink)
{
    fs::create_symlink(m_outside + "/victim.txt", m_program + "/sample/stage1/linked.map");
    // A relative target resolves from the link's own folder: from game/sample, two steps up is the
    // test's folder, then victim/victim.txt.
    fs::create_symlink("../../victim/victim.txt", m_program + "/sample/relative.sav");
    fs::create_symlink(m_outside + "/dir", m_program + "/sample/stage2");
    // The target does not exist, so a write that followed this link would create new.txt outside,
    // which the entry count would show.
    fs::create_symlink(m_outside + "/new.txt", m_program + "/sample/dangling.sav");

    struct Case {
        const char* path;  // under the test's folder
        // Null where the path does not start in the program folder: the line then carries the full
        // path as given, not a relative one with backslashes.
        const char* line;  // the refusal of a write
    };
    const Case cases[] = {
        {"game/sample/stage1/linked.map",
         "Not written : sample\\stage1\\linked.map : a link to a file outside the program folder"},
        {"game/sample/relative.sav", "Not written : sample\\relative.sav : a link to a file outside the program folder"},
        {"game/sample/dangling.sav", "Not written : sample\\dangling.sav : a link to a file outside the program folder"},
        {"game/sample/stage2/victim.txt",
         "Not written : sample\\stage2\\victim.txt : in a folder that leads outside the program folder"},
        {"game/sample/stage2/new.txt",
         "Not written : sample\\stage2\\new.txt : in a folder that leads outside the program folder"},
        {"game/sample/../../victim/victim.txt", "Not written : sample\\..\\..\\victim\\victim.txt : outside the program folder"},
        {"victim/victim.txt", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_lines.clear();
        const std::string path = m_folder.path + "/" + c.path;
        EXPECT_FALSE(WriteThrough(path, "overwritten"));
        // One refused write reports exactly once. ASSERT stops the test here because m_lines[0] is
        // read next.
        ASSERT_EQ(m_lines.size(), 1u);
        if (c.line != nullptr)
            EXPECT_EQ(m_lines[0], c.line);
        else
            EXPECT_EQ(m_lines[0], "Not written : " + path + " : outside the program folder");
        // Checked after each case, so damage is traced to the path that caused it.
        ExpectVictimsWhole();
    }

    // Removing: a link is an entry of the program folder; a file behind a linked folder is not.
    m_lines.clear();
    EXPECT_FALSE(HostFileWriter::Remove(m_program + "/sample/stage2/victim.txt"));
    EXPECT_FALSE(HostFileWriter::Remove(m_outside + "/victim.txt"));
    EXPECT_EQ(m_lines.size(), 2u);
    EXPECT_EQ(m_lines[0], "Not removed : sample\\stage2\\victim.txt : in a folder that leads outside the program folder");
    ExpectVictimsWhole();
    EXPECT_TRUE(HostFileWriter::Remove(m_program + "/sample/stage1/linked.map"));
    // is_symlink looks at the link itself, so this shows the link is gone; the next
    // ExpectVictimsWhole shows its target stayed.
    EXPECT_FALSE(fs::is_symlink(m_program + "/sample/stage1/linked.map"));

    // Renaming from or over an outside file moves nothing.
    WriteBytes(m_program + "/sample/payload.txt", "payload");
    m_lines.clear();
    EXPECT_FALSE(HostFileWriter::Replace(m_program + "/sample/payload.txt", m_outside + "/victim.txt"));
    EXPECT_FALSE(HostFileWriter::Replace(m_outside + "/victim.txt", m_program + "/sample/stolen.txt"));
    // One report for each direction: an outside target and an outside source.
    EXPECT_EQ(m_lines.size(), 2u);
    EXPECT_FALSE(fs::exists(m_program + "/sample/stolen.txt"));
    EXPECT_EQ(ReadBytes(m_program + "/sample/payload.txt"), "payload");
    ExpectVictimsWhole();

    // Reading: the path layer finds nothing behind a link that leaves, and says so.
    m_lines.clear();
    EXPECT_EQ(HostPath::Find(m_program + "\\sample\\relative.sav"), "");
    EXPECT_EQ(HostPath::Find(m_program + "\\sample\\stage2\\victim.txt"), "");
    EXPECT_EQ(HostPath::Find(m_program + "\\sample\\..\\..\\victim\\victim.txt"), "");
    // Comparing the whole list also fixes the order and shows that each lookup reports once.
    EXPECT_EQ(m_lines,
              (std::vector<std::string>{
                  "Not read : sample\\relative.sav : a link to a file outside the program folder",
                  "Not read : sample\\stage2\\victim.txt : in a folder that leads outside the program folder",
                  "Not read : sample\\..\\..\\victim\\victim.txt : outside the program folder",
              }));
    // A path that does not start in the program folder is no content's (the file dialog, fonts).
    EXPECT_EQ(HostPath::Find(m_outside + "/victim.txt"), m_outside + "/victim.txt");
}

TEST_F(HostDataRootTest, LinksThatStayInsideAreFollowedAndTheProgramsOwnFilesAreWritten)
{
    fs::create_directories(m_program + "/shared");
    WriteBytes(m_program + "/shared/real.map", "shared");
    // From game/sample/stage1, two steps up is game, so the link ends at game/shared/real.map,
    // still inside.
    fs::create_symlink("../../shared/real.map", m_program + "/sample/stage1/inside.map");
    fs::create_symlink(m_program + "/shared", m_program + "/sample/stage3");

    EXPECT_TRUE(WriteThrough(m_program + "/sample/stage1/inside.map", "written through"));
    // The new bytes must land in the file the link leads to; a rename over the link's own name
    // would turn it into a plain file and leave real.map old.
    EXPECT_TRUE(fs::is_symlink(m_program + "/sample/stage1/inside.map"));
    EXPECT_EQ(ReadBytes(m_program + "/shared/real.map"), "written through");
    EXPECT_TRUE(WriteThrough(m_program + "/sample/stage3/new.map", "new"));
    EXPECT_EQ(ReadBytes(m_program + "/shared/new.map"), "new");
    EXPECT_TRUE(WriteThrough(m_program + "/sample/stage1/stage.map", "saved"));
    // SAMPLE is matched to the folder's name on disk, and the answer keeps the link's path instead
    // of its target's.
    EXPECT_EQ(HostPath::Find(m_program + "\\SAMPLE\\stage1\\inside.map"), m_program + "/sample/stage1/inside.map");
    EXPECT_EQ(HostPath::Find(m_program + "\\sample\\stage3\\new.map"), m_program + "/sample/stage3/new.map");
    // A program folder reached through a link of its own is still the program folder.
    fs::create_symlink(m_program, m_folder.path + "/game-link");
    HostPath::SetExeFolderForTests(m_folder.path + "/game-link");
    EXPECT_TRUE(WriteThrough(m_folder.path + "/game-link/sample/stage1/stage.map", "again"));
    // The message is evaluated only on failure, when m_lines has an entry, so front() is never
    // called on an empty vector.
    EXPECT_TRUE(m_lines.empty()) << m_lines.front();
    ExpectVictimsWhole();
}

TEST_F(HostDataRootTest, AScratchFileOfTheProgramsOwnIsWrittenOnlyWhileItIsHeld)
{
    const std::string scratch = m_outside + "/scratch-digest";
    {
        // The permission lasts as long as this object, hence the inner block: the same path is
        // refused once it closes.
        const HostDataRoot::ScratchFile held(scratch);
        EXPECT_TRUE(WriteThrough(scratch, "digest me"));
        EXPECT_EQ(ReadBytes(scratch), "digest me");
        EXPECT_TRUE(HostFileWriter::Remove(scratch));
        // Holding one scratch file opens that path alone, not the folder around it.
        EXPECT_FALSE(WriteThrough(m_outside + "/victim.txt", "not this one"));
    }
    EXPECT_FALSE(WriteThrough(scratch, "again"));
    // The file was removed while held, so its absence shows the refused write created nothing, and
    // the entry count below is back to three.
    EXPECT_FALSE(fs::exists(scratch));
    ExpectVictimsWhole();
}

}  // namespace
