/*
 * Runs the text panels that name a skill, from laying out the string to fading it in and out.
 * SetText lays the string out in the text field and enters Appearing, Update carries alpha and
 * position on to Shown, and Hide leads back to Idle, at once or through Disappearing. The Draw
 * methods use the position and alpha those steps left and keep no timing of their own. Init must
 * succeed before the first SetText, because it registers the field with the shared glyph pages and
 * stores the base position the slide is measured from.
 */
#include "Game/battlepart/BattleCockpitSkillInfo.h"

#include <cstring>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/TextControl/TextFieldCharRender.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

namespace {

constexpr DWORD kFace = 3;
constexpr WORD kWeight = 700;
constexpr LONG kFieldHeight = 600;
constexpr DWORD kOutlineColour = 0x00320014;
constexpr LONG kLowerTextInset = 22;
constexpr LONG kLowerTextTop = 3;
constexpr LONG kUpperTextTop = 9;
constexpr LONG kUpperFieldWidth = 200;

STextCharAttr PanelAttribute()
{
    STextCharAttr attribute{};
    attribute.colour = 0xFFFFFF;
    attribute.decoration = TEXT_DECO_OUTLINE;
    // The antialias level is read for each text, so a changed setting shows from the next SetText
    // on.
    attribute.quality = static_cast<BYTE>(CSystemInf::GetAntialiasLevel());
    attribute.outlineX = 1;
    attribute.outlineY = 1;
    attribute.outlineColour = kOutlineColour;
    attribute.outlineAlpha = 255;
    return attribute;
}

}  // namespace

CBattleCockpitSkillPanel::~CBattleCockpitSkillPanel()
{
    Reset();
}

HRESULT CBattleCockpitSkillPanel::Init(const UINT side, CGraphics* const graphics,
                                       CTextFieldCharTextureBuffer* const pages, CTexture* const texture,
                                       const POINT base)
{
    if (side >= COCKPIT_SIDES || !graphics || !pages || !texture)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Resetting first lets Init run again on a panel already in use. The members are stored only
    // once the field is ready, so a failure leaves the graphics and texture pointers null.
    Reset();
    HRESULT hr = m_field.Init(graphics, nullptr, nullptr, 0);
    if (SUCCEEDED(hr))
        hr = pages->AddTextField(&m_field);
    if (SUCCEEDED(hr))
        hr = m_field.SetSize(m_layout.fieldWidth, kFieldHeight);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_side = side;
    m_graphics = graphics;
    m_pages = pages;
    m_texture = texture;
    m_base = base;
    m_position = base;
    return S_OK;
}

void CBattleCockpitSkillPanel::Reset()
{
    m_field.Release();
    m_graphics = nullptr;
    m_pages = nullptr;
    m_texture = nullptr;
    // Text, kind and position keep their old values; clearing m_visible is what keeps them off the
    // screen.
    m_visible = false;
    m_state = Idle;
    m_elapsed = 0;
}

