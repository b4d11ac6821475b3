#pragma once
// Replaces a host file safely: the bytes go to a temporary file in the same folder, which
// is flushed to the disk, renamed over the target on Commit, and the rename flushed with
// its folder, so that neither a kill nor a power loss leaves a target empty or half
// written. Until the rename, and after any failure before it, the old file is untouched;
// an abandoned temporary is removed, and so are the temporaries of the same target that a
// killed program left behind. A symbolic link is written through (the file it names is
// replaced, the link stays) while that file lies inside the program folder; nothing outside
// it is written, renamed over or removed (HostDataRoot names the refusal in a line). A file
// without write permission for us is not written at all, as Windows refuses to open a
// read-only file for writing.

#include <functional>
#include <string>

class HostFileWriter {
public:
    HostFileWriter() = default;
    ~HostFileWriter();   // abandons an uncommitted temporary

    HostFileWriter(const HostFileWriter&) = delete;
    HostFileWriter& operator=(const HostFileWriter&) = delete;

    // Creates the temporary for `hostTarget` (a host path, e.g. from HostPath::ForWrite),
    // first removing the target's leftover temporaries. False when the file exists without
    // write permission for us (its mode against our user and groups, also for root), when its
    // links go round in a loop, or when it lies outside the program folder.
    bool Begin(const std::string& hostTarget);
    // The temporary's descriptor (open for reading and writing), -1 when not begun.
    int Fd() const { return m_fd; }
    // Writes all of `size` bytes at the current position; a failure is remembered.
    bool Write(const void* data, size_t size);
    // Remembers a failure from outside (Commit then fails).
    void MarkFailed() { m_failed = true; }
    // Flushes the temporary, renames it over the target and flushes the folder. False when
    // anything failed; before the rename the old file then stays and the temporary is
    // removed. A folder that cannot be flushed fails the commit after the rename: the new
    // file is in place but may not survive a power loss.
    bool Commit();
    // Removes the temporary, keeps the old file.
    void Abort();
    bool IsActive() const { return m_fd >= 0; }
    // The file that Commit replaces: the final target of a symbolic link.
    const std::string& Target() const { return m_target; }

    // For files that replace their targets together (a saved game's pair): flushes the
    // temporary to the disk and closes it without renaming it, and lets go of it. The caller
    // then renames it with Replace, or removes it; FinishedTemp names it. False when anything
    // failed: the temporary is then removed.
    bool Finish();
    // The temporary Finish handed over ("" before that).
    const std::string& FinishedTemp() const { return m_finished; }
    // Commit's last steps on a finished temporary: renames `temp` over `target` (a final
    // target, as Target() names it) and flushes the folder. False when either failed; the
    // temporary is kept when the rename failed. Both must stand inside the program folder.
    static bool Replace(const std::string& temp, const std::string& target);
    // Removes the file at the host path `path` and flushes its folder. True when the file is
    // gone and its folder flushed (also when it was not there); false, touching nothing, for
    // a file outside the program folder.
    static bool Remove(const std::string& path);
    // The name of the file a writer's temporary called `name` stands for ("x" for ".x.Ab12Cd"),
    // or "" when `name` is no such temporary's.
    static std::string TemporaryTarget(const std::string& name);

    // The steps of a write that touch the disk, in their order.
    enum class Step { Write, SyncFile, Rename, SyncFolder };
    // Tests only: called before each step with the final target; an answer of false fails
    // the step as the disk would (EIO). An empty function removes the hook.
    static void SetStepHookForTests(std::function<bool(Step step, const std::string& target)> hook);
    // Tests only: while set, every Commit fails as a full disk would.
    static void FailCommitsForTests(bool fail);
    // Tests only: while `ending` is not empty, a writer whose target path ends with it fails
    // its writes, or its rename, as a full disk would ("" turns the switch off).
    static void FailWritesOfForTests(const std::string& ending);
    static void FailCommitOfForTests(const std::string& ending);

private:
    int m_fd = -1;
    bool m_failed = false;
    std::string m_target;
    std::string m_temp;
    std::string m_finished;
};
