#include "Common/DirectGraphics/ResourceLock.h"

#include "Lib/app/Report.h"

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
    Close();
    m_section.Detach();
}

HRESULT CResourceLock::Open()
{
    EnterCriticalSection(m_section.Get());
    HRESULT hr = S_OK;
    if (!m_event)
        m_event = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    if (m_event) {
        m_owner = GetCurrentThreadId();
        m_depth = 1;
    } else {
        hr = HRESULT_FROM_WIN32(GetLastError());
    }
    LeaveCriticalSection(m_section.Get());
    return hr;
}

void CResourceLock::Close()
{
    EnterCriticalSection(m_section.Get());
    if (m_event)
        CloseHandle(m_event);
    m_event = nullptr;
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
    while (m_event && m_owner != kNoOwner && m_owner != self) {
        const HANDLE event = m_event;
        LeaveCriticalSection(section);
        const DWORD waited = WaitForSingleObject(event, INFINITE);
        EnterCriticalSection(section);
        if (waited != WAIT_OBJECT_0) {
            LeaveCriticalSection(section);
            ReportMessage(SRC_LOC, REPORT_ERROR, "WaitForSingleObject:%u", waited);
            return false;
        }
    }
    if (m_event) {
        m_owner = self;
        if (m_depth == 0)
            ResetEvent(m_event);
        ++m_depth;
    }
    LeaveCriticalSection(section);
    return true;
}

void CResourceLock::Unlock()
{
    EnterCriticalSection(m_section.Get());
    if (m_event && m_depth > 0 && --m_depth == 0) {
        m_owner = kNoOwner;
        SetEvent(m_event);
    }
    LeaveCriticalSection(m_section.Get());
}
