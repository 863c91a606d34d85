/*
 * Does the message window's work: a message render and a name render, each paired with a text, are
 * laid out, faded and drawn together. Init comes first, then SetSkin, since the texts' margins
 * come from the skin and Layout skips them without one. Each frame Move advances the motion and
 * both texts, and Draw paints the message pair before the name pair. The texts fetch styles and
 * colours through static callbacks. Release tears everything down for the destructor, a repeated
 * Init and Init's failures.
 */
#include "Common/WindowControl/AdvWindowWork.h"

#include <new>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/SaveControl/LocalSceneParam.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/TextControl/AdvTextInfoPack.h"
#include "Common/UserInterface/UIFControl.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/Report.h"

using AdvWindow::CWindowSkinInfo;

namespace {

constexpr LONG kScreenWidth = 800;
constexpr LONG kScreenHeight = 600;
constexpr UINT kGlyphPageEdge = 512;
constexpr WORD kMessageHitItem = 100;
constexpr WORD kNameHitItem = 200;
constexpr UINT kNameLines = 1;
constexpr DWORD kNameRunFlags = 1;
constexpr DWORD kMessageRunFlags = 0;
constexpr UINT kShownLevel = 255;
constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kLineLengthSize = 4;
// The last kinds are inclusive bounds for the range checks below.
constexpr UINT kLastIconKind = WAIT_ICON_KIND_COUNT - 1;
constexpr UINT kLastMotionKind = ADV_MOTION_HIDE;
constexpr LONG kLastPlacementKind = SKIN_ALIGN_END;

bool IsPlacementKind(const SkinAlign& align)
{
    return align.kind >= SKIN_ALIGN_BEGIN && align.kind <= kLastPlacementKind;
}

// The work behind a text's owner pointer.
HRESULT OwnerWork(void* const owner, CTWork_AdvWindow** const work)
{
    if (!owner)
        return ReportError(SRC_LOC, E_FAIL);
    // InitTexts hands the owner over as an ITaskWork pointer turned into void, so it must be read
    // back as that same type before the checked cast; the address of another base may differ.
    const HRESULT hr = CheckedCast(static_cast<ITaskWork*>(owner), work);
    if (hr != S_OK) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "bad cast : from \"%s\"", typeid(*static_cast<ITaskWork*>(owner)).name());
        return E_BAD_CAST;
    }
    return S_OK;
}

// The text settings of a skin window, or of none.
HRESULT TextSkinOf(const CWindowSkinInfo* const window, WindowTextSkin* const text)
{
    // The skin pointers stay null until SetSkin has succeeded, so a text that asks for its style
    // earlier gets this error.
    if (!window)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    return window->GetTextSkin(text);
}

SAdvTextStyle WholeStyle(const WindowTextSkin& text)
{
    // Keeps the skin's own font size. The percentage from g_LocalSceneParam is applied only to the
    // character style in MessageBaseStyle.
    return {static_cast<DWORD>(text.fontFace), static_cast<WORD>(text.textFontSize), text.charSpace, text.lineSpace,
            kWhite, 0};
}

}  // namespace

CTWork_AdvWindow::~CTWork_AdvWindow()
{
    Release();
}

