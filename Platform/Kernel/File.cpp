// File handles over POSIX descriptors. A duplicate is a dup() of the
// descriptor, so it shares the file position as on Windows. Share modes cannot
// be enforced on Linux and are ignored.
#include <cerrno>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Kernel/FaultHooks.h"
#include "Platform/Kernel/FileTimeConversion.h"
#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Win32Error.h"

namespace {

class FileObject final : public KernelObject {
public:
    FileObject(int descriptor, DWORD access, std::shared_ptr<WriteFault> writeFault)
        : descriptor(descriptor), access(access), writeFault(std::move(writeFault))
    {
    }
    ~FileObject() override { close(descriptor); }
    FileObject(const FileObject&) = delete;
    FileObject& operator=(const FileObject&) = delete;

    std::shared_ptr<KernelObject> Duplicate(DWORD newAccess, bool sameAccess) override
    {
        const int copy = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) {
            SetLastError(Win32ErrorFromErrno(errno));
            return nullptr;
        }
        return std::make_shared<FileObject>(copy, sameAccess ? access : newAccess, writeFault);
    }

    const int descriptor;
    const DWORD access;
    // Shared with the duplicates, so that the budget counts all their writes.
    const std::shared_ptr<WriteFault> writeFault;
};

template <class Call>
auto RetryOnInterrupt(Call call)
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

int OpenHost(const std::string& path, int flags, mode_t mode = 0)
{
    return RetryOnInterrupt([&] { return open(path.c_str(), flags | O_CLOEXEC, mode); });
}

// Opens or creates as the disposition says; `existed` tells whether the file was there before.
int OpenForDisposition(const std::string& path, int accessFlags, DWORD creation, bool& existed)
{
    constexpr mode_t NewFileMode = 0666;
    switch (creation) {
    case CREATE_NEW:
        return OpenHost(path, accessFlags | O_CREAT | O_EXCL, NewFileMode);
    case OPEN_EXISTING:
        return OpenHost(path, accessFlags);
    case TRUNCATE_EXISTING:
        return OpenHost(path, accessFlags | O_TRUNC);
    default: {
        // CREATE_ALWAYS and OPEN_ALWAYS: retried until the file is either opened or made by us.
        const int existingFlags = accessFlags | (creation == CREATE_ALWAYS ? O_TRUNC : 0);
        for (;;) {
            int descriptor = OpenHost(path, existingFlags);
            if (descriptor >= 0 || errno != ENOENT) {
                existed = true;
                return descriptor;
            }
            descriptor = OpenHost(path, accessFlags | O_CREAT | O_EXCL, NewFileMode);
            if (descriptor >= 0 || errno != EEXIST) {
                existed = false;
                return descriptor;
            }
        }
    }
    }
}

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// The file behind a handle, opened with `access`, for a call without overlapped
// input/output; null with the last error set.
std::shared_ptr<FileObject> FileWithAccess(HANDLE handle, DWORD access, const void* overlapped = nullptr)
{
    std::shared_ptr<FileObject> file = LookupKernelObjectAs<FileObject>(handle);
    if (!file)
        return nullptr;
    if (overlapped) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!(file->access & access)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return file;
}

// Repeats a read or a write of the bytes from `done` on until `size` are done
// or a call moves none (the end of the file); false with the last error set when one fails.
template <class Transfer>
bool TransferAll(Transfer transfer, DWORD size, DWORD& done)
{
    while (done < size) {
        const ssize_t count = RetryOnInterrupt(transfer);
        if (count < 0)
            return Fail(Win32ErrorFromErrno(errno));
        if (count == 0)
            break;
        done += static_cast<DWORD>(count);
    }
    return true;
}

