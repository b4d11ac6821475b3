/*
 * Lists a folder in one go and then replays the list. FindFile splits the name at its last
 * separator, reads and sorts the folder's entries and notes which are folders. FindNextFile only
 * moves m_next along that list, and the getters look at the entry just before it through Current.
 * So FindNextFile must run once before the getters have an entry to describe, and changes on disk
 * after FindFile do not show.
 */
#include "platform/mfc/CFileFind.h"

#include "platform/fs/HostPath.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The index just after the last separator of a Windows-style path (0 when there is none);
// the 0x5C trail byte of a Shift-JIS character does not count.
size_t AfterLastSeparator(const std::string& path)
{
    size_t after = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsLeadByte(c) && i + 1 < path.size() && IsTrailByte(static_cast<unsigned char>(path[i + 1]))) {
            ++i;
            continue;
        }
        if (IsSeparator(path[i]))
            after = i + 1;
    }
    return after;
}

bool MatchesEverything(const std::string& pattern)
{
    return pattern == "*" || pattern == "*.*";
}

}  // namespace

BOOL CFileFind::FindFile(const char* name, DWORD /*unused*/)
{
    // Dropping the old list first means that a search that fails below leaves no entries from the
    // one before.
    Close();
    const std::string path = name != nullptr && *name != '\0' ? name : "*.*";
    // "data\*" splits at 5 into the folder "data\" and the pattern "*".
    const size_t split = AfterLastSeparator(path);
    const std::string pattern = path.substr(split);
    if (!MatchesEverything(pattern)) {
        static bool told = false;
        if (!told) {
            told = true;
            std::fprintf(stderr, "CFileFind::FindFile: unsupported pattern \"%s\"\n", pattern.c_str());
        }
        return FALSE;
    }
    // The separator stays on, so GetFilePath can join root and name directly. With no folder part
    // the root stays empty and paths are bare names, although "." is what gets listed.
    m_root = path.substr(0, split);
    std::string hostFolder;
    if (m_root.empty()) {
        hostFolder = ".";
    } else {
        hostFolder = HostPath::Find(m_root);
        if (hostFolder.empty())
            return FALSE;
    }
    struct stat st;
    if (::stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return FALSE;

    std::vector<std::string> names = HostPath::ListFolder(hostFolder);
    std::sort(names.begin(), names.end());
    for (std::string& entry : names) {
        // The full path must be built before the entry's name is moved into the list. An entry
        // whose stat fails is still listed, as a non-folder.
        const std::string full = hostFolder + "/" + entry;
        // A link is taken for what it points to, as the disk of the game shows it.
        const bool folder = ::stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
        m_entries.push_back({std::move(entry), folder});
    }
    return m_entries.empty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFile()
{
    // With three entries the calls answer TRUE, TRUE, FALSE, and the third is then current.
    // Further calls leave m_next at 3, so that last entry stays current.
    if (m_next >= static_cast<int>(m_entries.size()))
        return FALSE;
    ++m_next;
    return m_next < static_cast<int>(m_entries.size()) ? TRUE : FALSE;
}

void CFileFind::Close()
{
    m_root.clear();
    m_entries.clear();
    m_next = 0;
}

const CFileFind::Entry* CFileFind::Current() const
{
    // The index is -1 until the first FindNextFile. The pointer answered holds only until Close or
    // the next FindFile.
    const int index = m_next - 1;
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return nullptr;
    return &m_entries[static_cast<size_t>(index)];
}

CString CFileFind::GetFileName() const
{
    const Entry* entry = Current();
    return CString(entry != nullptr ? entry->name.c_str() : "");
}

CString CFileFind::GetFilePath() const
{
    const Entry* entry = Current();
    if (entry == nullptr)
        return CString();
    return CString((m_root + entry->name).c_str());
}

BOOL CFileFind::IsDirectory() const
{
    const Entry* entry = Current();
    return entry != nullptr && entry->folder ? TRUE : FALSE;
}

BOOL CFileFind::IsDots() const
{
    return FALSE;
}
