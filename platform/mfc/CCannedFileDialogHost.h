#pragma once
// A file-dialog host for tests: records every request and answers from a queue
// ("" = cancel; an empty queue cancels).

#include "platform/mfc/IFileDialogHost.h"

#include <deque>
#include <string>
#include <vector>

class CCannedFileDialogHost : public IFileDialogHost {
public:
    // Installs itself; the destructor puts the previous host back.
    CCannedFileDialogHost();
    ~CCannedFileDialogHost() override;

    CCannedFileDialogHost(const CCannedFileDialogHost&) = delete;
    CCannedFileDialogHost& operator=(const CCannedFileDialogHost&) = delete;

    void QueueAnswer(std::string path) { m_answers.push_back(std::move(path)); }
    const std::vector<FileDialogRequest>& Requests() const { return m_requests; }

    std::string ChoosePath(const FileDialogRequest& request) override;

private:
    IFileDialogHost* m_previous = nullptr;
    std::vector<FileDialogRequest> m_requests;
    std::deque<std::string> m_answers;
};
