/*
 * Draws and runs the shared part of the modal dialogs. Two pictures are decoded from an archive
 * into file-level source textures, each paired with a video texture that a separate upload step
 * fills, and the frame skins and check box picture point at those textures, so they are made after
 * the load. CDialogWork holds one dialog's input group, root item and state number. A derived
 * dialog sets its anchor and size, pushes the group, creates its items and starts the opening;
 * Step then moves it through opening, waiting and closing, while drawing reads the opacity and
 * scale that Step left behind.
 */
#include "Common/WindowControl/DialogBase.h"

#include <atomic>
#include <cmath>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/GameRes/GameRes.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TextControl/TextField.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/WindowControl/PolyWindow.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/InputPlus.h"
#include "Lib/app/Report.h"

// The faces lie 17 rows apart, which leaves 2 rows between faces of DIALOG_CHECK_HEIGHT 15: status
// 3 starts at 80 + 3 * 17 = 131.
const POINT DialogCheckOffsets[DIALOG_CHECK_STATUS_COUNT] = {{1, 80},  {1, 97},  {1, 114}, {1, 131},
                                                            {1, 148}, {1, 165}, {1, 182}, {1, 199}};

namespace {

constexpr char kDialogArchive[] = "wnd.arc";
constexpr char kDialogContent[] = "dialog.4ag";
constexpr DWORD kDialogFace = 2;
constexpr WORD kDialogTextHeight = 22;
constexpr LONG kDialogLineSpace = 2;
constexpr UINT kOpaque = 255;

CSTexture g_dialogSources[DIALOG_TEXTURE_COUNT];
CVTexture* g_dialogTextures[DIALOG_TEXTURE_COUNT] = {};
// Set by the start-up job; read on the main thread once the job is done.
std::atomic<bool> g_dialogTexturesLoaded{false};

}  // namespace

HRESULT LoadDialogTextures()
{
    if (g_dialogTexturesLoaded)
        return S_OK;
    const D3DFORMAT format = g_Graphics.GetDefaultTextureFormat();
    CPartialFile content;
    HRESULT hr = OpenArchiveContent(&content, kDialogArchive, kDialogContent, nullptr);
    // Both pictures are read through the same file handle, so each pass rewinds it first. The
    // first failure ends the loop and leaves the remaining slots null.
    for (UINT i = 0; SUCCEEDED(hr) && i < DIALOG_TEXTURE_COUNT; ++i) {
        hr = content.Seek64(0, FILE_BEGIN);
        if (SUCCEEDED(hr))
            hr = Load4agPictureToTexture(&g_dialogSources[i], nullptr, content.GetHandle(), i, true, 0, 0, format,
                                         kDialogContent, nullptr, 0);
        // The video texture takes its edge length from the decoded source, so the source has to be
        // loaded first.
        if (SUCCEEDED(hr))
            hr = g_Graphics.CreateTexture(&g_dialogTextures[i], g_dialogSources[i].GetEdge(), 1, format, false, "");
        if (SUCCEEDED(hr))
            hr = g_dialogTextures[i]->SetSourceTexture(&g_dialogSources[i]);
    }
    content.Close();
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        // Also frees the picture that did load when the second one fails; the release skips null
        // textures.
        ReleaseDialogTextures();
        return hr;
    }
    // Set only after both pairs are complete, so a thread that reads true also sees the finished
    // textures.
    g_dialogTexturesLoaded = true;
    return S_OK;
}

HRESULT UploadDialogTextures()
{
    if (!g_dialogTexturesLoaded)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    for (CVTexture* const texture : g_dialogTextures) {
        if (const HRESULT hr = texture->Update(true); FAILED(hr)) {
            ReportErrorHResult(SRC_LOC, hr);
            // One failed upload drops both pictures and clears the loaded flag, so a later call
            // reports E_OBJECT_MISSING until the load has run again.
            ReleaseDialogTextures();
            return hr;
        }
    }
    return S_OK;
}

void ReleaseDialogTextures()
{
    for (UINT i = 0; i < DIALOG_TEXTURE_COUNT; ++i) {
        if (g_dialogTextures[i])
            g_Graphics.ReleaseTexture(g_dialogTextures[i]);
        g_dialogTextures[i] = nullptr;
        g_dialogSources[i].Release();
    }
    g_dialogTexturesLoaded = false;
}

CVTexture* const* GetDialogTextures()
{
    return g_dialogTextures;
}

