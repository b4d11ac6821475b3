#include "engine/CSaveJournal.h"

#include "core/DataPath.h"

#include "platform/fs/HostDataRoot.h"
#include "platform/fs/HostFileWriter.h"
#include "platform/fs/HostPath.h"
#include "platform/mfc/CFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

constexpr char kHeader[] = "tarvin save journal";
constexpr char kJournalSuffix[] = ".journal";

bool EndsWithNoCase(const std::string& text, const std::string& ending)
{
    if (text.size() < ending.size())
        return false;
    return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) {
                          const auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
                          return fold(a) == fold(b);
                      });
}

bool StartsWithNoCase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() && EndsWithNoCase(text.substr(0, start.size()), start);
}

// Whether there is an entry at `path` (a broken link is one).
bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The whole file; false when it cannot be read (`missing` tells a file that is not there).
bool ReadWhole(const std::string& path, std::string& bytes, bool& missing)
{
    bytes.clear();
    missing = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        return false;
    }
    char buffer[8192];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

CSaveJournal::CSaveJournal(std::string hostPath)
    : m_path(std::move(hostPath)), m_folder(FolderOf(m_path))
{
}

void CSaveJournal::AddRename(const std::string& temp, const std::string& target)
{
    m_steps.push_back({true, temp, target});
}

void CSaveJournal::AddRemove(const std::string& path)
{
    m_steps.push_back({false, std::string(), path});
}

std::string CSaveJournal::Written(const std::string& path) const
{
    if (path.size() <= m_folder.size() || path.compare(0, m_folder.size(), m_folder) != 0)
        return std::string();
    const std::string name = path.substr(m_folder.size());
    return IsOwnFileName(m_path, name) ? name : std::string();
}

std::string CSaveJournal::Resolved(const std::string& name) const
{
    return m_folder + name;
}

std::string CSaveJournal::ShownName() const
{
    return HostDataRoot::ShownName(m_path);
}

bool CSaveJournal::IsOwnFileName(const std::string& journalHostPath, const std::string& name)
{
    const std::string journal = journalHostPath.substr(FolderOf(journalHostPath).size());
    const size_t suffix = sizeof kJournalSuffix - 1;
    if (journal.size() <= suffix || !EndsWithNoCase(journal, kJournalSuffix))
        return false;
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return false;
    const std::string slot = journal.substr(0, journal.size() - suffix);
    const std::string companion = slot + "bin";
    if (name == slot || name == companion)
        return true;
    const std::string target = HostFileWriter::TemporaryTarget(name);
    return !target.empty() && (target == slot || target == companion);
}

bool CSaveJournal::Write() const
{
    std::string text = std::string(kHeader) + "\n";
    for (const Step& step : m_steps) {
        const std::string from = Written(step.from);
        const std::string path = Written(step.path);
        // Only the slot's own files are named, and a name that would break its line cannot
        // be kept.
        if (path.empty() || path.find_first_of("\t\n") != std::string::npos ||
            from.find_first_of("\t\n") != std::string::npos || (step.rename && from.empty()))
            return false;
        text += step.rename ? "rename\t" + from + "\t" + path + "\n" : "remove\t" + path + "\n";
    }
    HostFileWriter writer;
    return writer.Begin(m_path) && writer.Write(text.data(), text.size()) && writer.Commit();
}

bool CSaveJournal::Read()
{
    m_steps.clear();
    m_namesOtherFiles = false;
    std::string text;
    bool missing = false;
    if (!ReadWhole(m_path, text, missing))
        return false;
    size_t at = 0;
    bool header = true;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (header) {
            if (line != kHeader)
                return false;
            header = false;
            continue;
        }
        if (line.empty())
            continue;
        const size_t tab = line.find('\t');
        const std::string kind = line.substr(0, tab);
        const std::string rest = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        const size_t second = rest.find('\t');
        if (kind == "rename" && second != std::string::npos && second > 0 && second + 1 < rest.size() &&
            rest.find('\t', second + 1) == std::string::npos) {
            m_steps.push_back({true, rest.substr(0, second), rest.substr(second + 1)});
        } else if (kind == "remove" && !rest.empty() && second == std::string::npos) {
            m_steps.push_back({false, std::string(), rest});
        } else {
            m_steps.clear();
            return false;
        }
    }
    if (header)
        return false;
    // The writer names its own slot's files only: a journal naming any other file (a host
    // path, a file of another folder or of another slot) is not one a save of ours left.
    for (Step& step : m_steps) {
        if ((step.rename && !IsOwnFileName(m_path, step.from)) || !IsOwnFileName(m_path, step.path)) {
            m_steps.clear();
            m_namesOtherFiles = true;
            return false;
        }
        if (step.rename)
            step.from = Resolved(step.from);
        step.path = Resolved(step.path);
    }
    return true;
}

