// Linked into the fuzzing programs alone: fontconfig keeps the configuration
// it parsed at the first font file added for the life of the process, and
// LeakSanitizer reads this list.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
