#pragma once
// A message-box host for tests: records every box and answers from a queue.

#include "platform/win32/IMessageBoxHost.h"

#include <deque>
#include <string>
#include <vector>

class CRecordingMessageBoxHost : public IMessageBoxHost {
public:
    struct Call {
        std::string text;
        std::string caption;
        UINT type = 0;
    };

    // Installs itself as the message-box host; the destructor puts the previous one back.
    CRecordingMessageBoxHost();
    ~CRecordingMessageBoxHost() override;

    CRecordingMessageBoxHost(const CRecordingMessageBoxHost&) = delete;
    CRecordingMessageBoxHost& operator=(const CRecordingMessageBoxHost&) = delete;

    // Queues the answer to the next box; with the queue empty the box's default button
    // is answered.
    void QueueAnswer(int answer) { m_answers.push_back(answer); }
    const std::vector<Call>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); m_answers.clear(); }

    int Show(const char* text, const char* caption, UINT type) override;

private:
    IMessageBoxHost* m_previous = nullptr;
    std::vector<Call> m_calls;
    std::deque<int> m_answers;
};
