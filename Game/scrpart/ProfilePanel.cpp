/*
 * Shows a character's picture with a few lines of item names and a set of profile pages that turn
 * with a wipe. SetChara queues the picture and pages, starts the load and sets the lines at once.
 * ShowFirstPages belongs after the load: it removes what only the former character used, then
 * looks up the new picture and first pages in the loader. Both characters' pictures can therefore
 * be in the loader between the two calls. TurnPage starts a wipe, StepPageTurn advances it and
 * Draw paints the current state.
 */
#include "Game/scrpart/ProfilePanel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/ExclGroupDraw.h"
#include "Game/scrpart/ExclScreenGraph.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Lib/app/Report.h"

namespace {

constexpr char kPageArchive[] = "SG001.zpak";
constexpr char kPictureFormat[] = "prof%s.png";
constexpr size_t kKeyBytes = 16;
constexpr int kLargestNumber = 999;
constexpr RECT kPreviousButton[3] = {{0, 360, 46, 375}, {0, 375, 46, 391}, {0, 390, 46, 406}};
constexpr RECT kNextButton[3] = {{46, 360, 92, 375}, {46, 375, 92, 391}, {46, 390, 92, 406}};
constexpr ExclPageLayout kPageLayout{{200, 442}, {301, 442}, {264, 445}, {270, 444}, {290, 445}};
constexpr POINT kPagesAt{47, 340};
constexpr POINT kFirstLineAt{51, 185};
constexpr int kLineStep = 20;
constexpr WORD kLineSize = 20;
constexpr WORD kLineWeight = 500;
constexpr DWORD kLineRunFlags = 56;
constexpr int kNumberAlignment = 0;
constexpr int kPanelEdge = 512;

int PageCountOf(const IBaseCharaInfo& character)
{
    return std::max(GetCharaProfilePageCount(character), 0);
}

bool PictureName(char (&name)[TSU_LOAD_PATH_SIZE], const IBaseCharaInfo& character)
{
    return ExclPictureName(name, kPictureFormat, character.GetSubName(), kKeyBytes);
}

// Whether the character's pages include one of that name.
bool HasPageNamed(const IBaseCharaInfo& character, const char* const name)
{
    for (int page = 1; page <= PageCountOf(character); ++page) {
        char own[TSU_LOAD_PATH_SIZE];
        if (!ProfilePageName(own, character, page))
            return false;
        if (std::strcmp(own, name) == 0)
            return true;
    }
    return false;
}

}  // namespace

bool ProfilePageName(char (&name)[TSU_LOAD_PATH_SIZE], const IBaseCharaInfo& character, const int page)
{
    name[0] = '\0';
    const int number = GetCharaProfileNumber(character);
    if (number < 0 || number > kLargestNumber || page < 1 || page > kLargestNumber)
        return false;
    // Number 0 has a single name: each of its pages becomes pr-001-001.png, the same as page 1 of
    // number 1. Number 4, page 2 gives pr-004-002.png.
    std::snprintf(name, sizeof name, "pr-%03d-%03d.png", number == 0 ? 1 : number, number == 0 ? 1 : page);
    return true;
}

CProfilePanel::~CProfilePanel()
{
    Release();
}

HRESULT CProfilePanel::Setup(CTexture* const parts, CTsuNumTexResouce* const numbers)
{
    param = SquareRenderParam{};
    controls.Setup(parts, kPreviousButton, kNextButton, numbers, kNumberAlignment);
    for (CTsuTextRenderBasic& line : lines)
        if (const HRESULT hr = line.Attach(); FAILED(hr))
            return hr;
    return S_OK;
}

