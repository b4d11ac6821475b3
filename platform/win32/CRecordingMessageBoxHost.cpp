/*
 * Keeps a log of message boxes while it is the installed host; instances that overlap must be
 * destroyed in reverse order.
 */
#include "platform/win32/CRecordingMessageBoxHost.h"

#include "platform/win32/MessageBox.h"

CRecordingMessageBoxHost::CRecordingMessageBoxHost()
{
    m_previous = SetMessageBoxHost(this);
}

CRecordingMessageBoxHost::~CRecordingMessageBoxHost()
{
    // A null m_previous puts the stderr host back.
    SetMessageBoxHost(m_previous);
}

int CRecordingMessageBoxHost::Show(const char* text, const char* caption, UINT type)
{
    m_calls.push_back({text ? text : "", caption ? caption : "", type});
    if (m_answers.empty())
        return DefaultMessageBoxAnswer(type);
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}
