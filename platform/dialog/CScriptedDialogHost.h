#pragma once
// A dialog host for tests. Dialogs are answered by scripted responders, taken from a queue:
// the first queued responder whose key matches the dialog (its class name or its caption
// after OnInitDialog) gets the live dialog and acts like the user (sets control values,
// clicks buttons, selects rows) and ends it. Message boxes and file dialogs are answered from
// queues of their own. Everything shown is recorded. Installs itself for its lifetime.

#include <deque>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/dialog/CDialog.h"
#include "platform/dialog/IDialogHost.h"

class CScriptedDialogHost : public IDialogHost {
public:
    using Responder = std::function<void(CDialog&)>;

    struct Shown {
        std::string className;
        std::string caption;
        bool answered = false;   // a responder took it
        bool endedInInit = false;
        int result = 0;
    };
    struct MessageBoxCall {
        std::string text;
        std::string caption;
        UINT type = 0;
        int answer = 0;
    };

    CScriptedDialogHost();
    ~CScriptedDialogHost() override;
    CScriptedDialogHost(const CScriptedDialogHost&) = delete;
    CScriptedDialogHost& operator=(const CScriptedDialogHost&) = delete;

    // Answers the next dialog of class T.
    template <class T>
    void Expect(Responder responder)
    {
        ExpectClass(ClassNameOf(typeid(T)), std::move(responder));
    }
    void ExpectClass(const std::string& className, Responder responder);
    void ExpectCaption(const std::string& caption, Responder responder);
    // The next message box is answered `answer`; with none queued the box's default button.
    void QueueMessageBoxAnswer(int answer) { m_boxAnswers.push_back(answer); }
    // The next file dialog chooses `path` ("" cancels); with none queued it cancels.
    void QueueFilePath(std::string path) { m_paths.push_back(std::move(path)); }

    const std::vector<Shown>& Dialogs() const { return m_dialogs; }
    const std::vector<MessageBoxCall>& MessageBoxes() const { return m_boxes; }
    // The texts of every message box shown, in order.
    std::vector<std::string> MessageTexts() const;
    const std::vector<FileDialogRequest>& FileRequests() const { return m_fileRequests; }
    // Responders still queued (a test usually expects none).
    size_t PendingResponders() const { return m_responders.size(); }

    int RunModal(CDialog& dialog) override;
    int Show(const char* text, const char* caption, UINT type) override;
    std::string ChoosePath(const FileDialogRequest& request) override;

    static std::string ClassNameOf(const std::type_info& type);

private:
    struct Entry {
        bool byCaption;
        std::string key;
        Responder responder;
    };

    IDialogHost* m_previous = nullptr;
    std::deque<Entry> m_responders;
    std::deque<int> m_boxAnswers;
    std::deque<std::string> m_paths;
    std::vector<Shown> m_dialogs;
    std::vector<MessageBoxCall> m_boxes;
    std::vector<FileDialogRequest> m_fileRequests;
    // The dialogs running, innermost last: the one below hears when one over it closes.
    std::vector<CDialog*> m_open;
};
