/*
 * Builds, fills and draws a paged save and load screen. Setup makes the textures, the frame and
 * the control items, marks the slots unread and restores the last cursor; reading is left to
 * ReadSlotDescription, which works on one row of the current page. A slot's entry keeps its own
 * thumbnails and text, while the row textures belong to the screen and are pointed at the current
 * page's entries by BindRowTextures. Draw then layers the faded background, the sheet pictures,
 * the thumbnails and the text, with m_fade scaling their alpha. A slot therefore has to be read
 * first and bound second before its pictures can show.
 */
#include "Common/SaveControl/SaveModeWork.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/GsCopy.h"
#include "Common/DirectGraphics/Surface.h"
#include "Common/SaveControl/LocalSave.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SystemOption/SaveLoadSkins.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Common/Utilitys/4agUtility.h"
#include "Common/WindowControl/DialogBase.h"
#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"

namespace {

using GsUIF::CItem;

constexpr WORD kRootId = 1100;
constexpr UINT kSmallEdge = 128;
constexpr UINT kLargeEdge = 512;
constexpr UINT kGlyphPageEdge = 128;
// Buttons and the selection bar start from this value. Thumbnails, text and separators carry their
// own first-row coordinates (64, 68, 147) and share only kRowStep, so a change here alone pulls
// the rows apart.
constexpr LONG kRowTop = 56;
constexpr LONG kRowStep = 92;
constexpr DWORD kEnabled = GsUIF::STYLE_FOCUSABLE | GsUIF::STYLE_GROUP_ENTRY;
// A hidden item is still drawn by DrawForeground, with its picture for state 3, so hidden serves
// here as the greyed-out look.
constexpr DWORD kDisabled = kEnabled | GsUIF::STYLE_HIDDEN;
constexpr DWORD kSmoothLevel = 5;
constexpr LONG kSmoothStep = 1;
// Value of m_fade at which the screen is fully shown. Alphas come from fade * 255 / 256, so 256
// gives 255 and 128 gives 127.
constexpr UINT kFullFade = 256;
constexpr DWORD kDescriptionFace = 0;
constexpr WORD kDescriptionHeight = 12;
constexpr DWORD kFlaggedColour = 0x00FFFF;
constexpr DWORD kPlainColour = 0xFFFFFF;
constexpr ULONGLONG kPlayTimeShown = 0xD65CB580ull;
constexpr size_t kDescriptionSize = 512;

struct ButtonDesc {
    int id;
    DWORD style;
    LONG x;
    LONG y;
    LONG width;
    LONG height;
    // Item ids to move to, in the order up, down, left, right.
    DWORD navigation[GsUIF::NAV_WORD_COUNT];
    POINT sources[4];  // states 0..3; a zero size leaves the state without a picture
    POINT offset;
    SIZE size;
};

// Created in this order: close, execute, delete, the rows, the page buttons.
std::vector<ButtonDesc> ButtonTable()
{
    // The plain numbers in the navigation lists are button ids and have to keep matching the
    // SAVE_BUTTON_ constants. Execute and delete start disabled because no row is selected yet;
    // SelectRow enables them.
    std::vector<ButtonDesc> table = {
        {SAVE_BUTTON_CLOSE, kEnabled, 657, 544, 76, 30, {14, 0, 16, 17},
         {{860, 559}, {860, 588}, {860, 617}, {860, 530}}, {11, 2}, {54, 27}},
        {SAVE_BUTTON_EXECUTE, kDisabled, 563, 544, 74, 30, {14, 0, 17, 15},
         {{804, 562}, {804, 594}, {804, 626}, {804, 530}}, {9, -2}, {54, 30}},
        {SAVE_BUTTON_DELETE, kDisabled, 482, 544, 74, 30, {14, 0, 15, 16},
         {{736, 562}, {736, 594}, {736, 626}, {736, 530}}, {4, -2}, {66, 30}},
    };
    // Row buttons use the row number as their id, which lets DrawForeground recognise them by id <
    // SAVE_SCREEN_ROWS. The literal 4 stands for the last row and must follow that constant. Rows
    // have no picture for states 0 and 3, so an idle row shows nothing of its own.
    for (int r = 0; r < static_cast<int>(SAVE_SCREEN_ROWS); ++r) {
        const DWORD up = r == 0 ? SAVE_BUTTON_CLOSE : r - 1;
        const DWORD down = r == 4 ? SAVE_BUTTON_FIRST_PAGE : r + 1;
        table.push_back({r, kEnabled, 2, kRowTop + kRowStep * r, 372, 92, {up, down, 14, 5},
                         {{0, 0}, {349, 413}, {349, 506}, {0, 0}}, {0, 0}, {385, 91}});
    }
    // Page buttons form a line whose two ends both lead back to row 4; the 9 is the last page
    // index. They are 35 apart on screen but 27 apart on the sheet: i = 3 is placed at x 520 and
    // cut from x 817.
    for (int i = 0; i < static_cast<int>(SAVE_SCREEN_PAGES); ++i) {
        const int id = SAVE_BUTTON_FIRST_PAGE + i;
        const DWORD left = i == 0 ? 4 : id - 1;
        const DWORD right = i == 9 ? 4 : id + 1;
        const LONG sx = 736 + 27 * i;
        table.push_back({id, kEnabled, 415 + 35 * i, 479, 25, 27, {4, 15, left, right},
                         {{sx, 442}, {sx, 471}, {sx, 500}, {sx, 413}}, {0, 0}, {25, 27}});
    }
    return table;
}

DWORD SaveLoadItemProc(CItem* item, UINT event, void* parameter, void* userData)
{
    auto* const work = static_cast<CTWork_SaveLoadInter*>(userData);
    // Without user data there is no screen to ask, which is the case between SetEventProc and
    // SetUserData in CreateItems, so the default handling takes over.
    return work ? work->OnItemEvent(item, event, parameter) : GsUIF::DefItemProc(item, event, parameter, nullptr);
}

// The frame is the sheet's left column stretched over the screen.
PolyWindowSkin FrameSkin(CTexture* texture)
{
    PolyWindowSkin skin{};
    const LONG sizes[POLY_SOURCE_SIZE_COUNT] = {800, 0, 0, 254, 0, 6};
    std::copy(std::begin(sizes), std::end(sizes), skin.sourceSizes);
    for (PolyWindowPart& part : skin.parts)
        part = PolyWindowPart{0, 0, POLY_H_STRETCH | POLY_V_STRETCH};
    // These two overrides must come after the loop, which resets all parts to the same stretched
    // default.
    skin.parts[POLY_BOTTOM_LEFT] = PolyWindowPart{1, 12, POLY_H_STRETCH | POLY_V_STRETCH};
    skin.parts[POLY_LEFT] = PolyWindowPart{1, 2, POLY_H_STRETCH | POLY_V_STRETCH};
    skin.minSize = SIZE{-1, -1};
    skin.maxSize = SIZE{-1, -1};
    skin.texture = texture;
    return skin;
}

// Formats as h:mm:ss and stops at 999 hours. The limit is 3,596,400,000 ms, which is 999 * 3600 *
// 1000; exactly that value still goes through the division and gives the same 999:00:00. 3,725,000
// ms becomes 3725 s and prints as 1:02:05.
void FormatPlayTime(ULONGLONG milliseconds, char* text, size_t size)
{
    if (milliseconds > kPlayTimeShown) {
        std::snprintf(text, size, "999:00:00");
        return;
    }
    const ULONGLONG seconds = milliseconds / 1000;
    std::snprintf(text, size, "%u:%02u:%02u", static_cast<UINT>(seconds / 3600), static_cast<UINT>(seconds / 60 % 60),
                  static_cast<UINT>(seconds % 60));
}

// Appends to the terminated text in the buffer, cut at its end.
template <class... Args>
void Append(char* text, size_t size, const char* format, Args... arguments)
{
    const size_t used = std::strlen(text);
    // Needs room for at least one character besides the terminator. With 511 characters in a
    // 512-byte buffer nothing is written; with less, snprintf cuts the text and terminates it.
    if (used + 1 < size)
        std::snprintf(text + used, size - used, format, arguments...);
}

}  // namespace

