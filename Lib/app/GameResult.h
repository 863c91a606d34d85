#pragma once
// The game's own result codes and the Win32-folded codes it names often.

#include "Platform/Win32Types.h"

constexpr HRESULT E_ROOT_PENDING = MakeHResult(0x80040200u);      // another request is already pending
constexpr HRESULT E_NO_TASK = MakeHResult(0x80040201u);         // a task the call needs is null
constexpr HRESULT E_WRONG_THREAD = MakeHResult(0x80040202u);      // call from a thread that does not own the object
constexpr HRESULT E_OBJECT_MISSING = MakeHResult(0x80040203u);    // an object the operation needs does not exist
constexpr HRESULT E_BAD_CAST = MakeHResult(0x80040204u);          // a verified down-cast failed
constexpr HRESULT E_SAVE_DAMAGED = MakeHResult(0x80040205u);      // save data damaged
constexpr HRESULT E_READ_SHARING = MakeHResult(0x80040206u);      // file in use, cannot read
constexpr HRESULT E_WRITE_SHARING = MakeHResult(0x80040207u);     // file in use, cannot write
constexpr HRESULT E_READ_ACCESS = MakeHResult(0x80040208u);       // no right to read
constexpr HRESULT E_WRITE_ACCESS = MakeHResult(0x80040209u);      // no right to write

constexpr HRESULT E_DAMAGED_DATA = HRESULT_FROM_WIN32(1180);      // 0x8007049C: CRC, magic, tag, version, size
constexpr HRESULT E_USER_CANCELLED = HRESULT_FROM_WIN32(ERROR_CANCELLED);  // 0x800704C7
constexpr HRESULT E_END_OF_FILE = HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);    // 0x80070026
constexpr HRESULT E_BEFORE_WINDOW = HRESULT_FROM_WIN32(ERROR_NEGATIVE_SEEK);  // 0x80070083
constexpr HRESULT E_FILE_NOT_FOUND = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
constexpr HRESULT E_PATH_NOT_FOUND = HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
constexpr HRESULT E_SHARING_VIOLATION = HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION);
constexpr HRESULT E_INVALID_DATA = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);  // 0x8007000D
constexpr HRESULT E_NOT_FOUND = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);        // 0x80070490
constexpr HRESULT E_NO_MORE_ITEMS = HRESULT_FROM_WIN32(ERROR_NO_MORE_ITEMS);  // 0x80070103: an empty stack
constexpr HRESULT E_OBJECT_EXISTS = HRESULT_FROM_WIN32(5010);                // 0x80071392: a name already present

// The calling thread's last Win32 error as an HRESULT (zero and negative values unchanged).
HRESULT HResultFromLastError();
// The same for a call that failed: E_FAIL when the call set no last error.
HRESULT FailureFromLastError();
