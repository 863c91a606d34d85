/*
 * Gives checked access to one record of settings, held in g_SystemInf, and keeps two process-wide
 * flags beside it. Switches are packed as bits into words and go through SetBits, TestBit and
 * SetBit. Numeric setters either clamp a value into range or refuse it, so a caller has to know
 * which of the two applies. Some getters combine the stored value with a master switch, which a
 * force argument bypasses.
 */
#include "Common/SaveControl/SystemInf.h"

#include <algorithm>

#include "Common/CursorTable.h"
#include "Lib/app/Report.h"

CSystemInf g_SystemInf;

namespace {

bool g_configMode = false;
bool g_multiUserInstall = false;

constexpr UINT kWordBits = 32;

// Sets or clears all the given bits and leaves the others. The casts are needed for BYTE words, as
// the operators promote them to int.
template <typename T>
void SetBits(T& word, T bits, bool on)
{
    word = on ? static_cast<T>(word | bits) : static_cast<T>(word & ~bits);
}

bool TestBit(DWORD word, UINT n)
{
    // The range test comes first because shifting a 32-bit word by 32 or more is undefined. A
    // larger n simply reads as off, without a report.
    return n < kWordBits && ((word >> n) & 1);
}

// Bit n of a 32-bit switch word; a larger n is refused.
void SetBit(DWORD& word, UINT n, bool on)
{
    if (n >= kWordBits) {
        ReportError(SRC_LOC, false);
        return;
    }
    SetBits<DWORD>(word, 1u << n, on);
}

}  // namespace

bool CSystemInf::SetBootSetting(const SystemBootSetting* boot)
{
    // Refuses null and the record's own block, for which the copy would be pointless.
    if (!boot || boot == &m_record.boot)
        return ReportError(SRC_LOC, false);
    m_record.boot = *boot;
    return true;
}

void CSystemInf::SetWindowPosition(LONG left, LONG top)
{
    m_record.windowLeft = left;
    m_record.windowTop = top;
}

bool CSystemInf::SetCursorShape(UINT shape)
{
    if (shape >= CURSOR_TABLE_SIZE)
        return ReportError(SRC_LOC, false);
    m_record.cursorShape = static_cast<BYTE>(shape);
    return true;
}

void CSystemInf::SetWindowOpacity(UINT opacity)
{
    // Limited before the narrowing: 65537 cast straight to WORD would become 1.
    m_record.windowOpacity = static_cast<WORD>(std::min<UINT>(opacity, WINDOW_OPACITY_MAX));
}

// Returns the whole word, not just a truth value. Bit 0 is the master switch: a stored 6 gives 0,
// or 6 with force, while 7 gives 7 either way.
DWORD CSystemInf::IsScreenEffectEnabled(bool force) const
{
    return (m_record.screenEffect & 1) || force ? m_record.screenEffect : 0;
}

DWORD CSystemInf::IsImageEffectEnabled(bool force) const
{
    return (m_record.imageEffect & 1) || force ? m_record.imageEffect : 0;
}

// Writes bit 3 of the same word that SetAnimationEnabled changes and IsAnimationEnabled reads, so
// the two setters can overwrite each other.
void CSystemInf::SetInterfaceAnimation(bool on)
{
    SetBits<DWORD>(m_record.animationFlags, 3, on);
}

bool CSystemInf::IsAnimationEnabled(UINT n, bool force) const
{
    if (n >= ANIMATION_SWITCH_COUNT)
        return ReportError(SRC_LOC, false);
    // Without force, the master bit of the screen effects overrides the single animation switches,
    // whose stored values are kept.
    if (!force && !(g_SystemInf.m_record.screenEffect & 1))
        return false;
    return TestBit(m_record.animationFlags, n);
}

bool CSystemInf::SetAnimationEnabled(UINT n, bool on)
{
    if (n >= ANIMATION_SWITCH_COUNT)
        return ReportError(SRC_LOC, false);
    SetBit(m_record.animationFlags, n, on);
    return true;
}

// The two fixed types are answered before the stored flags are consulted, so no setting can change
// them.
bool CSystemInf::IsConfirmEnabled(UINT type) const
{
    if (type == CONFIRM_NEVER)
        return false;
    if (type == CONFIRM_ALWAYS)
        return true;
    if (type >= CONFIRM_TYPE_COUNT)
        return ReportError(SRC_LOC, false);
    return TestBit(m_record.confirmFlags, type);
}

bool CSystemInf::SetConfirmEnabled(UINT type, bool on)
{
    if (type >= CONFIRM_TYPE_COUNT)
        return ReportError(SRC_LOC, false);
    SetBit(m_record.confirmFlags, type, on);
    return true;
}

void CSystemInf::SetFaceEffectFlags(BYTE bits, bool on)
{
    SetBits<BYTE>(m_record.faceEffectFlags, bits, on);
}

bool CSystemInf::IsSoundFlagSet(UINT n) const
{
    return TestBit(m_record.soundFlags, n);
}

void CSystemInf::SetSoundFlag(UINT n, bool on)
{
    SetBit(m_record.soundFlags, n, on);
}

