#include "Common/AppFolders.h"

#include <string>

namespace {

std::string& SaveFolder()
{
    static std::string folder;
    return folder;
}

}  // namespace

const char* GetSaveFolder()
{
    return SaveFolder().c_str();
}

void SetSaveFolder(const char* folder)
{
    SaveFolder() = folder != nullptr ? folder : "";
}
