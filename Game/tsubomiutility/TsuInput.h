#pragma once
// What the character screens share of the frame's input: the cursor hit
// test, whether the mouse or the keys own the highlight, the item under the
// cursor, and animation steps that fast forward finishes at once.

#include "Platform/Win32Types.h"

struct SceneInterpolator;
struct SLGRamp;

constexpr DWORD TSU_INPUT_FAST_FORWARD = 0x1000;
// The actions the screens read of the frame's input words.
constexpr DWORD TSU_ACTION_LEFT_CLICK = 0x1;
constexpr DWORD TSU_ACTION_RIGHT_CLICK = 0x2;
constexpr DWORD TSU_ACTION_UP = 0x8;
constexpr DWORD TSU_ACTION_DOWN = 0x10;
constexpr DWORD TSU_ACTION_LEFT = 0x20;
constexpr DWORD TSU_ACTION_RIGHT = 0x40;
constexpr DWORD TSU_ACTION_DECIDE = 0x80;
constexpr DWORD TSU_ACTION_CANCEL = 0x100;
// The system sounds: the item under the cursor changed, a decision, a cancel or a refusal.
constexpr int TSU_SOUND_CHANGED = 0;
constexpr int TSU_SOUND_DECIDED = 1;
constexpr int TSU_SOUND_REFUSED = 2;
// Whether the screens follow the mouse (1) or key and pad navigation (0).
constexpr int TSU_INPUT_MODE_KEYS = 0;
constexpr int TSU_INPUT_MODE_MOUSE = 1;

// Whether a box of boxWidth x boxHeight with its top-left corner at the
// point touches or overlaps the rectangle.
int TsuBoxTouchesRect(int pointX, int pointY, int boxWidth, int boxHeight, int x, int y, int w, int h);
// The 5 x 5 box at the mouse cursor against the rectangle.
int TsuCursorTouchesRect(int x, int y, int w, int h);

// Evaluated once a frame by the screens; the mode is kept across screens.
int UpdateMouseInputMode();
void SetMouseInputMode(int mode);

struct TsuCursorTarget {
    int counters[2];
    int area;
    int spare;
    int current;
    int previous;
};

// Another area clears the record first; the previous item then takes the current one.
void SetCursorTarget(TsuCursorTarget& target, int area, int item);

// 1 while the interpolator runs; fast forward puts it at its end first.
int StepMotionMs(SceneInterpolator& interpolator, DWORD elapsed);
// 1 while time remains; fast forward finishes the counter.
int StepLinearCounterSkip(SLGRamp& counter, DWORD elapsed);
