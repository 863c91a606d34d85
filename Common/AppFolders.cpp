#include "Common/AppFolders.h"

#include <cstring>

namespace {

constexpr size_t kFolderCount = static_cast<size_t>(AppFolder::Save) + 1;

char g_folders[kFolderCount][APP_FOLDER_SIZE];

}  // namespace

LPCSTR GetAppFolder(AppFolder folder)
{
    return g_folders[static_cast<size_t>(folder)];
}

bool SetAppFolder(AppFolder folder, LPCSTR path)
{
    if (!path)
        return false;
    const size_t length = std::strlen(path);
    if (length > APP_FOLDER_MAX_LENGTH)
        return false;
    std::memcpy(g_folders[static_cast<size_t>(folder)], path, length + 1);
    return true;
}