HRESULT CProfilePanel::SetChara(IBaseCharaInfo* const shown)
{
    // Must be noted before character changes, as ShowFirstPages compares the two. The new
    // character is dereferenced without a test, so it must not be null.
    previous = character;
    character = shown;
    char name[TSU_LOAD_PATH_SIZE];
    // A character without a usable picture name is no error; the panel then goes without its
    // picture.
    if (PictureName(name, *shown))
        if (const HRESULT hr = ExclQueuePicture(loader, name, EXCL_SCREEN_ARCHIVE, 1); FAILED(hr))
            return hr;
    const int count = PageCountOf(*shown);
    for (int page = 1; page <= count; ++page) {
        if (!ProfilePageName(name, *shown, page)) {
            ReportMessage(SRC_LOC, REPORT_WARNING, "profile %d has no page %d", GetCharaProfileNumber(*shown), page);
            break;
        }
        if (const HRESULT hr = ExclQueuePicture(loader, name, kPageArchive); FAILED(hr))
            return hr;
    }
    if (const HRESULT hr = loader.StartLoad(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    controls.Show(1, count);
    return SetLines();
}

HRESULT CProfilePanel::SetLines()
{
    lineCount = 0;
    const int slots = std::min(GetOrihalconSlotCount(*character), PROFILE_ORIHALCON_LINES);
    for (int n = 0; n < slots; ++n) {
        const COrihalconName* const item = GetCharaOrihalconName(*character, n);
        if (!item)
            continue;
        char text[sizeof item->name + 1] = {};
        std::memcpy(text, item->name, strnlen(item->name, sizeof item->name));
        if (const HRESULT hr = lines[lineCount].SetText(text, kLineSize, kLineWeight, kLineRunFlags, true, true);
            FAILED(hr))
            return hr;
        ++lineCount;
    }
    return S_OK;
}

const TsuLoadEntry* CProfilePanel::PageEntry(const int page) const
{
    char name[TSU_LOAD_PATH_SIZE];
    // Both ends are checked, which lets ShowFirstPages ask for page 2 of a single-page character
    // and get null.
    if (!character || page < 1 || page > PageCount() || !ProfilePageName(name, *character, page))
        return nullptr;
    return loader.FindEntryByName(kPageArchive, name);
}

void CProfilePanel::ShowFirstPages()
{
    pages.Release();
    char name[TSU_LOAD_PATH_SIZE];
    char now[TSU_LOAD_PATH_SIZE];
    if (previous && previous != character) {
        if (PictureName(name, *previous) && (!PictureName(now, *character) || std::strcmp(name, now) != 0))
            loader.RemoveEntry(EXCL_SCREEN_ARCHIVE, name);
        // Each old name is compared with all the new character's pages, not just the one at the
        // same place, because different numbers and pages can lead to one name, which is then
        // still needed.
        for (int page = 1; page <= PageCountOf(*previous) && ProfilePageName(name, *previous, page); ++page)
            if (!HasPageNamed(*character, name))
                loader.RemoveEntry(kPageArchive, name);
    }
    const TsuLoadEntry* const picture =
        PictureName(name, *character) ? loader.FindEntryByName(EXCL_SCREEN_ARCHIVE, name) : nullptr;
    // All three have to hold; otherwise the panel gets no texture and an empty source, and Width
    // falls back to kPanelEdge.
    const bool loaded = picture && picture->done && picture->slot.videoTexture;
    panel.SetTexture(loaded ? picture->slot.videoTexture : nullptr);
    const SIZE size = loaded ? picture->slot.pictureSize : SIZE{};
    panel.SetSrcRectValues(0, 0, size.cx, size.cy);
    pages.ShowFirst(PageEntry(1), PageEntry(2));
    controls.Show(1, PageCount());
}

void CProfilePanel::TurnPage(const int direction)
{
    const int old = CurrentPage();
    controls.Show(old + (direction > 0 ? 1 : -1), PageCount());
    pages.Start(PageEntry(CurrentPage()), PageEntry(old));
}

int CProfilePanel::StepPageTurn()
{
    return pages.Step(ExclFrameMs());
}

int CProfilePanel::Width() const
{
    // Without its picture the panel still brings its lines and pages on the screen.
    return panel.Texture() ? static_cast<int>(panel.SrcRect().right - panel.SrcRect().left) : kPanelEdge;
}

void CProfilePanel::Draw()
{
    ExclGroupDrawQuad(panel, param, POINT{0, 0});
    // The lines bypass the group draw and take only the panel's corner and its opacity, the top
    // byte of the colour: 0x80FFFFFF gives 128. Turn and scale do not reach them.
    const int alpha = static_cast<int>(param.colour >> 24);
    for (int k = 0; k < lineCount; ++k) {
        lines[k].field.SetPosition(param.x + kFirstLineAt.x, param.y + kFirstLineAt.y + kLineStep * k);
        lines[k].opacity = alpha;
        lines[k].Draw();
    }
    pages.Draw(param, kPagesAt);
    controls.Draw(param, kPageLayout);
}

void CProfilePanel::Release()
{
    pages.Release();
    // The panel's texture belongs to a loader entry, so the panel and the wipe are both emptied
    // before Clear.
    panel.SetTexture(nullptr);
    for (CTsuTextRenderBasic& line : lines)
        line.Release();
    lineCount = 0;
    loader.Clear();
    character = nullptr;
    previous = nullptr;
}
