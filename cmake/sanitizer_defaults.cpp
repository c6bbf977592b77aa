// The sanitizers read these at start, so every program of the sanitizer build (the tests,
// and orvcd as the end-to-end tests start it) runs the same however it is started.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=1"; }

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Allocations that the system libraries under Qt keep until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\nleak:libdbus\n"; }