HRESULT CTWork_AdvWindow::Init(CTaskInfo* const task, const AdvWindowSetup* const setup)
{
    if (!setup || !task || setup->textureCount == 0 || !setup->textureSizes || setup->lineCount == 0 ||
        !setup->textState)
        return ReportError(SRC_LOC, E_INVALIDARG);
    Release();
    HRESULT hr = m_skinTextures.Create(&g_Graphics, setup->textureCount, setup->textureSizes);
    // The control is optional. Without it the item stays null, and the texts are initialised with
    // null for both.
    if (SUCCEEDED(hr) && setup->control) {
        // The item covers the whole 800 by 600 screen and is passed to both texts. It stores this
        // object's address, so Release has to destroy it before the work goes away.
        const GsUIF::ItemDesc desc{setup->itemId,
                                   0,
                                   0,
                                   0,
                                   kScreenWidth,
                                   kScreenHeight,
                                   {GsUIF::NAV_PREV_SIBLING, GsUIF::NAV_NEXT_SIBLING, GsUIF::NAV_PREV_SIBLING,
                                    GsUIF::NAV_NEXT_SIBLING},
                                   reinterpret_cast<UINT_PTR>(this),
                                   reinterpret_cast<UINT_PTR>(static_cast<CDebugHierarchy*>(this))};
        m_hitItem = setup->control->CreateItem(nullptr, GsUIF::FormNames[GsUIF::FORM_ITEM], &desc, nullptr);
        if (!m_hitItem) {
            Release();
            return ReportError(SRC_LOC, E_FAIL);
        }
        // Remembered only once the item exists, because Release destroys the item through it.
        m_control = setup->control;
        m_hitItem->SetGroup(0);
    }
    if (SUCCEEDED(hr))
        hr = InitTexts(*setup);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        Release();
        return hr;
    }
    // Stored only after everything has succeeded. The Release calls on the failure paths therefore
    // see the null left by the first Release, not the caller's task.
    m_task = task;
    m_textState = setup->textState;
    // The window starts closed: both pairs are marked for drawing, but at level 0 and with their
    // hit items off, until ShowNow or an opening fade.
    m_flags |= ADV_WINDOW_MESSAGE_DRAWN | ADV_WINDOW_NAME_DRAWN;
    SetLevel(0);
    ShowHitItems(false);
    return S_OK;
}

HRESULT CTWork_AdvWindow::InitTexts(const AdvWindowSetup& setup)
{
    const UINT sizes[] = {kGlyphPageEdge, kGlyphPageEdge};
    void* const owner = static_cast<ITaskWork*>(this);
    // Both texts draw their glyphs from these two shared pages, so the pages are created before
    // either text and released after both.
    HRESULT hr = m_glyphPages.Create(&g_Graphics, static_cast<UINT>(std::size(sizes)), sizes);
    if (SUCCEEDED(hr))
        hr = m_messageText.Init(setup.lineCount, setup.control, m_hitItem, kMessageHitItem, &m_glyphPages,
                                MessageBaseStyle, CharStyle, Colour, owner);
    if (SUCCEEDED(hr))
        hr = m_nameText.Init(kNameLines, setup.control, m_hitItem, kNameHitItem, &m_glyphPages, NameBaseStyle,
                             CharStyle, Colour, owner);
    // The message text keeps this screen-sized area, as Layout moves it without resizing it. The
    // name text gets its real size from the skin there.
    if (SUCCEEDED(hr))
        hr = m_messageText.SetSize(kScreenWidth, kScreenHeight);
    if (SUCCEEDED(hr))
        hr = m_nameText.SetSize(kScreenWidth, kScreenHeight);
    return hr;
}

void CTWork_AdvWindow::Release()
{
    // Dropped first, because the fade holds pointers to the renders and texts that are released
    // below.
    m_motion.reset();
    // The texts were given the hit item, the control and the glyph pages, so they go before any of
    // those.
    m_nameText.Release();
    m_messageText.Release();
    if (m_control && m_hitItem)
        m_control->DestroyItem(m_hitItem);
    m_hitItem = nullptr;
    m_control = nullptr;
    // The renders were built on the skin textures and are cleared before the textures are
    // detached.
    m_messageRender.Clear();
    m_nameRender.Clear();
    m_skinTextures.DetachAll();
    m_skinIndex = -1;
    HideTask(m_task);
    m_skinTextures.Release();
    m_glyphPages.Release();
    // Skins and icons are borrowed from the skin set, so they are forgotten here and not deleted.
    m_messageSkin = nullptr;
    m_nameSkin = nullptr;
    m_normalIcons = nullptr;
    m_hiddenIcons = nullptr;
    m_task = nullptr;
}

