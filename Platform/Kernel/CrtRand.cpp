// The C runtime's rand and srand as the game knows them: a linear congruential
// generator with one state per thread, starting at seed 1.
#include "Platform/Kernel/Kernel.h"

namespace {

thread_local uint32_t randState = 1;

}  // namespace

int CrtRand()
{
    randState = randState * 214013u + 2531011u;
    return static_cast<int>((randState >> 16) & CRT_RAND_MAX);
}

void CrtSrand(unsigned int seed)
{
    randState = seed;
}
