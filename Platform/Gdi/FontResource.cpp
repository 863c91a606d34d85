// Font files of this process, added to fontconfig's application font set.
#include "Platform/Gdi/FontResource.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "Platform/Gdi/FontEngine.h"
#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/Kernel.h"

namespace {

// Canonical host paths, once per addition.
std::vector<std::string>& AddedFiles()
{
    // Holds one entry per successful addition, duplicates included. The list has no lock of its
    // own, so callers hold the font engine's lock.
    static std::vector<std::string> files;
    return files;
}

// The faces in the file; 0 with the last error when it holds none.
int CountFaces(const std::string& hostPath)
{
    // With the error code overload, a path that cannot be examined counts as not a regular file
    // instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(hostPath, error)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    FT_Face face = nullptr;
    // A face index of -1 makes FreeType check the format and fill in num_faces without loading a
    // particular face.
    if (FT_New_Face(FontLibrary(), hostPath.c_str(), -1, &face) != 0) {
        SetLastError(ERROR_BAD_FORMAT);
        return 0;
    }
    const int faces = static_cast<int>(face->num_faces);
    FT_Done_Face(face);
    return faces;
}

}  // namespace

std::string CanonicalFontPath(const std::string& hostPath)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(hostPath, error);
    return error ? hostPath : canonical.string();
}

bool IsPrivateFontFile(const std::string& hostPath)
{
    // The comparison is by exact string, so the path must already have gone through
    // CanonicalFontPath.
    const std::vector<std::string>& files = AddedFiles();
    return std::find(files.begin(), files.end(), hostPath) != files.end();
}

int AddFontResourceExA(LPCSTR path, DWORD, void* reserved)
{
    if (path == nullptr || reserved != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const auto lock = LockFontEngine();
    // Both adding and removing canonicalise the path, so two spellings of an existing file, or a
    // symbolic link to it, meet in one entry.
    const std::string file = CanonicalFontPath(HostPathFromGamePath(path));
    const int faces = CountFaces(file);
    if (faces == 0)
        return 0;
    if (!FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()))) {
        SetLastError(ERROR_BAD_FORMAT);
        return 0;
    }
    // Recorded only once fontconfig has accepted the file, because RemoveFontResourceA replays
    // this list to rebuild the set.
    AddedFiles().push_back(file);
    ForgetOpenedFonts();
    return faces;
}

int AddFontResourceA(LPCSTR path)
{
    return AddFontResourceExA(path, 0, nullptr);
}

// fontconfig cannot take one file out of its set, so the set is made again.
BOOL RemoveFontResourceA(LPCSTR path)
{
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const auto lock = LockFontEngine();
    std::vector<std::string>& files = AddedFiles();
    const auto found = std::find(files.begin(), files.end(), CanonicalFontPath(HostPathFromGamePath(path)));
    if (found == files.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Erases one entry only: with A listed twice, one A remains and is added again below.
    files.erase(found);
    FcConfigAppFontClear(nullptr);
    for (const std::string& file : files)
        FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file.c_str()));
    // Comes after the rebuild, so that faces are next chosen from the new set.
    ForgetOpenedFonts();
    return TRUE;
}
