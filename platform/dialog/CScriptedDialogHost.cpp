/*
 * Stands in for the user with modal dialogs, message boxes and file choosers, answering from
 * queues filled beforehand. RunModal starts a dialog, hands it to the first queued responder that
 * matches and records the outcome, while Show and ChoosePath pop prepared answers. All three share
 * the stack of running dialogs, whose top is told when something shown over it has closed.
 */
#include "platform/dialog/CScriptedDialogHost.h"

#include <cxxabi.h>

#include <cstdlib>

#include "platform/win32/MessageBox.h"

CScriptedDialogHost::CScriptedDialogHost()
{
    // The replaced host is kept for the destructor to put back, so overlapping hosts must be
    // destroyed in the reverse order of their construction.
    m_previous = SetDialogHost(this);
}

CScriptedDialogHost::~CScriptedDialogHost()
{
    SetDialogHost(m_previous);
}

std::string CScriptedDialogHost::ClassNameOf(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    std::free(demangled);
    return name;
}

void CScriptedDialogHost::ExpectClass(const std::string& className, Responder responder)
{
    m_responders.push_back({false, className, std::move(responder)});
}

void CScriptedDialogHost::ExpectCaption(const std::string& caption, Responder responder)
{
    m_responders.push_back({true, caption, std::move(responder)});
}

std::vector<std::string> CScriptedDialogHost::MessageTexts() const
{
    std::vector<std::string> texts;
    for (const MessageBoxCall& call : m_boxes)
        texts.push_back(call.text);
    return texts;
}

int CScriptedDialogHost::RunModal(CDialog& dialog)
{
    // Recorded before it runs, so nested dialogs come after their parent.
    const size_t index = m_dialogs.size();
    m_dialogs.push_back({});
    // Looked up by index each time: a nested dialog appends to the vector and can move its
    // elements, which would leave a reference dangling.
    m_dialogs[index].className = dialog.GetClassName();
    // A dialog that ends while starting uses up no responder and never joins m_open, so the top of
    // the stack is still its parent.
    if (!dialog.BeginModal()) {
        CString caption;
        dialog.GetWindowText(caption);
        m_dialogs[index].caption = caption.GetString();
        m_dialogs[index].endedInInit = true;
        m_dialogs[index].result = dialog.GetModalResult();
        if (!m_open.empty())
            m_open.back()->NestedModalClosed();
        return dialog.GetModalResult();
    }
    CString caption;
    dialog.GetWindowText(caption);
    m_dialogs[index].caption = caption.GetString();

    const std::string className = m_dialogs[index].className;
    m_open.push_back(&dialog);
    for (auto it = m_responders.begin(); it != m_responders.end(); ++it) {
        const std::string& have = it->byCaption ? m_dialogs[index].caption : className;
        if (have != it->key)
            continue;
        // Taken out of the queue before it runs, because it may open a nested dialog that searches
        // and erases from the same queue; the iterator is not used after that.
        Responder responder = std::move(it->responder);
        m_responders.erase(it);
        m_dialogs[index].answered = true;
        responder(dialog);
        break;
    }
    // Nobody answered, or the responder left it open: the user closed it.
    if (!dialog.IsEnded())
        dialog.EndDialog(IDCANCEL);
    m_dialogs[index].result = dialog.GetModalResult();
    m_open.pop_back();
    if (!m_open.empty())
        m_open.back()->NestedModalClosed();
    return dialog.GetModalResult();
}

int CScriptedDialogHost::Show(const char* text, const char* caption, UINT type)
{
    int answer = DefaultMessageBoxAnswer(type);
    if (!m_boxAnswers.empty()) {
        answer = m_boxAnswers.front();
        m_boxAnswers.pop_front();
    }
    m_boxes.push_back({text ? text : "", caption ? caption : "", type, answer});
    if (!m_open.empty())
        m_open.back()->NestedModalClosed();
    return answer;
}

std::string CScriptedDialogHost::ChoosePath(const FileDialogRequest& request)
{
    m_fileRequests.push_back(request);
    if (!m_open.empty())
        m_open.back()->NestedModalClosed();
    if (m_paths.empty())
        return {};
    std::string path = m_paths.front();
    m_paths.pop_front();
    return path;
}
