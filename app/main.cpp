// The program's entry point. The shell that starts the game lands with the
// start-up code; until then the program reports its program folder and ends.
#include "engine/DataPath.h"

#include <cstdio>

int main(int, char**)
{
    std::printf("tarvin: program folder %s\n", static_cast<const char*>(GetExeFolder()));
    return 0;
}
