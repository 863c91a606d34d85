/*
 * Guards one DirectSound buffer with a per-object critical section and offers playback, volume,
 * pan and duplication on it. The calls that play, stop or adjust leave DirectSound alone while
 * there is no buffer. m_bufferSize must be set before a buffer is created; a duplicate instead
 * shares the samples of another player but has a play position, volume and pan of its own. The
 * lists use that to let one sound overlap itself.
 */
#include "Lib/dx/Wave2.h"

#include <cmath>

#include "Lib/app/Report.h"

CWave2::CWave2()
{
    InitializeCriticalSection(&m_lock);
    m_lockEnabled = true;
}

CWave2::~CWave2()
{
    // Cleared before the section is deleted, so that a later CLock skips it instead of entering a
    // deleted section.
    m_lockEnabled = false;
    DeleteCriticalSection(&m_lock);
    CloseEvents();
}

CWave2::CLock::CLock(CWave2& wave) : m_wave(wave)
{
    // A thread may take the lock again while it holds it; derived Release methods rely on this
    // when they call the base one under their own lock.
    if (m_wave.m_lockEnabled)
        EnterCriticalSection(&m_wave.m_lock);
}

CWave2::CLock::~CLock()
{
    if (m_wave.m_lockEnabled)
        LeaveCriticalSection(&m_wave.m_lock);
}

void CWave2::Release()
{
    const CLock lock(*this);
    if (m_lpdsn) {
        m_lpdsn->Release();
        m_lpdsn = nullptr;
    }
    if (m_lpdsb) {
        m_lpdsb->Release();
        m_lpdsb = nullptr;
    }
}

BOOL CWave2::CreateBuffer(WAVEFORMATEX* format)
{
    const CLock lock(*this);
    constexpr DWORD kFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_CTRLVOLUME |
                             DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY;
    if (!CDS2::CreateBuffer(&m_lpdsb, m_bufferSize, format, kFlags))
        return 0;
    // Buffer and notify object are created together or not at all, so a failed query gives the
    // buffer back.
    if (FAILED(CheckHr(m_lpdsb->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<LPVOID*>(&m_lpdsn))))) {
        m_lpdsb->Release();
        m_lpdsb = nullptr;
        return 0;
    }
    return 1;
}

BOOL CWave2::SetVolume(LONG attenuation)
{
    if (attenuation > DSBVOLUME_MAX || attenuation < DSBVOLUME_MIN)
        return 0;
    const CLock lock(*this);
    if (!m_lpdsb)
        return 1;
    const HRESULT hr = m_lpdsb->SetVolume(attenuation);
    if (FAILED(hr)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CWave2::SetVolume()\n");
        ReportErrorHResult(SRC_LOC, hr);
        return 0;
    }
    return 1;
}

BOOL CWave2::SetPan(LONG pan)
{
    if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
        return 0;
    const CLock lock(*this);
    if (!m_lpdsb)
        return 1;
    const HRESULT hr = m_lpdsb->SetPan(pan);
    if (hr != DS_OK) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "CWave2::SetPan()\n");
        ReportErrorHResult(SRC_LOC, hr);
        return 0;
    }
    return 1;
}

int CWave2::Play(BOOL loop)
{
    const CLock lock(*this);
    if (!m_lpdsb)
        return -1;
    m_loop = loop;
    if (FAILED(CheckHr(m_lpdsb->Play(0, 0, loop ? DSBPLAY_LOOPING : 0))))
        return -1;
    return 0;
}

// Leaves m_loop as it was, unlike Play; both start from the buffer's current position.
BOOL CWave2::PlayOnce()
{
    const CLock lock(*this);
    if (!m_lpdsb)
        return 0;
    return SUCCEEDED(CheckHr(m_lpdsb->Play(0, 0, 0))) ? 1 : 0;
}

BOOL CWave2::Stop()
{
    const CLock lock(*this);
    if (!m_lpdsb)
        return 1;
    return SUCCEEDED(CheckHr(m_lpdsb->Stop())) ? 1 : 0;
}

void CWave2::StopAndRewind()
{
    const CLock lock(*this);
    if (!m_lpdsb)
        return;
    // Stop keeps the play position, so without the rewind the next start would resume in the
    // middle of the sound.
    CheckHr(m_lpdsb->Stop());
    CheckHr(m_lpdsb->SetCurrentPosition(0));
}

bool CWave2::IsPlaying()
{
    const CLock lock(*this);
    DWORD status = 0;
    return m_lpdsb && SUCCEEDED(m_lpdsb->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

BOOL CWave2::DuplicateFrom(CWave2& source)
{
    // Tested before Release, so a refused call leaves the present buffer alone. The duplicate gets
    // no notify object, and m_bufferSize is not copied.
    if (!source.m_lpdsb || !s_device)
        return 0;
    Release();
    EnterCriticalSection(&s_deviceLock);
    HRESULT hr;
    {
        const CLock sourceLock(source);
        const CLock ownLock(*this);
        hr = s_device->DuplicateSoundBuffer(source.m_lpdsb, &m_lpdsb);
    }
    LeaveCriticalSection(&s_deviceLock);
    return SUCCEEDED(CheckHr(hr)) ? 1 : 0;
}

bool CWave2::IsThreadRunning() const
{
    return m_thread.IsValid() && WaitForSingleObject(m_thread.Get(), 0) == WAIT_TIMEOUT;
}

void CWave2::WaitForThread() const
{
    if (!m_thread.IsValid())
        return;
    constexpr DWORD kPatience = 5000;
    // waited is the total so far: 5000 at the first report, 10000 at the second.
    for (DWORD waited = kPatience; WaitForSingleObject(m_thread.Get(), kPatience) == WAIT_TIMEOUT;
         waited += kPatience)
        ReportMessage(SRC_LOC, REPORT_WARNING, "warning : player thread still running after %u ms", waited);
}

BOOL CWave2::CreateEvent(int index)
{
    // An event made earlier is kept, so a repeated call does not leak its handle.
    if (!m_events[index])
        m_events[index] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    return m_events[index] != nullptr;
}

BOOL CWave2::CreateEvents()
{
    return CreateEvent(0) && CreateEvent(1);
}

void CWave2::CloseEvents()
{
    for (HANDLE& event : m_events) {
        if (event)
            CloseHandle(event);
        event = nullptr;
    }
}

BOOL CWavelist::DuplicateFirst()
{
    for (int i = 1; i < m_count; ++i) {
        if (!m_players[i].DuplicateFrom(m_players[0])) {
            // Player 0 keeps its buffer: a failure at player 3 releases 2 and 1.
            for (int j = i - 1; j >= 1; --j)
                m_players[j].Release();
            return 0;
        }
    }
    return 1;
}

BOOL CWavelist::PlayNext(LONG attenuation)
{
    if (CWave2* const player = TakeNext(attenuation))
        player->PlayOnce();
    return 1;
}

LONG VolumeToDecibels(int level)
{
    if (level <= 0)
        return DSBVOLUME_MIN;
    if (level >= 255)
        return DSBVOLUME_MAX;
    // The factor is 1 / 255, and the cast drops the fraction: level 128 gives -1197, level 1 gives
    // -9626. Level 0 has no logarithm and is handled above.
    return static_cast<LONG>(4000.0 * std::log10(level * 0.00392156862745098));
}
