#pragma once
// The bar along the strategy screen's top (or bottom) edge with the mana
// values and the play time, sliding in from outside the screen and out again.

#include "Game/sazamiutility/QuadDrawer.h"
#include "Game/slgpart/SLGCommonWork.h"

class CTexture;

constexpr int SLG_PANEL_HEIGHT = 56;
constexpr LONG SLG_PANEL_SLIDE_MS = 400;
constexpr DWORD SLG_PANEL_PICTURE = 11;
constexpr DWORD SLG_PANEL_DIGITS_PICTURE = 1;

class CWork_StatePanel : public CWork_SlgCommon {
public:
    int showing = 0;
    // Pixels, 16.16; outside the screen at first.
    SLGRamp offset{0, 0, -SLG_PANEL_HEIGHT * 65536, static_cast<WORD>(-SLG_PANEL_HEIGHT)};
    int bottomLayout = 0;
};

// Makes the panel sliding in, or turns an existing one back to sliding in.
HRESULT TMvMakeStatePanel(CTaskInfo* parent, CTaskInfo** slot);
// Starts or continues the slide-out, after which the task ends; 0, also for null.
HRESULT TCtrlChild_StatePanel_Kill(CTaskInfo* task);
// The pieces and the values at that vertical offset (negated in the bottom layout).
HRESULT DrawPanel(const CTexture* panel, const CTexture* digits, int bottomLayout, int offset);
// The current game's play time.
void GetPlayTimeHMS(WORD* hours, WORD* minutes, WORD* seconds);
// The values' glyphs: 8 x 16 cells of the digits picture, 7 pixels apart.
const DigitGlyphTable& SLGPanelGlyphs();
