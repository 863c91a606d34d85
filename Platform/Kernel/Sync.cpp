// Critical sections, events and the waits on events and threads.
// <chrono> itself does not compile for the CP932 execution character set (its
// "µs" suffix); <condition_variable> brings the clocks and durations.
#include <algorithm>
#include <array>
#include <atomic>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/KernelFaults.h"
#include "Platform/Kernel/ThreadQueue.h"
#include "Platform/Kernel/Waitable.h"

namespace {

class EventObject final : public Waitable {
public:
    EventObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    bool IsSignalled() const override { return m_signalled; }
    void Acquire() override { m_signalled = m_manualReset; }
    void Set(bool signalled) { m_signalled = signalled; }

private:
    const bool m_manualReset;
    bool m_signalled;
};

// A section that was never initialised (all zero, as a static is) gets its
// mutex at first use rather than crashing.
std::recursive_mutex& SectionMutex(CRITICAL_SECTION* section)
{
    std::atomic_ref<void*> impl(section->impl);
    void* current = impl.load(std::memory_order_acquire);
    if (!current) {
        auto made = std::make_unique<std::recursive_mutex>();
        if (impl.compare_exchange_strong(current, made.get(), std::memory_order_acq_rel))
            current = made.release();
    }
    return *static_cast<std::recursive_mutex*>(current);
}

BOOL ChangeEvent(HANDLE handle, bool signalled)
{
    const std::shared_ptr<EventObject> event = LookupKernelObjectAs<EventObject>(handle);
    if (!event)
        return FALSE;
    WaitableState& state = Waitables();
    const std::lock_guard lock(state.mutex);
    event->Set(signalled);
    if (signalled)
        state.changed.notify_all();
    return TRUE;
}

}  // namespace

WaitableState& Waitables()
{
    // Never destroyed: detached threads may still signal their end while the process exits.
    static WaitableState* const state = new WaitableState;
    return *state;
}

void InitializeCriticalSection(CRITICAL_SECTION* section)
{
    // A section already brought to life by an early use keeps its mutex.
    SectionMutex(section);
}

void DeleteCriticalSection(CRITICAL_SECTION* section)
{
    const std::unique_ptr<std::recursive_mutex> owned(static_cast<std::recursive_mutex*>(section->impl));
    section->impl = nullptr;
}

void EnterCriticalSection(CRITICAL_SECTION* section)
{
    SectionMutex(section).lock();
}

void LeaveCriticalSection(CRITICAL_SECTION* section)
{
    SectionMutex(section).unlock();
}

BOOL TryEnterCriticalSection(CRITICAL_SECTION* section)
{
    return SectionMutex(section).try_lock() ? TRUE : FALSE;
}

// Names are not shared between calls: the game makes only unnamed events.
HANDLE CreateEventA(SECURITY_ATTRIBUTES*, BOOL manualReset, BOOL initialState, LPCSTR)
{
    return InsertKernelObject(std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE));
}

BOOL SetEvent(HANDLE event)
{
    return ChangeEvent(event, true);
}

BOOL ResetEvent(HANDLE event)
{
    return ChangeEvent(event, false);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds)
{
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds)
{
    return WaitForObjects(count, handles, waitAll, milliseconds, nullptr);
}

bool WaitUntil(std::unique_lock<std::mutex>& lock, ThreadQueue* serving, DWORD milliseconds,
               const std::function<bool()>& ready)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    WaitableState& state = Waitables();
    for (;;) {
        if (ready())
            return true;
        if (serving && RunSentRequests(lock, *serving))
            continue;
        if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline)
            return false;
        ++state.blocked;
        if (milliseconds == INFINITE)
            state.changed.wait(lock);
        else
            state.changed.wait_until(lock, deadline);
        --state.blocked;
    }
}

DWORD KernelBlockedThreads()
{
    WaitableState& state = Waitables();
    const std::lock_guard lock(state.mutex);
    return state.blocked;
}

DWORD WaitForObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, ThreadQueue* serving)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::array<std::shared_ptr<Waitable>, MAXIMUM_WAIT_OBJECTS> objects;
    for (DWORD i = 0; i < count; ++i) {
        objects[i] = LookupKernelObjectAs<Waitable>(handles[i]);
        if (!objects[i])
            return WAIT_FAILED;
        // Waiting for all of a list that names one object twice is refused, as on Windows.
        if (waitAll && std::find(objects.begin(), objects.begin() + i, objects[i]) != objects.begin() + i) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
    }
    const auto waited = objects.begin() + count;
    const auto signalled = [](const std::shared_ptr<Waitable>& object) { return object->IsSignalled(); };
    DWORD result = WAIT_TIMEOUT;
    const auto satisfied = [&] {
        if (waitAll) {
            if (!std::all_of(objects.begin(), waited, signalled))
                return false;
            std::for_each(objects.begin(), waited, [](const std::shared_ptr<Waitable>& object) { object->Acquire(); });
            result = WAIT_OBJECT_0;
            return true;
        }
        const auto first = std::find_if(objects.begin(), waited, signalled);
        if (first == waited)
            return false;
        (*first)->Acquire();
        result = WAIT_OBJECT_0 + static_cast<DWORD>(first - objects.begin());
        return true;
    };
    std::unique_lock lock(Waitables().mutex);
    WaitUntil(lock, serving, milliseconds, satisfied);
    return result;
}
