// Font configuration keeps a cache the library never frees; not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
