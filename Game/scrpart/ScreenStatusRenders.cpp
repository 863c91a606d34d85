#include "Game/scrpart/ScreenStatusRenders.h"

#include "Game/tsubomiutility/TsuInput.h"

namespace {

constexpr D3DCOLOR kHalfBright = 0x808080;
constexpr D3DCOLOR kFullBright = 0xFFFFFF;
constexpr int kCurrentLift = 3;

struct TabColumns {
    LONG left;
    LONG right;
};
constexpr TabColumns kTabColumns[EXCL_TAB_COUNT] = {{0, 81}, {81, 157}, {157, 244}, {244, 387}, {387, 465}};
constexpr LONG kTabTop = 240;
constexpr LONG kTabRowHeight = 30;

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
    param.colour = (param.colour & 0xFF000000) | rgb;
    ApplyColor();
    return CTsuTLSquareRender::Render();
}

HRESULT CExclCharaIconRender::RenderTransformed()
{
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

void CScreenNameJumpRender::SetState(const int tabState)
{
    state = tabState;
    const TabColumns& columns = kTabColumns[index];
    const LONG top = kTabTop + kTabRowHeight * state;
    SetSrcRectValues(columns.left, top, columns.right, top + kTabRowHeight);
}

int StepEnabledTab(const CScreenNameJumpRender* const tabs, const int index, const int step)
{
    for (int i = index + step; i >= 0 && i < EXCL_TAB_COUNT; i += step)
        if (tabs[i].state != EXCL_TAB_DISABLED)
            return i;
    return index;
}
