/*
 * Prints each distinct message to stderr the first time only, comparing texts rather than
 * pointers, under a lock.
 */
#include "platform/d3d/D3D9Unsupported.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

void D3DLogUnsupportedOnce(const char* what)
{
    static std::mutex mutex;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(mutex);
    if (reported.insert(what).second) {
        std::fprintf(stderr, "d3d: unsupported: %s\n", what);
    }
}
