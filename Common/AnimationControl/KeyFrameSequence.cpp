/*
 * Plays timed key frames. CKeyFrameSequence::Create checks the caller's keys and turns them into
 * frames with a start and a length; CKeyFrameSequencer loads four neighbouring frames into a ring
 * and turns it as time is added. Create, SetSequence and Start come first, then Advance moves the
 * position and GetValue hands the window to the interpolator. Sequences are held by plain pointers
 * and their frames point at the caller's values, so both must outlive the playing. CDelayedTween
 * stands apart and moves three integers linearly after a delay.
 */
#include "Common/AnimationControl/KeyFrameSequence.h"

#include <cstring>
#include <new>

#include "Lib/app/Report.h"

// With a buffer the place points at that instead of the caller's value. Only the low 16 bits of
// the word are kept.
void KeyFrameCopyFrame(SKeyFrame* place, BYTE* buffer, const SKeyFrame& frame, UINT valueSize)
{
    *place = frame;
    place->word = frame.word & 0xFFFF;
    if (buffer) {
        if (frame.value)
            std::memcpy(buffer, frame.value, valueSize);
        place->value = buffer;
    }
}

bool KeyFrameDefaultInterpolate(void* destination, const SKeyFrame* window, DWORD t, UINT valueSize)
{
    const void* const source = t < 0x8000 ? window[1].value : window[2].value;
    if (destination && source && valueSize > 0)
        std::memcpy(destination, source, valueSize);
    return true;
}

// ---- sequence ----

DWORD CKeyFrameSequence::PlayMode() const
{
    const DWORD mode = m_flags & KEYFRAME_MODE_MASK;
    return mode == KEYFRAME_MODE_MASK ? KEYFRAME_ONCE : mode;
}

bool CKeyFrameSequence::CheckKeys(UINT count, const SKeyFrameKey* keys, DWORD options)
{
    if (keys[0].time <= 0 && !(options & KEYFRAME_FREE_KEY0)) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "フレーム 0 の長さが 0 以下です。");
        return false;
    }
    if (keys[0].time > KEYFRAME_MAX_STEP) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "フレーム 0 の長さが上限を超えています。");
        return false;
    }
    // Frame 0 starts at 0, so key 1's absolute time is also its length and needs no subtraction.
    if (count >= 2) {
        if (keys[1].time < 1 && !(options & KEYFRAME_FREE_KEY1)) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "フレーム 1 の長さが 0 以下です。");
            return false;
        }
        if (keys[1].time > KEYFRAME_MAX_STEP) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "フレーム 1 の長さが上限を超えています。");
            return false;
        }
    }
    for (UINT i = 2; i < count; ++i) {
        // Widened to 64 bits before subtracting, as two arbitrary times may differ by more than a
        // LONG holds.
        const LONGLONG step = (options & KEYFRAME_ABSOLUTE_TIMES)
                                  ? static_cast<LONGLONG>(keys[i].time) - keys[i - 1].time
                                  : keys[i].time;
        if (step < 1) {
            ReportMessage(SRC_LOC, REPORT_ERROR,
                          (options & KEYFRAME_ABSOLUTE_TIMES) ? "フレーム %u の長さが前のフレーム以下です。"
                                                              : "フレーム %u の長さが 0 以下です。",
                          i);
            return false;
        }
        if (step > KEYFRAME_MAX_STEP) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "フレーム %u の長さが上限を超えています。", i);
            return false;
        }
    }
    return true;
}

bool CKeyFrameSequence::Create(UINT count, const SKeyFrameKey* keys, DWORD options)
{
    if (count == 0 || count > KEYFRAME_MAX_COUNT || !keys || !CheckKeys(count, keys, options))
        return false;
    // The old frames go only after the new keys have passed, so refused input leaves the sequence
    // as it was, while a failed allocation leaves it empty.
    Clear();
    m_frames.reset(new (std::nothrow) SKeyFrame[count]);
    if (!m_frames) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "必要なメモリを確保できませんでした。");
        return false;
    }
    for (UINT i = 0; i < count; ++i) {
        SKeyFrame& frame = m_frames[i];
        frame.index = i;
        frame.sequence = this;
        frame.word = keys[i].word;
        frame.value = keys[i].value;
        // Keys 10, 20, 30 taken as lengths give starts 0, 20, 50. As absolute times they give
        // starts 0, 20, 30, and as leading lengths 0, 10, 30.
        if (i == 0) {
            frame.start = 0;
            frame.length = keys[0].time;
        } else if (options & KEYFRAME_ABSOLUTE_TIMES) {
            frame.start = keys[i].time;
            frame.length = keys[i].time - m_frames[i - 1].start;
        } else {
            frame.length = (options & KEYFRAME_LEADING_LENGTHS) ? keys[i - 1].time : keys[i].time;
            frame.start = m_frames[i - 1].start + frame.length;
        }
    }
    m_count = count;
    m_total = m_frames[count - 1].start;
    // The free-key-1 and leading-length options are kept because SetSequence refuses sequences
    // that carry them.
    m_flags = options & (KEYFRAME_MODE_MASK | KEYFRAME_FREE_KEY1 | KEYFRAME_LEADING_LENGTHS);
    return true;
}