HRESULT CBattleCockpitSkillPanel::SetText(const LPCSTR text, const UINT kind)
{
    // The lower panel's Draw uses the kind as an array index without checking it again, so a bad
    // one has to be stopped here.
    if (!text || kind >= COCKPIT_SKILL_KINDS)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CopyCp932(m_text, text);
    const STextAppendInfo record{m_text, kFace, m_layout.charSize, kWeight, PanelAttribute(), m_layout.runFlags};
    if (const HRESULT hr = m_field.SetText(&record); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Reached only when the field took the text. On a failure m_text already holds the new string,
    // while kind, state and alpha stay as they were.
    m_kind = kind;
    m_visible = true;
    m_state = Appearing;
    m_elapsed = 0;
    m_alpha = 0;
    m_position = POINT{SlideX(kSlide), m_base.y};
    return S_OK;
}

void CBattleCockpitSkillPanel::Hide(const bool fade)
{
    if (!fade) {
        m_visible = false;
        m_state = Idle;
        return;
    }
    // A repeated Hide must not restart a fade that is already running.
    if (!m_visible || m_state == Disappearing)
        return;
    // A panel still sliding in jumps to its base and to full alpha before it fades.
    m_position = m_base;
    m_state = Disappearing;
    m_elapsed = 0;
    m_alpha = 255;
}

void CBattleCockpitSkillPanel::Update(const DWORD dt)
{
    if (m_state == Appearing)
        Appear(dt);
    else if (m_state == Disappearing)
        Disappear(dt);
}

LONG CBattleCockpitSkillPanel::SlideX(const LONG distance) const
{
    if (!m_layout.slides)
        return m_base.x;
    // Side 0 starts left of its base and side 1 right of it, so both slide inwards: with a
    // distance of 30, a base of 800 gives 830.
    return m_side == 0 ? m_base.x - distance : m_base.x + distance;
}

void CBattleCockpitSkillPanel::Appear(const DWORD dt)
{
    m_elapsed += dt;
    if (m_elapsed >= kFadeMs) {
        m_position = m_base;
        m_alpha = 255;
        m_state = Shown;
        return;
    }
    // Halfway, at 125 ms, alpha is 125 * 255 / 250 = 127 and 30 - 15 = 15 pixels of the slide
    // remain. The casts below keep the slide arithmetic signed.
    m_alpha = m_elapsed * 255 / kFadeMs;
    m_position.x = SlideX(kSlide - static_cast<LONG>(m_elapsed) * kSlide / static_cast<LONG>(kFadeMs));
}

void CBattleCockpitSkillPanel::Disappear(const DWORD dt)
{
    m_elapsed += dt;
    if (m_elapsed >= kFadeMs) {
        m_visible = false;
        m_state = Idle;
        m_position = m_base;
        m_alpha = 255;
        return;
    }
    m_alpha = 255 - m_elapsed * 255 / kFadeMs;
}

HRESULT CBattleCockpitSkillPanel::CheckDrawable() const
{
    // S_FALSE is a success code, so callers must compare with S_OK; testing FAILED alone would
    // draw an invisible panel.
    if (!m_visible)
        return S_FALSE;
    if (!m_texture || !m_graphics)
        return ReportHResult(E_OBJECT_MISSING, SRC_LOC, REPORT_ERROR, "error");
    return S_OK;
}

HRESULT CBattleCockpitSkillPanel::DrawPicture(const CockpitPicture& picture) const
{
    const RECT source = picture.Source();
    const HRESULT hr = GsDrawTexture(m_graphics, nullptr, m_position.x + picture.x, m_position.y + picture.y,
                                     m_texture, &source, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF, m_alpha,
                                     GS_BLEND_NORMAL);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CBattleCockpitSkillPanel::DrawText(LONG x, const LONG y, const bool rightEdge)
{
    HRESULT hr = m_field.UpdateGlyphs(false);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (rightEdge) {
        RECT rect{};
        if (hr = m_field.GetTextRect(&rect, false); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // The width is known only after layout: a text rectangle ending at 120 with its right edge
        // wanted at 778 starts at 658.
        x -= rect.right;
    }
    hr = m_field.SetPosition(x, y);
    if (SUCCEEDED(hr))
        hr = m_field.Draw(m_alpha);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

CBattleCockpitSkillInfo::CBattleCockpitSkillInfo()
    : CBattleCockpitSkillPanel(Layout{800, 14, TEXT_DEFAULT_RUN_FLAGS, true})
{
}

HRESULT CBattleCockpitSkillInfo::Draw()
{
    if (const HRESULT hr = CheckDrawable(); hr != S_OK)
        return FAILED(hr) ? hr : S_OK;
    const CockpitSource& background = kCockpitSkillBackgrounds[m_side][Kind()];
    const CockpitPicture picture{kCockpitSkillBackgroundX[m_side], 0, background.left, background.top,
                                 background.width, background.height};
    if (const HRESULT hr = DrawPicture(picture); FAILED(hr))
        return hr;
    const POINT at = Position();
    // Side 1 passes a right edge, so its text ends 22 pixels left of the panel position whatever
    // its length.
    return m_side == 0 ? DrawText(at.x + kLowerTextInset, at.y + kLowerTextTop, false)
                       : DrawText(at.x - kLowerTextInset, at.y + kLowerTextTop, true);
}

CBattleCockpitRzSkillInfo::CBattleCockpitRzSkillInfo()
    : CBattleCockpitSkillPanel(Layout{kUpperFieldWidth, 16, TEXT_DEFAULT_RUN_FLAGS | TEXT_RUN_CENTRE, false})
{
}

HRESULT CBattleCockpitRzSkillInfo::Draw()
{
    if (const HRESULT hr = CheckDrawable(); hr != S_OK)
        return FAILED(hr) ? hr : S_OK;
    for (const CockpitPicture& picture : kCockpitRzSkillPictures[m_side])
        if (const HRESULT hr = DrawPicture(picture); FAILED(hr))
            return hr;
    const POINT at = Position();
    // The run flags centre the text, so only the field needs placing: on side 1 it starts 200
    // pixels to the left, at 600 for a position of 800.
    return DrawText(m_side == 0 ? at.x : at.x - kUpperFieldWidth, at.y + kUpperTextTop, false);
}
