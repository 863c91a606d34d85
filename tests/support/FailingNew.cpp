#include "support/FailingNew.h"

#include <atomic>
#include <new>

namespace {

std::atomic<int> g_countdown{0};

}  // namespace

void FailNothrowNew(int n)
{
    g_countdown = n;
}

// Replaces the standard non-throwing form; every other allocation is untouched.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_countdown > 0 && --g_countdown == 0)
        return nullptr;
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
