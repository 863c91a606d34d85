// Pending faults of the file services, matched by host path ignoring case.
#include <algorithm>
#include <atomic>
#include <vector>

#include "Platform/Kernel/FaultHooks.h"
#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/KernelFaults.h"

namespace {

struct OpenFault {
    std::string hostPath;
    DWORD error;
};

// The fault is held by shared pointer, so whoever takes it keeps the byte budget after the entry
// has left the list.
struct PendingWriteFault {
    std::string hostPath;
    std::shared_ptr<WriteFault> fault;
};

// The mutex guards both lists; hold it for each search, insertion or clearing.
struct PendingFaults {
    std::mutex mutex;
    std::vector<OpenFault> opens;
    std::vector<PendingWriteFault> writes;
};

// Every open asks for its fault, so it is counted there.
std::atomic<DWORD> g_opens{0};

PendingFaults& Pending()
{
    // Never destroyed, like the handle table: detached threads may still open files at exit.
    static PendingFaults* const pending = new PendingFaults;
    return *pending;
}

// Removes and returns the first fault registered for the path.
template <class Fault>
std::optional<Fault> TakeFault(std::vector<Fault>& faults, const std::string& hostPath)
{
    const auto found = std::find_if(faults.begin(), faults.end(),
                                    [&](const Fault& fault) { return HostPathsMatch(fault.hostPath, hostPath); });
    if (found == faults.end())
        return std::nullopt;
    // The entry must be moved out before the erase, which invalidates the iterator. As only the
    // first match goes, two faults registered for one path serve two takers, in order of
    // registration.
    Fault fault = std::move(*found);
    faults.erase(found);
    return fault;
}

}  // namespace

WriteFault::WriteFault(ULONGLONG bytesBeforeFault, DWORD error) : m_remaining(bytesBeforeFault), m_error(error) {}

// Answers how many of the wanted bytes may still be written and charges them to the budget. With
// 10 bytes left, two requests for 8 get 8 and then 2, and later ones get 0. The lock makes the
// threads that share the fault draw on one budget.
DWORD WriteFault::Allow(DWORD wanted)
{
    const std::lock_guard lock(m_mutex);
    // The minimum is taken in 64 bits, so a budget above 4 GB is not cut before the comparison.
    // The result never exceeds wanted, so the cast back loses nothing.
    const DWORD allowed = static_cast<DWORD>(std::min<ULONGLONG>(wanted, m_remaining));
    m_remaining -= allowed;
    return allowed;
}

std::optional<DWORD> TakeOpenFault(const std::string& hostPath)
{
    ++g_opens;
    PendingFaults& pending = Pending();
    const std::lock_guard lock(pending.mutex);
    const std::optional<OpenFault> fault = TakeFault(pending.opens, hostPath);
    return fault ? std::optional<DWORD>(fault->error) : std::nullopt;
}

std::shared_ptr<WriteFault> TakeWriteFault(const std::string& hostPath)
{
    PendingFaults& pending = Pending();
    const std::lock_guard lock(pending.mutex);
    const std::optional<PendingWriteFault> fault = TakeFault(pending.writes, hostPath);
    return fault ? fault->fault : nullptr;
}

void KernelFailNextOpen(LPCSTR fileName, DWORD error)
{
    // The path is converted before the lock is taken, so the lock covers only the insertion.
    OpenFault fault{HostPathFromGamePath(fileName), error};
    PendingFaults& pending = Pending();
    const std::lock_guard lock(pending.mutex);
    pending.opens.push_back(std::move(fault));
}

void KernelFailWritesAfter(LPCSTR fileName, ULONGLONG bytesBeforeFault, DWORD error)
{
    PendingWriteFault fault{HostPathFromGamePath(fileName), std::make_shared<WriteFault>(bytesBeforeFault, error)};
    PendingFaults& pending = Pending();
    const std::lock_guard lock(pending.mutex);
    pending.writes.push_back(std::move(fault));
}

// Only faults not yet taken are dropped: a write fault already handed out lives on with its
// holder. The open count is not reset.
void KernelClearFaults()
{
    PendingFaults& pending = Pending();
    const std::lock_guard lock(pending.mutex);
    pending.opens.clear();
    pending.writes.clear();
}

DWORD KernelOpenCount()
{
    return g_opens;
}
