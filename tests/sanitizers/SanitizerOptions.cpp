// Defaults of the sanitizer runtimes for the programs of a sanitizer build;
// ASAN_OPTIONS, UBSAN_OPTIONS and LSAN_OPTIONS still override them.
extern "C" {

const char* __asan_default_options() { return "detect_leaks=1:strict_string_checks=1:check_initialization_order=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

const char* __lsan_default_options() { return "suppressions=" TAPKIT_LSAN_SUPPRESSIONS ":print_suppressions=0"; }

}
