// The entry of one target's fuzzing program; the fuzzer's driver calls it
// with each input. The build names the target.
#include <cstdint>

#include "fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzTarget* const target = [] {
        MarkFuzzingProgram();
        return FindFuzzTarget(HOSHIZUE_FUZZ_TARGET_NAME);
    }();
    target->run(data, size);
    return 0;
}
