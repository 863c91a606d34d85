#pragma once
// How many file descriptors the test process holds, to show that a failure leaves none open.

#include <filesystem>
#include <iterator>

inline size_t OpenDescriptorCount()
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                             std::filesystem::directory_iterator()));
}