void CKeyFrameSequence::Clear()
{
    m_frames.reset();
    m_count = 0;
    m_total = 0;
    m_flags = 0;
}

// ---- sequencer ----

bool CKeyFrameSequencer::Create(UINT slots, UINT valueSize)
{
    if (slots == 0 || slots > KEYFRAME_MAX_COUNT)
        return false;
    Release();
    m_slots.reset(new (std::nothrow) const CKeyFrameSequence*[slots]());
    if (!m_slots)
        return false;
    if (valueSize > 0) {
        for (std::unique_ptr<BYTE[]>& buffer : m_buffers) {
            buffer.reset(new (std::nothrow) BYTE[valueSize]());
            if (!buffer) {
                Release();
                return false;
            }
        }
    }
    m_slotCount = slots;
    m_valueSize = valueSize;
    m_elapsed = 0;
    m_position = 0;
    m_local = 0;
    m_loops = 0;
    m_ringIndex = 0;
    return true;
}

void CKeyFrameSequencer::Release()
{
    for (std::unique_ptr<BYTE[]>& buffer : m_buffers)
        buffer.reset();
    m_slots.reset();
    for (SKeyFrame& place : m_ring)
        place = SKeyFrame{};
    m_slotCount = 0;
    m_valueSize = 0;
    m_flags = 0;
}

bool CKeyFrameSequencer::SetSequence(UINT slot, const CKeyFrameSequence* sequence)
{
    if (slot >= m_slotCount)
        return false;
    if (sequence && (sequence->Count() == 0 ||
                     (sequence->Flags() & (KEYFRAME_FREE_KEY1 | KEYFRAME_LEADING_LENGTHS))))
        return false;
    // Playing stops when the slot's old sequence is the one that filled the window, even if the
    // same pointer is set again.
    if (m_slots[slot] && m_slots[slot] == Place(2).sequence)
        m_flags &= ~FLAG_RUNNING;
    m_slots[slot] = sequence;
    return true;
}

void CKeyFrameSequencer::SetInterpolator(KeyFrameInterpolator interpolator)
{
    m_interpolator = interpolator ? interpolator : KeyFrameDefaultInterpolate;
}

void CKeyFrameSequencer::Load(int offset, const CKeyFrameSequence& sequence, UINT frame)
{
    KeyFrameCopyFrame(&Place(offset), Buffer(offset), sequence.Frame(frame), m_valueSize);
}

void CKeyFrameSequencer::LoadWindow(const CKeyFrameSequence& sequence)
{
    const UINT count = sequence.Count();
    const bool cyclic = sequence.PlayMode() == KEYFRAME_CYCLIC;
    // Set before the loads, because Place and Buffer count from it. p0 repeats frame 0, as nothing
    // precedes it. Two frames fill p1 to p3 with 0, 1, 0 when cyclic and 0, 1, 1 otherwise.
    m_ringIndex = 1;
    Load(-1, sequence, 0);
    for (int i = 0; i < 3; ++i) {
        const UINT frame = cyclic ? static_cast<UINT>(i) % count : (static_cast<UINT>(i) < count ? i : count - 1);
        Load(i, sequence, frame);
    }
}

bool CKeyFrameSequencer::Start(UINT slot)
{
    const CKeyFrameSequence* sequence = nullptr;
    if (slot >= KEYFRAME_CURRENT_SEQUENCE)
        sequence = Place(0).sequence;
    else if (slot < m_slotCount)
        sequence = m_slots[slot];
    if (!sequence || sequence->Count() == 0)
        return false;
    LoadWindow(*sequence);
    m_elapsed = 0;
    m_position = 0;
    m_local = 0;
    m_loops = 0;
    m_flags = (m_flags | FLAG_RUNNING) & ~FLAG_ENDED;
    return true;
}

bool CKeyFrameSequencer::StartAt(UINT slot, LONG time)
{
    return Start(slot) && Advance(time);
}