HRESULT CTWork_AdvWindow::SetSkin(const int index, const WindowSkinSet* const set)
{
    // The alignment kinds are range-checked up front, so a bad skin set is refused before any
    // texture changes.
    if (!set || !set->messageWindow || !set->nameWindow || !set->normalIcons || !set->hiddenIcons || !set->images ||
        !IsPlacementKind(set->nameHorizontal) || !IsPlacementKind(set->nameVertical))
        return ReportError(SRC_LOC, E_INVALIDARG);
    // No textures means that Init has not succeeded or that Release has run since.
    if (m_skinTextures.GetCount() == 0)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    // The images are attached and uploaded before the renders are built on them, and each render
    // is laid out right after its own build. The first failure stops the chain.
    HRESULT hr = m_skinTextures.Attach(set->images);
    if (SUCCEEDED(hr))
        hr = m_skinTextures.Upload(false);
    if (SUCCEEDED(hr))
        hr = m_messageRender.Build(set->messageWindow, &m_skinTextures);
    if (SUCCEEDED(hr))
        hr = m_messageRender.UpdateLayout();
    if (SUCCEEDED(hr))
        hr = m_nameRender.Build(set->nameWindow, &m_skinTextures);
    if (SUCCEEDED(hr))
        hr = m_nameRender.UpdateLayout();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Changed only after each step has succeeded, so after a failure these fields still describe
    // the previous skin. The windows and icons are kept by pointer and must outlive their use
    // here; the alignments and name sizes are copied.
    m_skinIndex = index;
    m_messageSkin = set->messageWindow;
    m_nameSkin = set->nameWindow;
    m_normalIcons = set->normalIcons;
    m_hiddenIcons = set->hiddenIcons;
    m_nameHorizontal = set->nameHorizontal;
    m_nameVertical = set->nameVertical;
    std::copy(std::begin(set->nameSizes), std::end(set->nameSizes), m_nameSizes);
    // The texts are not placed here. The new margins take effect at the next Layout, through
    // SetPosition, SetSize or ShowNow.
    return S_OK;
}

HRESULT CTWork_AdvWindow::SetPosition(const POINT* const position)
{
    if (!position)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_position = *position;
    return Layout();
}

HRESULT CTWork_AdvWindow::SetSize(const SIZE* const size)
{
    // A null size or one with a negative side, such as -1 by 0, asks for the skin's default, which
    // needs a skin to be set. A size of 0 is taken as given.
    if (!size || size->cx < 0 || size->cy < 0) {
        if (!m_messageSkin)
            return ReportError(SRC_LOC, E_FAIL);
        m_size = m_messageSkin->GetSkinDefaultSize();
    } else {
        m_size = *size;
    }
    return Layout();
}

HRESULT CTWork_AdvWindow::GetPosition(POINT* const position) const
{
    if (!position)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *position = m_position;
    return S_OK;
}

HRESULT CTWork_AdvWindow::GetSize(SIZE* const size) const
{
    if (!size)
        return ReportError(SRC_LOC, E_INVALIDARG);
    *size = m_size;
    return S_OK;
}

