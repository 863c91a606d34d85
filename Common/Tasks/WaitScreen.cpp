/*
 * Covers the game with black and fades moving pieces of one picture in and out over it while the
 * player waits. CreateWaitScreen makes the single global task hidden and must come first; without
 * it ShowWaitScreen and HideWaitScreen answer E_OBJECT_MISSING. Update moves the pieces, then runs
 * one step chosen by m_state, which goes from 1 (begin) through 2 (fade in), 3 (visible), 4 (end)
 * and 5 (fade out) back to 0 (idle). Draw reads the positions and the m_level that Update left.
 */
#include "Common/Tasks/WaitScreen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/EffectControl/ScreenEffect/ScreenEffect.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

CTaskInfo* g_WaitScreenTask = nullptr;

namespace {

constexpr DWORD kWaitScreenMvPrio = 10;
constexpr DWORD kWaitScreenDrPrio = 0xFE00C350u;  // above nearly everything

constexpr char kArchive[] = "gd.arc";
constexpr char kPictureName[] = "WaitScreen.4ag";

// Level per millisecond of the fades: 500 ms from 0 to 1.
constexpr float kFadeRate = 0.002f;
// Time fully visible before an end request is taken.
constexpr DWORD kMinimumShown = 1000;

// Pixels (radians for the pulse) per second.
constexpr float kStripSpeed = 5.0f;
// One full pulse, 2 pi radians, takes three seconds.
constexpr float kPulseSpeed = 2.0f * std::numbers::pi_v<float> / 3.0f;
constexpr float kDrifterSpeed = 15.0f;
constexpr float kSpriteSpeed = 20.0f;
constexpr float kDrifterStart = -100.0f;

// Source rectangles in the picture.
constexpr RECT kStrip{0, 644, 800, 1024};
constexpr RECT kMiddle{688, 0, 1024, 597};
constexpr RECT kCaption{0, 0, 433, 41};
constexpr RECT kDrifter{1, 264, 403, 644};
constexpr RECT kSprite{403, 337, 688, 644};

constexpr LONG Width(const RECT& rect)
{
    return rect.right - rect.left;
}
constexpr LONG Height(const RECT& rect)
{
    return rect.bottom - rect.top;
}

LONG ScreenWidth()
{
    return static_cast<LONG>(g_Graphics.GetBackBufferWidth());
}
LONG ScreenHeight()
{
    return static_cast<LONG>(g_Graphics.GetBackBufferHeight());
}

HRESULT DrawPiece(CTexture* texture, LONG x, LONG y, const RECT& source, UINT alpha, UINT blend)
{
    return GsDrawTexture(&g_Graphics, nullptr, x, y, texture, &source, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF, alpha,
                         blend);
}

// The global task's work; 0x80040203 without an active task, a failed lookup logged.
HRESULT GlobalWork(CTaskWork_WaitScreen** work)
{
    if (!g_WaitScreenTask || !g_WaitScreenTask->IsActive())
        return E_OBJECT_MISSING;
    if (const HRESULT hr = GetTaskWorkAs(g_WaitScreenTask, work); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

}  // namespace

CTaskWork_WaitScreen::~CTaskWork_WaitScreen()
{
    if (m_display)
        g_Graphics.ReleaseTexture(m_display);
}

HRESULT CTaskWork_WaitScreen::Init(CTaskInfo* task)
{
    if (!task)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // At 800 by 600 the edge is 1024, which the source rectangles need, as they reach x 1024 and y
    // 1024.
    const DWORD side = RoundUpPowerOfTwo(static_cast<DWORD>(std::max(ScreenWidth(), ScreenHeight())));
    HRESULT hr = m_picture.Create(&g_Graphics, side, kFormatDefault);
    if (SUCCEEDED(hr))
        hr = g_Graphics.CreateTexture(&m_display, side, 1, kFormatDefault, false, "");
    if (SUCCEEDED(hr))
        hr = m_display->SetSourceTexture(&m_picture);
    CPartialFile content;
    if (SUCCEEDED(hr))
        hr = OpenArchiveContent(&content, kArchive, kPictureName, nullptr);
    if (SUCCEEDED(hr))
        hr = Load4agPictureToTexture(&m_picture, nullptr, content.GetHandle(), 0, false, 0, 0, kFormatDefault,
                                     kPictureName, nullptr, 0);
    // The display texture is refreshed from m_picture, so this has to follow the loading of the
    // picture.
    if (SUCCEEDED(hr))
        hr = m_display->Update(true);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_task = task;
    m_animating = 0;
    m_level = 0;
    m_state = 0;
    return S_OK;
}

// Picks a random height around the vertical centre. On a 600 pixel high screen the 307 pixel
// sprite has the base 146 - 50 = 96, so y lies between 96 and 195.
void CTaskWork_WaitScreen::PlaceSpriteHeight(Sprite& sprite) const
{
    sprite.y = static_cast<float>(CrtRand() % 100 + (ScreenHeight() - Height(kSprite)) / 2 - 50);
}

// Restarts the whole sequence from level 0, even in the middle of a fade, and drops an end request
// made earlier.
void CTaskWork_WaitScreen::Start()
{
    m_animating = 1;
    m_endRequested = 0;
    m_shownTime = 0;
    m_stripX = 0;
    m_pulseAngle = 0;
    m_drifterX = kDrifterStart;
    for (int i = 0; i < SPRITE_COUNT; ++i) {
        // The sprites are spread evenly over screen width plus sprite width, the same distance
        // Update takes off when one wraps, so their spacing lasts. On an 800 pixel wide screen
        // that is 800 + 285 = 1085.
        m_sprites[i].x = static_cast<float>(i * (ScreenWidth() + Width(kSprite)) / SPRITE_COUNT);
        PlaceSpriteHeight(m_sprites[i]);
    }
    ShowTask(m_task);
    m_state = 1;
    m_level = 0;
}

// Without `immediate` only the flag is set, and StepVisible acts on it once the minimum time has
// passed, so a request made during the fade in is kept until then. With `immediate` the screen
// vanishes at once, without a fade.
void CTaskWork_WaitScreen::RequestEnd(bool immediate)
{
    m_endRequested = 1;
    if (!immediate)
        return;
    HideTask(m_task);
    m_animating = 0;
    m_state = 0;
}

void CTaskWork_WaitScreen::Update(DWORD elapsed)
{
    if (!m_animating)
        return;
    const float seconds = static_cast<float>(elapsed) * 0.001f;
    const float width = static_cast<float>(ScreenWidth());
    m_stripX += kStripSpeed * seconds;
    if (m_stripX > width)
        m_stripX -= width;
    m_pulseAngle += kPulseSpeed * seconds;
    if (m_pulseAngle > 2.0f * std::numbers::pi_v<float>)
        m_pulseAngle -= 2.0f * std::numbers::pi_v<float>;
    m_drifterX += kDrifterSpeed * seconds;
    // Going back by its own width as well makes it reappear outside the left edge: on an 800 pixel
    // wide screen 802 becomes 802 - 1202 = -400.
    if (m_drifterX > width)
        m_drifterX -= width + static_cast<float>(Width(kDrifter));
    for (Sprite& sprite : m_sprites) {
        sprite.x += kSpriteSpeed * seconds;
        if (sprite.x > width) {
            sprite.x -= width + static_cast<float>(Width(kSprite));
            PlaceSpriteHeight(sprite);
        }
    }
    const StepFunction step = kSteps[m_state];
    (this->*step)(elapsed);
}

void CTaskWork_WaitScreen::StepIdle(DWORD) {}

void CTaskWork_WaitScreen::StepBegin(DWORD)
{
    m_level = 0;
    m_state = 2;
}

void CTaskWork_WaitScreen::StepFadeIn(DWORD elapsed)
{
    // A call after 16 ms adds 0.032, so the fade takes about 32 calls; the clamp below keeps the
    // alpha in Draw from passing 255.
    m_level += kFadeRate * static_cast<float>(elapsed);
    if (m_level >= 1.0f) {
        m_level = 1.0f;
        m_state = 3;
    }
}

void CTaskWork_WaitScreen::StepVisible(DWORD elapsed)
{
    m_shownTime += elapsed;
    if (m_shownTime < kMinimumShown)
        return;
    // Held at the limit, so the counter cannot overflow however long the end request takes to
    // come.
    m_shownTime = kMinimumShown;
    if (m_endRequested)
        m_state = 4;
}

void CTaskWork_WaitScreen::StepEnd(DWORD)
{
    m_state = 5;
}

void CTaskWork_WaitScreen::StepFadeOut(DWORD elapsed)
{
    m_level -= kFadeRate * static_cast<float>(elapsed);
    if (m_level > 0.0f)
        return;
    // The last subtraction can go below 0, and Draw converts the level to an unsigned alpha, so it
    // is set back to 0.
    m_level = 0.0f;
    HideTask(m_task);
    m_state = 0;
}

// Draws from back to front. The first failure skips the remaining pieces and is reported once at
// the end.
HRESULT CTaskWork_WaitScreen::Draw() const
{
    const LONG width = ScreenWidth();
    const LONG height = ScreenHeight();
    const RECT screen{0, 0, width, height};
    // The cover is always opaque: the screens below never show through; only the pictures fade.
    HRESULT hr = GsFillRectDevice(g_Graphics.GetDevice(), &screen, 0, 0, 1.0f, 1.0f, 0.0f, 0x000000, 255,
                                  GS_BLEND_NORMAL);
    const UINT alpha = static_cast<UINT>(m_level * 255.0f);
    const LONG stripX = static_cast<LONG>(m_stripX);
    const LONG bandY = (height - Height(kStrip)) / 2;
    if (SUCCEEDED(hr))
        hr = DrawPiece(m_display, stripX, bandY, kStrip, alpha, GS_BLEND_NORMAL);
    // A second copy directly left of the first fills the space the first leaves as it moves: at
    // stripX 300 it covers -500 to 300.
    if (SUCCEEDED(hr))
        hr = DrawPiece(m_display, stripX - Width(kStrip), bandY, kStrip, alpha, GS_BLEND_NORMAL);
    if (SUCCEEDED(hr))
        hr = DrawPiece(m_display, (width - Width(kMiddle)) / 2, (height - Height(kMiddle)) / 2, kMiddle, alpha,
                       GS_BLEND_ADD);
    // Makes the caption swing around half brightness: at angle 0 the pulse is 128, so a full alpha
    // of 255 gives 255 * 128 / 255 = 128.
    const UINT pulse = static_cast<UINT>((std::sin(m_pulseAngle) + 1.0f) * 128.0f);
    if (SUCCEEDED(hr))
        hr = DrawPiece(m_display, (width - Width(kCaption)) / 2, (height - Height(kCaption)) / 2, kCaption,
                       alpha * pulse / 255, GS_BLEND_ADD);
    if (SUCCEEDED(hr))
        hr = DrawPiece(m_display, static_cast<LONG>(m_drifterX), bandY, kDrifter, alpha, GS_BLEND_ADD);
    for (const Sprite& sprite : m_sprites)
        if (SUCCEEDED(hr))
            hr = DrawPiece(m_display, static_cast<LONG>(sprite.x), static_cast<LONG>(sprite.y), kSprite, alpha,
                           GS_BLEND_ADD);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
}

HRESULT TMakeWaitScreen(CTaskInfo* parent, CTaskInfo** slot, UINT reserved, DWORD mvPrio, DWORD drPrio)
{
    if (reserved != 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Hidden until shown; the draw step is in place from the start.
    const auto hide = [](CTaskWork_WaitScreen&, CTaskInfo* task) {
        HideTask(task);
        return S_OK;
    };
    return MakeTask<CTaskWork_WaitScreen>(
        SRC_LOC, slot, parent, "CTaskWork_WaitScreen",
        {.move = ScreenEffectMove<CTaskWork_WaitScreen, &CTaskWork_WaitScreen::Update>,
         .draw = ScreenEffectDraw<CTaskWork_WaitScreen>,
         .mvPrio = mvPrio,
         .drPrio = drPrio},
        [](CTaskWork_WaitScreen& work, CTaskInfo* task) { return work.Init(task); }, hide);
}

HRESULT CreateWaitScreen()
{
    // A repeated call keeps the present task and its loaded picture and still answers S_OK.
    if (g_WaitScreenTask)
        return S_OK;
    const HRESULT hr = TMakeWaitScreen(nullptr, &g_WaitScreenTask, 0, kWaitScreenMvPrio, kWaitScreenDrPrio);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

HRESULT ShowWaitScreen(UINT mode)
{
    if (mode != 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CTaskWork_WaitScreen* work = nullptr;
    if (const HRESULT hr = GlobalWork(&work); FAILED(hr))
        return hr;
    work->Start();
    return S_OK;
}

HRESULT HideWaitScreen(bool immediate)
{
    CTaskWork_WaitScreen* work = nullptr;
    if (const HRESULT hr = GlobalWork(&work); FAILED(hr))
        return hr;
    work->RequestEnd(immediate);
    return S_OK;
}

// Stays true through the fade out after an ordinary end request, until StepFadeOut hides the task.
bool IsWaitScreenShown()
{
    return g_WaitScreenTask && g_WaitScreenTask->IsActive() && g_WaitScreenTask->IsVisible();
}
