// The control-file time line of the effect-animation player: the records of
// the current section run next to the entries they started.

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "Game/battlepart/EsoCamera.h"
#include "Game/battlepart/EsoPlay.h"
#include "Lib/app/Report.h"

namespace {

// Each channel from the start colour toward the target at t, truncated;
// target channels beyond a byte are held at 255.
void BlendEsoColour(const BYTE* from, const int* to, float t, BYTE* out)
{
    for (int i = 0; i < 4; ++i) {
        // The cast to DWORD turns a negative target into a very large number, so it is held at 255
        // and not at 0. From 100 toward 200 at t = 0.25 the channel becomes 125.
        const float target = std::min(static_cast<float>(static_cast<DWORD>(to[i])), 255.0f);
        const float value = static_cast<float>(from[i]) + (target - static_cast<float>(from[i])) * t;
        out[i] = static_cast<BYTE>(std::clamp(std::trunc(value), 0.0f, 255.0f));
    }
}

// Amplitudes and lengths from data stay within an int when doubled or extended.
int Saturate(long long value)
{
    // The lower limit is -INT_MAX, so a saturated value can still be negated without overflow.
    return static_cast<int>(std::clamp<long long>(value, -INT_MAX, INT_MAX));
}

}  // namespace

// Advances the control file by one frame: the records set flags on the entries first, then the
// entries are stepped and their flags evaluated, so a stop or hold takes effect on the frame of
// its record.
void CTestESOPlay::StepControlFile(int frame)
{
    const int entryCount = static_cast<int>(m_entries.size());
    if (frame == 0 || m_jumpPending) {
        for (int e = entryCount - 1; e >= 0; --e)
            CreatePlacement(e);
        // After a jump the frame may lie outside the range of these records, so the hold and
        // keep-shown flags are applied here whatever the frame is.
        if (m_jumpPending)
            for (const EsoControlRecord& record : m_controls)
                if (record.type == 10 || record.type == 11)
                    RunControlRecord(record, frame, record.start, Saturate(1LL * record.start + record.length));
    }
    // This flag is rebuilt on every frame; only entries whose type 4 record is reached in the
    // current section get it back.
    for (int e = 0; e < entryCount; ++e)
        m_entryFlags[e].started = false;

    int entries = 0;
    int markers = 0;
    bool laterSection = false;
    for (const EsoControlRecord& record : m_controls) {
        // Start and end are added in 64 bits, since a large start plus a large length would
        // overflow an int.
        long long start = record.start;
        long long end = start + record.length;
        if (record.type == 4)
            ++entries;
        if (record.type == 14) {
            // A marker closes its section one frame early.
            ++markers;
            // A marker at 60 with length 0 therefore runs on frame 59.
            --start;
            --end;
        }
        // Sounds of all sections are loaded on frame 0, which is why this stands before the
        // section tests that skip records.
        if (frame == 0 && record.type == 5) {
            if (record.values[0] >= 0 && record.values[0] < static_cast<int>(m_controlSounds.size()))
                m_controlSounds[static_cast<size_t>(record.values[0])] = AudioLoad(record.soundName.c_str());
            else
                ReportError(SRC_LOC);
        }
        if (markers < m_section) {
            // A section already passed: its latest entry stops for good.
            if (entries > 0) {
                // The nth type 4 record stands for entry n - 1, so the running count finds the
                // latest entry.
                EsoEntryFlags& flags = m_entryFlags[entries - 1];
                flags.hold = flags.keepShown = false;
                flags.stop = true;
            }
            continue;
        }
        if (laterSection)
            continue;
        // Set only after the test above, so the marker that closes the current section still runs
        // while everything behind it is skipped. The new section thus begins on the next frame.
        laterSection = markers > m_section;
        if (record.type == 4 && markers == m_section && entries > 0)
            m_entryFlags[entries - 1].started = true;
        if (start <= frame && frame <= end)
            RunControlRecord(record, frame, Saturate(start), Saturate(end));
    }

    bool open = false;
    std::vector<int> ended;
    for (int e = entryCount - 1; e >= 0; --e) {
        m_currentEntry = e;
        EsoFileData& file = m_entries[static_cast<size_t>(e)];
        EsoEntryFlags& flags = m_entryFlags[e];
        const bool begun = static_cast<long long>(file.startFrame) <= frame;
        if (flags.started && begun && !flags.stop)
            StepEntry(e, file, static_cast<int>(file.frameCounter));
        if (flags.stop) {
            file.frameCounter = 0;
            // A held entry is marked finished once and keeps the time line open for that frame.
            // Its stop flag is then cleared, and from the next frame on it no longer counts as
            // open.
            if (flags.hold) {
                if (!flags.finished) {
                    flags.finished = true;
                    open = true;
                }
                flags.stop = false;
            }
            ended.push_back(e);
        } else {
            if (begun)
                ++file.frameCounter;
            if (!flags.finished)
                open = true;
        }
    }
    // When nothing is open any more, the return below leaves the entries that ended on this frame
    // visible.
    m_allDone = !open;
    if (m_allDone)
        return;
    for (const int e : ended) {
        EsoEntryFlags& flags = m_entryFlags[e];
        if (flags.hold || flags.keepShown || flags.hidden)
            continue;
        SetEntryVisible(e, false);
        flags.hidden = true;
    }
}

