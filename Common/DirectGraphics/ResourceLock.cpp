/*
 * Implements a recursive thread lock that can be closed while others wait for it. A shared
 * critical section guards the owner, depth and close count, while the waiting itself happens
 * outside it on an auto-reset event. Open hands the lock to the calling thread, and Close makes
 * waiting threads give up.
 */
#include "Common/DirectGraphics/ResourceLock.h"

#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

// The first user creates the section and the last deletes it; m_usersLock keeps a second Attach
// from returning before the section is ready.
void CSharedSection::Attach()
{
    const std::lock_guard guard(m_usersLock);
    if (m_users++ == 0)
        InitializeCriticalSection(&m_section);
}

void CSharedSection::Detach()
{
    const std::lock_guard guard(m_usersLock);
    if (m_users > 0 && --m_users == 0)
        DeleteCriticalSection(&m_section);
}

CResourceLock::CResourceLock(CSharedSection& section) : m_section(section)
{
    m_section.Attach();
}

CResourceLock::~CResourceLock()
{
    // Close enters the section, so Detach, which may delete it, has to come last.
    Close();
    m_section.Detach();
}

HRESULT CResourceLock::Open()
{
    EnterCriticalSection(m_section.Get());
    HRESULT hr = S_OK;
    if (!m_event.IsValid())
        m_event.Reset(CreateEventA(nullptr, FALSE, TRUE, nullptr));
    if (m_event.IsValid()) {
        m_owner = GetCurrentThreadId();
        // Opening counts as one hold, so other threads wait until it is released.
        m_depth = 1;
    } else {
        hr = HResultFromLastError();
    }
    LeaveCriticalSection(m_section.Get());
    return hr;
}

void CResourceLock::Close()
{
    EnterCriticalSection(m_section.Get());
    if (m_event.IsValid()) {
        // Wakes the first waiter, which passes the wake on to the next.
        SetEvent(m_event.Get());
        m_event.Reset();
        ++m_closes;
    }
    m_depth = 0;
    m_owner = kNoOwner;
    LeaveCriticalSection(m_section.Get());
}

bool CResourceLock::Lock()
{
    CRITICAL_SECTION* const section = m_section.Get();
    EnterCriticalSection(section);
    const DWORD self = GetCurrentThreadId();
    // A waiter that wakes behind a thread that took the free lock first waits again.
    while (m_event.IsValid() && m_owner != kNoOwner && m_owner != self) {
        // The wait holds a handle of its own, so that a Close meanwhile cannot take the event away.
        HANDLE own = nullptr;
        if (!DuplicateHandle(GetCurrentProcess(), m_event.Get(), GetCurrentProcess(), &own, 0, FALSE,
                             DUPLICATE_SAME_ACCESS)) {
            const HRESULT hr = HResultFromLastError();
            LeaveCriticalSection(section);
            ReportErrorHResult(SRC_LOC, hr);
            return false;
        }
        const COwnedHandle event(own);
        // Read inside the section, so a later Close shows as a changed count even if a new Open
        // follows before this thread wakes.
        const UINT closes = m_closes;
        LeaveCriticalSection(section);
        const DWORD waited = WaitForSingleObject(event.Get(), INFINITE);
        EnterCriticalSection(section);
        if (waited != WAIT_OBJECT_0) {
            LeaveCriticalSection(section);
            ReportMessage(SRC_LOC, REPORT_ERROR, "WaitForSingleObject:%u", waited);
            return false;
        }
        if (closes != m_closes) {
            SetEvent(event.Get());
            LeaveCriticalSection(section);
            return false;
        }
    }
    if (m_event.IsValid()) {
        m_owner = self;
        // The event may still be signalled from the last Unlock; clearing it spares waiters a
        // useless wake.
        if (m_depth == 0)
            ResetEvent(m_event.Get());
        ++m_depth;
    }
    LeaveCriticalSection(section);
    return true;
}

void CResourceLock::Unlock()
{
    EnterCriticalSection(m_section.Get());
    // From depth 2 the first call only drops to 1; the second frees the lock and wakes one waiter.
    if (m_event.IsValid() && m_depth > 0 && --m_depth == 0) {
        m_owner = kNoOwner;
        SetEvent(m_event.Get());
    }
    LeaveCriticalSection(m_section.Get());
}
