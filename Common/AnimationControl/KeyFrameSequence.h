#pragma once
// A value-agnostic key-frame engine: a sequence is an ordered list of timed
// frames pointing at the caller's values; a sequencer plays one of several
// sequences, keeps the four frames around the current position (p0, the two
// frames p1 and p2 of the current segment, p3) and asks an interpolation
// function for the value at the position.

#include <memory>

#include "Platform/Win32Types.h"

class CKeyFrameSequence;

// Play modes (bits 0-1 of the options and the flags); 3 plays once.
constexpr DWORD KEYFRAME_MODE_MASK = 0x3;
constexpr DWORD KEYFRAME_ONCE = 0;
constexpr DWORD KEYFRAME_REPEAT = 1;
constexpr DWORD KEYFRAME_CYCLIC = 2;
// Creation options.
constexpr DWORD KEYFRAME_ABSOLUTE_TIMES = 0x10;
constexpr DWORD KEYFRAME_FREE_KEY1 = 0x100;  // key 1 may have a length of 0 or less
constexpr DWORD KEYFRAME_FREE_KEY0 = 0x200;  // key 0 may have a length of 0 or less
constexpr DWORD KEYFRAME_LEADING_LENGTHS = 0x400;  // a key's length is that of the segment it starts

constexpr UINT KEYFRAME_MAX_COUNT = 0x0FFFFFFF;
constexpr LONG KEYFRAME_MAX_STEP = 0x7FFF;
// Start slots from this value on restart the sequence of the current p1 frame.
constexpr UINT KEYFRAME_CURRENT_SEQUENCE = 0x10000000;

struct SKeyFrame {
    DWORD index = 0;
    const CKeyFrameSequence* sequence = nullptr;
    LONG length = 0;  // of the segment that ends at this frame; frame 0: the closing segment
    LONG start = 0;
    DWORD word = 0;
    const void* value = nullptr;
};

// What Create reads: a length (or with KEYFRAME_ABSOLUTE_TIMES a time), a word and the value.
struct SKeyFrameKey {
    LONG time = 0;
    DWORD word = 0;
    const void* value = nullptr;
};

// (destination, window p0..p3, t in 1/65536 of the segment, value size).
using KeyFrameInterpolator = bool (*)(void* destination, const SKeyFrame* window, DWORD t, UINT valueSize);

// Loads a frame and its value into a place of a window whose value buffer (null for size 0) it fills.
void KeyFrameCopyFrame(SKeyFrame* place, BYTE* buffer, const SKeyFrame& frame, UINT valueSize);
// p1's value while t < 0x8000, else p2's.
bool KeyFrameDefaultInterpolate(void* destination, const SKeyFrame* window, DWORD t, UINT valueSize);

class CKeyFrameSequence {
public:
    CKeyFrameSequence() = default;
    virtual ~CKeyFrameSequence() = default;
    CKeyFrameSequence(const CKeyFrameSequence&) = delete;
    CKeyFrameSequence& operator=(const CKeyFrameSequence&) = delete;

    // The values are not copied: the caller keeps them alive.
    bool Create(UINT count, const SKeyFrameKey* keys, DWORD options);
    void Clear();

    DWORD Flags() const { return m_flags; }
    DWORD PlayMode() const;
    UINT Count() const { return m_count; }
    LONG TotalLength() const { return m_total; }
    const SKeyFrame& Frame(UINT index) const { return m_frames[index]; }

private:
    static bool CheckKeys(UINT count, const SKeyFrameKey* keys, DWORD options);

    DWORD m_flags = 0;
    std::unique_ptr<SKeyFrame[]> m_frames;
    UINT m_count = 0;
    LONG m_total = 0;
};

class CKeyFrameSequencer {
public:
    static constexpr DWORD FLAG_RUNNING = 0x1;
    static constexpr DWORD FLAG_ENDED = 0x2;

    CKeyFrameSequencer() = default;
    virtual ~CKeyFrameSequencer() = default;
    CKeyFrameSequencer(const CKeyFrameSequencer&) = delete;
    CKeyFrameSequencer& operator=(const CKeyFrameSequencer&) = delete;

    bool Create(UINT slots, UINT valueSize);
    void Release();
    // Refused for a slot out of range and for a sequence without frames or
    // with options 0x100 or 0x400.
    bool SetSequence(UINT slot, const CKeyFrameSequence* sequence);
    // Null restores the default.
    void SetInterpolator(KeyFrameInterpolator interpolator);
    bool Start(UINT slot);
    bool StartAt(UINT slot, LONG time);
    bool Advance(LONG n);
    // The records p0..p3 and t = local x 65536 / p2's length.
    bool GetWindow(SKeyFrame* window, DWORD* t) const;
    bool GetValue(void* destination, SKeyFrame* window, DWORD* t) const;
    bool HasLoopingSequence() const;

    DWORD Flags() const { return m_flags; }
    bool IsRunning() const { return (m_flags & FLAG_RUNNING) != 0; }
    bool IsEnded() const { return (m_flags & FLAG_ENDED) != 0; }
    LONG Elapsed() const { return m_elapsed; }
    LONG Position() const { return m_position; }
    LONG LocalTime() const { return m_local; }
    UINT LoopCount() const { return m_loops; }

private:
    SKeyFrame& Place(int offset) { return m_ring[(m_ringIndex + 4 + offset) % 4]; }
    const SKeyFrame& Place(int offset) const { return m_ring[(m_ringIndex + 4 + offset) % 4]; }
    BYTE* Buffer(int offset) const { return m_buffers[(m_ringIndex + 4 + offset) % 4].get(); }
    void Load(int offset, const CKeyFrameSequence& sequence, UINT frame);
    void LoadWindow(const CKeyFrameSequence& sequence);
    void RefillNext();

    DWORD m_flags = 0;
    std::unique_ptr<const CKeyFrameSequence*[]> m_slots;
    UINT m_slotCount = 0;
    LONG m_elapsed = 0;
    LONG m_position = 0;
    LONG m_local = 0;
    UINT m_loops = 0;
    SKeyFrame m_ring[4];
    std::unique_ptr<BYTE[]> m_buffers[4];
    UINT m_ringIndex = 0;
    UINT m_valueSize = 0;
    KeyFrameInterpolator m_interpolator = KeyFrameDefaultInterpolate;
};

// Three values tweened together from their start to their end after a delay.
class CDelayedTween {
public:
    enum State : UINT { Idle, Waiting, Running, Done };
    struct Value {
        LONG from = 0;
        LONG to = 0;
        LONG current = 0;
    };

    void Start(LONG delay, LONG duration);
    // Bit 0 of the answer: a value changed.
    DWORD Step(LONG n);

    Value a;
    Value b;
    Value c;
    State state = Idle;
    LONG delay = 0;
    LONG duration = 0;
    LONG elapsed = 0;
    DWORD changed = 0;

private:
    void Wait(LONG n);
    void Run(LONG n);
};