// The meaning of values[0] depends on the type: a sound index, an overlay, an amplitude or an
// entry. It is therefore checked separately in each case, and entryKnown matters only to types 10
// to 12.
void CTestESOPlay::RunControlRecord(const EsoControlRecord& record, int frame, int start, int end)
{
    const int entry = record.values[0];
    const bool entryKnown = entry >= 0 && entry < static_cast<int>(m_entries.size());
    switch (record.type) {
    case 5:
        if (frame == start && entry >= 0 && entry < static_cast<int>(m_controlSounds.size()))
            PlayEsoSound(m_controlSounds[static_cast<size_t>(entry)]);
        break;
    case 8:
        FadeOverlay(record, frame);
        break;
    case 9:
        // Both ends count, so a record from 10 to 20 shakes for 11 frames.
        if (frame == start)
            StartEsoCameraShake(record.values[2], Saturate(record.values[0]), Saturate(2LL * record.values[0]),
                                Saturate(record.values[1]), Saturate(2LL * record.values[1]), 0,
                                Saturate(static_cast<long long>(end) - start + 1));
        break;
    case 10:
    case 11:
    case 12:
        if (!entryKnown) {
            ReportError(SRC_LOC);
            break;
        }
        if (record.type == 10)
            m_entryFlags[entry].hold = true;
        else if (record.type == 11)
            m_entryFlags[entry].keepShown = true;
        else
            m_entryFlags[entry].stop = true;
        break;
    case 14:
        ++m_section;
        break;
    default:
        break;
    }
}

void CTestESOPlay::FadeOverlay(const EsoControlRecord& record, int frame)
{
    const int overlay = record.values[0];
    if (overlay < 0 || overlay >= ESO_OVERLAY_COUNT) {
        ReportError(SRC_LOC);
        return;
    }
    CTest3DObject& object = m_overlays[overlay];
    BYTE* const from = m_fadeStart[overlay];
    // The starting colour is saved once; blending from the already changed colour on each frame
    // would bend the fade.
    if (frame == record.start)
        std::copy_n(object.GetColour(), 4, from);
    // A record without length jumps straight to its target. With start 10 and length 20, frame 15
    // gives 0.25.
    const float t =
        record.length == 0 ? 1.0f : static_cast<float>(1LL * frame - record.start) / static_cast<float>(record.length);
    BYTE channels[4];
    BlendEsoColour(from, record.values + 1, t, channels);
    object.SetColour(channels[0], channels[1], channels[2], channels[3]);
}
