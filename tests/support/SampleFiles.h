#pragma once
// The sample installation's files written into a data folder.

#include <filesystem>
#include <vector>

#include "sample/SampleInstallation.h"
#include "support/DataFolder.h"

inline void WriteSampleFiles(const DataFolder& data, const std::vector<SampleFile>& files)
{
    for (const SampleFile& file : files) {
        std::filesystem::create_directories(std::filesystem::path(data.Host(file.path)).parent_path());
        data.WriteBytes(file.path, file.bytes);
    }
}
