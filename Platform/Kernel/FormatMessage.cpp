// The system's texts for the Win32 error codes that this platform reports.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "Platform/Kernel/Kernel.h"

namespace {

// The map is built on the first call, and C++ makes that initialization safe between threads;
// afterwards it is only read, so no lock is needed. The texts carry no line end, because
// SystemText adds it. A code without an entry here gets the generic text.
const std::map<DWORD, const char*>& SystemTexts()
{
    static const std::map<DWORD, const char*> texts{
        {ERROR_SUCCESS, "The operation completed successfully."},
        {ERROR_INVALID_FUNCTION, "Incorrect function."},
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
        {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
        {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
        {ERROR_ACCESS_DENIED, "Access is denied."},
        {ERROR_INVALID_HANDLE, "The handle is invalid."},
        {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
        {ERROR_INVALID_DATA, "The data is invalid."},
        {ERROR_OUTOFMEMORY, "Not enough memory resources are available to complete this operation."},
        {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive."},
        {ERROR_NO_MORE_FILES, "There are no more files."},
        {ERROR_CRC, "Data error (cyclic redundancy check)."},
        {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
        {ERROR_READ_FAULT, "The system cannot read from the specified device."},
        {ERROR_GEN_FAILURE, "A device attached to the system is not functioning."},
        {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
        {ERROR_LOCK_VIOLATION,
         "The process cannot access the file because another process has locked a portion of the file."},
        {ERROR_HANDLE_EOF, "Reached the end of the file."},
        {ERROR_HANDLE_DISK_FULL, "The disk is full."},
        {ERROR_NOT_SUPPORTED, "The request is not supported."},
        {ERROR_FILE_EXISTS, "The file exists."},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
        {ERROR_DISK_FULL, "There is not enough space on the disk."},
        {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
        {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
        {ERROR_NEGATIVE_SEEK,
         "An attempt was made to move the file pointer before the beginning of the file."},
        {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
        {ERROR_BUSY, "The requested resource is in use."},
        {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
        {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
        {ERROR_MORE_DATA, "More data is available."},
        {ERROR_NO_MORE_ITEMS, "No more data is available."},
        {ERROR_DIRECTORY, "The directory name is invalid."},
        {ERROR_IO_PENDING, "Overlapped I/O operation is in progress."},
        {ERROR_NOT_FOUND, "Element not found."},
        {ERROR_CANCELLED, "The operation was canceled by the user."},
        {ERROR_INVALID_WINDOW_HANDLE, "Invalid window handle."},
        {ERROR_CANNOT_FIND_WND_CLASS, "Cannot find window class."},
        {ERROR_CLASS_ALREADY_EXISTS, "Class already exists."},
        {ERROR_CLASS_DOES_NOT_EXIST, "Class does not exist."},
        {ERROR_CLASS_HAS_WINDOWS, "Class still has open windows."},
        {ERROR_INVALID_INDEX, "Invalid index."},
        {ERROR_CONTROL_ID_NOT_FOUND, "Control ID not found."},
        {ERROR_INVALID_THREAD_ID, "Invalid thread identifier."},
        {ERROR_RESOURCE_NAME_NOT_FOUND, "The specified resource name cannot be found in the image file."},
    };
    return texts;
}

// Finds the text for a plain Win32 code or for an HRESULT that wraps one, and ends it with a
// carriage return and line feed as Windows does. It has an answer for every code, so
// FormatMessageA needs no failure path for an unknown one.
std::string SystemText(DWORD code)
{
    // A Win32 code folded into an HRESULT has the same text.
    const DWORD win32 = (code & 0xFFFF0000u) == 0x80070000u ? code & 0xFFFFu : code;
    // For example, 0x80070005 has the high word 0x8007, so the lookup uses 5 and finds "Access is
    // denied." An HRESULT with another high word is looked up whole.
    const auto found = SystemTexts().find(win32);
    if (found != SystemTexts().end())
        return std::string(found->second) + "\r\n";
    // The longest result, with eight hex digits, is 29 characters and a terminator, well within
    // the 64 bytes. It prints the code as passed in, not the unwrapped one, so the caller sees the
    // number it asked about.
    char generic[64];
    std::snprintf(generic, sizeof generic, "Unknown error (0x%X).\r\n", code);
    return generic;
}

}  // namespace

// Serves only system texts written to a buffer that the caller provides; the unnamed parameters
// have no effect. Returns the number of characters without the terminator, or 0 with the last
// error set.
DWORD FormatMessageA(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPSTR buffer, DWORD size, void*)
{
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string text = SystemText(messageId);
    // Equality fails too, because the terminator needs one more byte. "Access is denied." with its
    // line end is 19 characters, so a size of 19 is refused and 20 is enough. Nothing is written
    // to the buffer on failure.
    if (text.size() >= size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}
