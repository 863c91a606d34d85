/*
 * Shakes position, scale and angle by walking between random targets. Start clears the running
 * values and draws the first targets; NewTargets refills them when the last segment is done.
 * Update reads the owner's current module results, lets Step add its share, and writes them back,
 * so it builds on modules that ran earlier in the frame. Step keeps two clocks: the total time,
 * which slides the strength from begin to end, and an interval timer, which moves the phase along
 * the targets. Values are 16.16 fixed point until the last shift.
 */
#include "Common/AdvObject/AdvModuleVibrate.h"

#include <algorithm>
#include <cstdio>

#include "Common/AdvObject/AdvObject.h"
#include "Common/RandomTable.h"
#include "Common/Utilitys/MemoryCursor.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

namespace AdvObject {

namespace {

constexpr UINT kFieldCount = 4 + 2 * VIBRATE_RANGE_COUNT;
// Table offsets of each kind from the drawn index.
constexpr UINT kNoiseOffsets[] = {0, 1, 3, 4, 5};

// Table bytes are read as signed, so the result runs from -65536 to 65024, about -1 to 1 in 16.16.
// The mask lets an index run past the table's end and wrap.
LONG Noise(DWORD index)
{
    return static_cast<signed char>(g_RandomTable[index & RANDOM_TABLE_MASK]) * 512;
}

// Growing and shrinking mirror each other: f = 100 doubles the scale and f = -100 halves it.
// Dividing by 100 - f keeps a strong negative f from reaching zero or flipping the sign.
LONG ScaleBy(LONG scale, LONG f)
{
    if (f > 0)
        return scale + scale * f / 100;
    if (f < 0)
        return scale * 100 / (100 - f);
    return scale;
}

}  // namespace

HRESULT CModule_TempMotion_Vibrate::LoadState(const BYTE** cursor, DWORD* remaining, WORD* crc)
{
    BYTE bytes[kStateSize];
    if (!ReadFromMemory(cursor, remaining, bytes, sizeof bytes, crc))
        return E_FAIL;
    // Fourteen little-endian words: four settings, then the five begin values, then the five end
    // values. SaveState writes the same order.
    DWORD fields[kFieldCount];
    for (UINT i = 0; i < kFieldCount; ++i)
        fields[i] = LoadLe32(bytes + 4 * i);
    m_params.options = fields[0];
    m_params.time = fields[1];
    m_params.interval = fields[2];
    m_params.speed = fields[3];
    for (UINT i = 0; i < VIBRATE_RANGE_COUNT; ++i) {
        m_params.begin[i] = static_cast<LONG>(fields[4 + i]);
        m_params.end[i] = static_cast<LONG>(fields[4 + VIBRATE_RANGE_COUNT + i]);
    }
    return S_OK;
}

HRESULT CModule_TempMotion_Vibrate::SaveState(BYTE** cursor, DWORD* remaining, WORD* crc) const
{
    DWORD fields[kFieldCount] = {m_params.options, m_params.time, m_params.interval, m_params.speed};
    for (UINT i = 0; i < VIBRATE_RANGE_COUNT; ++i) {
        fields[4 + i] = static_cast<DWORD>(m_params.begin[i]);
        fields[4 + VIBRATE_RANGE_COUNT + i] = static_cast<DWORD>(m_params.end[i]);
    }
    BYTE bytes[kStateSize];
    for (UINT i = 0; i < kFieldCount; ++i)
        StoreLe32(bytes + 4 * i, fields[i]);
    if (!WriteToMemory(cursor, remaining, bytes, sizeof bytes, crc))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

// A zero time, interval or speed is reported yet answers S_OK. Step divides by the time, so it
// must not get past here as zero.
HRESULT CModule_TempMotion_Vibrate::Start()
{
    m_ready = false;
    if (m_params.time == 0 || m_params.interval == 0 || m_params.speed == 0)
        return ReportError(SRC_LOC, S_OK);
    m_elapsed = 0;
    m_timer = 0;
    m_phase = 0;
    m_segment = 0;
    // Target 0 stays at zero because NewTargets(false) fills from index 1, so the motion starts
    // from rest instead of jumping.
    for (auto& kind : m_targets)
        std::fill(std::begin(kind), std::end(kind), 0);
    for (UINT i = 0; i < VIBRATE_RANGE_COUNT; ++i)
        m_range[i] = m_params.begin[i] * 65536;
    NewTargets(false);
    m_ready = true;
    return S_OK;
}

void CModule_TempMotion_Vibrate::NewTargets(bool continuing)
{
    // The last target becomes the first of the new set, so the walk goes on from the point it has
    // reached.
    if (continuing) {
        for (auto& kind : m_targets)
            kind[0] = kind[kTargets - 1];
    }
    for (UINT i = 1; i < kTargets; ++i) {
        // One draw serves the five kinds; their differing table offsets give each its own entry.
        const DWORD r = static_cast<DWORD>(CrtRand());
        for (UINT kind = 0; kind < kKinds; ++kind)
            m_targets[kind][i] = Noise(r + kNoiseOffsets[kind]);
    }
}

// A target of 32768 (0.5) and a range of 10 pixels (655360) give 5. The shifts round down, so a
// target of -512 gives -1 where 512 gives 0.
LONG CModule_TempMotion_Vibrate::Interpolated(Kind kind) const
{
    const LONGLONG a = m_targets[kind][m_segment];
    const LONGLONG b = m_targets[kind][m_segment + 1];
    const LONGLONG t = a + (((b - a) * m_phase) >> 16);
    return static_cast<LONG>(((t * m_range[kind]) >> 16) >> 16);
}

void CModule_TempMotion_Vibrate::Step(DWORD elapsed, POINT* position, POINT* scale, LONG* angle)
{
    if (!m_ready)
        return;
    m_elapsed = std::min(m_elapsed + elapsed, m_params.time);
    m_timer += elapsed;
    // At most one phase step is taken per call, and time beyond the interval is dropped. A long
    // frame therefore slows the walk rather than skipping targets.
    if (m_timer >= m_params.interval) {
        m_timer = 0;
        // A speed of 50 adds 26214, so a segment takes three steps: 26214, 52428, then past 65536.
        // From 125 upwards a single step fills a segment, and higher speeds are no faster. The
        // 64-bit product keeps large speeds from wrapping.
        m_phase += static_cast<DWORD>(static_cast<ULONGLONG>(m_params.speed) * 0x80000 / 1000);
        if (m_phase >= 0x10000) {
            m_phase = 0;
            if (++m_segment == kTargets - 1) {
                m_segment = 0;
                NewTargets(true);
            }
        }
    }
    // Progress runs from 0 to 256. With begin 10 and end 0, half the time gives 128 and a range of
    // 5.0; at 256 the range is exactly the end value.
    const LONGLONG p = static_cast<LONGLONG>(m_elapsed) * 256 / m_params.time;
    for (UINT i = 0; i < VIBRATE_RANGE_COUNT; ++i) {
        const LONGLONG begin = m_params.begin[i];
        const LONGLONG end = m_params.end[i];
        m_range[i] = static_cast<LONG>(begin * 65536 + (((end - begin) * 65536 * p) >> 8));
    }
    if (position) {
        position->x += Interpolated(PositionX);
        position->y += Interpolated(PositionY);
    }
    if (scale) {
        scale->x = ScaleBy(scale->x, Interpolated(ScaleX));
        scale->y = ScaleBy(scale->y, Interpolated(ScaleY));
    }
    if (angle)
        *angle += Interpolated(Angle);
}

void CModule_TempMotion_Vibrate::Describe(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return;
    const LONG* const b = m_params.begin;
    const LONG* const e = m_params.end;
    std::snprintf(buffer, size,
                  "Option=0x%08x, Time=%u, Interval=%u, Speed=%u, [ BeginRange x=%d, y=%d, sx=%d, sy=%d, ang=%d ] "
                  "[ EndRange x=%d, y=%d, sx=%d, sy=%d, ang=%d ]",
                  m_params.options, m_params.time, m_params.interval, m_params.speed, b[0], b[1], b[2], b[3], b[4],
                  e[0], e[1], e[2], e[3], e[4]);
}

bool CModule_TempMotion_Vibrate::SetParameters(const void* block, UINT size)
{
    return CopyParametersIn(&m_params, block, size, kParameterSize);
}

bool CModule_TempMotion_Vibrate::GetParameters(void* block, UINT size) const
{
    return CopyParametersOut(m_params, block, size, kParameterSize);
}

bool CModule_TempMotion_Vibrate::Update(DWORD elapsed)
{
    if (!m_ready || !Owner())
        return true;
    POINT offset = Owner()->GetModuleOffset();
    POINT scale = Owner()->GetModuleScale();
    LONG angle = Owner()->GetModuleRotation();
    Step(elapsed, &offset, &scale, &angle);
    if (m_params.options & VIBRATE_UNIFORM_SCALE)
        scale.x = scale.y;
    Owner()->SetModuleOffset(offset);
    Owner()->SetModuleScale(scale);
    // The remainder keeps the sign and stays within 3599 either way, which fits the SHORT.
    Owner()->SetModuleRotation(static_cast<SHORT>(angle % 3600));
    if (IsRunning())
        return true;
    EndTempMotion(m_params.options);
    return true;
}

}  // namespace AdvObject