HRESULT CTWork_AdvWindow::Layout()
{
    HRESULT hr = m_messageRender.SetPosition(&m_position);
    if (SUCCEEDED(hr))
        hr = m_messageRender.SetSize(&m_size);
    // Without a skin the position and size are still stored and given to the message render, and
    // the call succeeds. The texts and the name window wait for a Layout with a skin.
    if (FAILED(hr) || !m_messageSkin || !m_nameSkin)
        return hr;
    WindowTextSkin message{};
    WindowTextSkin name{};
    hr = m_messageSkin->GetTextSkin(&message);
    if (SUCCEEDED(hr))
        hr = m_nameSkin->GetTextSkin(&name);
    if (SUCCEEDED(hr))
        hr = m_messageText.SetPosition(m_position.x + message.areaMargin[0], m_position.y + message.areaMargin[1]);
    // The name window is aligned within the message window's rectangle and follows it: with the
    // message at x 50 and 700 wide, the horizontal alignment is resolved between 50 and 750.
    m_nameOrigin = {ResolveSkinAlignment(m_position.x, m_position.x + m_size.cx, m_nameHorizontal),
                    ResolveSkinAlignment(m_position.y, m_position.y + m_size.cy, m_nameVertical)};
    if (SUCCEEDED(hr))
        hr = m_nameRender.SetPosition(&m_nameOrigin);
    if (SUCCEEDED(hr))
        hr = m_nameRender.SetSize(&m_size);
    if (SUCCEEDED(hr))
        hr = m_nameText.SetPosition(m_nameOrigin.x + name.areaMargin[0], m_nameOrigin.y + name.areaMargin[1]);
    // Margins 0 and 1 are left and top, 2 and 3 right and bottom. A maximum name width of 240 with
    // side margins of 12 and 8 leaves 220 for the text.
    if (SUCCEEDED(hr))
        hr = m_nameText.SetSize(m_nameSizes[AdvWindow::NAME_WIDTH_MAX] - name.areaMargin[2] - name.areaMargin[0],
                                m_nameSizes[AdvWindow::NAME_HEIGHT] - name.areaMargin[3] - name.areaMargin[1]);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

void CTWork_AdvWindow::SetLevel(const UINT level)
{
    // These are the same four targets that the fade sets, for changes made without a motion.
    m_messageRender.SetFade(level);
    m_nameRender.SetFade(level);
    m_messageText.SetAlpha(level);
    m_nameText.SetAlpha(level);
}

void CTWork_AdvWindow::ShowHitItems(const bool show)
{
    m_messageText.ShowHitItem(show);
    m_nameText.ShowHitItem(show);
}

void CTWork_AdvWindow::ShowNow()
{
    // A running fade is ended first. Finishing a closing one sets level 0, which would undo the
    // level set below if it came later.
    FinishMotion();
    SetLevel(kShownLevel);
    Layout();
    ShowHitItems(true);
    m_flags |= ADV_WINDOW_SHOWN;
}

void CTWork_AdvWindow::HideNow()
{
    // Finishing an opening fade turns the hit items on and the level up, so both are switched off
    // after it.
    FinishMotion();
    SetLevel(0);
    ShowHitItems(false);
    m_flags &= ~ADV_WINDOW_SHOWN;
}

HRESULT CTWork_AdvWindow::StartMotion(const UINT kind, const DWORD* const duration)
{
    if (kind > kLastMotionKind)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // A motion still running jumps to its end before the next begins. A close requested halfway
    // through an opening therefore fades from full opacity, not from the level reached so far.
    FinishMotion();
    const bool opening = kind == ADV_MOTION_OPEN || kind == ADV_MOTION_SHOW;
    if (kind == ADV_MOTION_SHOW || kind == ADV_MOTION_HIDE) {
        m_flags = opening ? m_flags | ADV_WINDOW_SHOWN : m_flags & ~ADV_WINDOW_SHOWN;
        m_motionState = opening ? ADV_MOTION_REQUESTED : ADV_MOTION_REQUESTED_CLOSED;
        return E_NOTIMPL;
    }
    if (!duration)
        return ReportError(SRC_LOC, E_INVALIDARG);
    std::unique_ptr<CAdvWindowMotion_Fade> fade(new (std::nothrow) CAdvWindowMotion_Fade);
    if (!fade)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    const AdvWindowFadeParam parameters{static_cast<BYTE>(opening), *duration, &m_nameRender,
                                        &m_messageRender,           &m_nameText, &m_messageText};
    // On failure nothing has been stored: the motion stays empty and the shown flag keeps its
    // value.
    if (const HRESULT hr = fade->Start(&parameters); FAILED(hr))
        return hr;
    m_motion = std::move(fade);
    // The flag changes when the fade begins, not when it ends, so a window fading out is already
    // marked as not shown.
    m_flags = opening ? m_flags | ADV_WINDOW_SHOWN : m_flags & ~ADV_WINDOW_SHOWN;
    m_motionState = ADV_MOTION_REQUESTED;
    return S_OK;
}

HRESULT CTWork_AdvWindow::FinishMotion()
{
    // S_FALSE is a success code: having nothing to finish is no error, and callers here ignore the
    // answer.
    if (!m_motion)
        return S_FALSE;
    // A motion that ran to its end has already applied its last level and only needs dropping.
    if (!m_motion->IsFinished()) {
        if (const HRESULT hr = m_motion->Finish(); FAILED(hr))
            return hr;
    }
    m_motion.reset();
    return S_OK;
}

HRESULT CTWork_AdvWindow::Move(const DWORD elapsed)
{
    switch (m_motionState) {
    case ADV_MOTION_REQUESTED:
    case ADV_MOTION_REQUESTED_CLOSED:
        // A motion starts its time next frame; one finished already leaves nothing to wait for.
        m_motionState = m_motion ? ADV_MOTION_RUNNING : ADV_MOTION_IDLE;
        break;
    case ADV_MOTION_RUNNING:
        // ShowNow and HideNow drop the motion without touching the state, so a running state can
        // meet an empty pointer.
        if (!m_motion) {
            m_motionState = ADV_MOTION_IDLE;
            break;
        }
        if (const HRESULT hr = m_motion->Update(elapsed); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        if (m_motion->IsFinished()) {
            m_motionState = ADV_MOTION_IDLE;
            FinishMotion();
        }
        break;
    default:
        break;
    }
    // Typing goes on during a fade as well as after it. A failed fade update has already returned,
    // and a failed message update skips the name's for this frame.
    HRESULT hr = m_messageText.Update(elapsed);
    if (SUCCEEDED(hr))
        hr = m_nameText.Update(elapsed);
    return hr;
}

void CTWork_AdvWindow::Draw()
{
    // Nothing has begun in this case, so EndScene must not be called.
    if (FAILED(g_Graphics.BeginScreenScene()))
        return;
    if (m_flags & ADV_WINDOW_MESSAGE_DRAWN) {
        // When the window fails to draw, its text is skipped, but the name pair below still gets
        // its turn.
        if (FAILED(m_messageRender.Draw(&g_Graphics, nullptr)) || FAILED(m_messageText.Draw()))
            ReportError(SRC_LOC);
    }
    if (m_flags & ADV_WINDOW_NAME_DRAWN) {
        if (FAILED(m_nameRender.Draw(&g_Graphics, nullptr)) || FAILED(m_nameText.Draw()))
            ReportError(SRC_LOC);
    }
    // Reached even after a failed draw, so the scene that was begun is closed.
    g_Graphics.EndScene();
}

HRESULT CTWork_AdvWindow::SetText(const int textNumber, const UINT startLine, const UINT startOffset,
                                  const bool hasName, UINT lineCount, const BYTE* lines, const SAdvTextInfoSets& sets,
                                  const BYTE revealMode)
{
    // A pending clear is carried out before the new text goes in. ClearText also takes back the
    // request, so it happens once.
    if (m_flags & ADV_WINDOW_CLEAR_REQUESTED)
        ClearText();
    if (hasName) {
        // A named page needs at least the name's own record.
        if (lineCount == 0 || !lines)
            return ReportError(SRC_LOC, E_INVALIDARG);
        m_flags |= ADV_WINDOW_NAME_DRAWN;
        m_nameText.Clear();
        m_nameText.SetAttributeBits(kNameRunFlags);
        // Only the default character colours apply to the name; the other sets belong to the
        // message and are left out.
        const SAdvTextInfoSets nameSets{nullptr, nullptr, nullptr, nullptr, sets.charDefColor};
        if (const HRESULT hr = m_nameText.SetText(-1, 1, lines, 0, 0, 0, nameSets); FAILED(hr))
            return hr;
        --lineCount;
        // A record is a four-byte little-endian length followed by that many bytes, so a name of
        // 10 bytes moves the pointer by 14. The starting line and offset are passed on unchanged
        // and so apply to the message records that remain.
        lines += kLineLengthSize + LoadLe32(lines);
    } else {
        // The previous speaker's name is only hidden; its text stays until it is cleared or
        // replaced.
        m_flags &= ~ADV_WINDOW_NAME_DRAWN;
    }
    m_flags |= ADV_WINDOW_MESSAGE_DRAWN;
    if (const HRESULT hr = m_messageText.SetRevealMode(revealMode); FAILED(hr))
        return hr;
    // A page with just a name, or with no lines at all, is valid and leaves the message text as it
    // was. The reveal mode has already been set by then.
    if (lineCount == 0)
        return S_OK;
    m_messageText.SetAttributeBits(kMessageRunFlags);
    return m_messageText.SetText(textNumber, lineCount, lines, startLine, startOffset, g_SystemInf.GetTextSpeed(),
                                 sets);
}

void CTWork_AdvWindow::ClearText()
{
    m_nameText.Clear();
    m_messageText.Clear();
    // The message flag is kept, so the empty message window goes on being drawn while the name
    // window disappears.
    m_flags &= ~(ADV_WINDOW_CLEAR_REQUESTED | ADV_WINDOW_NAME_DRAWN);
}

HRESULT CTWork_AdvWindow::RedrawText()
{
    HRESULT hr = S_OK;
    // A text whose pair is switched off is skipped.
    if (m_flags & ADV_WINDOW_MESSAGE_DRAWN)
        hr = m_messageText.ApplyColors(true);
    if (SUCCEEDED(hr) && (m_flags & ADV_WINDOW_NAME_DRAWN))
        hr = m_nameText.ApplyColors(true);
    return hr;
}

HRESULT CTWork_AdvWindow::SetSimpleText(const bool on, const bool refresh)
{
    HRESULT hr = S_OK;
    // Both texts get the new setting even if recolouring the first one fails. Colours are
    // reapplied only where the style in effect differs from the wanted one.
    for (CAdvText* const text : {&m_messageText, &m_nameText}) {
        text->SetSimpleStyle(on);
        if (refresh && SUCCEEDED(hr) && text->IsSimpleStyleApplied() != on)
            hr = text->ApplyColors(false);
    }
    return hr;
}

HRESULT CTWork_AdvWindow::GetTextRect(RECT* const rect)
{
    const HRESULT hr = m_messageText.GetTextRect(rect);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTWork_AdvWindow::GetWaitIcon(const bool shownSet, const UINT kind, const WaitIconSkin** const icon,
                                      AdvWindow::CSkinVTextureList** const textures)
{
    // The kind is added straight to the icon pointer below, so each icon set must hold an entry
    // for every kind up to kLastIconKind.
    if (kind > kLastIconKind || !icon || !textures)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (!m_normalIcons || !m_hiddenIcons)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    *icon = (shownSet ? m_normalIcons : m_hiddenIcons) + kind;
    *textures = &m_skinTextures;
    return S_OK;
}

HRESULT CTWork_AdvWindow::SuspendTextures()
{
    // The glyph pages are released only when the skin textures could be suspended. ResumeTextures
    // goes in the same order.
    HRESULT hr = m_skinTextures.SuspendAll();
    if (SUCCEEDED(hr))
        hr = m_glyphPages.RequestTempRelease();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTWork_AdvWindow::ResumeTextures()
{
    HRESULT hr = m_skinTextures.ResumeAll();
    if (SUCCEEDED(hr))
        hr = m_glyphPages.EndTempRelease();
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT CTWork_AdvWindow::MessageBaseStyle(SAdvTextStyle* const style, SAdvTextCharStyle* const charStyle,
                                           void* const owner)
{
    CTWork_AdvWindow* work = nullptr;
    if (const HRESULT hr = OwnerWork(owner, &work); FAILED(hr))
        return hr;
    // The text state is needed below for the font face override.
    if (!work->m_textState)
        return ReportError(SRC_LOC, E_FAIL);
    WindowTextSkin text{};
    if (const HRESULT hr = TextSkinOf(work->m_messageSkin, &text); FAILED(hr))
        return hr;
    // Either output may be null, so a text can ask for one style alone.
    if (style)
        *style = WholeStyle(text);
    if (charStyle) {
        // ADV_TEXT_DEFAULT means no override, and the skin's face is used.
        const LONG face = work->m_textState->FontFace();
        // Scales the text size alone, with the fraction dropped: 24 at 150 percent gives 36, and
        // 25 at 90 percent gives 22. Ruby size and line height stay as the skin has them.
        const DWORD percent = static_cast<DWORD>(g_LocalSceneParam.GetFontSize());
        *charStyle = {static_cast<DWORD>(face == ADV_TEXT_DEFAULT ? text.fontFace : face),
                      static_cast<WORD>(static_cast<DWORD>(text.textFontSize) * percent / 100),
                      static_cast<WORD>(text.rubyFontSize),
                      static_cast<WORD>(text.textFontWeight),
                      static_cast<WORD>(text.rubyFontWeight),
                      text.charSpace,
                      text.lineSpace,
                      text.lineHeight,
                      static_cast<DWORD>(text.charAlign),
                      g_LocalSceneParam.GetFontColor(),
                      g_LocalSceneParam.GetFontSubColor(),
                      static_cast<BYTE>(CSystemInf::GetAntialiasLevel()),
                      g_SystemInf.IsTextDecorationEnabled()};
    }
    return S_OK;
}

HRESULT CTWork_AdvWindow::NameBaseStyle(SAdvTextStyle* const style, SAdvTextCharStyle* const charStyle,
                                        void* const owner)
{
    CTWork_AdvWindow* work = nullptr;
    if (const HRESULT hr = OwnerWork(owner, &work); FAILED(hr))
        return hr;
    WindowTextSkin text{};
    if (const HRESULT hr = TextSkinOf(work->m_nameSkin, &text); FAILED(hr))
        return hr;
    if (style)
        *style = WholeStyle(text);
    // The name ignores the font face, size and colour settings that the message follows: it uses
    // the skin's face and size in white. Ruby size and weight, line height and the second colour
    // are 0.
    if (charStyle)
        *charStyle = {static_cast<DWORD>(text.fontFace),
                      static_cast<WORD>(text.textFontSize),
                      0,
                      static_cast<WORD>(text.textFontWeight),
                      0,
                      text.charSpace,
                      text.lineSpace,
                      0,
                      static_cast<DWORD>(text.charAlign),
                      kWhite,
                      0,
                      static_cast<BYTE>(CSystemInf::GetAntialiasLevel()),
                      g_SystemInf.IsTextDecorationEnabled()};
    return S_OK;
}

HRESULT CTWork_AdvWindow::CharStyle(STextCharAttr* const attribute, const SAdvTextStyle* const style,
                                    const SAdvTextCharStyle* const charStyle, void*)
{
    if (!attribute || !style || !charStyle)
        return ReportError(SRC_LOC, E_INVALIDARG);
    attribute->colour = charStyle->colour;
    // The bit is added to whatever is already set and is not cleared when decoration is off. The
    // shadow and outline values below are filled in either way and share the second colour.
    if (charStyle->decoration)
        attribute->decoration |= TEXT_DECO_SHADOW;
    attribute->quality = charStyle->quality;
    attribute->shadowX = attribute->shadowY = 2;
    attribute->shadowColour = charStyle->subColour;
    attribute->shadowAlpha = 200;
    attribute->outlineX = attribute->outlineY = 1;
    attribute->outlineColour = charStyle->subColour;
    attribute->outlineAlpha = 256;
    // Follows the scaled size: a message font of 24 at 150 percent gives a cell height of 36.
    attribute->fixedCellHeight = static_cast<SHORT>(charStyle->size);
    return S_OK;
}

DWORD CTWork_AdvWindow::Colour(const DWORD number, void*)
{
    // With the setting off, every number gets the same answer and the colour table is not
    // consulted.
    if (!g_SystemInf.IsCharacterTextColorEnabled())
        return TEXT_NO_COLOUR;
    return g_SystemInf.GetCharacterColor(number, false);
}
