// Fontconfig keeps its caches to the end of the process, where Cairo's text
// leaves them; LeakSanitizer is not to count them (tests/lsan.supp says the
// same for the programs the end-to-end tests run).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
