/*
 * Fades the message window by turning elapsed time into a level from 0 to 256 and giving it to two
 * window renders and two texts together. Start keeps pointers to these four, which must outlive
 * the motion, Update advances the level, and Finish jumps to the end. Hit items are off during the
 * fade and come back when an opening ends.
 */
#include "Common/WindowControl/AdvWindowMotion.h"

#include "Common/TextControl/AdvText.h"
#include "Common/WindowControl/WindowRender.h"
#include "Lib/app/Report.h"

namespace {

constexpr UINT kLevelFull = 256;

}  // namespace

HRESULT CAdvWindowMotion_Fade::Start(const AdvWindowFadeParam* const parameters)
{
    if (!parameters || !parameters->nameWindow || !parameters->messageWindow || !parameters->nameText ||
        !parameters->messageText || parameters->duration == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_parameters = *parameters;
    m_elapsed = 0;
    m_running = true;
    // Applied at once, so an opening starts invisible and a closing fully opaque before the first
    // Update.
    ApplyLevel(m_parameters.opening ? 0 : kLevelFull);
    ShowHitItems(false);
    return S_OK;
}

HRESULT CAdvWindowMotion_Fade::Update(const DWORD elapsed)
{
    if (!m_running)
        return S_OK;
    m_elapsed += elapsed;
    // Clamping makes the last step land on the exact end level: 210 of 200 ms still gives 256.
    if (m_elapsed >= m_parameters.duration) {
        m_elapsed = m_parameters.duration;
        m_running = false;
        ShowHitItems(m_parameters.opening != 0);
    }
    // The product is 64 bits wide because 32 bits would overflow from 16777216 ms on. After 50 of
    // 200 ms the level is 64, or 192 when closing.
    const UINT level = static_cast<UINT>(static_cast<ULONGLONG>(m_elapsed) * kLevelFull / m_parameters.duration);
    ApplyLevel(m_parameters.opening ? level : kLevelFull - level);
    return S_OK;
}

HRESULT CAdvWindowMotion_Fade::Finish()
{
    // Null until a Start has succeeded, so there is no end state to jump to.
    if (!m_parameters.messageWindow)
        return ReportError(SRC_LOC, E_FAIL);
    if (m_parameters.opening) {
        ApplyLevel(kLevelFull);
        ShowHitItems(true);
    } else {
        ApplyLevel(0);
    }
    return S_OK;
}

void CAdvWindowMotion_Fade::ApplyLevel(const UINT level)
{
    m_level = static_cast<int>(level);
    m_parameters.nameWindow->SetFade(level);
    m_parameters.messageWindow->SetFade(level);
    m_parameters.nameText->SetAlpha(level);
    m_parameters.messageText->SetAlpha(level);
}

void CAdvWindowMotion_Fade::ShowHitItems(const bool show)
{
    m_parameters.nameText->ShowHitItem(show);
    m_parameters.messageText->ShowHitItem(show);
}
