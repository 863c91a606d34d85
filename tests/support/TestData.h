#pragma once
// The third-party files under tests/data, by the path the build sets.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// The host path of a file or folder under tests/data; the calling test fails,
// naming the folder, when the folder is missing.
inline std::string TestDataPath(const std::string& relative)
{
    const std::filesystem::path path = std::filesystem::path(HOSHIZUE_TEST_DATA_DIR) / relative;
    const std::filesystem::path folder = std::filesystem::is_directory(path) ? path : path.parent_path();
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << "test data folder missing: " << folder.string();
    return path.string();
}
