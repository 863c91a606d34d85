/*
 * Checks named mutexes, whose names are held through lock files in a per-user folder below the
 * runtime folder. Each test sets up a PrivateRuntime first, so that its lock files go to a folder
 * of its own. The tests cover how long a name stays held, how names map to files, and which folder
 * is refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/RuntimeFolder.h"
#include "support/PrivateRuntime.h"

namespace {

// Counts direct entries only; the default-constructed iterator marks the end.
size_t CountEntries(const std::filesystem::path& folder)
{
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(NamedMutex, HeldByTheFirstCreatorUntilItsLastHandleCloses)
{
    const PrivateRuntime runtime;
    const std::string name = PrivateRuntime::UniqueName("MutexTest");
    const HANDLE first = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    // Creating a held name still gives a usable handle. Only the last error tells the caller that
    // somebody was there first.
    const HANDLE second = CreateMutexA(nullptr, TRUE, name.c_str());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // The name stays held while any handle of the holder's object is open.
    EXPECT_TRUE(CloseHandle(first));
    // The first handle is closed by now, so it is second that keeps the name held.
    const HANDLE third = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(third));
    const HANDLE again = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(again);

    // Without a name the call fails and reports that this is not supported.
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

// Names come from game data: none may put its lock file anywhere but the
// private folder, and distinct names never share one.
TEST(NamedMutex, NamesFromDataStayInTheFolderAndApart)
{
    const PrivateRuntime runtime;
    const std::filesystem::path folder =
        runtime.Folder().Path() / ("hoshizue-" + std::to_string(getuid()));
    const std::string longName(300, 'x');
    const std::string names[] = {"..",
                                 "../../escape",
                                 "/etc/passwd",
                                 "Global\\Key|{3A7C}",
                                 "%2F",
                                 "/",
                                 longName,
                                 longName + "y",
                                 "\x82\xA0 cp932"};
    size_t made = 0;
    for (const std::string& name : names) {
        const HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
        ASSERT_NE(mutex, nullptr) << name;
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << name;
        // One more entry for each name shows that no two names share a file. The pair of 300 and
        // 301 characters needs more than cutting to length, since their beginnings are equal.
        EXPECT_EQ(CountEntries(folder), ++made) << name;
        const std::string file = RuntimeFileName(name, ".lock");
        EXPECT_EQ(file.find('/'), std::string::npos) << name;
        // Common file systems limit a name to 255 bytes, so the long names have to be shortened.
        EXPECT_LT(file.size(), 255u) << name;
    }
    // The per-user folder is the sole entry, so names such as ".." put nothing beside it.
    EXPECT_EQ(CountEntries(runtime.Folder().Path()), 1u);
}

TEST(NamedMutex, RefusesAFolderOthersCanEnter)
{
    const PrivateRuntime runtime;
    const std::filesystem::path folder =
        runtime.Folder().Path() / ("hoshizue-" + std::to_string(getuid()));
    std::filesystem::create_directory(folder);
    // The folder exists beforehand and is open to everybody; creation must fail instead of using
    // it.
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "open-folder"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
