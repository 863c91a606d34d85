// The handle table: handles are never reused, so a stale handle fails cleanly.
#include <mutex>
#include <unordered_map>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/KernelObject.h"

namespace {

// Neither pseudo handle is a multiple of 4, so it can't equal a value that InsertKernelObject
// gives out.
constexpr uintptr_t CurrentProcessHandle = static_cast<uintptr_t>(-1);
constexpr uintptr_t CurrentThreadHandle = static_cast<uintptr_t>(-2);
// Handle values are multiples of 4, as on Windows.
constexpr uintptr_t HandleStep = 4;

struct HandleTable {
    std::mutex mutex;
    // Holds one reference per handle. The object lives on after its handle is removed while a
    // caller still holds a pointer from a lookup.
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    // Raised before use, so the first handle is 4 and null is not handed out as a handle.
    uintptr_t lastHandle = 0;
};

HandleTable& Table()
{
    // Never destroyed: detached threads may still close handles while the process exits.
    static HandleTable* const table = new HandleTable;
    return *table;
}

}  // namespace

// By default a duplicate is a second handle to the same object and the access arguments are
// ignored. A type that needs separate state for each handle, such as FileObject, overrides this.
std::shared_ptr<KernelObject> KernelObject::Duplicate(DWORD, bool)
{
    return shared_from_this();
}

HANDLE InsertKernelObject(std::shared_ptr<KernelObject> object)
{
    HandleTable& table = Table();
    const std::lock_guard lock(table.mutex);
    table.lastHandle += HandleStep;
    table.objects.emplace(table.lastHandle, std::move(object));
    return reinterpret_cast<HANDLE>(table.lastHandle);
}

bool RemoveKernelObject(HANDLE handle)
{
    // Declared before the guard because locals are destroyed in reverse order: the guard unlocks
    // first, then this reference goes.
    std::shared_ptr<KernelObject> removed;
    HandleTable& table = Table();
    const std::lock_guard lock(table.mutex);
    const auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.objects.end())
        return false;
    // Destroyed (a file closed) after the lock is released.
    removed = std::move(found->second);
    table.objects.erase(found);
    return true;
}

// Returns shared ownership, so the object stays usable even if another thread closes the handle
// meanwhile. A failed table lookup gives null and leaves the last error to the caller.
std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle)
{
    if (reinterpret_cast<uintptr_t>(handle) == CurrentThreadHandle)
        return CurrentThreadObject();
    HandleTable& table = Table();
    const std::lock_guard lock(table.mutex);
    const auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return found == table.objects.end() ? nullptr : found->second;
}

BOOL CloseHandle(HANDLE handle)
{
    if (!RemoveKernelObject(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HANDLE GetCurrentProcess()
{
    return reinterpret_cast<HANDLE>(CurrentProcessHandle);
}

HANDLE GetCurrentThread()
{
    return reinterpret_cast<HANDLE>(CurrentThreadHandle);
}

// Since the lookup resolves the current-thread pseudo handle to an object, duplicating it yields
// an ordinary table handle.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL, DWORD options)
{
    if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const std::shared_ptr<KernelObject> object = LookupKernelObject(source);
    // Comes after the lookup, whose reference keeps the object alive for copying. The source is
    // closed even when a later step fails.
    if (options & DUPLICATE_CLOSE_SOURCE)
        RemoveKernelObject(source);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null copy returns FALSE without setting an error here, so an override must set it, as
    // FileObject does.
    std::shared_ptr<KernelObject> copy = object->Duplicate(access, (options & DUPLICATE_SAME_ACCESS) != 0);
    if (!copy)
        return FALSE;
    *target = InsertKernelObject(std::move(copy));
    return TRUE;
}
