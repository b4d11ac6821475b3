// The address sanitizer's defaults for every test program, as the program runs of
// ProgramRun.h set them: the leak check does not track the dynamic thread-local blocks handed
// out by __tls_get_addr. With this C library the check can take a garbage range for one of
// them while it stops the threads at exit and crash ("Tracer caught signal 11"), a test in a
// few hundred on a busy machine; the blocks stay reachable through each thread's own block.
// Options given in ASAN_OPTIONS still win over these.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
