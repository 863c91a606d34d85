/*
 * Turns elapsed time into a swinging offset for the owner. Start copies the parameters into
 * working members and decides whether the motion can run. Update then gives the time to Step,
 * which moves a phase through the lobes and leaves the result in m_output for the owner. Once the
 * lobe count is reached, Update calls EndTempMotion. Saving and loading carry the parameters but
 * not the running phase, so a loaded module needs Start before it moves.
 */
#include "Common/AdvObject/AdvModuleShake.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "Common/AdvObject/AdvObject.h"
#include "Common/Utilitys/MemoryCursor.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

namespace AdvObject {

HRESULT CModule_TempMotion_Shake::LoadState(const BYTE** cursor, DWORD* remaining, WORD* crc)
{
    BYTE bytes[kStateSize];
    if (!ReadFromMemory(cursor, remaining, bytes, sizeof bytes, crc))
        return E_FAIL;
    m_params.options = LoadLe32(bytes);
    m_params.mode = LoadLe32(bytes + 4);
    m_params.interval = LoadLe32(bytes + 8);
    m_params.rangeX = static_cast<LONG>(LoadLe32(bytes + 12));
    m_params.rangeY = static_cast<LONG>(LoadLe32(bytes + 16));
    m_params.time = LoadLe32(bytes + 20);
    m_params.cycle = LoadLe32(bytes + 24);
    m_params.half = bytes[28];
    return S_OK;
}

HRESULT CModule_TempMotion_Shake::SaveState(BYTE** cursor, DWORD* remaining, WORD* crc) const
{
    BYTE bytes[kStateSize];
    StoreLe32(bytes, m_params.options);
    StoreLe32(bytes + 4, m_params.mode);
    StoreLe32(bytes + 8, m_params.interval);
    StoreLe32(bytes + 12, static_cast<DWORD>(m_params.rangeX));
    StoreLe32(bytes + 16, static_cast<DWORD>(m_params.rangeY));
    StoreLe32(bytes + 20, m_params.time);
    StoreLe32(bytes + 24, m_params.cycle);
    bytes[28] = m_params.half;
    if (!WriteToMemory(cursor, remaining, bytes, sizeof bytes, crc))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

// A mode above 1 is reported but still answers S_OK, so the caller sees no failure and the module
// just stays unready.
HRESULT CModule_TempMotion_Shake::Start()
{
    m_ready = false;
    if (m_params.mode > 1)
        return ReportError(SRC_LOC, S_OK);
    m_mode = m_params.mode;
    m_cycle = m_params.cycle;
    // Integer halving: a time of 5 gives lobes of 2, and a time of 1 gives 0, which leaves m_ready
    // false and keeps Step from dividing by it.
    m_lobeLength = m_params.time / 2;
    m_rangeX = m_params.rangeX;
    m_rangeY = m_params.rangeY;
    m_lobes = 0;
    m_phase = 0;
    m_halfSteps = 0;
    m_output = POINT{0, 0};
    m_ready = m_lobeLength > 0;
    return S_OK;
}

void CModule_TempMotion_Shake::Describe(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return;
    char cycle[16];
    if (m_params.cycle == kEndless)
        std::snprintf(cycle, sizeof cycle, "infinity");
    else
        std::snprintf(cycle, sizeof cycle, "%u", m_params.cycle);
    std::snprintf(buffer, size, "Option=0x%08x, Mode=%u, Interval=%u, RangeX=%d, RangeY=%d, Time=%u, Cycle=%s, +Half=%s",
                  m_params.options, m_params.mode, m_params.interval, m_params.rangeX, m_params.rangeY,
                  m_params.time, cycle, m_params.half ? "yes" : "no");
}

bool CModule_TempMotion_Shake::SetParameters(const void* block, UINT size)
{
    return CopyParametersIn(&m_params, block, size, kParameterSize);
}

bool CModule_TempMotion_Shake::GetParameters(void* block, UINT size) const
{
    return CopyParametersOut(m_params, block, size, kParameterSize);
}

bool CModule_TempMotion_Shake::Step(DWORD elapsed)
{
    if (!m_ready)
        return false;
    const DWORD length = m_lobeLength;
    m_phase += elapsed;
    // With a lobe of 100, a first step of 70 crosses the half mark, so the phase is pulled back to
    // 50 and the peak is shown. A second step of 70 reaches 120, which ends the lobe and leaves 20
    // for the next.
    if (m_halfSteps < 2 * m_phase / length) {
        // The middle of the lobe is shown even when a step jumps over it.
        if (++m_halfSteps % 2 == 1)
            m_phase = m_halfSteps * length / 2;
    }
    if (m_phase >= length) {
        ++m_lobes;
        m_phase %= length;
        m_halfSteps = 0;
    }
    const double f = static_cast<double>(m_phase) / length;
    const bool even = m_lobes % 2 == 0;
    double value = 0;
    if (m_mode == 0) {
        const bool rising = m_phase < length / 2;
        if (even)
            value = rising ? 2 * f : 2 * (1 - f);
        else
            value = rising ? -2 * f : 2 * (f - 1);
    } else {
        // Even lobes swing towards the negative range here, but towards the positive one in the
        // triangle.
        value = std::sin((even ? -1 : 1) * std::numbers::pi * f);
    }
    m_output = POINT{static_cast<LONG>(m_rangeX * value), static_cast<LONG>(m_rangeY * value)};
    return m_lobes < m_cycle;
}

bool CModule_TempMotion_Shake::Update(DWORD elapsed)
{
    if (!m_ready || !Owner())
        return true;
    const bool running = Step(elapsed);
    // Handed over without reading the offset already there, unlike the vibrate module, which adds
    // to it.
    Owner()->SetModuleOffset(m_output);
    if (running)
        return true;
    EndTempMotion(m_params.options);
    return true;
}

}  // namespace AdvObject
