#pragma once
// The sample installation: the least data on which the game starts, and the
// pictures and sounds of the sample scene, made from the readable sources of
// the sample folder and written through the writers of the test fixtures.

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Win32Types.h"

// The data folder's name in the installation.
constexpr char kSampleDataFolder[] = "HD";

struct SampleFile {
    std::string path;  // inside the data folder, '/' between folders
    std::vector<BYTE> bytes;
};

// Every file of the installation, in a fixed order. Throws std::runtime_error
// naming the file whose recipe is incomplete (a missing source, a picture
// that does not fit its rectangle).
std::vector<SampleFile> MakeSampleInstallation(const std::filesystem::path& sources);

// Writes the data folder into `target` through a temporary folder that then
// replaces the previous one, which stays as it was when a recipe fails.
// Empty on success, else the message.
std::string BuildSampleInstallation(const std::filesystem::path& sources, const std::filesystem::path& target);
