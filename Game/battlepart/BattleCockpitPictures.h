#pragma once
// Where every piece of the battle cockpit lies in "BattleCockpit.4ag": the base
// panel, the rows, the digit sets, the timing lamps, the popup pictures, the
// skill panel backgrounds and the battle message window's frame. The cockpit
// and the picture writer of the tests read the same tables.

#include <array>

#include "Common/DirectGraphics/DrawSprite.h"

// A picture of the cockpit texture: its offset from where it is drawn and its
// source rectangle as left, top, width and height.
struct CockpitPicture {
    LONG x;
    LONG y;
    LONG left;
    LONG top;
    LONG width;
    LONG height;

    constexpr RECT Source() const { return RECT{left, top, left + width, top + height}; }
};

// A rectangle of the texture with no offset.
struct CockpitSource {
    LONG left;
    LONG top;
    LONG width;
    LONG height;

    constexpr RECT Rect() const { return RECT{left, top, left + width, top + height}; }
};

constexpr UINT COCKPIT_TEXTURE_EDGE = 1024;
constexpr UINT COCKPIT_TIMING_PICTURES = 10;
constexpr UINT COCKPIT_EFFECT_PICTURES = 44;
constexpr UINT COCKPIT_SKILL_KINDS = 5;
constexpr UINT COCKPIT_GOD_BEASTS = 5;
constexpr UINT COCKPIT_MAX_PIPS = 24;
constexpr UINT COCKPIT_SLOTS = 3;
constexpr UINT COCKPIT_SIDES = 2;

using CockpitDigits = GsNumberGlyphs;

// Glyph n at (left, top + step n); plus, minus and prefix advance by `signAdvance`.
constexpr CockpitDigits MakeCockpitDigits(LONG left, LONG top, LONG leftStep, LONG topStep, LONG width, LONG height,
                                          LONG advance, LONG signAdvance)
{
    return MakeNumberGlyphs(left, top, leftStep, topStep, width, height, advance, signAdvance, -1);
}

inline constexpr CockpitDigits kCockpitBaseDigits = MakeCockpitDigits(763, 270, 0, 20, 13, 18, 8, 8);
inline constexpr CockpitDigits kCockpitRowDigits = MakeCockpitDigits(745, 270, 0, 21, 16, 19, 9, 10);
inline constexpr CockpitDigits kCockpitPopupDigits = MakeCockpitDigits(373, 606, 20, 0, 18, 23, 14, 14);
inline constexpr CockpitDigits kCockpitPopupNegativeDigits = MakeCockpitDigits(778, 270, 0, 25, 18, 23, 14, 14);

// The mark glyph that stands for a digit while the numbers are masked.
inline constexpr CockpitSource kCockpitMark{715, 289, 16, 19};
inline constexpr CockpitSource kCockpitBasePanel{1, 1, 800, 175};
// The battle message window's frame, below the base panel.
inline constexpr CockpitSource kCockpitMessageFrame{1, 178, 800, 90};

// Per side: the row frame and the selected bar of slot k lie 20k lower.
inline constexpr CockpitPicture kCockpitRowFrame[COCKPIT_SIDES] = {{0, 1, 1, 838, 309, 18},
                                                                   {-308, 1, 1, 898, 309, 18}};
inline constexpr CockpitPicture kCockpitSelectedBar[COCKPIT_SIDES] = {{0, 1, 1, 718, 309, 18},
                                                                      {-308, 1, 312, 718, 309, 18}};
constexpr LONG COCKPIT_ROW_PICTURE_STEP = 20;

struct CockpitDecoration {
    UINT kind;  // 0 goes with the numbers, 1 with the gauge, 2 with the pips
    CockpitPicture side[COCKPIT_SIDES];
};
inline constexpr CockpitDecoration kCockpitDecorations[4] = {
    {2, {{27, 28, 535, 813, 26, 13}, {-53, 28, 535, 813, 26, 13}}},
    {1, {{204, 3, 412, 838, 119, 16}, {-236, 3, 412, 838, 119, 16}}},
    {0, {{32, 18, 545, 798, 16, 13}, {-48, 18, 545, 798, 16, 13}}},
    {0, {{104, 3, 312, 838, 100, 16}, {-336, 3, 312, 838, 100, 16}}}};

// The two fixed pictures of a side in single mode, at screen positions.
inline constexpr CockpitPicture kCockpitSinglePictures[COCKPIT_SIDES][2] = {
    {{63, 455, 577, 811, 111, 145}, {121, 551, 409, 808, 124, 24}},
    {{626, 455, 690, 811, 111, 145}, {551, 551, 409, 808, 124, 24}}};

constexpr LONG COCKPIT_GAUGE_WIDTH = 267;
constexpr LONG COCKPIT_GAUGE_HEIGHT = 6;
// Per side: the shadow's and the bar's source corners (the trail shares the bar's).
inline constexpr POINT kCockpitGaugeShadow[COCKPIT_SIDES] = {{4, 1008}, {4, 1017}};
inline constexpr POINT kCockpitGaugeBar[COCKPIT_SIDES] = {{1, 798}, {273, 798}};
inline constexpr POINT kCockpitGaugeShadowOffset{2, 3};

