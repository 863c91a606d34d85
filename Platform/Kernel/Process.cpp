// The process: its id, its modules, the executable's path and the debugger output.
#include <atomic>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "Platform/Gdi/FontResource.h"
#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/Win32Error.h"

namespace {

// Only the addresses of these two bytes matter: they serve as distinct, non-null module handles,
// and the bytes are never read.
char programModule;
char graphicsModule;

}  // namespace

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName)
        return reinterpret_cast<HMODULE>(&programModule);
    // The whole name must match, so a name with a folder in front of it is not found.
    if (HostPathsMatch(moduleName, "gdi32") || HostPathsMatch(moduleName, "gdi32.dll"))
        return reinterpret_cast<HMODULE>(&graphicsModule);
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName)
{
    // Unlike the module name, the procedure name is compared with its exact case. The result has a
    // generic function type, so the caller must cast it back to the real signature before calling
    // it.
    if (module == reinterpret_cast<HMODULE>(&graphicsModule) && procName &&
        std::strcmp(procName, "AddFontResourceExA") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&AddFontResourceExA));
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE, LPSTR fileName, DWORD size)
{
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        SetLastError(Win32ErrorFromErrno(error.value()));
        return 0;
    }
    const std::string path = GamePathFromHostPath(executable.string());
    // The comparison is strict to leave room for the terminator. A path of 20 characters needs a
    // size of 21; with a size of 20 the caller gets 19 characters and the terminator, and the
    // answer is 20.
    if (path.size() < size) {
        path.copy(fileName, path.size());
        fileName[path.size()] = '\0';
        return static_cast<DWORD>(path.size());
    }
    // Cut to the buffer, still terminated, as Windows does.
    if (size > 0) {
        path.copy(fileName, size - 1);
        fileName[size - 1] = '\0';
    }
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

namespace {

std::atomic<DebugOutputHook> debugOutputHook{nullptr};

}  // namespace

void OutputDebugStringA(LPCSTR text)
{
    // The hook is loaded once, so the null test and the call use the same pointer even when
    // another thread replaces the hook in between.
    const DebugOutputHook hook = debugOutputHook.load();
    if (hook != nullptr && text != nullptr)
        hook(text);
}

void SetDebugOutputHook(DebugOutputHook hook)
{
    debugOutputHook.store(hook);
}