// The position after a move, checked and set; false with the last error set on failure.
bool MoveFilePointer(const FileObject& file, LONGLONG distance, DWORD method, bool fitIn32Bits, LONGLONG& position)
{
    LONGLONG base = 0;
    if (method == FILE_CURRENT) {
        base = lseek(file.descriptor, 0, SEEK_CUR);
    } else if (method == FILE_END) {
        struct stat status {};
        base = fstat(file.descriptor, &status) == 0 ? status.st_size : -1;
    } else if (method != FILE_BEGIN) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (base < 0)
        return Fail(Win32ErrorFromErrno(errno));
    if (__builtin_add_overflow(base, distance, &position))
        return Fail(ERROR_INVALID_PARAMETER);
    if (position < 0)
        return Fail(ERROR_NEGATIVE_SEEK);
    if (fitIn32Bits && position > static_cast<LONGLONG>(UINT32_MAX))
        return Fail(ERROR_INVALID_PARAMETER);
    if (lseek(file.descriptor, position, SEEK_SET) < 0)
        return Fail(Win32ErrorFromErrno(errno));
    return true;
}

bool FileSize(HANDLE handle, LONGLONG& size)
{
    const std::shared_ptr<FileObject> file = LookupKernelObjectAs<FileObject>(handle);
    if (!file)
        return false;
    struct stat status {};
    if (fstat(file->descriptor, &status) != 0)
        return Fail(Win32ErrorFromErrno(errno));
    size = status.st_size;
    return true;
}

// The low word of a 64-bit result. When it equals the failure value
// (INVALID_SET_FILE_POINTER, INVALID_FILE_SIZE) the last error is cleared, by
// which the caller tells that it is valid.
DWORD LowWordOfResult(LONGLONG value)
{
    const DWORD low = static_cast<DWORD>(value);
    if (low == 0xFFFFFFFFu)
        SetLastError(ERROR_SUCCESS);
    return low;
}

}  // namespace

HANDLE CreateFileA(LPCSTR fileName, DWORD access, DWORD, SECURITY_ATTRIBUTES*, DWORD creation, DWORD, HANDLE)
{
    if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING ||
        (creation == TRUNCATE_EXISTING && !(access & GENERIC_WRITE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string hostPath = HostPathFromGamePath(fileName);
    if (const std::optional<DWORD> fault = TakeOpenFault(hostPath)) {
        SetLastError(*fault);
        return INVALID_HANDLE_VALUE;
    }
    const bool read = (access & GENERIC_READ) != 0;
    const bool write = (access & GENERIC_WRITE) != 0;
    const int accessFlags = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;
    bool existed = false;
    const int descriptor = OpenForDisposition(hostPath, accessFlags, creation, existed);
    if (descriptor < 0) {
        SetLastError(Win32ErrorFromErrno(errno, hostPath));
        return INVALID_HANDLE_VALUE;
    }
    struct stat status {};
    if (fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode)) {
        // Windows opens a folder only with backup semantics, which the game never asks for.
        close(descriptor);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(existed && (creation == CREATE_ALWAYS || creation == OPEN_ALWAYS) ? ERROR_ALREADY_EXISTS
                                                                                   : ERROR_SUCCESS);
    return InsertKernelObject(std::make_shared<FileObject>(descriptor, access, TakeWriteFault(hostPath)));
}

HANDLE ReOpenFile(HANDLE original, DWORD access, DWORD, DWORD)
{
    const std::shared_ptr<FileObject> file = LookupKernelObjectAs<FileObject>(original);
    if (!file)
        return INVALID_HANDLE_VALUE;
    const bool read = (access & GENERIC_READ) != 0;
    const bool write = (access & GENERIC_WRITE) != 0;
    if ((!read && !write) || (access & ~file->access & (GENERIC_READ | GENERIC_WRITE))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Opening the descriptor's own entry makes a new open file with its own position.
    const std::string self = "/proc/self/fd/" + std::to_string(file->descriptor);
    const int descriptor = OpenHost(self, read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    if (descriptor < 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    return InsertKernelObject(std::make_shared<FileObject>(descriptor, access, file->writeFault));
}

BOOL ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, DWORD* read, void* overlapped)
{
    DWORD done = 0;
    const std::shared_ptr<FileObject> file = FileWithAccess(handle, GENERIC_READ, overlapped);
    const auto readMore = [&] { return ::read(file->descriptor, static_cast<char*>(buffer) + done, toRead - done); };
    const bool succeeded = file && TransferAll(readMore, toRead, done);
    if (read)
        *read = done;
    return succeeded ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, DWORD* written, void* overlapped)
{
    DWORD done = 0;
    const std::shared_ptr<FileObject> file = FileWithAccess(handle, GENERIC_WRITE, overlapped);
    const DWORD allowed = !file ? 0 : file->writeFault ? file->writeFault->Allow(toWrite) : toWrite;
    const auto writeMore = [&] {
        return ::write(file->descriptor, static_cast<const char*>(buffer) + done, allowed - done);
    };
    const bool succeeded = file && TransferAll(writeMore, allowed, done);
    if (written)
        *written = done;
    if (!succeeded)
        return FALSE;
    if (done < allowed)
        return Fail(ERROR_DISK_FULL);
    if (allowed < toWrite)
        return Fail(file->writeFault->Error());
    return TRUE;
}

DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method)
{
    const std::shared_ptr<FileObject> file = LookupKernelObjectAs<FileObject>(handle);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    // With a high word the two form one signed 64-bit distance; without, the low word is signed.
    const LONGLONG move =
        distanceHigh ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                             static_cast<DWORD>(distance))
                     : distance;
    LONGLONG position = 0;
    if (!MoveFilePointer(*file, move, method, distanceHigh == nullptr, position))
        return INVALID_SET_FILE_POINTER;
    if (distanceHigh)
        *distanceHigh = static_cast<LONG>(position >> 32);
    return LowWordOfResult(position);
}

BOOL SetFilePointerEx(HANDLE handle, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method)
{
    const std::shared_ptr<FileObject> file = LookupKernelObjectAs<FileObject>(handle);
    if (!file)
        return FALSE;
    LONGLONG position = 0;
    if (!MoveFilePointer(*file, distance.QuadPart, method, false, position))
        return FALSE;
    if (newPosition)
        newPosition->QuadPart = position;
    return TRUE;
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh)
{
    LONGLONG size = 0;
    if (!FileSize(handle, size))
        return INVALID_FILE_SIZE;
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size) >> 32);
    return LowWordOfResult(size);
}

