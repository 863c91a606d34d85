/*
 * Keeps one path for each application folder in fixed buffers and creates the save folder.
 * InitExecutableFolder cuts the folder out of the program path, InitDataFolders derives the
 * install, CD and HD folders from it, InitSaveFolderPath appends the save folder's name to the
 * install path, and PrepareSaveFolder makes that folder on disk. Each builds on the results of the
 * earlier ones, so they must run in this order. A step that fails shows a message box and returns
 * false.
 */
#include "Common/AppFolders.h"

#include <cstring>
#include <string>

#include "Common/GameConstString.h"
#include "Common/Initial.h"
#include "Lib/app/LsBinaryLoader.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/MessageBox.h"

namespace {

// Counts on Save being the last enumerator; a folder added after it would index past the table.
constexpr size_t kFolderCount = static_cast<size_t>(AppFolder::Save) + 1;

char g_folders[kFolderCount][APP_FOLDER_SIZE];

enum class PathKind { Missing, Folder, File };

PathKind KindOfPath(LPCSTR path)
{
    // Every failure of the call counts as missing, a denied access too.
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return PathKind::Missing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

// The folder without its trailing backslash, as the file calls take it.
std::string WithoutTrailingSeparator(LPCSTR folder)
{
    std::string path = folder;
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

}  // namespace

LPCSTR GetAppFolder(AppFolder folder)
{
    // Points into the table, so a later SetAppFolder for the same folder changes the text the
    // caller sees.
    return g_folders[static_cast<size_t>(folder)];
}

bool SetAppFolder(AppFolder folder, LPCSTR path)
{
    if (!path)
        return false;
    const size_t length = std::strlen(path);
    if (length > APP_FOLDER_MAX_LENGTH)
        return false;
    // The extra byte is the terminator. A path that is too long never gets here, and the old one
    // stays.
    std::memcpy(g_folders[static_cast<size_t>(folder)], path, length + 1);
    return true;
}

bool InitExecutableFolder(LPCSTR programPath)
{
    const char* const separator = std::strrchr(programPath, '\\');
    // The backslash is kept, so names can be appended directly: C:\App\play.exe gives C:\App\.
    // Without a backslash the folder is empty.
    const std::string folder(programPath, separator ? separator - programPath + 1 : 0);
    if (!SetAppFolder(AppFolder::Executable, folder.c_str())) {
        MessageBoxFormat(nullptr, MB_ICONERROR, nullptr, "実行ファイルのパスが長すぎます。");
        return false;
    }
    return true;
}

bool InitDataFolders()
{
    ReportMessage(SRC_LOC, REPORT_INFO, "using module path. for trial.");
    const std::string install = GetAppFolder(AppFolder::Executable);
    const struct {
        AppFolder folder;
        std::string path;
        const char* message;
    } folders[] = {
        {AppFolder::Install, install, "インストール先のパスが長すぎます。(Install)"},
        {AppFolder::CdVoice, install + "CD\\", "インストール先のパスが長すぎます。(CD)"},
        {AppFolder::HdData, install + "HD\\", "インストール先のパスが長すぎます。(HD)"},
    };
    // Stops at the first path that is too long; folders set before it keep their new values.
    for (const auto& entry : folders) {
        if (!SetAppFolder(entry.folder, entry.path.c_str())) {
            MessageBoxFormat(nullptr, MB_ICONERROR, nullptr, "%s", entry.message);
            ReportError(SRC_LOC);
            ReportMessage(SRC_LOC, REPORT_ERROR, "read registry failed.");
            return false;
        }
    }
    return true;
}

bool InitSaveFolderPath()
{
    const std::string save = std::string(GetAppFolder(AppFolder::Install)) + GetGameConstString(GCS_SAVE_FOLDER);
    if (!SetAppFolder(AppFolder::Save, save.c_str())) {
        MessageBoxFormat(nullptr, MB_ICONERROR, nullptr, "セーブフォルダのパスが長すぎます。");
        return false;
    }
    return true;
}

bool PrepareSaveFolder()
{
    const LPCSTR install = GetAppFolder(AppFolder::Install);
    if (KindOfPath(WithoutTrailingSeparator(install).c_str()) != PathKind::Folder) {
        MessageBoxFormat(nullptr, MB_ICONERROR, nullptr,
                         "インストール先のフォルダ \"%s\" が存在していません。\n"
                         "正しくインストールされていないか、構成が破壊されている可能性があります。\n",
                         install);
        return false;
    }
    const std::string save = WithoutTrailingSeparator(GetAppFolder(AppFolder::Save));
    switch (KindOfPath(save.c_str())) {
    case PathKind::Folder:
        ReportMessage(SRC_LOC, REPORT_INFO, "セーブフォルダは存在。\n");
        return true;
    case PathKind::File:
        MessageBoxFormat(nullptr, MB_ICONERROR, nullptr,
                         "セーブフォルダの作成に失敗しました。\nセーブフォルダと同名のファイルが既に存在しています。\n"
                         "ファイルの名前を変更するか、他のフォルダへ移動、または削除してください。\n\npath=\"%s\"",
                         save.c_str());
        return false;
    case PathKind::Missing:
        break;
    }
    ReportMessage(SRC_LOC, REPORT_INFO, "セーブフォルダを作成。\n");
    // CreateFolderPath sets the last error again after its own message box, so the code shown here
    // is that of the failed step.
    if (!CreateFolderPath(save.c_str())) {
        MessageBoxFormat(nullptr, MB_ICONERROR, nullptr, "セーブフォルダの作成に失敗しました。\n\npath=\"%s\"\ncode=0x%08x",
                         save.c_str(), static_cast<DWORD>(HResultFromLastError()));
        return false;
    }
    ReportMessage(SRC_LOC, REPORT_INFO, "セーブフォルダ作成完了。\n");
    return true;
}

bool CreateFolderPath(LPCSTR path)
{
    const std::string whole = path;
    for (size_t end = 0; end <= whole.size();) {
        // The end of the path counts as a separator, so the last folder is made too. C:\App\Save
        // tests C:, C:\App and C:\App\Save in turn.
        const BYTE c = end < whole.size() ? static_cast<BYTE>(whole[end]) : '\\';
        // The second byte of a CP932 character can be 0x5C, the backslash; stepping over the pair
        // keeps it from splitting the path.
        if (Cp932CharWidth(c, whole.size() - end) == 2) {
            end += 2;
            continue;
        }
        if ((c == '\\' || c == '/') && end > 0) {
            const std::string prefix = whole.substr(0, end);
            switch (KindOfPath(prefix.c_str())) {
            case PathKind::Folder:
                break;
            case PathKind::Missing:
                if (!CreateDirectoryA(prefix.c_str(), nullptr)) {
                    // Read at once, since the message box may change the last error. Folders made
                    // for earlier prefixes stay.
                    const DWORD code = GetLastError();
                    MessageBoxFormat(nullptr, MB_ICONERROR, nullptr,
                                     "フォルダの作成に失敗しました。\n\ncode=%u\npath=\"%s\"", code, prefix.c_str());
                    SetLastError(code);
                    return false;
                }
                break;
            case PathKind::File:
                MessageBoxFormat(nullptr, MB_ICONERROR, nullptr,
                                 "フォルダの作成に失敗しました。\nフォルダと同名のファイルが既に存在しています。\n"
                                 "ファイルの名前を変更するか、他のフォルダへ移動、または削除してください。\n\n"
                                 "path=\"%s\"",
                                 prefix.c_str());
                // The attribute query succeeded here, so the caller finds a fitting error code
                // only because one is set.
                SetLastError(ERROR_ALREADY_EXISTS);
                return false;
            }
        }
        ++end;
    }
    return true;
}
