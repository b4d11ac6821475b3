// The program's entry point: builds the one application object and runs it. Tools and
// tests watch and drive a run through the hooks of app/RunHooks.h.
#include "app/CApp.h"
#include "app/RunHooks.h"

#include <clocale>

int main(int argc, char** argv)
{
    // The window title reaches X11's legacy WM_NAME in the desktop's character set only with
    // the character type of the environment. Numbers stay in the C locale: only LC_CTYPE.
    std::setlocale(LC_CTYPE, "");

    CApp app(argc, argv);
    RunHooks hooks(app);
    const int code = app.Run();
    hooks.Finish();
    return code;
}
