// Named mutexes as lock files in the private runtime folder: the first process
// to create one holds its lock (flock) while the object lives; a later one,
// here or in another process, gets its own handle and ERROR_ALREADY_EXISTS.
// The lock goes with the process, so a crashed holder frees its name.
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/NamedMutex.h"
#include "Platform/Kernel/RuntimeFolder.h"
#include "Platform/Kernel/Win32Error.h"

namespace {

std::atomic<int> g_heldNames{0};

class NamedMutexObject final : public KernelObject {
public:
    // fd is the lock file when this object holds the name, else -1.
    explicit NamedMutexObject(int fd) : m_fd(fd)
    {
        if (m_fd >= 0)
            ++g_heldNames;
    }
    ~NamedMutexObject() override
    {
        if (m_fd >= 0) {
            close(m_fd);
            --g_heldNames;
        }
    }
    NamedMutexObject(const NamedMutexObject&) = delete;
    NamedMutexObject& operator=(const NamedMutexObject&) = delete;

private:
    const int m_fd;
};

struct NamedMutexes {
    std::mutex lock;
    std::map<std::string, std::weak_ptr<NamedMutexObject>> byName;
};

NamedMutexes& Registry()
{
    // Never destroyed: handles may be closed while the process exits.
    static NamedMutexes* const registry = new NamedMutexes;
    return *registry;
}

// The lock file's descriptor with the lock taken; -1 when another process
// holds it (errno EWOULDBLOCK) or on a failure (errno set).
int TakeLock(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

HANDLE CreateMutexA(SECURITY_ATTRIBUTES*, BOOL, LPCSTR name)
{
    if (name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    NamedMutexes& registry = Registry();
    const std::lock_guard guard(registry.lock);
    std::weak_ptr<NamedMutexObject>& known = registry.byName[name];
    if (std::shared_ptr<NamedMutexObject> existing = known.lock()) {
        const HANDLE handle = InsertKernelObject(std::move(existing));
        SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
    }
    const std::string folder = PrivateRuntimeFolder();
    if (folder.empty())
        return nullptr;
    const std::string path = folder + "/" + RuntimeFileName(name, ".lock");
    const int fd = TakeLock(path);
    if (fd < 0 && errno != EWOULDBLOCK) {
        SetLastError(Win32ErrorFromErrno(errno, path));
        return nullptr;
    }
    // Only the holder's object stands for the name here; a process that
    // finds the name taken keeps asking the lock on each creation.
    auto made = std::make_shared<NamedMutexObject>(fd);
    if (fd >= 0)
        known = made;
    const HANDLE handle = InsertKernelObject(std::move(made));
    SetLastError(fd >= 0 ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return handle;
}

bool HoldsNamedMutex()
{
    return g_heldNames > 0;
}
