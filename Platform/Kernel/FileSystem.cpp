// Operations on names: delete, move, folders and attributes.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/Win32Error.h"

namespace {

// Reads errno, so it must run before any other system call can change it. It returns FALSE on
// every path so that callers can return it straight from a conditional expression.
BOOL FailForPath(const std::string& hostPath)
{
    SetLastError(Win32ErrorFromErrno(errno, hostPath));
    return FALSE;
}

// Uses lstat, so a symbolic link whose target is gone still counts as an existing name, just as
// rename treats the link itself as the entry to replace.
bool Exists(const std::string& hostPath)
{
    struct stat status {};
    return lstat(hostPath.c_str(), &status) == 0;
}

int RenameWithoutReplacing(const std::string& from, const std::string& to)
{
    const int result = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    // The kernel checks and renames in one step here. Only EINVAL, the answer of a file system
    // that doesn't know the flag, leads to the fallback; EEXIST and the rest go back to the
    // caller.
    if (result == 0 || errno != EINVAL)
        return result;
    // A file system without RENAME_NOREPLACE: check, then rename.
    if (Exists(to)) {
        // Set by hand so that MoveFileExA sees the same error as from the one-step rename.
        errno = EEXIST;
        return -1;
    }
    return rename(from.c_str(), to.c_str());
}

// A rename reaches the disk only with the folder that holds the new name.
int FlushFolderOf(const std::string& hostPath)
{
    const size_t slash = hostPath.find_last_of('/');
    // "saves/a.dat" gives "saves", "/a.dat" gives "/", and a bare "a.dat" gives ".".
    const std::string folder = slash == std::string::npos ? "." : hostPath.substr(0, slash == 0 ? 1 : slash);
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    const int result = fsync(descriptor);
    // close may overwrite errno, and the caller reports the error of fsync.
    const int error = errno;
    close(descriptor);
    errno = error;
    return result;
}

}  // namespace

BOOL DeleteFileA(LPCSTR fileName)
{
    const std::string hostPath = HostPathFromGamePath(fileName);
    // unlink removes only the name: a descriptor that is still open keeps reaching the data until
    // it is closed.
    return unlink(hostPath.c_str()) == 0 ? TRUE : FailForPath(hostPath);
}

BOOL MoveFileExA(LPCSTR existing, LPCSTR target, DWORD flags)
{
    const std::string from = HostPathFromGamePath(existing);
    const std::string to = HostPathFromGamePath(target);
    const int result = (flags & MOVEFILE_REPLACE_EXISTING) ? rename(from.c_str(), to.c_str())
                                                          : RenameWithoutReplacing(from, to);
    // The flush comes after the rename, so when it fails the call returns FALSE although the file
    // already bears its new name.
    if (result == 0)
        return !(flags & MOVEFILE_WRITE_THROUGH) || FlushFolderOf(to) == 0 ? TRUE : FailForPath(to);
    if (errno == EEXIST) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // A missing name is the source's when it is gone, else the target's folder.
    return FailForPath(Exists(from) ? to : from);
}

BOOL CreateDirectoryA(LPCSTR path, SECURITY_ATTRIBUTES*)
{
    // The process umask takes bits away from this mode.
    constexpr mode_t FolderMode = 0777;
    const std::string hostPath = HostPathFromGamePath(path);
    if (mkdir(hostPath.c_str(), FolderMode) == 0)
        return TRUE;
    if (errno == EEXIST) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    return FailForPath(hostPath);
}

BOOL RemoveDirectoryA(LPCSTR path)
{
    const std::string hostPath = HostPathFromGamePath(path);
    return rmdir(hostPath.c_str()) == 0 ? TRUE : FailForPath(hostPath);
}

DWORD GetFileAttributesA(LPCSTR fileName)
{
    const std::string hostPath = HostPathFromGamePath(fileName);
    struct stat status {};
    // Unlike Exists, this follows symbolic links, so a link reports the attributes of its target.
    if (stat(hostPath.c_str(), &status) != 0) {
        FailForPath(hostPath);
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = S_ISDIR(status.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // Only the owner's write bit counts, whichever user the process runs as.
    if (!(status.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}
