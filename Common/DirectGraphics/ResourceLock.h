#pragma once
// The recursive lock that the graphics object, its surfaces and its textures
// each hold: an owning thread, a depth and an auto-reset event, whose fields
// one critical section shared by a whole family of objects guards.

#include <mutex>

#include "Lib/app/OwnedHandle.h"
#include "Platform/Kernel/Kernel.h"

// A critical section for a family of objects: the first member constructed
// creates it, the last one destroyed deletes it. Members come and go on any thread.
class CSharedSection {
public:
    void Attach();
    void Detach();
    CRITICAL_SECTION* Get() { return &m_section; }

private:
    std::mutex m_usersLock;
    CRITICAL_SECTION m_section{};
    UINT m_users = 0;
};

class CResourceLock {
public:
    static constexpr DWORD kNoOwner = 0xFFFFFFFFu;

    explicit CResourceLock(CSharedSection& section);
    ~CResourceLock();
    CResourceLock(const CResourceLock&) = delete;
    CResourceLock& operator=(const CResourceLock&) = delete;

    // Makes the event; the calling thread then holds the lock at depth 1.
    // Answers the Win32 error as an HRESULT when the event cannot be made.
    HRESULT Open();
    // Closes the event and forgets owner and depth, even while held; threads
    // waiting in Lock wake and give up.
    void Close();
    bool IsOpen() const { return m_event.IsValid(); }

    // Without an event nothing is locked and the answer is true; false when the
    // wait for another owner failed (reported) or a Close ended it, and the
    // lock is not held.
    bool Lock();
    void Unlock();

private:
    CSharedSection& m_section;
    COwnedHandle m_event;
    UINT m_closes = 0;  // tells a waiter that the event it waits on was closed
    DWORD m_depth = 0;
    DWORD m_owner = kNoOwner;
};

// Holds a lock for a scope; unlocks only what it took.
class CResourceLockGuard {
public:
    explicit CResourceLockGuard(CResourceLock& lock) : m_lock(lock), m_held(lock.Lock()) {}
    ~CResourceLockGuard()
    {
        if (m_held)
            m_lock.Unlock();
    }
    CResourceLockGuard(const CResourceLockGuard&) = delete;
    CResourceLockGuard& operator=(const CResourceLockGuard&) = delete;

private:
    CResourceLock& m_lock;
    const bool m_held;
};
