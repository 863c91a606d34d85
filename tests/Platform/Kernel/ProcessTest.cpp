/*
 * Checks that the executable's path comes back with backslashes and is cut to fit a small buffer.
 */
#include <gtest/gtest.h>
#include <string>

#include "Platform/Kernel/Kernel.h"

TEST(KernelProcessTest, ModuleFileNameIsTheExecutableInGameForm)
{
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 0u);
    const std::string name(path, length);
    EXPECT_EQ(name.front(), '\\');
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_TRUE(name.ends_with("\\hoshizue_tests"));

    char small[6];
    SetLastError(0);
    // Six bytes hold five characters and the terminator; a cut path returns the buffer size, not
    // the text length.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), sizeof small);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), name.substr(0, sizeof small - 1));
}
