// The entry of one target's fuzzing program; the fuzzer's driver calls it
// with each input. The build names the target.
#include <cstdint>

#include "fuzz/FuzzTarget.h"

// fontconfig keeps the configuration it parsed at the first font file added
// for the life of the process; LeakSanitizer reads this list.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzTarget* const target = FindFuzzTarget(HOSHIZUE_FUZZ_TARGET_NAME);
    target->run(data, size);
    return 0;
}
