// Who may replace a file: the mode's write bits against our user and groups, the way
// access(2) answers an ordinary user, and also when the tests run as root.

#include "platform/fs/HostFileWriter.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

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
