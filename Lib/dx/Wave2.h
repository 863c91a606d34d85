#pragma once
// One DirectSound secondary buffer with its own lock, its notify object and
// two auto-reset events; the list that plays one sound on several duplicated
// buffers in turn; and the game's volume law.

#include <atomic>
#include <memory>

#include "Lib/app/OwnedHandle.h"
#include "Lib/dx/DS2.h"

class CWave2 : public CDS2 {
public:
    CWave2();
    // Does not release the buffer: owners call Release first.
    virtual ~CWave2();
    CWave2(const CWave2&) = delete;
    CWave2& operator=(const CWave2&) = delete;

    // Releases the notify object and the buffer.
    virtual void Release();

    // A secondary buffer of m_bufferSize bytes with position notifications. 1, or 0 reported.
    BOOL CreateBuffer(WAVEFORMATEX* format);
    // Hundredths of a decibel, -10000..0; other values are refused (0). 1 without a buffer.
    BOOL SetVolume(LONG attenuation);
    // -10000..10000; other values are refused (0). 1 without a buffer.
    BOOL SetPan(LONG pan);
    // 0, or -1 without a buffer or when the play fails.
    int Play(BOOL loop);
    BOOL PlayOnce();
    BOOL Stop();
    void StopAndRewind();
    bool IsPlaying();
    // A buffer over the source's samples: device lock, source lock, own lock. 1, or 0.
    BOOL DuplicateFrom(CWave2& source);

    BOOL CreateEvent(int index);
    BOOL CreateEvents();
    void CloseEvents();

    HANDLE ThreadHandle() const { return m_thread.Get(); }
    // Whether a player thread exists and has not ended (a zero wait times out).
    bool IsThreadRunning() const;
    // Waits for the player thread without limit; a wait of more than a few
    // seconds is reported while it goes on, so that a lost stop shows in the log.
    void WaitForThread() const;
    IDirectSoundBuffer* Buffer() const { return m_lpdsb; }
    bool HasBuffer() const { return m_lpdsb != nullptr; }
    bool HasNotify() const { return m_lpdsn != nullptr; }
    HANDLE Event(int index) const { return m_events[index]; }
    void SetLoopRequest(BOOL loop) { m_loopRequest = loop; }
    BOOL LoopFlag() const { return m_loop; }
    DWORD BufferSize() const { return m_bufferSize; }
    DWORD BlockSize() const { return m_blockSize; }
    DWORD BlockCount() const { return m_blockCount; }
    DWORD BlocksPlayed() const { return m_blocksPlayed; }
    DWORD BlocksWritten() const { return m_blocksWritten; }

    // The object's lock, taken around every call on its buffer and notify object.
    class CLock {
    public:
        explicit CLock(CWave2& wave);
        ~CLock();
        CLock(const CLock&) = delete;
        CLock& operator=(const CLock&) = delete;

    private:
        CWave2& m_wave;
    };

protected:
    COwnedHandle m_thread;
    IDirectSoundBuffer* m_lpdsb = nullptr;
    IDirectSoundNotify* m_lpdsn = nullptr;
    // 0: a block has been played; 1: the buffer stopped.
    HANDLE m_events[2] = {nullptr, nullptr};
    bool m_lockEnabled = false;
    CRITICAL_SECTION m_lock;
    DWORD m_blockCount = 0;
    BOOL m_loopRequest = FALSE;
    BOOL m_loop = FALSE;
    DWORD m_bufferSize = 0;
    DWORD m_blockSize = 0;
    // Read by owners while the player thread counts.
    std::atomic<DWORD> m_blocksPlayed{0};
    std::atomic<DWORD> m_blocksWritten{0};
    DWORD m_writeCursor = 0;
    BYTE m_fillByte = 0;
};

// N players of one sound, started in turn so that the sound can overlap itself.
template <class PlayerType>
class TWaveList {
public:
    TWaveList() = default;
    virtual ~TWaveList() { Free(); }
    TWaveList(const TWaveList&) = delete;
    TWaveList& operator=(const TWaveList&) = delete;

    // n constructed players; 0 for n <= 0.
    BOOL Alloc(int n)
    {
        if (n <= 0)
            return 0;
        Free();
        m_players.reset(new (std::nothrow) PlayerType[n]);
        if (!m_players)
            return 0;
        m_count = n;
        return 1;
    }
    // Stops and rewinds every player.
    BOOL StopAll()
    {
        for (int i = 0; i < m_count; ++i)
            m_players[i].StopAndRewind();
        return 1;
    }
    void Free()
    {
        StopAll();
        for (int i = m_count - 1; i >= 0; --i)
            m_players[i].Release();
        m_players.reset();
        m_count = 0;
        m_next = 0;
    }

    int Count() const { return m_count; }
    PlayerType& Player(int index) { return m_players[index]; }
    // Whether player 0 plays; false without players.
    bool IsFirstPlaying() { return m_count > 0 && m_players[0].IsPlaying(); }

protected:
    // The player the next start takes, rewound when it still plays and set to
    // the attenuation; null without players or while a lone player plays.
    CWave2* TakeNext(LONG attenuation)
    {
        if (m_count == 0 || (m_count == 1 && m_players[0].IsPlaying()))
            return nullptr;
        if (m_next >= m_count)
            m_next = 0;
        CWave2& player = m_players[m_next++];
        if (player.IsPlaying())
            player.StopAndRewind();
        player.SetVolume(attenuation);
        return &player;
    }

    std::unique_ptr<PlayerType[]> m_players;
    int m_next = 0;
    int m_count = 0;
};

class CWavelist : public TWaveList<CWave2> {
public:
    // Players 1..N-1 duplicate player 0; at a failure the duplicates made are released (0).
    BOOL DuplicateFirst();
    // The next player in turn, once at the attenuation.
    BOOL PlayNext(LONG attenuation);
};

// Level 0..255 to attenuation in hundredths of a decibel: 4000 x log10(level / 255).
LONG VolumeToDecibels(int level);
