/*
 * Plays the user's part in file dialogs: each request is logged and takes the next queued path.
 */
#include "platform/mfc/CCannedFileDialogHost.h"

#include "platform/mfc/CFileDialog.h"

CCannedFileDialogHost::CCannedFileDialogHost()
{
    m_previous = SetFileDialogHost(this);
}

CCannedFileDialogHost::~CCannedFileDialogHost()
{
    // Nested hosts must go in reverse order, or a destroyed one is put back.
    SetFileDialogHost(m_previous);
}

std::string CCannedFileDialogHost::ChoosePath(const FileDialogRequest& request)
{
    m_requests.push_back(request);
    if (m_answers.empty())
        return {};
    std::string answer = std::move(m_answers.front());
    m_answers.pop_front();
    return answer;
}
