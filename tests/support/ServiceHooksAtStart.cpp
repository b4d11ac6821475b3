// Linked into every test program of the game: the process starts as the program does, with
// the services' hooks of app/CServiceHooks in place (CApp installs them at start-up).
#include "app/CServiceHooks.h"

namespace {

[[maybe_unused]] const bool g_installed = [] {
    CServiceHooks::Install();
    return true;
}();

}  // namespace