// ---- slot entries ----

HRESULT CSaveDataInfo::Setup(CGraphics* graphics, UINT slotIndex, bool withLarge)
{
    // Releasing first lets the same entry be set up again for a re-read. A failure further down
    // leaves the finished parts in place until the next Setup or Release.
    Release();
    HRESULT hr = text.Init(graphics, nullptr, nullptr, 0);
    // The text position is fixed per row, not per slot: with five rows, slot 7 falls on row 2 and
    // gets y = 68 + 184 = 252.
    if (SUCCEEDED(hr))
        hr = text.SetPosition(122, 68 + kRowStep * static_cast<LONG>(slotIndex % SAVE_SCREEN_ROWS));
    if (SUCCEEDED(hr))
        hr = text.SetSize(242, 68);
    if (SUCCEEDED(hr))
        hr = text.SetLineSpace(2);
    const UINT sizes[] = {kGlyphPageEdge};
    if (SUCCEEDED(hr))
        hr = pages.Create(graphics, 1, sizes);
    if (SUCCEEDED(hr))
        hr = pages.AddTextField(&text);
    if (SUCCEEDED(hr))
        hr = small.Create(graphics, kSmallEdge, graphics->GetDefaultTextureFormat());
    // The large texture exists only with the preview enabled; BindRowTextures and
    // ReadSlotDescription both allow for its absence.
    if (SUCCEEDED(hr) && withLarge)
        hr = large.Create(graphics, kLargeEdge, graphics->GetDefaultTextureFormat());
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Drops the resources and textReady, which keeps DrawRows away from the released text. The flags
// hasData, needsReading and damaged are left as they are, so a caller that wants a fresh read must
// set needsReading itself.
void CSaveDataInfo::Release()
{
    small.Release();
    large.Release();
    text.Release();
    pages.Release();
    textReady = false;
}

// ---- setup and release ----

CTWork_SaveLoadInter::~CTWork_SaveLoadInter()
{
    // The control can have dropped the item tree already, so the root is destroyed only if it is
    // still found there.
    if (m_root && m_control && m_control->IsInTree(m_root))
        m_control->DestroyItem(m_root);
    // The draw task holds this object as its work, so it is ended before the textures it draws
    // with are released.
    EndTaskDetach(m_drawTask);
    EndTaskDetach(m_question);
    // The row textures take entry and blank textures as their sources, so they are released while
    // those still exist.
    for (UINT r = 0; r < SAVE_SCREEN_ROWS; ++r) {
        if (m_rowSmall[r])
            g_Graphics.ReleaseTexture(m_rowSmall[r]);
        if (m_rowLarge[r])
            g_Graphics.ReleaseTexture(m_rowLarge[r]);
    }
    if (m_skinVideo)
        g_Graphics.ReleaseTexture(m_skinVideo);
    for (CSaveDataInfo& entry : m_entries)
        entry.Release();
    m_blankSmall.Release();
    m_blankLarge.Release();
    m_smooth.Release();
}

// Steps run in order of dependence and stop at the first failure; what was made by then stays in
// the members for the destructor. The video copy of the sheet must exist before SetUpFrame, which
// stores its pointer in the frame skin.
HRESULT CTWork_SaveLoadInter::Setup(CTaskInfo* task, bool save)
{
    if (const HRESULT hr = LoadSaveLoadSkins(nullptr, nullptr); FAILED(hr))
        return hr;
    const CSTextureArray& skin = GetSaveLoadSkin(save);
    if (skin.GetCount() != 1)
        return ReportError(SRC_LOC, E_FAIL);
    CSTexture* const sheet = skin.GetTexture(0);
    // Read once and kept, because entries are created with or without a large texture according to
    // it.
    m_preview = g_SystemInf.IsSavePreviewEnabled();
    m_task = task;
    HRESULT hr = CreateDrawTask(task);
    if (SUCCEEDED(hr))
        hr = m_capture.MakeBackground(task);
    if (SUCCEEDED(hr))
        hr = g_Graphics.CreateTexture(&m_skinVideo, sheet->GetEdge(), 1, g_Graphics.GetDefaultTextureFormat(), false,
                                      "");
    if (SUCCEEDED(hr))
        hr = m_skinVideo->SetSourceTexture(sheet);
    if (SUCCEEDED(hr))
        hr = m_skinVideo->Update(true);
    if (SUCCEEDED(hr))
        hr = CreateRowTextures();
    if (SUCCEEDED(hr))
        hr = SetUpFrame();
    if (SUCCEEDED(hr))
        hr = CreateItems();
    if (SUCCEEDED(hr))
        hr = m_smooth.Initialize(kSmoothLevel);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    for (CSaveDataInfo& entry : m_entries) {
        entry.hasData = false;
        // Nothing is read from disk here; this flag makes ReadSlotDescription do the work when a
        // row is first asked for.
        entry.needsReading = true;
        entry.damaged = false;
    }
    m_save = save;
    m_done = false;
    m_settingUp = true;
    m_mouse = m_openedByMouse ? 1 : 0;
    DWORD cursor = g_SystemInf.GetSaveCursor();
    // A stored cursor past the last slot falls back to the first. With five rows a page, cursor 13
    // opens page 2 with row 3 focused.
    if (cursor >= SAVE_SCREEN_SLOTS)
        cursor = 0;
    m_page = cursor / SAVE_SCREEN_ROWS;
    m_focusedRow = static_cast<int>(cursor % SAVE_SCREEN_ROWS);
    // Comes last, so that the step starts with the mode, page and focus already set.
    return SetStep(1);
}

// Drawing runs in a child task with its own priorities, whose move function is the idle one.
HRESULT CTWork_SaveLoadInter::CreateDrawTask(CTaskInfo* task)
{
    CTaskInfo* const draw = CreateTaskInfo(SRC_LOC, &m_drawTask, "");
    if (!draw)
        return ReportError(SRC_LOC, E_FAIL);
    draw->SetWork(this);
    draw->SetReleaseFunc(ClearTaskWork);
    draw->SetMvPrio(10);
    draw->SetDrPrio(0x4000000);
    draw->SetMoveFunc(IdleTaskFunction, nullptr);
    draw->SetDrawFunc(DialogDraw<CTWork_SaveLoadInter>, nullptr);
    // Until the task is added it belongs to this method, so a failed add has to release it here.
    if (!AddTask(task, draw)) {
        ReleaseTask(draw, SRC_LOC);
        return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

// One small and one large texture per row serve all pages; BindRowTextures switches their source.
// The blank pair stands in for slots without a picture.
HRESULT CTWork_SaveLoadInter::CreateRowTextures()
{
    const D3DFORMAT format = g_Graphics.GetDefaultTextureFormat();
    HRESULT hr = S_OK;
    for (UINT r = 0; SUCCEEDED(hr) && r < SAVE_SCREEN_ROWS; ++r) {
        hr = g_Graphics.CreateTexture(&m_rowSmall[r], kSmallEdge, 1, format, false, "");
        if (SUCCEEDED(hr))
            hr = g_Graphics.CreateTexture(&m_rowLarge[r], kLargeEdge, 1, format, false, "");
    }
    if (SUCCEEDED(hr))
        hr = m_blankSmall.Create(&g_Graphics, kSmallEdge, format);
    if (SUCCEEDED(hr))
        hr = m_blankLarge.Create(&g_Graphics, kLargeEdge, format);
    // A new texture has undefined contents, so the blanks are cleared before a row can show them.
    if (SUCCEEDED(hr))
        hr = m_blankSmall.FillColor(0);
    if (SUCCEEDED(hr))
        hr = m_blankLarge.FillColor(0);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

HRESULT CTWork_SaveLoadInter::SetUpFrame()
{
    const PolyWindowSkin skin = FrameSkin(m_skinVideo);
    if (const HRESULT hr = m_frame.SetSkin(&skin); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    m_frame.SetPosition(0, 0);
    m_frame.SetSize(800, 600);
    // A starting value only: DrawBackground sets the frame alpha again on each draw, with the fade
    // included. An opacity of 256 gives 255 here.
    m_frame.SetAlpha(static_cast<BYTE>(std::min<UINT>(g_SystemInf.GetWindowOpacity() * 255 / 256, 255)));
    return S_OK;
}

// Can be run again: an old root still in the tree is destroyed first, and the focus is cleared
// before new items are made. The event procedure and the user data are set on the root; the
// buttons are created as its children.
HRESULT CTWork_SaveLoadInter::CreateItems()
{
    m_focusedId = -1;
    m_armedId = -1;
    m_control = g_TaskController ? g_TaskController->UIControl() : nullptr;
    GsUIF::CControl* const control = m_control;
    if (!control)
        return ReportError(SRC_LOC, E_OBJECT_MISSING);
    if (m_root && control->IsInTree(m_root))
        control->DestroyItem(m_root);
    control->SetFocus(nullptr, false);
    const DWORD stay = GsUIF::NAV_STAY;
    const GsUIF::ItemDesc rootDesc{kRootId, GsUIF::STYLE_HIDDEN, 0, 0, 800, 600, {stay, stay, stay, stay},
                                   reinterpret_cast<UINT_PTR>(this), 0};
    m_root = control->CreateItem(nullptr, "Item", &rootDesc, nullptr);
    if (!m_root)
        return ReportError(SRC_LOC, E_FAIL);
    m_root->SetEventProc(SaveLoadItemProc);
    m_root->SetUserData(this);
    m_root->SetGroup(control->CurrentGroup());
    for (const ButtonDesc& button : ButtonTable()) {
        // The button id is the index into m_buttons, so ids must stay below its size. The item is
        // given the record's address as its parameter, so records must not move while the items
        // live.
        ButtonRecord& record = m_buttons[button.id];
        record = ButtonRecord{};
        // The test is on the source point, so (0, 0) on the sheet cannot be used as a real
        // picture. A skipped state keeps an empty Picture, which DrawPicture passes over.
        for (UINT state = 0; state < 4; ++state)
            if (button.sources[state].x != 0 || button.sources[state].y != 0)
                record.pictures[state] = Picture{button.offset.x, button.offset.y, button.size.cx, button.size.cy,
                                                 button.sources[state].x, button.sources[state].y};
        const GsUIF::ItemDesc desc{static_cast<WORD>(button.id),
                                   button.style,
                                   button.x,
                                   button.y,
                                   button.width,
                                   button.height,
                                   {button.navigation[0], button.navigation[1], button.navigation[2],
                                    button.navigation[3]},
                                   reinterpret_cast<UINT_PTR>(&record),
                                   0};
        record.item = control->CreateItem(m_root, "Button", &desc, nullptr);
        if (!record.item)
            return ReportError(SRC_LOC, E_FAIL);
    }
    for (ButtonRecord& record : m_buttons)
        record.state = 0;
    return S_OK;
}

// ---- rows ----

void CTWork_SaveLoadInter::SelectRow(int row)
{
    // An out-of-range row means no selection. The buttons must already exist, since their items
    // are used without a check.
    if (row < -1 || row >= static_cast<int>(SAVE_SCREEN_ROWS))
        row = -1;
    // Selecting the same row again does not refresh the buttons, even if the page or the slot
    // behind it has changed; going through -1 first forces it.
    if (row == m_selectedRow)
        return;
    const bool given = row >= 0;
    const CSaveDataInfo* const entry = given ? &SlotOfRow(static_cast<UINT>(row)) : nullptr;
    // Delete needs a slot with data that is not read-only. Execute is offered for any row when
    // loading, even an empty one, but not for a read-only slot when saving. A read-only save on
    // the load screen thus gets execute without delete.
    m_buttons[SAVE_BUTTON_DELETE].item->Show(given && entry->hasData && !entry->readOnly);
    m_buttons[SAVE_BUTTON_EXECUTE].item->Show(given && (!m_save || !entry->readOnly));
    m_selectedRow = row;
}

// Points the shared textures of a row at the slot of the given page, so it has to follow a page
// change and a re-read, which recreates the thumbnails. With five rows, page 3 and row 2 give
// entry 17.
HRESULT CTWork_SaveLoadInter::BindRowTextures(UINT page, UINT row)
{
    if (page >= SAVE_SCREEN_PAGES || row >= SAVE_SCREEN_ROWS)
        return ReportError(SRC_LOC, E_INVALIDARG);
    CSaveDataInfo& entry = m_entries[page * SAVE_SCREEN_ROWS + row];
    const struct {
        CVTexture* video;
        CSTexture* thumbnail;
        CSTexture* blank;
    } pairs[] = {{m_rowSmall[row], &entry.small, &m_blankSmall}, {m_rowLarge[row], &entry.large, &m_blankLarge}};
    for (const auto& pair : pairs) {
        // A missing texture also falls back to the blank, as the large one does when the preview
        // is off.
        CSTexture* const source = entry.hasData && pair.thumbnail->GetTexture() ? pair.thumbnail : pair.blank;
        HRESULT hr = pair.video->SetSourceTexture(source);
        if (SUCCEEDED(hr))
            hr = pair.video->Update(true);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

// Adds to the "No.NN - " prefix already in the buffer, so date and number share the first line;
// play time, title and comment follow on lines of their own. The date is printed as stored,
// without a time zone shift.
void CTWork_SaveLoadInter::AppendDescription(const CSaveDataInfo& entry, char* text, size_t size) const
{
    // A time the calendar refuses is shown as zeros rather than failing the page.
    SYSTEMTIME time{};
    if (FileTimeToSystemTime(&entry.header.saveTime, &time))
        Append(text, size, "%4u/%02u/%02u %02u:%02u:%02u %s\n", UINT{time.wYear}, UINT{time.wMonth},
               UINT{time.wDay}, UINT{time.wHour}, UINT{time.wMinute}, UINT{time.wSecond}, "");
    else
        Append(text, size, "0000/00/00 00:00:00 %s\n", "");
    char playTime[32];
    FormatPlayTime(entry.header.playTime, playTime, sizeof playTime);
    Append(text, size, "PlayTime %s\n", playTime);
    Append(text, size, "%s\n%s", entry.header.title, entry.header.comment);
}

HRESULT CTWork_SaveLoadInter::SetDescriptionText(CSaveDataInfo& entry)
{
    // Points into entry.description, so the caller must store the string there first.
    STextAppendInfo info{entry.description.c_str(), kDescriptionFace, kDescriptionHeight, FW_NORMAL, {}, TEXT_DEFAULT_RUN_FLAGS};
    info.attribute.colour = entry.header.reserved2 != 0 ? kFlaggedColour : kPlainColour;
    info.attribute.quality = static_cast<BYTE>(g_SystemInf.GetAntialiasLevel());
    HRESULT hr = entry.text.SetText(&info);
    if (SUCCEEDED(hr))
        hr = entry.text.UpdateGlyphs(true);
    return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
}

// Loads one row of the current page, once, until needsReading is set again. A missing or
// unreadable file is not an error: the slot becomes an empty one with a placeholder text. Errors
// are returned only for a bad row or for failing graphics and text calls. The caller still has to
// bind the row textures afterwards.
HRESULT CTWork_SaveLoadInter::ReadSlotDescription(UINT row)
{
    if (row >= SAVE_SCREEN_ROWS)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const UINT s = m_page * SAVE_SCREEN_ROWS + row;
    // File names and labels count from 1, the entries from 0. With five rows a page, page 1 and
    // row 0 is entry 5 and shows as "No.06 - ".
    const UINT n = s + 1;
    CSaveDataInfo& entry = m_entries[s];
    if (!entry.needsReading)
        return S_OK;
    if (const HRESULT hr = entry.Setup(&g_Graphics, s, m_preview); FAILED(hr))
        return hr;
    char path[LOCAL_SAVE_PATH_SIZE] = {};
    MakeLocalSaveFileName(path, n);
    char text[kDescriptionSize] = {};
    Append(text, sizeof text, "No.%02u - ", n);
    // The pictures are decoded into surfaces of their size.
    CSSurface small;
    CSSurface large;
    const D3DFORMAT format = g_Graphics.GetDefaultTextureFormat();
    HRESULT hr = small.Create(&g_Graphics, SAVE_SMALL_THUMBNAIL_WIDTH, SAVE_SMALL_THUMBNAIL_HEIGHT, format);
    if (SUCCEEDED(hr))
        hr = large.Create(&g_Graphics, SAVE_LARGE_THUMBNAIL_WIDTH, SAVE_LARGE_THUMBNAIL_HEIGHT, format);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    bool read = false;
    // An entry marked as damaged is not opened again; it is shown as having no data.
    if (!entry.damaged) {
        const DWORD attributes = GetFileAttributesA(path);
        // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would
        // count as read-only, and below as a directory.
        entry.readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        CRWFile file;
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            SUCCEEDED(file.Open(path, true, false, false))) {
            read = SUCCEEDED(ReadLocalSave(file.GetHandle(), &entry.header, true, &small, &large, nullptr));
            if (!read)
                ReportMessage(SRC_LOC, REPORT_ERROR, "index %u broken", n);
        }
    }
    entry.hasData = read;
    if (read) {
        AppendDescription(entry, text, sizeof text);
        hr = GsCopySurfaceToTexture(entry.small.GetTexture(), 0, 0, small.GetSurface(), nullptr);
        // Without the preview, Setup made no large texture to copy into.
        if (SUCCEEDED(hr) && m_preview)
            hr = GsCopySurfaceToTexture(entry.large.GetTexture(), 0, 0, large.GetSurface(), nullptr);
    } else {
        // This field picks the text colour in SetDescriptionText, and the header may still hold
        // values from an earlier read.
        entry.header.reserved2 = 0;
        Append(text, sizeof text, "%s", "no data\nはじめから");
    }
    entry.description = text;
    if (SUCCEEDED(hr))
        hr = SetDescriptionText(entry);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // Both flags change only after all steps succeeded, so a failed slot is tried again on the
    // next call, and DrawRows leaves its text out until then.
    entry.textReady = true;
    entry.needsReading = false;
    return S_OK;
}

// ---- drawing ----

HRESULT CTWork_SaveLoadInter::DrawPicture(LONG x, LONG y, LONG width, LONG height, LONG sourceX, LONG sourceY,
                                          UINT alpha) const
{
    // Empty pictures count as drawn, which lets DrawForeground pass button states without a
    // picture straight through.
    if (width <= 0 || height <= 0)
        return S_OK;
    const RECT source{sourceX, sourceY, sourceX + width, sourceY + height};
    return GsDrawTexture(&g_Graphics, nullptr, x, y, m_skinVideo, &source, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0xFFFFFF,
                         alpha, GS_BLEND_NORMAL);
}

HRESULT CTWork_SaveLoadInter::Draw()
{
    HRESULT hr = DrawBackground();
    if (SUCCEEDED(hr))
        hr = DrawForeground();
    return hr;
}

// Panels take the window opacity times the fade, while the top and bottom bars take the fade alone
// and stay solid in a translucent window. Opacity 200 at fade 128 gives a window alpha of 100.
HRESULT CTWork_SaveLoadInter::DrawBackground()
{
    // The fade reaches 256, one more than an alpha can hold, hence the cap.
    HRESULT hr = m_smooth.Render(kSmoothStep, std::min<UINT>(m_fade, 255));
    const UINT window = std::min<UINT>(g_SystemInf.GetWindowOpacity(), 255) * m_fade / kFullFade;
    m_frame.SetAlpha(static_cast<BYTE>(std::min<UINT>(window, 255)));
    if (SUCCEEDED(hr))
        hr = m_frame.Draw(&g_Graphics, nullptr);
    if (SUCCEEDED(hr))
        hr = DrawPicture(454, 0, 346, 273, 1, 413, window);
    if (SUCCEEDED(hr))
        hr = DrawPicture(386, 139, 401, 302, 431, 688, window);
    for (LONG r = 0; SUCCEEDED(hr) && r < static_cast<LONG>(SAVE_SCREEN_ROWS); ++r)
        hr = DrawPicture(11, 64 + kRowStep * r, 99, 75, 834, 778, window);
    const UINT alpha = m_fade * 255 / kFullFade;
    if (SUCCEEDED(hr))
        hr = DrawPicture(0, 0, 800, 63, 1, 268, alpha);
    if (SUCCEEDED(hr))
        hr = DrawPicture(0, 522, 800, 78, 1, 333, alpha);
    return hr;
}

// Relies on the row textures being bound to the current page. Text is drawn for empty slots too,
// as they carry the placeholder.
HRESULT CTWork_SaveLoadInter::DrawRows(UINT alpha)
{
    HRESULT hr = S_OK;
    const LONG lastSaved = g_SystemInf.GetLastSavedSlot();
    for (UINT r = 0; SUCCEEDED(hr) && r < SAVE_SCREEN_ROWS; ++r) {
        CSaveDataInfo& entry = SlotOfRow(r);
        const LONG y = kRowStep * static_cast<LONG>(r);
        if (entry.hasData) {
            const RECT source{0, 0, static_cast<LONG>(SAVE_SMALL_THUMBNAIL_WIDTH),
                              static_cast<LONG>(SAVE_SMALL_THUMBNAIL_HEIGHT)};
            hr = GsDrawTexture(&g_Graphics, nullptr, 11, 64 + y, m_rowSmall[r], &source, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f,
                               0xFFFFFF, alpha, GS_BLEND_NORMAL);
            // The last saved slot is compared as a zero-based index over all pages, so its mark
            // appears only on the page that holds it.
            if (SUCCEEDED(hr) && lastSaved == static_cast<LONG>(m_page * SAVE_SCREEN_ROWS + r))
                hr = DrawPicture(71, 119 + y, 40, 20, 948, 688, alpha);
        }
        if (SUCCEEDED(hr) && !entry.needsReading && entry.textReady)
            hr = entry.text.Draw(alpha);
    }
    return hr;
}

// The order sets what covers what: the page marker lies under the page buttons, the row highlights
// under thumbnails and text, and the border pieces come last over the edges.
HRESULT CTWork_SaveLoadInter::DrawForeground()
{
    const UINT alpha = m_fade * 255 / kFullFade;
    // Slightly larger than a page button and placed around it: page 3 puts the marker at x 517 and
    // its button at 520.
    HRESULT hr = DrawPicture(412 + 35 * static_cast<LONG>(m_page), 471, 42, 60, 948, 710, alpha);
    for (int id = 0; SUCCEEDED(hr) && id < static_cast<int>(SAVE_SCREEN_BUTTONS); ++id) {
        const ButtonRecord& button = m_buttons[id];
        const bool disabled = (button.item->Style() & GsUIF::STYLE_HIDDEN) != 0;
        // Disabled buttons use picture 3 whatever their state; for the others the state is capped
        // at 2 so that it cannot reach that picture.
        const Picture& picture = button.pictures[disabled ? 3 : std::min<UINT>(button.state, 2)];
        // Row highlights are drawn at half strength, 128 at full fade.
        const UINT buttonAlpha = id < static_cast<int>(SAVE_SCREEN_ROWS) ? m_fade * 128 / kFullFade : alpha;
        hr = DrawPicture(button.item->X() + picture.x, button.item->Y() + picture.y, picture.width, picture.height,
                         picture.sourceX, picture.sourceY, buttonAlpha);
    }
    // The focused row wins over the selected one, so moving the focus changes the preview without
    // changing the selection.
    const int previewRow = m_focusedRow >= 0 ? m_focusedRow : m_selectedRow;
    if (SUCCEEDED(hr) && previewRow >= 0 && m_preview && SlotOfRow(static_cast<UINT>(previewRow)).hasData) {
        const RECT source{0, 0, static_cast<LONG>(SAVE_LARGE_THUMBNAIL_WIDTH),
                          static_cast<LONG>(SAVE_LARGE_THUMBNAIL_HEIGHT)};
        hr = GsDrawTexture(&g_Graphics, nullptr, 386, 139, m_rowLarge[previewRow], &source, 0.0f, 0.0f, 1.0f, 1.0f,
                           0.0f, 0xFFFFFF, alpha, GS_BLEND_NORMAL);
    }
    if (SUCCEEDED(hr))
        hr = DrawRows(alpha);
    if (SUCCEEDED(hr) && m_selectedRow >= 0) {
        const LONG y = kRowStep * m_selectedRow;
        hr = DrawPicture(362, kRowTop + y, 13, 92, 948, 772, alpha);
        if (SUCCEEDED(hr))
            hr = DrawPicture(7, 59 + y, 112, 88, 834, 688, alpha);
    }
    if (SUCCEEDED(hr))
        hr = DrawPicture(372, 122, 427, 332, 1, 688, alpha);
    if (SUCCEEDED(hr))
        hr = DrawPicture(0, 50, 383, 9, 431, 992, alpha);
    // Gives y = 147, 239, 331 and 423, the four lines between five rows.
    for (LONG y = 147; SUCCEEDED(hr) && y <= 423; y += kRowStep)
        hr = DrawPicture(0, y, 383, 3, 431, 1014, alpha);
    if (SUCCEEDED(hr))
        hr = DrawPicture(0, 514, 383, 9, 431, 1003, alpha);
    return hr;
}