DialogCheckPicture MakeDialogCheckPicture()
{
    // The texture pointer is taken at the time of the call. Before the load it is null, which
    // CDialogCheckBox takes as having no check box.
    return DialogCheckPicture{g_dialogTextures[1], 0, 0, DIALOG_CHECK_WIDTH, DIALOG_CHECK_HEIGHT, DialogCheckOffsets};
}

HRESULT SetDialogFrameSkins(CPolyWindow* frames, const PolyWindowSkin* skins)
{
    if (!skins)
        return ReportError(SRC_LOC, E_INVALIDARG);
    for (UINT i = 0; i < 2; ++i) {
        if (const HRESULT hr = frames[i].SetSkin(&skins[i]); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

void MakeDialogBodySkins(PolyWindowSkin* skins, const bool edgesStretchBothWays)
{
    // Used for the top and bottom edges, with `down` for the left and right ones. With false, a
    // top edge widens with the dialog but keeps its height.
    const DWORD across = edgesStretchBothWays ? POLY_H_STRETCH | POLY_V_STRETCH : POLY_H_STRETCH;
    const DWORD down = edgesStretchBothWays ? POLY_H_STRETCH | POLY_V_STRETCH : POLY_V_STRETCH;
    const DWORD both = POLY_H_STRETCH | POLY_V_STRETCH;
    CTexture* const texture = g_dialogTextures[0];
    // The piece positions follow from the sizes: the left column is 90 wide and the middle 4, so
    // the right column starts at 94; the top row is 51 high and the middle 4, so the bottom row
    // starts at 55.
    skins[0] = PolyWindowSkin{{90, 90, 51, 51, 4, 4},
                              {{0, 0, 0}, {94, 0, 0}, {0, 55, 0}, {94, 55, 0}, {90, 0, across}, {90, 55, across},
                               {0, 51, down}, {94, 51, down}, {90, 51, both}},
                              nullptr,
                              0,
                              {0, 0},
                              {800, 600},
                              {16, 14, 15, 14},
                              texture};
    // The same layout starting at row 118: 105 + 32 = 137 for the right column, 118 + 64 = 182 for
    // the middle row and 182 + 8 = 190 for the bottom row.
    skins[1] = PolyWindowSkin{{105, 105, 64, 65, 32, 8},
                              {{0, 118, 0}, {137, 118, 0}, {0, 190, 0}, {137, 190, 0}, {105, 118, across},
                               {105, 190, across}, {0, 182, down}, {137, 182, down}, {105, 182, both}},
                              nullptr,
                              0,
                              {0, 0},
                              {800, 600},
                              {0, 0, 0, 0},
                              texture};
}

bool StepDialogAnimation(DialogAnimation* animation, DWORD milliseconds, bool closing)
{
    // Time adds up across calls, so whoever starts a curve must set elapsed to 0 first.
    animation->elapsed += milliseconds;
    const bool still =
        !g_SystemInf.IsInterfaceAnimationEnabled() || (g_InputPlus.GetActionHeld() & INPUT_FAST_FORWARD) != 0;
    const bool done = still || animation->elapsed >= DIALOG_ANIMATION_TIME;
    // The clamp keeps the opacity within 0 to 255 and the value under the square root from going
    // negative on a long frame.
    if (done)
        animation->elapsed = DIALOG_ANIMATION_TIME;
    // At 75 of 150 ms, rise is 75 * 255 / 150 = 127. Opening gives opacity 127 and closing 128,
    // both with a scale of 0.9 + 0.1 * sqrt(0.5), about 0.97.
    const UINT rise = animation->elapsed * kOpaque / DIALOG_ANIMATION_TIME;
    const float part = static_cast<float>(animation->elapsed) / static_cast<float>(DIALOG_ANIMATION_TIME);
    animation->opacity = closing ? kOpaque - rise : rise;
    animation->scale = 0.9f + 0.1f * std::sqrt(closing ? 1.0f - part : part);
    return done;
}

HRESULT LayOutDialogText(CTextField* field, LPCSTR text, COLORREF colour, COLORREF edgeColour, UINT edgeOpacity,
                         DWORD runFlags, RECT* bounds)
{
    if (!field || !text || !bounds)
        return ReportError(SRC_LOC, E_INVALIDARG);
    STextAppendInfo info{text, kDialogFace, kDialogTextHeight, 0, {}, runFlags};
    info.attribute.colour = colour;
    info.attribute.decoration = g_SystemInf.IsTextDecorationEnabled() ? TEXT_DECO_SHADOW : 0;
    info.attribute.quality = static_cast<BYTE>(CSystemInf::GetAntialiasLevel());
    info.attribute.shadowX = 1;
    info.attribute.shadowY = 1;
    info.attribute.shadowColour = edgeColour;
    info.attribute.shadowAlpha = static_cast<WORD>(edgeOpacity);
    HRESULT hr = field->SetCharSpace(0);
    if (SUCCEEDED(hr))
        hr = field->SetLineSpace(kDialogLineSpace);
    if (SUCCEEDED(hr))
        hr = field->SetSize(800, 600);
    // The order matters from here: the glyphs are updated for the text just set, and the bounds
    // are measured last. A failure skips the remaining steps.
    if (SUCCEEDED(hr))
        hr = field->SetText(&info);
    if (SUCCEEDED(hr))
        hr = field->UpdateGlyphs(true);
    if (SUCCEEDED(hr))
        hr = field->GetTextRect(bounds, false);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

HRESULT DrawDialogBody(CPolyWindow* frames, const RECT& rect, const DialogAnimation& animation)
{
    const LONG width = rect.right - rect.left;
    const LONG height = rect.bottom - rect.top;
    // The setting and the animation multiply: a window opacity of 128 at animation opacity 127
    // gives 128 * 127 / 255 = 63 for frame 0, while frame 1 gets 127.
    const UINT opacities[2] = {g_SystemInf.GetWindowOpacity() * animation.opacity / kOpaque, animation.opacity};
    g_Graphics.SetConfiguredFiltering(0);
    HRESULT hr = S_OK;
    for (UINT i = 0; i < 2 && SUCCEEDED(hr); ++i) {
        CPolyWindow& frame = frames[i];
        frame.SetSize(width, height);
        frame.SetAlpha(static_cast<BYTE>(opacities[i]));
        frame.SetScale(animation.scale, animation.scale);
        // The position is the rectangle's centre and the pivot half its size, so the two have to
        // change together. A dialog from x 100 to 500 is placed at 300 with pivot 200.
        frame.SetPosition(rect.left + width / 2, rect.top + height / 2);
        frame.SetPivot(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f);
        hr = frame.Draw(&g_Graphics, nullptr);
    }
    // Reached after a failed draw too, since the loop ends without returning.
    g_Graphics.SetPointSampling(0);
    return hr;
}

DWORD* CDialogCheckBox::Bind(DWORD* const value) const
{
    if (!IsPresent() || !value)
        return nullptr;
    *value = 0;
    return value;
}

HRESULT CDialogCheckBox::Set(const DialogCheckPicture& picture)
{
    // Checked before anything is stored, so a refused picture leaves the previous one in place.
    if (picture.texture) {
        const LONG edge = static_cast<LONG>(picture.texture->GetEdge());
        if (picture.width <= 0 || picture.height <= 0 || picture.width > edge || picture.height > edge)
            return ReportError(SRC_LOC, E_INVALIDARG);
    }
    m_picture = picture;
    for (UINT i = 0; i < DIALOG_CHECK_STATUS_COUNT; ++i)
        m_offsets[i] = picture.statusOffsets ? picture.statusOffsets[i] : POINT{0, 0};
    // Points at this object's own copy, so the caller's offset array need not outlive the call.
    m_picture.statusOffsets = m_offsets;
    return S_OK;
}

HRESULT CDialogCheckBox::Draw(const UINT status, const LONG x, const LONG y, const UINT opacity) const
{
    if (!m_picture.texture || status >= DIALOG_CHECK_STATUS_COUNT)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // With the picture at (0, 0), status 2 has offset (1, 114) and reads the source rectangle (1,
    // 114) to (224, 129).
    const POINT& offset = m_offsets[status];
    const LONG left = m_picture.x + offset.x;
    const LONG top = m_picture.y + offset.y;
    const RECT source{left, top, left + m_picture.width, top + m_picture.height};
    return GsDrawTextureDevice(g_Graphics.GetDevice(), nullptr, x, y, m_picture.texture->GetTexture(), &source,
                               m_picture.texture->GetEdge(), 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF, opacity,
                               GS_BLEND_NORMAL);
}

bool BeginDialogScene()
{
    const HRESULT hr = g_Graphics.BeginScreenScene();
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return SUCCEEDED(hr);
}

void EndDialogScene()
{
    // To be called only after BeginDialogScene returned true, as DialogDraw does.
    g_Graphics.EndScene();
}

CDialogWork::~CDialogWork()
{
    // The control is asked first, so an item it no longer holds is not destroyed a second time.
    if (m_root && m_control && m_control->IsInTree(m_root))
        m_control->DestroyItem(m_root);
    if (m_groupPushed && m_control)
        m_control->PopGroup();
}

void CDialogWork::SetAnchor(LONG x, LONG y, UINT alignment)
{
    m_x = x;
    m_y = y;
    // SetDialogSize derives the offsets from the alignment, so the anchor has to be set before the
    // size.
    m_alignment = alignment;
}

RECT CDialogWork::Rect() const
{
    const LONG left = m_x + m_offsetX;
    const LONG top = m_y + m_offsetY;
    return RECT{left, top, left + m_width, top + m_height};
}

HRESULT CDialogWork::PushInputGroup()
{
    m_control = g_TaskController ? g_TaskController->UIControl() : nullptr;
    if (!m_control || !m_control->PushGroup())
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    // Set only once the push has succeeded, so that Close and the destructor pop just the group
    // this dialog pushed.
    m_groupPushed = true;
    return S_OK;
}

void CDialogWork::SetDialogSize(LONG width, LONG height)
{
    m_width = width;
    m_height = height;
    // Anchored at x 400 with alignment 1, a width of 301 gives the offset -150 and a left edge of
    // 250.
    m_offsetX = m_alignment == 1 ? -(width >> 1) : m_alignment == 2 ? -width : 0;
    m_offsetY = -(height >> 1);
}

HRESULT CDialogWork::CreateRootItem(WORD id, const DWORD* navigation, GsUIF::ItemProc proc)
{
    if (m_root && m_control->IsInTree(m_root))
        m_control->DestroyItem(m_root);
    const GsUIF::ItemDesc desc{id,
                               0,
                               0,
                               0,
                               GsUIF::ROOT_WIDTH,
                               GsUIF::ROOT_HEIGHT,
                               {navigation[0], navigation[1], navigation[2], navigation[3]},
                               reinterpret_cast<UINT_PTR>(this),
                               0};
    m_root = m_control->CreateItem(nullptr, "Item", &desc, nullptr);
    if (!m_root)
        return ReportError(SRC_LOC, E_FAIL);
    m_root->SetEventProc(proc);
    m_root->SetUserData(this);
    // The root joins the group that is current now, so PushInputGroup must come first; it also
    // supplies m_control.
    m_root->SetGroup(m_control->CurrentGroup());
    m_root->SetPosition(m_x + m_offsetX, m_y + m_offsetY);
    return S_OK;
}

HRESULT CDialogWork::CreateButton(const GsUIF::ItemDesc& desc, GsUIF::CItem** item)
{
    *item = m_control->CreateItem(m_root, "Button", &desc, nullptr);
    // Buttons are children of the root item, so they are created after it and go when it is
    // destroyed.
    if (!*item)
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

void CDialogWork::StartOpening(CTaskInfo* task)
{
    m_task = task;
    m_animation.opacity = 0;
    m_state = 1;
}

HRESULT CDialogWork::Step(DWORD milliseconds)
{
    // Each call runs one state, and a new state number takes effect on the next call.
    switch (m_state) {
    case 1:
        m_task->Show();
        m_animation.elapsed = 0;
        m_animation.opacity = 0;
        // The items stay hidden while the dialog grows and are shown in state 3, before OnShown
        // runs.
        m_root->Show(false);
        m_state = 2;
        break;
    case 2:
        if (StepDialogAnimation(&m_animation, milliseconds, false))
            m_state = 3;
        break;
    case 3:
        m_animation.opacity = kOpaque;
        m_animation.scale = 1.0f;
        m_root->Show(true);
        OnShown();
        m_state = 4;
        break;
    case 4:
        // Stays here every frame until the derived dialog calls StartClosing.
        WaitForReader();
        break;
    case 5:
        // The opening left elapsed at its end value; without this reset the closing curve would
        // finish on its first step.
        m_animation.elapsed = 0;
        m_state = 6;
        break;
    case 6:
        if (StepDialogAnimation(&m_animation, milliseconds, true))
            m_state = 7;
        break;
    case 7:
        Close();
        break;
    default:
        break;
    }
    return S_OK;
}

void CDialogWork::Close()
{
    if (m_groupPushed)
        m_control->PopGroup();
    // Keeps the destructor from popping the group again, and makes IsOpen answer false.
    m_groupPushed = false;
    EndTaskDetach(m_task);
    // State 0 has no case in Step, so further calls do nothing.
    m_state = 0;
}