// Pip i of side 0 from (1 + 17i, 808), of side 1 from (392 - 17i, 823).
inline constexpr POINT kCockpitPipSource[COCKPIT_SIDES] = {{1, 808}, {392, 823}};
constexpr LONG COCKPIT_PIP_SOURCE_STEP = 17;
constexpr LONG COCKPIT_PIP_STEP = 11;
constexpr LONG COCKPIT_PIP_WIDTH = 15;
constexpr LONG COCKPIT_PIP_HEIGHT = 13;

// God-beast icon n (1..5) from (605 + 19(n - 1), 555).
inline constexpr CockpitSource kCockpitGodBeastIcon{605, 555, 17, 17};
constexpr LONG COCKPIT_GOD_BEAST_STEP = 19;

// Timing lamp pictures by play timing; side 1 draws them 369 pixels to the left.
inline constexpr POINT kCockpitTimingSources[COCKPIT_TIMING_PICTURES] = {
    {1, 600}, {1, 336}, {1, 468}, {1, 402}, {1, 270}, {373, 402}, {373, 270}, {1, 534}, {373, 336}, {373, 468}};
constexpr LONG COCKPIT_TIMING_WIDTH = 370;
constexpr LONG COCKPIT_TIMING_HEIGHT = 64;
inline constexpr LONG kCockpitTimingOffsetX[COCKPIT_SIDES] = {0, -369};

// The popup pictures: status marks, skill marks, value changes, role labels and the role marker.
inline constexpr std::array<CockpitPicture, COCKPIT_EFFECT_PICTURES> kCockpitEffectPictures = {{
    {0, 0, 803, 1, 50, 20},    {0, 0, 803, 23, 92, 20},   {0, 0, 803, 45, 88, 20},   {0, 0, 803, 67, 85, 20},
    {0, 0, 803, 89, 113, 20},  {0, 0, 803, 111, 71, 24},  {0, 0, 803, 137, 50, 20},  {0, 0, 803, 159, 77, 20},
    {0, 0, 803, 181, 106, 20}, {0, 0, 803, 203, 76, 20},  {0, 0, 803, 225, 96, 23},  {0, 0, 803, 250, 62, 20},
    {0, 0, 803, 272, 84, 20},  {0, 0, 803, 294, 96, 20},  {0, 0, 803, 316, 89, 20},  {0, 0, 803, 338, 109, 24},
    {0, 0, 803, 364, 102, 20}, {0, 0, 803, 386, 104, 24}, {0, 0, 803, 412, 123, 19}, {0, 0, 803, 433, 71, 24},
    {0, 0, 803, 459, 90, 19},  {0, 0, 803, 480, 115, 24}, {0, 0, 803, 506, 134, 20}, {0, 0, 803, 528, 125, 24},
    {0, 0, 803, 554, 144, 20}, {0, 0, 803, 576, 103, 24}, {0, 0, 803, 602, 121, 19}, {0, 0, 803, 623, 109, 24},
    {0, 0, 803, 649, 127, 19}, {0, 0, 803, 692, 157, 24}, {0, 0, 803, 670, 176, 20}, {0, 0, 803, 718, 149, 24},
    {0, 0, 803, 744, 168, 20}, {0, 0, 803, 766, 139, 24}, {0, 0, 803, 792, 158, 20}, {0, 0, 803, 814, 161, 24},
    {0, 0, 803, 840, 180, 20}, {0, 0, 803, 862, 162, 24}, {0, 0, 803, 888, 180, 20}, {0, 0, 803, 910, 92, 20},
    {0, 0, 803, 932, 94, 20},  {0, 0, 901, 910, 102, 24}, {0, 0, 896, 159, 127, 20}, {0, 0, 901, 936, 19, 17},
}};
constexpr UINT COCKPIT_PICTURE_SETUP = 5;
constexpr UINT COCKPIT_PICTURE_BANISH = 15;
constexpr UINT COCKPIT_PICTURE_ROLE_LABEL = 39;  // roles 0, 1, 2
constexpr UINT COCKPIT_PICTURE_NO_ROLE_LABEL = 42;
constexpr UINT COCKPIT_PICTURE_ROLE_MARKER = 43;

// Lower skill panel: the background of each kind per side (side 1 draws it 217 pixels to the left).
inline constexpr CockpitSource kCockpitSkillBackgrounds[COCKPIT_SIDES][COCKPIT_SKILL_KINDS] = {
    {{312, 856, 217, 20}, {312, 878, 217, 20}, {312, 900, 217, 20}, {312, 922, 217, 20}, {312, 944, 217, 20}},
    {{312, 966, 217, 20}, {312, 988, 217, 20}, {531, 966, 217, 20}, {531, 988, 217, 20}, {750, 966, 217, 20}}};
inline constexpr LONG kCockpitSkillBackgroundX[COCKPIT_SIDES] = {0, -217};
// Upper skill panel: its two pictures per side, drawn for every kind.
inline constexpr CockpitPicture kCockpitRzSkillPictures[COCKPIT_SIDES][2] = {
    {{0, 0, 373, 534, 230, 34}, {10, -10, 605, 534, 118, 19}},
    {{-229, 0, 373, 570, 230, 34}, {-107, -10, 605, 534, 118, 19}}};
