// Who may replace a file: the mode's write bits against our user and groups, the way
// access(2) answers an ordinary user, and also when the tests run as root. Every way the
// program writes a file keeps the old file whole when a step fails and says so, flushes the
// file before the rename and the folder after it, and clears the temporaries of its target
// that a killed program left, and only those.

#include "platform/fs/HostFileWriter.h"
#include "platform/mfc/CFile.h"
#include "platform/mfc/CStdioFile.h"
#include "platform/win32/Profile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/ProgramFolderEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The files a test writes stand in a program folder of its own, as the program's do.
const auto* const g_programFolder = ::testing::AddGlobalTestEnvironment(new ProgramFolderEnvironment);

// An owner and a group that are not ours (changing to them needs root).
constexpr uid_t kOtherUser = 4242;
constexpr gid_t kOtherGroup = 4243;

bool Replace(const std::string& path, const std::string& bytes)
{
    HostFileWriter writer;
    if (!writer.Begin(path))
        return false;
    writer.Write(bytes.data(), bytes.size());
    return writer.Commit();
}

using Step = HostFileWriter::Step;

const char* StepName(Step step)
{
    switch (step) {
    case Step::Write: return "write";
    case Step::SyncFile: return "sync file";
    case Step::Rename: return "rename";
    case Step::SyncFolder: return "sync folder";
    }
    return "?";
}

// The failing file layer: fails one step of every writer, and records the steps taken with
// what the target held at each (repeated writes recorded once).
class StepRecorder {
public:
    StepRecorder(const std::string& path, const Step* failing) : m_path(path)
    {
        HostFileWriter::SetStepHookForTests([this, failing](Step step, const std::string&) {
            const std::string entry = std::string(StepName(step)) + ": " + ReadBytes(m_path);
            if (m_steps.empty() || m_steps.back() != entry)
                m_steps.push_back(entry);
            return failing == nullptr || step != *failing;
        });
    }
    ~StepRecorder() { HostFileWriter::SetStepHookForTests({}); }
    StepRecorder(const StepRecorder&) = delete;
    StepRecorder& operator=(const StepRecorder&) = delete;

    const std::vector<std::string>& Steps() const { return m_steps; }

private:
    std::string m_path;
    std::vector<std::string> m_steps;
};

// The ways the program writes a file: each answers whether the write succeeded.
struct WriterRow {
    const char* what;
    std::string before;
    std::string after;
    std::function<bool(const std::string& path)> write;
};

std::vector<WriterRow> WriterRows()
{
    return {
        {"the writer itself", "old", "new", [](const std::string& path) { return Replace(path, "new"); }},
        {"a binary file (saved-game companions)", "old", "new",
         [](const std::string& path) {
             CFile f;
             if (!f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
                 return false;
             const bool wrote = f.Write("new", 3);
             return f.Close() && wrote;
         }},
        {"a text file (slot files, content the editors write)", "old\r\n", "new\r\n",
         [](const std::string& path) {
             CStdioFile f;
             if (!f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText))
                 return false;
             f.WriteString("new\n");
             return f.Close() != FALSE;
         }},
        {"the settings file", "[Screen]\r\nWidth=800\r\n", "[Screen]\r\nWidth=1024\r\n",
         [](const std::string& path) {
             return WritePrivateProfileStringA("Screen", "Width", "1024", path.c_str()) != FALSE;
         }},
    };
}

}  // namespace

TEST(HostFileWriterTest, WritePermissionComesFromTheModeAndWhoWeAre)
{
    struct Case {
        const char* what;
        bool ourUser;
        bool ourGroup;
        mode_t mode;
        bool writes;
    };
    const Case cases[] = {
        {"ours, writable", true, true, 0644, true},
        {"ours, read-only", true, true, 0444, false},
        {"ours: the owner bits decide, not the group's", true, true, 0464, false},
        {"ours: nor the others'", true, true, 0446, false},
        {"our group may write", false, true, 0464, true},
        {"our group: the group bits decide, not the others'", false, true, 0446, false},
        {"anyone may write", false, false, 0446, true},
        {"only its owner and group may write", false, false, 0664, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder t;
        const std::string path = t.path + "/save.dat";
        WriteBytes(path, "old");
        const uid_t user = c.ourUser ? ::geteuid() : kOtherUser;
        const gid_t group = c.ourGroup ? ::getegid() : kOtherGroup;
        if (::chown(path.c_str(), user, group) != 0) {
            // Only root can give a file away; the rows that need it are left out.
            EXPECT_NE(::geteuid(), 0u);
            continue;
        }
        ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);

        EXPECT_EQ(Replace(path, "new"), c.writes);
        EXPECT_EQ(ReadBytes(path), c.writes ? "new" : "old");
        EXPECT_EQ(t.Count(), 1u) << "no temporary left";
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode) << "the mode is kept either way";
    }
}

