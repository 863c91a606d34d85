/*
 * Draws and hit-tests the character icons and screen tabs of the status sheet. SetUpCharaIcons
 * binds characters to icon quads and picks their sheet cells. From then on an icon's state decides
 * its brightness and lift, while a tab's state decides its source row and whether the mouse can
 * touch it. Both hit tests measure the quad by its source rectangle, so that must be set before
 * they are asked.
 */
#include "Game/scrpart/ScreenStatusRenders.h"

#include <algorithm>

#include "Common/DirectGraphics/Texture.h"
#include "Game/datachara/CharaScreenValues.h"
#include "Game/scrpart/ExclScreenQuads.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Lib/app/Report.h"

namespace {

constexpr D3DCOLOR kHalfBright = 0x808080;
constexpr D3DCOLOR kFullBright = 0xFFFFFF;
constexpr int kCurrentLift = 3;
constexpr int kIconY = 537;
constexpr LONG kIconCellWidth = 33;
constexpr LONG kIconCellHeight = 34;
constexpr LONG kIconColumns = 15;

struct TabColumns {
    LONG left;
    LONG right;
};
constexpr TabColumns kTabColumns[EXCL_TAB_COUNT] = {{0, 81}, {81, 157}, {157, 244}, {244, 387}, {387, 465}};
constexpr LONG kTabTop = 240;
constexpr LONG kTabRowHeight = 30;

// The size comes from the source rectangle in texels; param's scale and rotation are not taken
// into account.
int TouchesQuad(const CTsuTLSquareRender& quad)
{
    const TsuRectF& source = quad.SrcRect();
    return TsuCursorTouchesRect(quad.param.x, quad.param.y, static_cast<int>(source.right - source.left),
                                static_cast<int>(source.bottom - source.top));
}

}  // namespace

HRESULT CExclCharaIconRender::Render()
{
    if (!character)
        return S_OK;
    const D3DCOLOR rgb = state == EXCL_ICON_NORMAL ? kHalfBright : kFullBright;
    // Only the colour bytes are replaced, so a fade held in the alpha byte survives: alpha 0x40 on
    // a hovered icon gives 0x40FFFFFF.
    param.colour = (param.colour & 0xFF000000) | rgb;
    ApplyColor();
    return CTsuTLSquareRender::Render();
}

HRESULT CExclCharaIconRender::RenderTransformed()
{
    // The lift goes into the drawn position only. param.y keeps the resting place, so it does not
    // build up from frame to frame.
    const int lift = state == EXCL_ICON_CURRENT ? kCurrentLift : 0;
    return RenderTransformedAt(static_cast<float>(param.x), static_cast<float>(param.y - lift), 0,
                               static_cast<float>(param.pivotX), static_cast<float>(param.pivotY), param.scaleX,
                               param.scaleY, param.rotation, param.pivotIsOrigin);
}

int CExclCharaIconRender::HitTest() const
{
    return character ? TouchesQuad(*this) : 0;
}

int CScreenNameJumpRender::HitTest() const
{
    return state == EXCL_TAB_DISABLED ? 0 : TouchesQuad(*this);
}

// Index must already hold the tab's number, 0 to 4, because it picks the columns. Tab 1 in state 3
// takes top 240 + 30 * 3 = 330, hence the rectangle (81, 330, 157, 360).
void CScreenNameJumpRender::SetState(const int tabState)
{
    state = tabState;
    const TabColumns& columns = kTabColumns[index];
    const LONG top = kTabTop + kTabRowHeight * state;
    SetSrcRectValues(columns.left, top, columns.right, top + kTabRowHeight);
}

int StepEnabledTab(const CScreenNameJumpRender* const tabs, const int index, const int step)
{
    // The search does not wrap round. A step of 0 would never leave a disabled tab.
    for (int i = index + step; i >= 0 && i < EXCL_TAB_COUNT; i += step)
        if (tabs[i].state != EXCL_TAB_DISABLED)
            return i;
    return index;
}

void SetUpCharaIcons(CExclCharaIconRender (&icons)[EXCL_ICON_COUNT], const std::vector<IBaseCharaInfo*>& characters,
                     CTexture* const iconSheet)
{
    const int count = std::min(static_cast<int>(characters.size()), EXCL_ICON_COUNT);
    for (int i = 0; i < EXCL_ICON_COUNT; ++i) {
        CExclCharaIconRender& icon = icons[i];
        icon.character = i < count ? characters[static_cast<size_t>(i)] : nullptr;
        icon.SetTexture(icon.character ? iconSheet : nullptr);
        icon.param.colour = ExclWithAlpha(0xFFFFFF, 0);
        ExclPlace(icon, {536 - 16 * count + 34 * i, kIconY});
        if (!icon.character)
            continue;
        const int n = GetCharaNumber(*icon.character);
        // Without a sheet there are 0 rows, so every number fails the test below and the division
        // by cell never matters.
        const LONG rows = iconSheet ? static_cast<LONG>(iconSheet->GetEdge()) / kIconCellHeight : 0;
        if (n < 1 || (n - 1) / kIconColumns >= rows) {
            ReportMessage(SRC_LOC, REPORT_WARNING, "character number %d has no icon", n);
            icon.SetTexture(nullptr);
            continue;
        }
        // Numbers start at 1 and run along rows of 15: number 17 gives column 1, row 1, the cell
        // (33, 34, 66, 68).
        const LONG column = (n - 1) % kIconColumns;
        const LONG row = (n - 1) / kIconColumns;
        icon.SetSrcRectValues(kIconCellWidth * column, kIconCellHeight * row, kIconCellWidth * (column + 1),
                              kIconCellHeight * (row + 1));
    }
}
