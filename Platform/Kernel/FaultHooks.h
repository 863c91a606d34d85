#pragma once
// The file services' side of KernelFaults.h.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Win32Types.h"

// A byte budget for the writes of one opened file and of its duplicates.
class WriteFault {
public:
    WriteFault(ULONGLONG bytesBeforeFault, DWORD error);
    // How many of `wanted` bytes may still be written; takes them from the budget.
    DWORD Allow(DWORD wanted);
    DWORD Error() const { return m_error; }

private:
    std::mutex m_mutex;
    ULONGLONG m_remaining;
    const DWORD m_error;
};

// The error that the open of this host path must fail with, once.
std::optional<DWORD> TakeOpenFault(const std::string& hostPath);
// The write budget for a file just opened under this host path, once; or null.
std::shared_ptr<WriteFault> TakeWriteFault(const std::string& hostPath);