TEST(HostFileWriterTest, AFailingStepKeepsTheOldFileAndFailsTheWriteOfEveryWriter)
{
    struct FailureRow {
        const char* what;
        const Step* failing;
        bool readOnly;
        bool replaced;
        std::vector<std::string> steps;   // with "<" for the old bytes and ">" for the new
    };
    const Step write = Step::Write, syncFile = Step::SyncFile, rename = Step::Rename,
               syncFolder = Step::SyncFolder;
    const FailureRow failures[] = {
        // The file reaches the disk before its name does, and the name after the rename.
        {"nothing fails", nullptr, false, true, {"write: <", "sync file: <", "rename: <", "sync folder: >"}},
        {"a failing write", &write, false, false, {"write: <"}},
        {"a failing flush of the file", &syncFile, false, false, {"write: <", "sync file: <"}},
        {"a failing rename", &rename, false, false, {"write: <", "sync file: <", "rename: <"}},
        {"a read-only target", nullptr, true, false, {}},
        // Too late to keep the old file, but the new one may not outlive a power loss.
        {"a failing flush of the folder", &syncFolder, false, true,
         {"write: <", "sync file: <", "rename: <", "sync folder: >"}},
    };
    for (const WriterRow& writer : WriterRows()) {
        for (const FailureRow& failure : failures) {
            SCOPED_TRACE(std::string(writer.what) + ", " + failure.what);
            TempFolder t;
            const std::string path = t.path + "/target.dat";
            WriteBytes(path, writer.before);
            ASSERT_EQ(::chmod(path.c_str(), failure.readOnly ? 0444 : 0644), 0);
            std::vector<std::string> steps;
            bool written;
            {
                StepRecorder recorder(path, failure.failing);
                written = writer.write(path);
                steps = recorder.Steps();
            }
            for (std::string& step : steps) {
                const std::string bytes = step.substr(step.find(": ") + 2);
                step = step.substr(0, step.find(": ") + 2) +
                       (bytes == writer.before ? "<" : bytes == writer.after ? ">" : bytes);
            }

            EXPECT_EQ(written, failure.failing == nullptr && !failure.readOnly);
            EXPECT_EQ(ReadBytes(path), failure.replaced ? writer.after : writer.before);
            EXPECT_EQ(steps, failure.steps);
            EXPECT_EQ(t.Count(), 1u) << "no temporary left";
        }
    }
}

