/*
 * Asks for a file path through a replaceable host instead of showing a dialog itself. DoModal
 * packs the constructor's arguments and m_ofn into a request, gives it to the current host and
 * keeps the answer in m_pathName, from which the Get methods cut their parts. With no host
 * installed, a built-in one cancels each request.
 */
#include "platform/mfc/CFileDialog.h"

#include "platform/fs/HostPath.h"
#include "platform/mfc/CString.h"
#include "platform/win32/MessageBox.h"

#include <atomic>

namespace {

class CancellingFileDialogHost : public IFileDialogHost {
public:
    std::string ChoosePath(const FileDialogRequest&) override { return {}; }
};

CancellingFileDialogHost g_cancellingHost;
// Not owned: whoever installs a host must keep it alive until another takes its place.
std::atomic<IFileDialogHost*> g_host{&g_cancellingHost};

std::string LastComponent(const std::string& path)
{
    std::vector<std::string> parts = HostPath::SplitComponents(path);
    return parts.empty() ? std::string() : parts.back();
}

}  // namespace

IFileDialogHost* SetFileDialogHost(IFileDialogHost* host)
{
    IFileDialogHost* previous = g_host.exchange(host ? host : &g_cancellingHost);
    // The built-in host is reported as null, and null installs it, so passing the result back
    // restores the earlier state.
    return previous == &g_cancellingHost ? nullptr : previous;
}

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defExt, const char* fileName, DWORD flags,
                         const char* filter, void* /*parent*/)
    : m_open(openFileDialog != FALSE),
      m_defExt(defExt ? defExt : ""),
      m_fileName(fileName ? fileName : ""),
      m_filter(filter ? filter : "")
{
    m_ofn.Flags = flags;
    // port: a default extension given as "*.wav" is taken as "wav".
    while (!m_defExt.empty() && (m_defExt[0] == '*' || m_defExt[0] == '.'))
        m_defExt.erase(0, 1);
}

int CFileDialog::DoModal()
{
    // m_ofn is read only now, so folder, title and flags can be set between construction and this
    // call.
    FileDialogRequest request;
    request.open = m_open;
    request.defaultExt = m_defExt;
    request.fileName = m_fileName;
    request.flags = m_ofn.Flags;
    request.filter = m_filter;
    request.initialDir = m_ofn.lpstrInitialDir ? m_ofn.lpstrInitialDir : "";
    request.title = m_ofn.lpstrTitle ? m_ofn.lpstrTitle : "";
    std::string chosen = g_host.load()->ChoosePath(request);
    if (chosen.empty()) {
        // Clears the path of an earlier run, so a cancelled dialog does not show an old choice.
        m_pathName.clear();
        return IDCANCEL;
    }
    // Only the last component is searched, so a dot in a folder name does not count. With "wav" as
    // default, "song" becomes "song.wav" and "song.mid" stays.
    std::string name = LastComponent(chosen);
    if (!m_defExt.empty() && !name.empty() && name.find('.') == std::string::npos)
        chosen += "." + m_defExt;
    m_pathName = chosen;
    return IDOK;
}

CString CFileDialog::GetPathName() const
{
    return CString(m_pathName);
}

CString CFileDialog::GetFileName() const
{
    return CString(LastComponent(m_pathName));
}

CString CFileDialog::GetFileExt() const
{
    std::string name = LastComponent(m_pathName);
    // The last dot decides: "take.1.wav" gives "wav" here and "take.1" in GetFileTitle.
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? CString() : CString(name.substr(dot + 1));
}

CString CFileDialog::GetFileTitle() const
{
    std::string name = LastComponent(m_pathName);
    size_t dot = name.rfind('.');
    return CString(dot == std::string::npos ? name : name.substr(0, dot));
}