bool CSaveJournal::Apply() const
{
    for (const Step& step : m_steps) {
        if (step.rename) {
            if (Exists(step.from) && !HostFileWriter::Replace(step.from, step.path))
                return false;
        } else if (!HostFileWriter::Remove(step.path)) {
            return false;
        }
    }
    return Remove();
}

bool CSaveJournal::Remove() const
{
    return HostFileWriter::Remove(m_path);
}

std::string CSaveJournal::PathFor(const std::string& slotHostPath)
{
    return slotHostPath + kJournalSuffix;
}

bool CSaveJournal::IsSaveFileName(const std::string& name)
{
    if (!StartsWithNoCase(name, "__SaveSlot") && !StartsWithNoCase(name, "__SystemSaveSlot"))
        return false;
    return EndsWithNoCase(name, ".sav") || EndsWithNoCase(name, ".savbin") ||
           EndsWithNoCase(name, std::string(".sav") + kJournalSuffix);
}

bool CSaveJournal::CommitPair(CFile& slot, CFile& companion, const std::function<void()>& between)
{
    // The journal stands beside the slot file as the folder lists it (a link stays a link).
    CSaveJournal journal(PathFor(slot.GetHostPath()));
    std::string slotTemp;
    std::string slotTarget;
    std::string binTemp;
    std::string binTarget;
    if (!slot.Finish(slotTemp, slotTarget)) {
        companion.Abort();
        return false;
    }
    if (!companion.Finish(binTemp, binTarget)) {
        HostFileWriter::Remove(slotTemp);
        return false;
    }
    // What the slot file held, to put back should the companion fail to follow it.
    std::string previousSlot;
    bool noPreviousSlot = false;
    const bool previousKnown = ReadWhole(slotTarget, previousSlot, noPreviousSlot) || noPreviousSlot;

    journal.AddRename(slotTemp, slotTarget);
    journal.AddRename(binTemp, binTarget);
    if (!journal.Write()) {
        HostFileWriter::Remove(slotTemp);
        HostFileWriter::Remove(binTemp);
        return false;
    }
    // A rename that failed to reach the disk has still happened when its temporary is gone.
    bool ok = HostFileWriter::Replace(slotTemp, slotTarget);
    if (Exists(slotTemp)) {
        // Nothing has moved: the journal goes first, so that no start finishes half of it.
        if (journal.Remove()) {
            HostFileWriter::Remove(slotTemp);
            HostFileWriter::Remove(binTemp);
        }
        return false;
    }
    if (between)
        between();
    ok = HostFileWriter::Replace(binTemp, binTarget) && ok;
    if (!Exists(binTemp)) {
        journal.Remove();
        return ok;
    }

    // The companion did not follow: the previous slot file comes back, through a journal
    // of its own that takes the place of the first.
    if (!previousKnown)
        return false;
    CSaveJournal undo(journal.GetPath());
    HostFileWriter restore;
    if (noPreviousSlot) {
        undo.AddRemove(slotTarget);
    } else if (restore.Begin(slotTarget) && restore.Write(previousSlot.data(), previousSlot.size()) &&
               restore.Finish()) {
        undo.AddRename(restore.FinishedTemp(), slotTarget);
    } else {
        return false;
    }
    undo.AddRemove(binTemp);
    if (!undo.Write()) {
        if (!noPreviousSlot)
            HostFileWriter::Remove(restore.FinishedTemp());
        return false;
    }
    undo.Apply();
    return false;
}

void CSaveJournal::FinishInterruptedSaves(const std::string& hostFolder)
{
    const std::string folder = hostFolder.empty() || hostFolder.back() == '/' ? hostFolder : hostFolder + "/";
    std::vector<std::string> names = HostPath::ListFolder(folder);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        if (!EndsWithNoCase(name, std::string(".sav") + kJournalSuffix) || !IsSaveFileName(name) ||
            !IsRegularFile(folder + name))
            continue;
        CSaveJournal journal(folder + name);
        // A file of that name that is no journal of ours is left alone; so is one that names
        // files other than its slot's, which the player is told of.
        if (journal.Read())
            journal.Apply();
        else if (journal.NamesOtherFiles())
            AddMessageOnce("Save journal not applied : %s : it names a file other than its slot's",
                           journal.ShownName().c_str());
    }
    for (const std::string& name : names) {
        const std::string target = HostFileWriter::TemporaryTarget(name);
        if (!target.empty() && IsSaveFileName(target) && IsRegularFile(folder + name))
            HostFileWriter::Remove(folder + name);
    }
    HostPath::InvalidateFolder(folder);
}
