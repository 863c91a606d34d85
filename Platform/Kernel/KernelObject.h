#pragma once
// The object table behind every kernel handle (files, events, threads). An
// object lives while a handle or a running call holds it, so closing a handle
// during a wait or a read on another thread is safe.

#include <memory>

#include "Platform/Kernel/Kernel.h"

class KernelObject : public std::enable_shared_from_this<KernelObject> {
public:
    virtual ~KernelObject() = default;
    // The object a duplicated handle refers to: the same one, unless the kind
    // needs its own (a file handle with other access rights).
    virtual std::shared_ptr<KernelObject> Duplicate(DWORD access, bool sameAccess);
};

// Hands out a new handle; never null nor INVALID_HANDLE_VALUE.
HANDLE InsertKernelObject(std::shared_ptr<KernelObject> object);
// Drops a handle from the table; false when it names no object.
bool RemoveKernelObject(HANDLE handle);
// The object behind a handle (GetCurrentThread() included), or null.
std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle);

// The object of a given kind behind a handle; sets ERROR_INVALID_HANDLE when there is none.
template <class T>
std::shared_ptr<T> LookupKernelObjectAs(HANDLE handle)
{
    auto object = std::dynamic_pointer_cast<T>(LookupKernelObject(handle));
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

// The calling thread's object, made on first use for threads that CreateThread did not start.
std::shared_ptr<KernelObject> CurrentThreadObject();
