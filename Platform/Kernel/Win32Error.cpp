// The calling thread's last error and the errno mapping of the file services.
#include <cerrno>
#include <sys/stat.h>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/Win32Error.h"

namespace {

// Kept per thread, so a failure on one thread does not overwrite the code another is about to
// read.
thread_local DWORD lastError = ERROR_SUCCESS;

bool FolderExists(const std::string& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link to a folder counts; a path that cannot be examined
    // counts as missing.
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string ParentFolder(const std::string& hostPath)
{
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos)
        return hostPath.empty() ? std::string() : ".";
    // The root keeps its slash: "/a" gives "/", "a/b" gives "a", and a bare name gives the current
    // folder ".".
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

}  // namespace

DWORD GetLastError()
{
    return lastError;
}

void SetLastError(DWORD code)
{
    lastError = code;
}

DWORD Win32ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
    case EFAULT:
        return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case ETXTBSY:
        return ERROR_SHARING_VIOLATION;
    case EBUSY:
        return ERROR_BUSY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ENOSYS:
    case EOPNOTSUPP:
        return ERROR_NOT_SUPPORTED;
    // Values without a case of their own end here, so callers get a failure code even for an
    // unexpected errno.
    default:
        return ERROR_GEN_FAILURE;
    }
}

DWORD Win32ErrorFromErrno(int error, const std::string& hostPath)
{
    // Only ENOENT needs the second look, because it does not say which part of the path is
    // missing: for "a/b" without a folder "a" the answer is ERROR_PATH_NOT_FOUND.
    if (error == ENOENT && !FolderExists(ParentFolder(hostPath)))
        return ERROR_PATH_NOT_FOUND;
    return Win32ErrorFromErrno(error);
}
