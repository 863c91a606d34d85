#pragma once
// The quads of the status sheet that the screens pick with the mouse: the
// character icons along the bottom and the five screen tabs.

#include <vector>

#include "Game/tsubomiutility/TsuSquareRender.h"

class CTexture;
class IBaseCharaInfo;

constexpr int EXCL_ICON_COUNT = 14;
constexpr int EXCL_TAB_COUNT = 5;
constexpr int EXCL_TAB_BACK = 4;

// Icon states.
constexpr int EXCL_ICON_NORMAL = 0;
constexpr int EXCL_ICON_HOVERED = 1;
constexpr int EXCL_ICON_CURRENT = 2;
// Tab states.
constexpr int EXCL_TAB_DISABLED = 0;
constexpr int EXCL_TAB_NORMAL = 1;
constexpr int EXCL_TAB_HOVERED = 2;
constexpr int EXCL_TAB_SELECTED = 3;

class CExclCharaIconRender : public CTsuTLSquareRender {
public:
    // Nothing without a character; half brightness unless hovered or current.
    HRESULT Render() override;
    // The current icon stands 3 pixels higher.
    HRESULT RenderTransformed() override;
    int HitTest() const;

    int spare = -1;
    IBaseCharaInfo* character = nullptr;
    int state = EXCL_ICON_NORMAL;
};

class CScreenNameJumpRender : public CTsuTLSquareRender {
public:
    // 0 for a disabled tab.
    int HitTest() const;
    // The source row of the state.
    void SetState(int tabState);

    int index = 0;
    int state = EXCL_TAB_NORMAL;
};

// The nearest tab past index in the step's direction (1 or -1) that is not disabled; index when there is none.
int StepEnabledTab(const CScreenNameJumpRender* tabs, int index, int step);

struct StatusJumpTargets {
    int tabCount = EXCL_TAB_COUNT;
    int iconCapacity = EXCL_ICON_COUNT;
    CExclCharaIconRender* icons = nullptr;
    CScreenNameJumpRender* tabs = nullptr;
};

// The icons of the characters centred along the bottom, alpha 0, each on the
// icon sheet's cell of its character number; a number without a cell leaves its icon empty.
void SetUpCharaIcons(CExclCharaIconRender (&icons)[EXCL_ICON_COUNT], const std::vector<IBaseCharaInfo*>& characters,
                     CTexture* iconSheet);
