#pragma once
// A temporary folder that serves as the application's data folder while it lives.

#include <filesystem>
#include <string>
#include <vector>

#include "Common/AppFolders.h"
#include "Lib/app/File.h"
#include "support/TempFolder.h"

class DataFolder : public TempFolder {
public:
    DataFolder() { SetAppFolder(AppFolder::HdData, Game("").c_str()); }
    ~DataFolder() { SetAppFolder(AppFolder::HdData, ""); }

    // Writes a file below the folder, making the folders on its way.
    void WriteFile(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(std::filesystem::path(Host(name)).parent_path());
        WriteBytes(name, std::vector<BYTE>(text.begin(), text.end()));
    }
};

// Everything inside an open window, read from its start.
inline std::string WindowText(CPartialFile& file)
{
    ULONGLONG size = 0;
    if (FAILED(file.GetSize(&size)) || FAILED(file.Seek64(0, 0)))
        return "<closed>";
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && FAILED(file.Read(text.data(), static_cast<DWORD>(size))))
        return "<unreadable>";
    return text;
}
