/*
 * Shows the facts of one place as a bar of numbers and, for the kinds that have one, a panel with
 * name, owner, building, progress and button. The maker stores the place, picks a layout away from
 * the mouse, creates the interface items and decodes the place's pictures into the shared picture
 * sheet; the draw function then cuts everything from that sheet each frame. The task idles until
 * the button is clicked, when its move function sends the parent one message and idles again.
 * Layout must precede item creation, and the items must go before the work object they point to.
 */
#include "Game/slgpart/SLGPlaceInfoWnd.h"

#include <algorithm>
#include <iterator>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/Initial.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/Utilitys/ArchiveContent.h"
#include "Game/slgpart/PlaneCtrl.h"
#include "Game/slgpart/SLGCommonResources.h"
#include "Game/slgpart/SLGPlaceInfoRes.h"
#include "Game/slgpart/SLGUtils.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Game/tsubomiutility/TsuNumberRender.h"
#include "Lib/app/File.h"
#include "Lib/app/InputPlus.h"

namespace {

using GsUIF::CItem;

constexpr DWORD kWindowPriority = 7305;
constexpr WORD kPanelId = 2000;
constexpr LONG kPanelHeight = 164;
constexpr LONG kBarX = 154;
constexpr LONG kBarTop = 43;
constexpr LONG kBarBottom = 435;
constexpr LONG kPanelTop = 108;
// With the mouse in the upper half the bar lies at 435 and the panel above it. A panel with a
// building is 165 high and ends at 266 + 165 = 431; the short one is 93 high and ends at 343 + 93
// = 436.
constexpr LONG kPanelBottom = 266;
constexpr LONG kShortPanelBottom = 343;
constexpr LONG kPanelRight = 486;
constexpr LONG kPanelLeft = 4;
constexpr LONG kMouseMiddleY = 299;
constexpr LONG kMouseMiddleX = 400;
// The points in the sheet where the name and occupation pictures are decoded. QueuePanel cuts its
// source rectangles from the same corners, so a change here must be made there too.
constexpr POINT kNamePicture{1, 464};
constexpr POINT kOccupationPicture{367, 101};
constexpr RECT kButtonRect{78, 119, 78 + 86, 119 + 28};
// Left edges of the button pictures, indexed by the button state: 0 at rest, 1 with the focus, 2
// pressed.
constexpr LONG kButtonSources[4] = {89, 177, 265, 1};
constexpr DWORD kBuildingCount = 12;
constexpr int kLevelCap = 9;
constexpr DWORD kPanelNav = 0x20001;
constexpr DWORD kPanelNavOther = 0x20000;
constexpr DWORD kButtonNav = 0x30000;
constexpr LONG kRatioFull = 65536;

// The point is an offset from the bar's top left corner; the rectangle lies in the picture sheet
// and also sets the drawn size.
struct BarIcon {
    POINT at;
    RECT source;
};
constexpr BarIcon kBarIcons[] = {
    {{386, 5}, {334, 156, 334 + 22, 156 + 24}}, {{312, 5}, {334, 132, 334 + 23, 132 + 22}},
    {{240, 4}, {334, 106, 334 + 23, 106 + 24}}, {{165, 2}, {334, 79, 334 + 22, 79 + 25}},
    {{358, 30}, {315, 152, 315 + 17, 152 + 17}}, {{288, 30}, {315, 133, 315 + 16, 133 + 17}},
    {{218, 30}, {315, 115, 315 + 16, 115 + 16}}, {{147, 30}, {315, 97, 315 + 17, 97 + 16}},
    {{78, 30}, {315, 79, 315 + 16, 79 + 16}},   {{33, 5}, {315, 55, 315 + 121, 55 + 22}}};
// The point record's four values (its second group's first entries) in the order the bar shows them.
constexpr POINT kValueAnchors[4] = {{233, 10}, {382, 10}, {309, 10}, {456, 10}};
constexpr POINT kCostAnchor{144, 11};
constexpr POINT kColourAnchors[SLG_PLACE_COLOURS] = {{142, 33}, {212, 33}, {282, 33}, {352, 33}, {422, 33}};
constexpr POINT kManaAnchor{296, 64};
// Indexed by the level, 0 to 9. Levels 0 and 1 share the picture at 32.
constexpr LONG kLevelDigitX[10] = {32, 32, 51, 70, 89, 108, 127, 144, 163, 182};

CWork_PlaceInfoWnd* WindowWork(CTaskInfo* const task)
{
    return task ? dynamic_cast<CWork_PlaceInfoWnd*>(task->Work()) : nullptr;
}

RECT Sized(const LONG left, const LONG top, const LONG width, const LONG height)
{
    return RECT{left, top, left + width, top + height};
}

// The loop first marks every part as left out, then the three top parts are written over it. The
// frame is therefore a single row: a left end, a middle and a right end.
PolyWindowSkin FrameSkin(CTexture* const texture)
{
    PolyWindowSkin skin{};
    const LONG sizes[POLY_SOURCE_SIZE_COUNT] = {30, 30, 52, 0, 10, 0};
    std::copy(std::begin(sizes), std::end(sizes), skin.sourceSizes);
    for (PolyWindowPart& part : skin.parts)
        part = PolyWindowPart{0, 0, POLY_PART_LEAVE_OUT};
    skin.parts[POLY_TOP_LEFT] = {353, 1, POLY_H_STRETCH | POLY_V_STRETCH};
    skin.parts[POLY_TOP_RIGHT] = {398, 1, POLY_H_STRETCH | POLY_V_STRETCH};
    skin.parts[POLY_TOP] = {383, 1, POLY_H_STRETCH | POLY_V_STRETCH};
    skin.minSize = SIZE{-1, -1};
    skin.maxSize = SIZE{-1, -1};
    skin.texture = texture;
    return skin;
}

// The picture of the container in "gd.arc" decoded into picture 13 at the point, and uploaded.
HRESULT DecodeIntoSheet(const char* const container, const UINT index, const POINT at, HANDLE file)
{
    if (!SLGGetCommonTexture(SLG_PLACE_PICTURE))
        return S_OK;
    // The sheet has a source copy that is decoded into and a device copy that is drawn from, so
    // the decoded picture shows only after the update at the end.
    const HoshizueTextureElement& sheet = SLGCommonTextures().Element(SLG_PLACE_PICTURE);
    if (!sheet.source || !sheet.device)
        return S_OK;
    SIZE size{};
    const HRESULT hr = Load4agPictureToTexture(sheet.source.get(), &size, file, index, false, at.x, at.y,
                                               D3DFMT_UNKNOWN, container, nullptr, 0);
    if (FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "Load4agPictureToTexture() に失敗");
    return sheet.device->Update(true);
}

HRESULT DecodeNamePicture(const CSLGPlace& place)
{
    CPartialFile file;
    if (const HRESULT hr = OpenArchiveContent(&file, SLG_PLACE_PICTURE_ARCHIVE, SLG_PLACE_NAME_PICTURES, nullptr);
        FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s のオープンに失敗", SLG_PLACE_NAME_PICTURES);
    UINT index = 0;
    if (const HRESULT hr = FindPlaceNamePicture(&index, place.GetName(), file.GetHandle()); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "拠点名の画像がありません。: place=\"%s\"", place.GetName());
    // The lookup left the file position at the container's start, so the same handle can be read
    // again here.
    return DecodeIntoSheet(SLG_PLACE_NAME_PICTURES, index, kNamePicture, file.GetHandle());
}

HRESULT DecodeOccupationPicture(const int owner)
{
    CPartialFile file;
    if (const HRESULT hr =
            OpenArchiveContent(&file, SLG_PLACE_PICTURE_ARCHIVE, SLG_OCCUPATION_NAME_PICTURES, nullptr);
        FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "%s のオープンに失敗", SLG_OCCUPATION_NAME_PICTURES);
    SIZE size{};
    // Owners count from 1 and pictures from 0, so owner 3 takes picture 2. Owner 0 would wrap to
    // the largest index; the setup does not call this for it.
    const UINT index = static_cast<UINT>(owner - 1);
    // The size itself is not used. The call tests whether the owner has a picture, and any failure
    // is answered as not found.
    if (const HRESULT hr = Get4agPictureSize(file.GetHandle(), SLG_OCCUPATION_NAME_PICTURES, index, &size);
        FAILED(hr))
        return ReportHResult(E_NOT_FOUND, SRC_LOC, REPORT_ERROR, "占領名の画像がありません。: owner=%d", owner);
    return DecodeIntoSheet(SLG_OCCUPATION_NAME_PICTURES, index, kOccupationPicture, file.GetHandle());
}

bool HasPanel(const CSLGPlace& place)
{
    return place.data && IsPlaceKindWithInfo(place.data->kind);
}

int* PlaceInfoWnd_SendClick(int* result, CTaskInfo* task);

// Turns the button's notices into its state and the window's flags. A disabled button ignores them
// all, so its state cannot change here. Leaving while pressed puts the picture back to rest but
// keeps hover set, which is cleared when the focus is lost.
DWORD OnButtonNotice(CWork_PlaceInfoWnd& work, const GsUIF::ItemNotifyInfo& notice)
{
    if (work.button.state == SLG_PLACE_BUTTON_DISABLED)
        return 0;
    switch (notice.code) {
    case GsUIF::NT_FOCUS_BY_POINTER:
    case GsUIF::NT_FOCUS_OTHERWISE:
        work.button.state = 1;
        work.hover = 1;
        RequestSystemSound(0);
        break;
    case GsUIF::NT_PRESSED:
        work.button.state = 2;
        break;
    case GsUIF::NT_LEFT_WHILE_PRESSED:
        work.button.state = 0;
        break;
    case GsUIF::NT_FOCUS_LOST:
        work.button.state = 0;
        work.hover = 0;
        break;
    case GsUIF::NT_CLICKED:
    case GsUIF::NT_DECIDE:
        // Both codes count as a click; the flag tells a pointer click from a decision made another
        // way.
        if (notice.code == GsUIF::NT_CLICKED)
            work.leftClick = 1;
        work.button.state = 1;
        RequestSystemSound(1);
        work.clicked = 1;
        // The parent is not told from inside the item's event. The task's next move step sends the
        // message, once the interface has finished with this notice.
        if (work.self)
            work.self->SetMoveFunc(PlaceInfoWnd_SendClick, nullptr);
        break;
    default:
        break;
    }
    return 0;
}

// The procedure is set on the panel, which receives the notices of its child button, hence the
// comparison with the sender. The user data is a bare pointer to the work object, so the panel
// must not outlive it.
DWORD PlaceInfoWnd_ItemProc(CItem* const item, const UINT event, void* const parameter, void* const userData)
{
    auto* const work = static_cast<CWork_PlaceInfoWnd*>(userData);
    if (event == GsUIF::EV_FOCUS_LEAVING || event == GsUIF::EV_FOCUS_ARRIVING)
        return 0;
    if (event == GsUIF::EV_NOTIFY && work && parameter) {
        const auto& notice = *static_cast<const GsUIF::ItemNotifyInfo*>(parameter);
        if (notice.sender == work->button.item)
            return OnButtonNotice(*work, notice);
    }
    return GsUIF::DefItemProc(item, event, parameter, nullptr);
}

// Runs for one step per click, then puts the idle function back. The task is still used after the
// message, so the parent's answer must leave it in place.
int* PlaceInfoWnd_SendClick(int* const result, CTaskInfo* const task)
{
    SendParentTaskMessage(task, SLG_REQUEST_PLACE_BUTTON, 0, 0);
    task->SetMoveFunc(IdleTaskFunction, nullptr);
    return TaskAnswer(result, TaskContinue);
}

// The item is destroyed only while its control still has it in the tree. The pointers are cleared
// in either case, so a second call does nothing. The button was created as the panel's child and
// is not destroyed separately.
void DestroyPanel(CWork_PlaceInfoWnd& work)
{
    if (work.panel)
        if (GsUIF::CControl* const control = work.panel->Owner(); control && control->IsInTree(work.panel))
            control->DestroyItem(work.panel);
    work.panel = nullptr;
    work.button = SLGPlaceButton{};
}

HRESULT CreatePanel(CWork_PlaceInfoWnd& work)
{
    // The setup can meet a work object that already has a panel for another place, so the old one
    // goes first.
    DestroyPanel(work);
    GsUIF::CControl* const control = g_TaskController ? g_TaskController->UIControl() : nullptr;
    if (!control)
        return ReportError(SRC_LOC, E_FAIL);
    const GsUIF::ItemDesc panelDesc{kPanelId, 0, work.panelX, work.panelY, SLG_PLACE_PANEL_WIDTH, kPanelHeight,
                                    {kPanelNav, kPanelNavOther, kPanelNav, kPanelNavOther}, 0, 0};
    work.panel = control->CreateItem(nullptr, "Item", &panelDesc, nullptr);
    if (!work.panel)
        return ReportError(SRC_LOC, E_FAIL);
    work.panel->SetEventProc(PlaceInfoWnd_ItemProc);
    work.panel->SetUserData(&work);
    work.panel->SetGroup(control->CurrentGroup());
    // Only the player's own places get a button. Elsewhere the item pointer stays null, which also
    // keeps the button from being drawn.
    if (work.place->owner != SLG_PLAYER_OWNER)
        return S_OK;
    // A nonzero first extra word disables the button: it cannot take the focus and its notices are
    // ignored.
    const bool disabled = work.place->extraWords[0] != 0;
    const GsUIF::ItemDesc buttonDesc{0,
                                     disabled ? 0u : GsUIF::STYLE_FOCUSABLE,
                                     kButtonRect.left,
                                     kButtonRect.top,
                                     kButtonRect.right - kButtonRect.left,
                                     kButtonRect.bottom - kButtonRect.top,
                                     {kButtonNav, kButtonNav, kButtonNav, kButtonNav},
                                     0,
                                     0};
    work.button.item = control->CreateItem(work.panel, "Button", &buttonDesc, nullptr);
    if (!work.button.item)
        return ReportError(SRC_LOC, E_FAIL);
    work.button.state = disabled ? SLG_PLACE_BUTTON_DISABLED : 0;
    return S_OK;
}

// Prepares the skin, the items and the pictures for the place in the work object. The first
// failure ends the setup and is handed to the maker.
HRESULT PlaceInfoWnd_Setup(CWork_PlaceInfoWnd& work)
{
    if (CTexture* const sheet = SLGGetCommonTexture(SLG_PLACE_PICTURE)) {
        const PolyWindowSkin skin = FrameSkin(sheet);
        work.frame.SetSkin(&skin);
    }
    if (const HRESULT hr = CreatePanel(work); FAILED(hr))
        return hr;
    if (!HasPanel(*work.place))
        return S_OK;
    if (const HRESULT hr = DecodeNamePicture(*work.place); FAILED(hr))
        return hr;
    // Owner 0 has no occupation picture, so nothing is decoded for it and the panel leaves that
    // spot empty.
    const int owner = PlaceInfoOwner(*work.place);
    return owner != 0 ? DecodeOccupationPicture(owner) : S_OK;
}

void QueueAt(CGsSprite& sprites, const POINT origin, const LONG x, const LONG y, const RECT& source)
{
    sprites.AddSprite(origin.x + x, origin.y + y, &source, 255);
}

// The renderer is shared by all the numbers and keeps its settings from one to the next, so each
// call sets every value it relies on, style and alignment included.
void DrawNumber(CTsuNumberRender& numbers, const POINT origin, const POINT anchor, const int value, const int style)
{
    numbers.alignment = 0;
    numbers.style = style;
    numbers.param.colour = 0xFFFFFFFF;
    numbers.SetNumber(value);
    numbers.param.x = origin.x + anchor.x;
    numbers.param.y = origin.y + anchor.y;
    numbers.ApplyColor();
    numbers.Layout();
}

// The batch ready for picture 13, blended normally; null while the common pictures load.
CGsSprite* SheetSprites()
{
    CTexture* const sheet = SLGGetCommonTexture(SLG_PLACE_PICTURE);
    if (!sheet)
        return nullptr;
    CGsSprite& sprites = SlgPlaceInfoSprites();
    sprites.Reset();
    sprites.SetTexture(sheet);
    sprites.SetBlendFunc(GS_BLEND_NORMAL);
    return &sprites;
}

// Called before the sprites and again before the numbers, so that neither depends on the states or
// viewport the drawing before it left behind.
void ResetStates()
{
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.SetScreenViewport();
}

HRESULT DrawBar(CWork_PlaceInfoWnd& work)
{
    // The record is fetched before anything is drawn, so a failure leaves no half-drawn bar.
    SLGPlaceData info;
    if (const HRESULT hr = work.place->GetPlaceInfo(&info); FAILED(hr))
        return ReportHResult(hr, SRC_LOC, REPORT_ERROR, "CSLGPlace::GetPlaceInfo() に失敗");
    ResetStates();
    work.frame.SetPosition(work.barX, work.barY);
    work.frame.SetAlpha(255);
    work.frame.SetSize(SLG_PLACE_BAR_WIDTH, SLG_PLACE_BAR_HEIGHT);
    work.frame.Draw(&g_Graphics, nullptr);
    const POINT origin{work.barX, work.barY};
    if (CGsSprite* const sprites = SheetSprites()) {
        for (const BarIcon& icon : kBarIcons)
            QueueAt(*sprites, origin, icon.at.x, icon.at.y, icon.source);
        sprites->Flush(&g_Graphics, nullptr);
    }
    ResetStates();
    CTsuNumberRender& numbers = SlgPlaceInfoNumbers();
    DrawNumber(numbers, origin, kCostAnchor, work.place->GetMoveCost(), 0);
    // The anchors are not in order from left to right: entries 0 to 3 stand at 233, 382, 309 and
    // 456, so the bar reads 0, 2, 1, 3.
    for (int i = 0; i < 4; ++i)
        DrawNumber(numbers, origin, kValueAnchors[i], info.secondGroup[i], 2);
    for (int c = 0; c < SLG_PLACE_COLOURS; ++c)
        DrawNumber(numbers, origin, kColourAnchors[c], SLGPlaceColourValue(info, c), 2);
    return S_OK;
}

// Number n must be 1 to 12, as n - 1 is unsigned and would wrap at 0. Pictures lie six to a row
// and names three to a row: building 8 has its picture in row 1, column 1, at (62, 258), and its
// name in row 2, column 1, at (149, 375).
void QueueBuilding(CGsSprite& sprites, const POINT origin, const DWORD n, const int level)
{
    const LONG row = static_cast<LONG>((n - 1) / 6);
    const LONG column = static_cast<LONG>((n - 1) % 6);
    QueueAt(sprites, origin, 238, 91, Sized(1 + 61 * column, 197 + 61 * row, 59, 59));
    QueueAt(sprites, origin, 19, 92,
            Sized(1 + 148 * static_cast<LONG>((n - 1) % 3), 319 + 28 * static_cast<LONG>((n - 1) / 3), 146, 26));
    QueueAt(sprites, origin, 171, 94, RECT{1, 431, 30, 454});
    // Levels above 9 show the 9, since there is one digit picture and no second place.
    QueueAt(sprites, origin, 203, 94, Sized(kLevelDigitX[std::clamp(level, 0, kLevelCap)], 431, 17, 23));
}

void QueueProgress(CWork_PlaceInfoWnd& work, CGsSprite& sprites, const POINT origin)
{
    // The parent supplies the fraction of the current progress unit, in 1/256 steps, so the bar
    // can move between whole units.
    const int part = SendParentTaskMessage(work.self, SLG_REQUEST_CONSTRUCTION_PART, 0, 0);
    const LONG ratio = PlaceConstructionRatio(*work.place, part);
    if (ratio < 0)
        return;
    // A ratio of 32768 gives half the full width. The source rectangle is shortened by the same
    // amount, so the bar is cut off at the right and not squeezed; at ratio 0 just its background
    // shows.
    const LONG width = static_cast<LONG>(static_cast<LONGLONG>(ratio) * SLG_PROGRESS_WIDTH / kRatioFull);
    QueueAt(sprites, origin, 15, 118, RECT{203, 431, 413, 462});
    QueueAt(sprites, origin, 20, 137, RECT{1, 456, 1 + width, 461});
}

// Queues the pieces from back to front and flushes them together. The panel is a 32 high head, a
// body of 126 with a building or 54 without, and a 7 high foot placed right below the body, at 158
// or 86.
void QueuePanel(CWork_PlaceInfoWnd& work, CGsSprite& sprites, const POINT origin, const DWORD n, const int level)
{
    const bool building = n >= 1 && n <= kBuildingCount;
    QueueAt(sprites, origin, 0, 0, Sized(1, 31, SLG_PLACE_PANEL_WIDTH, 32));
    QueueAt(sprites, origin, 0, 32, Sized(1, 62, SLG_PLACE_PANEL_WIDTH, building ? 126 : 54));
    QueueAt(sprites, origin, 0, building ? 158 : 86, Sized(1, 188, SLG_PLACE_PANEL_WIDTH, 7));
    QueueAt(sprites, origin, 8, 38, RECT{1, 464, 231, 491});
    // The sheet may still hold the occupation picture of a place shown earlier, so an unowned
    // place must skip it.
    if (PlaceInfoOwner(*work.place) != 0)
        QueueAt(sprites, origin, 9, 63, RECT{367, 101, 459, 126});
    if (building) {
        QueueBuilding(sprites, origin, n, level);
        QueueProgress(work, sprites, origin);
    }
    if (work.button.item)
        QueueAt(sprites, origin, kButtonRect.left, kButtonRect.top,
                Sized(kButtonSources[work.button.state & 3], 1, 86, 28));
    sprites.Flush(&g_Graphics, nullptr);
}

HRESULT DrawPanel(CWork_PlaceInfoWnd& work)
{
    if (!HasPanel(*work.place))
        return S_OK;
    int level = 0;
    // The panel shows the building of slot 0, the same slot the layout looks at.
    const DWORD n = work.place->GetBuilding(0, &level, nullptr);
    ResetStates();
    const POINT origin{work.panelX, work.panelY};
    if (CGsSprite* const sprites = SheetSprites())
        QueuePanel(work, *sprites, origin, n, level);
    ResetStates();
    DrawNumber(SlgPlaceInfoNumbers(), origin, kManaAnchor, work.place->data->mana, 0);
    return S_OK;
}

int* TDrPlaceInfoWnd(int* const result, CTaskInfo* const task)
{
    CWork_PlaceInfoWnd* const work = WindowWork(task);
    // The numbers need the shared glyphs.
    if (!work || !work->place || !SlgPlaceDarwInfoMade())
        return TaskAnswer(result, TaskContinue);
    HRESULT hr = SLGBeginDraw();
    if (SUCCEEDED(hr))
        hr = DrawBar(*work);
    if (SUCCEEDED(hr))
        hr = DrawPanel(*work);
    if (SUCCEEDED(hr))
        hr = SLGEndDraw();
    return FAILED(hr) ? TaskFail(result, SRC_LOC, hr) : TaskAnswer(result, TaskContinue);
}

// The child task and the panel end before the work is released, because the panel's event
// procedure holds a pointer to that work.
int* PlaceInfoWnd_Release(int* const result, CTaskInfo* const task)
{
    if (CWork_PlaceInfoWnd* const work = WindowWork(task)) {
        EndTask(work->child);
        DestroyPanel(*work);
        work->hover = work->clicked = work->leftClick = 0;
    }
    return SLGReleaseTaskWork(result, task);
}

// Puts the bar in the half of the screen without the mouse and the panel on the other side from
// it. A mouse at (200, 400) gives a bar at y 43 and a panel at (486, 108). The place must already
// be set, as its building decides the height of the lower panel.
void ChooseLayout(CWork_PlaceInfoWnd& work)
{
    const LONG mouseX = g_InputPlus.GetMouseX();
    const LONG mouseY = g_InputPlus.GetMouseY();
    const bool top = mouseY > kMouseMiddleY;
    work.barX = kBarX;
    work.barY = top ? kBarTop : kBarBottom;
    work.panelY = top ? kPanelTop : PlaceHasBuilding(*work.place) ? kPanelBottom : kShortPanelBottom;
    work.panelX = mouseX < kMouseMiddleX ? kPanelRight : kPanelLeft;
}

}  // namespace

// The range must match the one QueuePanel uses, or the panel's position and its drawn height would
// disagree.
bool PlaceHasBuilding(const CSLGPlace& place)
{
    const DWORD n = place.GetBuilding(0, nullptr, nullptr);
    return n >= 1 && n <= kBuildingCount;
}

// The player's places carry a fixed marker as owner; it is exchanged for the owner number the
// player has in this game, so that it can select an occupation picture.
int PlaceInfoOwner(const CSLGPlace& place)
{
    return place.owner == SLG_PLAYER_OWNER ? g_SLGCtrl.playerOwner : place.owner;
}

// Returns the furthest construction of all the slots, with 65536 as finished, or -1 when none is
// under way. With a target of 4, a progress of 1 and a part of 128 the result is (65536 + 32768) /
// 4 = 24576, which is 1.5 of 4 units.
LONG PlaceConstructionRatio(const CSLGPlace& place, const int part)
{
    LONG best = -1;
    for (UINT slot = 0; slot < SLG_PLACE_BUILDINGS; ++slot) {
        if (!place.IsUnderConstruction(slot))
            continue;
        // A slot under construction counts as at least 0, so an empty progress bar is drawn even
        // when the ratio below is skipped for a complete slot or a zero target.
        best = std::max<LONG>(best, 0);
        const SLGConstruction& construction = place.constructions[slot];
        if (place.IsConstructionComplete(slot) || construction.target == 0)
            continue;
        // The product needs 64 bits: a progress of 32768 already gives 2 to the power 31. The part
        // can carry the result past the target, hence the cap at 65536.
        const LONGLONG ratio = (static_cast<LONGLONG>(construction.progress) * kRatioFull +
                                static_cast<LONGLONG>(part) * 256) /
                               construction.target;
        best = static_cast<LONG>(std::max<LONGLONG>(best, std::min<LONGLONG>(ratio, kRatioFull)));
    }
    return best;
}

HRESULT TMakePlaceInfoWnd(CTaskInfo* const parent, CTaskInfo** const slot, const CSLGPlace* const place)
{
    if (!place) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "引数が不正 ");
        return E_INVALIDARG;
    }
    // The window has nothing to move by itself, so it idles until a click replaces the move
    // function. Its own release function is needed to remove the interface items.
    TaskPlan plan = SlgTaskPlan(IdleTaskFunction, TDrPlaceInfoWnd, kWindowPriority, true);
    plan.release = PlaceInfoWnd_Release;
    const HRESULT hr = MakeSlgTask<CWork_PlaceInfoWnd>(SRC_LOC, slot, parent, "CWork_PlaceInfoWnd", plan,
                                                       [place](CWork_PlaceInfoWnd& work, CTaskInfo* task) {
                                                           // The order matters: the button handler needs the
                                                           // task, the layout reads the place, and the setup
                                                           // creates the panel at the position the layout
                                                           // chose.
                                                           work.self = task;
                                                           work.place = place;
                                                           ChooseLayout(work);
                                                           return PlaceInfoWnd_Setup(work);
                                                       });
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}
