// The address sanitizer's defaults for every test program, as the program runs of
// ProgramRun.h set them: the leak check does not track the dynamic thread-local blocks handed
// out by __tls_get_addr. With this C library the check can take a garbage range for one of
// them while it stops the threads at exit and crash ("Tracer caught signal 11"), a test in a
// few hundred on a busy machine; the blocks stay reachable through each thread's own block.
// Options given in ASAN_OPTIONS still win over these.
//
// The build lists each program's tests (--gtest_list_tests) to register them: such a start
// runs no test, and the leak check at its exit (a scan of every global of the game library,
// a quarter of a second) is left out there. Every run of a test keeps it.

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Whether the program was started to list its tests. The sanitizer asks for its options
// before it is ready: read with bare system calls, compared by hand, and not instrumented.
__attribute__((no_sanitize("address", "undefined"))) bool ListsTests()
{
    const long fd = syscall(SYS_openat, AT_FDCWD, "/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    static char buffer[4096];
    long size = 0;
    while (size < static_cast<long>(sizeof(buffer)) - 1) {
        const long got = syscall(SYS_read, fd, buffer + size, sizeof(buffer) - 1 - static_cast<size_t>(size));
        if (got <= 0)
            break;
        size += got;
    }
    syscall(SYS_close, fd);
    buffer[size] = '\0';
    // Arguments are separated by NUL bytes; the first is the program.
    static const char kListing[] = "--gtest_list_tests";
    for (long at = 0; at < size;) {
        long i = 0;
        while (kListing[i] != '\0' && buffer[at + i] == kListing[i])
            ++i;
        if (kListing[i] == '\0' && buffer[at + i] == '\0')
            return true;
        while (at < size && buffer[at] != '\0')
            ++at;
        ++at;
    }
    return false;
}

}  // namespace

extern "C" const char* __asan_default_options()
{
    return ListsTests() ? "intercept_tls_get_addr=0:detect_leaks=0" : "intercept_tls_get_addr=0";
}
