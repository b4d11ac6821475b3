/*
 * Prints each distinct name once per process run, with one lock covering both the lookup and the
 * print.
 */
#include "platform/input/DInputUnsupported.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

void DInputLogUnsupportedOnce(const char* what)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.insert(what).second)
        std::fprintf(stderr, "dinput: unsupported: %s\n", what);
}
