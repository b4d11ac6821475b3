#include "platform/win32/MessageBox.h"

#include <iconv.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Texts are Shift-JIS; the terminal wants UTF-8 (the bytes as they are when they do not convert).
std::string ForTerminal(const char* text)
{
    std::string s = text ? text : "";
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return s;
    std::string out(s.size() * 3 + 4, '\0');
    char* in = s.data();
    size_t inLeft = s.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || inLeft != 0)
        return s;
    out.resize(out.size() - outLeft);
    return out;
}

// Until a window can show a box, the text goes to stderr and the default button answers.
class StderrMessageBoxHost : public IMessageBoxHost {
public:
    int Show(const char* text, const char* caption, UINT type) override
    {
        std::string c = ForTerminal(caption);
        std::string t = ForTerminal(text);
        std::fprintf(stderr, "[%s] %s\n", c.c_str(), t.c_str());
        return DefaultMessageBoxAnswer(type);
    }
};

StderrMessageBoxHost g_stderrHost;
std::atomic<IMessageBoxHost*> g_host{&g_stderrHost};

}  // namespace

int DefaultMessageBoxAnswer(UINT type)
{
    static const int kButtons[][3] = {
        {IDOK, 0, 0},                    // MB_OK
        {IDOK, IDCANCEL, 0},             // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},    // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},         // MB_YESNOCANCEL
        {IDYES, IDNO, 0},                // MB_YESNO
        {IDRETRY, IDCANCEL, 0},          // MB_RETRYCANCEL
    };
    UINT kind = type & MB_TYPEMASK;
    if (kind >= sizeof kButtons / sizeof kButtons[0])
        kind = 0;
    UINT index = (type & MB_DEFMASK) >> 8;
    if (index > 2 || kButtons[kind][index] == 0)
        index = 0;
    return kButtons[kind][index];
}

IMessageBoxHost* SetMessageBoxHost(IMessageBoxHost* host)
{
    IMessageBoxHost* previous = g_host.exchange(host ? host : &g_stderrHost);
    return previous == &g_stderrHost ? nullptr : previous;
}

int MessageBoxA(void* /*hwnd*/, const char* text, const char* caption, UINT type)
{
    return g_host.load()->Show(text ? text : "", caption ? caption : "", type);
}

int AfxMessageBox(const char* text, UINT type)
{
    // port: the application title is not known to the platform layer; the host shows its own.
    return MessageBoxA(nullptr, text, "", type);
}
