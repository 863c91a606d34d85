#pragma once
// A unique temporary folder for one test, removed with everything in it.

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/Kernel.h"

class TempFolder {
public:
    TempFolder()
    {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("hoshizue-" + std::to_string(m_owner) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    // A forked child of a death or display test runs these destructors too when
    // it exits: only the process that made the folder removes it.
    ~TempFolder()
    {
        if (GetCurrentProcessId() != m_owner)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Host path of a file inside the folder.
    std::string Host(const std::string& name) const { return (m_path / name).string(); }
    // The same path in the game's form, as the game's file calls take it.
    std::string Game(const std::string& name) const { return GamePathFromHostPath(Host(name)); }

    // The whole content of a file inside the folder; empty when it cannot be read.
    std::vector<BYTE> ReadBytes(const std::string& name) const
    {
        std::ifstream in(Host(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteBytes(const std::string& name, const std::vector<BYTE>& bytes) const
    {
        std::ofstream(Host(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    const DWORD m_owner = GetCurrentProcessId();
    std::filesystem::path m_path;
};