void CSystemInf::SetVolume(UINT type, LONG value)
{
    // An excess type wraps around instead of being refused: SOUND_TYPE_COUNT itself writes entry
    // 0. The value is clamped, unlike in SetCharacterVolume, which rejects one out of range and
    // keeps the old volume.
    m_record.volumes[type % SOUND_TYPE_COUNT] = std::clamp<LONG>(value, 0, VOLUME_MAX);
}

bool CSystemInf::IsCharacterVoiceEnabled(UINT n) const
{
    return TestBit(m_record.characterVoiceFlags, n);
}

void CSystemInf::SetCharacterVoiceEnabled(UINT n, bool on)
{
    SetBit(m_record.characterVoiceFlags, n, on);
}

bool CSystemInf::SetCharacterVolume(UINT n, LONG value)
{
    if (n >= CAST_COUNT)
        return false;
    if (value < 0 || value > VOLUME_MAX)
        return ReportError(SRC_LOC, false);
    m_record.characterVolumes[n] = static_cast<SHORT>(value);
    return true;
}

void CSystemInf::SetBgmFadeTime(LONG milliseconds)
{
    m_record.bgmFadeTime = std::clamp(milliseconds, BGM_FADE_TIME_MIN, BGM_FADE_TIME_MAX);
}

// The top byte of a stored colour marks it as not in use when it is nonzero. For a stored
// 0x01102030 raw gives 0x00102030 and the normal call 0xFFFFFFFF, the same answer as for an n out
// of range.
DWORD CSystemInf::GetCharacterColor(UINT n, bool raw) const
{
    if (n >= CAST_COUNT)
        return 0xFFFFFFFFu;
    const DWORD stored = m_record.characterColors[n];
    if (raw)
        return stored & 0x00FFFFFF;
    return (stored >> 24) == 0 ? stored : 0xFFFFFFFFu;
}

bool CSystemInf::IsCharacterColorSet(UINT n) const
{
    return n < CAST_COUNT && (m_record.characterColors[n] >> 24) == 0;
}

bool CSystemInf::SetCharacterColor(UINT n, DWORD colour)
{
    if (n >= CAST_COUNT)
        return false;
    DWORD& stored = m_record.characterColors[n];
    // Keeps the top byte, so changing the colour does not by itself put it into use;
    // SetCharacterColorOwn switches that mark.
    stored = (stored & 0xFF000000) | (colour & 0x00FFFFFF);
    return true;
}

bool CSystemInf::SetCharacterColorOwn(UINT n, bool own)
{
    if (n >= CAST_COUNT)
        return false;
    SetBits<DWORD>(m_record.characterColors[n], CHARACTER_COLOR_DEFAULT, !own);
    return true;
}

void CSystemInf::SetWheelSensitivity(UINT step)
{
    m_record.wheelSensitivity = static_cast<BYTE>(std::clamp(step, WHEEL_SENSITIVITY_MIN, WHEEL_SENSITIVITY_MAX));
}

DWORD CSystemInf::GetCursorHideDelay(bool force) const
{
    // With hiding switched off the result is the largest DWORD; force reads the stored delay
    // regardless.
    if (!force && !IsCursorAutoHide())
        return 0xFFFFFFFFu;
    return m_record.cursorHide & CURSOR_HIDE_DELAY_MASK;
}

void CSystemInf::SetCursorHideDelay(DWORD milliseconds)
{
    const DWORD delay = std::clamp(milliseconds, CURSOR_HIDE_DELAY_MIN, CURSOR_HIDE_DELAY_MAX);
    // Delay and switch share one word, so the switch bit is carried over while the old delay is
    // replaced.
    m_record.cursorHide = (m_record.cursorHide & CURSOR_AUTO_HIDE_BIT) | delay;
}

void CSystemInf::SetCursorAutoHide(bool on)
{
    SetBits<DWORD>(m_record.cursorHide, CURSOR_AUTO_HIDE_BIT, on);
}

bool CSystemInf::SetMiscChoice(UINT choice)
{
    if (choice >= MISC_CHOICE_COUNT)
        return ReportError(SRC_LOC, false);
    m_record.miscChoice = static_cast<BYTE>(choice);
    return true;
}

// Can only turn a question off in g_SystemInf: an unticked box leaves the flag as it was. The
// fixed types are accepted without any change.
bool SuppressConfirmation(UINT type, bool ticked)
{
    if (type == CONFIRM_NEVER || type == CONFIRM_ALWAYS)
        return true;
    if (type >= CONFIRM_TYPE_COUNT)
        return ReportError(SRC_LOC, false);
    if (ticked && g_SystemInf.IsConfirmEnabled(type))
        g_SystemInf.SetConfirmEnabled(type, false);
    return true;
}

void BeginConfigMode()
{
    // A plain flag without a count, so one EndConfigMode ends the mode however often it was begun.
    g_configMode = true;
}

void EndConfigMode()
{
    g_configMode = false;
}

bool IsConfigModeOpen()
{
    return g_configMode;
}

bool SetMultiUserInstall(bool multiUser)
{
    g_multiUserInstall = multiUser;
    return true;
}

bool IsMultiUserInstall()
{
    return g_multiUserInstall;
}

UINT GetArchiveAccessMode()
{
    return 2;
}