// Runs right after Advance has turned the ring: p1 is the frame just reached, and p3's place still
// holds the old p0 until it is overwritten here.
void CKeyFrameSequencer::RefillNext()
{
    const CKeyFrameSequence& sequence = *Place(1).sequence;
    const UINT count = sequence.Count();
    const UINT last = count - 1;
    const SKeyFrame& p1 = Place(0);
    const SKeyFrame& p2 = Place(1);
    switch (sequence.PlayMode()) {
    case KEYFRAME_CYCLIC:
        Load(2, sequence, (p2.index + 1) % count);
        return;
    case KEYFRAME_REPEAT:
        // Both ends of the segment are the last frame. With frames 0 to 2, reaching frame 2 loads
        // frame 0 into p1 at once, so the closing length is not played.
        if (p1.sequence == p2.sequence && p1.index == p2.index && p2.index == last) {
            LoadWindow(sequence);
            ++m_loops;
            return;
        }
        break;
    default:
        break;
    }
    const bool capped = p2.index + 1 > last;
    Load(2, sequence, capped ? last : p2.index + 1);
    if (capped && p1.index == last && p1.sequence == &sequence) {
        // The last frame reached: every place of the window holds it from now on.
        if (Place(-1).index != last || Place(-1).sequence != &sequence) {
            // The turn moves the old p1 to p3 back by one place and makes the reloaded p0 the new
            // p3.
            Load(-1, sequence, last);
            m_ringIndex = (m_ringIndex + 1) % 4;
        }
        // The running flag stays set, so GetValue still answers, now from the last frame.
        m_flags |= FLAG_ENDED;
    }
}

bool CKeyFrameSequencer::Advance(LONG n)
{
    if (!IsRunning())
        return false;
    if (n <= 0)
        return true;
    // One step may cross several segments. With segment lengths 20 and 30, a step of 35 from the
    // start leaves 15 in the second, at position 20 + 15 = 35.
    m_elapsed += n;
    m_local += n;
    // A segment without length cannot be left by time.
    while (Place(1).length > 0 && m_local >= Place(1).length) {
        m_local -= Place(1).length;
        m_flags &= ~FLAG_ENDED;
        const DWORD previous = Place(0).index;
        m_ringIndex = (m_ringIndex + 1) % 4;
        // Catches the wrap of cyclic play, such as from frame 2 to 0. It must precede the refill:
        // in repeat mode that puts frame 0 into p1 and counts the loop itself, so a later test
        // would count twice.
        if (previous > Place(0).index)
            ++m_loops;
        RefillNext();
    }
    m_position = Place(0).start + m_local;
    return true;
}

bool CKeyFrameSequencer::GetWindow(SKeyFrame* window, DWORD* t) const
{
    if (!IsRunning() || (!window && !t))
        return false;
    if (window) {
        // With value buffers the copied records point into the sequencer, so their values change
        // once the ring is refilled.
        for (int i = 0; i < 4; ++i)
            window[i] = Place(i - 1);
    }
    // A local time of 15 in a length of 30 gives 0x8000, where the default interpolator switches
    // to p2. Advance keeps the local time below a positive length, so t stays under 0x10000.
    if (t) {
        const LONG length = Place(1).length;
        *t = length > 0 ? static_cast<DWORD>(static_cast<LONGLONG>(m_local) * 65536 / length) : 0;
    }
    return true;
}

bool CKeyFrameSequencer::GetValue(void* destination, SKeyFrame* window, DWORD* t) const
{
    if (!IsRunning() || !destination)
        return ReportError(SRC_LOC, false);
    SKeyFrame places[4];
    DWORD fraction = 0;
    SKeyFrame* const records = window ? window : places;
    DWORD* const at = t ? t : &fraction;
    GetWindow(records, at);
    return m_interpolator(destination, records, *at, m_valueSize);
}

bool CKeyFrameSequencer::HasLoopingSequence() const
{
    for (UINT i = 0; i < m_slotCount; ++i) {
        if (m_slots[i] && m_slots[i]->PlayMode() != KEYFRAME_ONCE)
            return true;
    }
    return false;
}

// ---- delayed tween ----

void CDelayedTween::Start(LONG delayTime, LONG durationTime)
{
    delay = delayTime;
    duration = durationTime;
    elapsed = 0;
    changed = 0;
    for (Value* value : {&a, &b, &c})
        value->current = value->from;
    state = Waiting;
}

void CDelayedTween::Wait(LONG n)
{
    elapsed += n;
    if (elapsed < delay)
        return;
    // Time beyond the delay counts toward the run: delay 10 and a step of 15 pass on 5. From here
    // elapsed measures the run.
    const LONG excess = elapsed - delay;
    elapsed = 0;
    state = Running;
    Run(excess);
}

void CDelayedTween::Run(LONG n)
{
    elapsed += n;
    if (elapsed >= duration) {
        elapsed = duration;
        state = Done;
    }
    // Progress in 1/256: 50 of 100 gives 128, which brings a value going from 0 to 10 to 5. At the
    // end, or without a duration, 256 lands exactly on the end value.
    const LONGLONG f = duration > 0 ? static_cast<LONGLONG>(elapsed) * 256 / duration : 256;
    for (Value* value : {&a, &b, &c}) {
        const LONG next = value->from + static_cast<LONG>((static_cast<LONGLONG>(value->to - value->from) * f) >> 8);
        if (next != value->current)
            changed |= 1;
        value->current = next;
    }
}

DWORD CDelayedTween::Step(LONG n)
{
    changed = 0;
    // Idle and Done answer 0. The else keeps a step that ends the wait from being run twice.
    if (state == Waiting)
        Wait(n);
    else if (state == Running)
        Run(n);
    return changed;
}