BOOL GetFileSizeEx(HANDLE handle, LARGE_INTEGER* size)
{
    LONGLONG bytes = 0;
    if (!FileSize(handle, bytes))
        return FALSE;
    size->QuadPart = bytes;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE handle)
{
    const std::shared_ptr<FileObject> file = FileWithAccess(handle, GENERIC_WRITE);
    if (!file)
        return FALSE;
    const off_t position = lseek(file->descriptor, 0, SEEK_CUR);
    if (position < 0 || RetryOnInterrupt([&] { return ftruncate(file->descriptor, position); }) != 0)
        return Fail(Win32ErrorFromErrno(errno));
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE handle)
{
    const std::shared_ptr<FileObject> file = FileWithAccess(handle, GENERIC_WRITE);
    if (!file)
        return FALSE;
    if (RetryOnInterrupt([&] { return fsync(file->descriptor); }) != 0)
        return Fail(Win32ErrorFromErrno(errno));
    return TRUE;
}

BOOL GetFileTime(HANDLE handle, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite)
{
    const std::shared_ptr<FileObject> file = LookupKernelObjectAs<FileObject>(handle);
    if (!file)
        return FALSE;
    struct statx status {};
    if (statx(file->descriptor, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return Fail(Win32ErrorFromErrno(errno));
    const auto fileTime = [](const statx_timestamp& time) { return FileTimeFromUnixTime(time.tv_sec, time.tv_nsec); };
    // Not every file system keeps a birth time; the last write stands in for it.
    if (creation)
        *creation = fileTime((status.stx_mask & STATX_BTIME) ? status.stx_btime : status.stx_mtime);
    if (lastAccess)
        *lastAccess = fileTime(status.stx_atime);
    if (lastWrite)
        *lastWrite = fileTime(status.stx_mtime);
    return TRUE;
}