TEST(HostFileWriterTest, TheNextWriteOfATargetRemovesOnlyItsOwnLeftoverTemporaries)
{
    TempFolder t;
    const std::string target = "__SaveSlot99.savbin";
    WriteBytes(t.path + "/" + target, "old");
    // What a program killed in the middle of two saves leaves.
    const std::vector<std::string> leftovers = {".__SaveSlot99.savbin.Ab12Cd", ".__SaveSlot99.savbin.000000"};
    // Names that look alike and are not this target's temporaries, or not files of ours.
    const std::vector<std::string> others = {
        ".__SaveSlot99.sav.Ab12Cd",       // the slot file's temporary
        ".__SaveSlot99.savbin.Ab12C",     // five random characters
        ".__SaveSlot99.savbin.Ab12Cde",   // seven
        ".__SaveSlot99.savbin.Ab-2Cd",
        "__SaveSlot99.savbin.Ab12Cd",     // not hidden
        ".__SaveSlot99.savbinAb12Cd",
        ".__saveslot99.savbin.Ab12Cd",    // another case is another file on this disk
        "notes.txt",
    };
    for (const std::string& name : leftovers)
        WriteBytes(t.path + "/" + name, "half a save");
    for (const std::string& name : others)
        WriteBytes(t.path + "/" + name, name);
    // A folder and a link under a leftover's name are no temporaries of the writer.
    std::filesystem::create_directory(t.path + "/.__SaveSlot99.savbin.Folder");
    WriteBytes(t.path + "/.__SaveSlot99.savbin.Folder/inside", "kept");
    std::filesystem::create_symlink("notes.txt", t.path + "/.__SaveSlot99.savbin.Link00");

    // A writer of the same target still at work in this process keeps its temporary.
    HostFileWriter early;
    ASSERT_TRUE(early.Begin(t.path + "/" + target));
    ASSERT_TRUE(early.Write("early", 5));

    CFile save;
    ASSERT_TRUE(save.Open((t.path + "/" + target).c_str(), CFile::modeCreate | CFile::modeWrite));
    for (const std::string& name : leftovers)
        EXPECT_FALSE(std::filesystem::exists(t.path + "/" + name)) << name;
    for (const std::string& name : others)
        EXPECT_EQ(ReadBytes(t.path + "/" + name), name);
    EXPECT_EQ(ReadBytes(t.path + "/.__SaveSlot99.savbin.Folder/inside"), "kept");
    EXPECT_TRUE(std::filesystem::is_symlink(t.path + "/.__SaveSlot99.savbin.Link00"));
    EXPECT_EQ(ReadBytes(t.path + "/notes.txt"), "notes.txt");

    EXPECT_TRUE(early.Commit());
    EXPECT_EQ(ReadBytes(t.path + "/" + target), "early");
    ASSERT_TRUE(save.Write("new", 3));
    EXPECT_TRUE(save.Close());
    EXPECT_EQ(ReadBytes(t.path + "/" + target), "new");
    // The target, the look-alikes, the folder and the link.
    EXPECT_EQ(t.Count(), 1 + others.size() + 2);
}

// Files that replace their targets together: a finished temporary is the caller's, whole on
// the disk beside the untouched target, until the caller renames it; it is told by its name.
TEST(HostFileWriterTest, AFinishedTemporaryWaitsBesideItsTargetForTheCallersRename)
{
    TempFolder t;
    const std::string target = t.path + "/__SaveSlot03.savbin";
    WriteBytes(target, "old");
    std::string temp;
    {
        HostFileWriter writer;
        ASSERT_TRUE(writer.Begin(target));
        ASSERT_TRUE(writer.Write("new", 3));
        ASSERT_TRUE(writer.Finish());
        temp = writer.FinishedTemp();
        EXPECT_FALSE(writer.IsActive());
    }
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(ReadBytes(temp), "new") << "kept when its writer is gone";
    const std::string name = temp.substr(t.path.size() + 1);
    EXPECT_EQ(HostFileWriter::TemporaryTarget(name), "__SaveSlot03.savbin");

    // A failing rename keeps both files; the next one puts the new bytes in place.
    HostFileWriter::FailCommitOfForTests("/__SaveSlot03.savbin");
    EXPECT_FALSE(HostFileWriter::Replace(temp, target));
    HostFileWriter::FailCommitOfForTests("");
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(ReadBytes(temp), "new");
    EXPECT_TRUE(HostFileWriter::Replace(temp, target));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(t.Count(), 1u);
    EXPECT_TRUE(HostFileWriter::Remove(target));
    EXPECT_TRUE(HostFileWriter::Remove(target)) << "a file that is not there is gone";
    EXPECT_EQ(t.Count(), 0u);

    // A failed write is never finished, and leaves no temporary.
    HostFileWriter failing;
    ASSERT_TRUE(failing.Begin(target));
    failing.MarkFailed();
    EXPECT_FALSE(failing.Finish());
    EXPECT_EQ(failing.FinishedTemp(), "");
    EXPECT_EQ(t.Count(), 0u);

    for (const char* other : {"__SaveSlot03.savbin", ".__SaveSlot03.savbin.Ab12C", ".__SaveSlot03.savbin.Ab-2Cd",
                              ".x.Ab12Cde", "..Ab12Cd", ""})
        EXPECT_EQ(HostFileWriter::TemporaryTarget(other), "") << other;
    EXPECT_EQ(HostFileWriter::TemporaryTarget(".x.Ab12Cd"), "x");
}
