#pragma once
// What the character screens that run over the status sheet share of their
// input and hand-over: the back keys, the character icons and tabs as focus
// groups, the cursor sound, the choice of a tab and the request for the next
// screen with its transition.

#include <span>

#include "Platform/Win32Types.h"

class CExclScreenCall;
class CExclScreenManager;
struct StatusJumpTargets;
struct TsuCursorTarget;

constexpr int EXCL_NO_NEXT = -1;
constexpr int EXCL_GROUP_ICONS = 0;
constexpr int EXCL_GROUP_TABS = 1;
// A screen's state word when back was chosen with the open kind -2, and once it has ended.
constexpr int EXCL_STATE_BACK_HELD = 4;
constexpr int EXCL_STATE_ENDED = 2;

struct ExclNextScreen {
    int next;
    int transition;
};

int ExclIconCount(const CExclScreenCall& request);
bool ExclLeftClicked();
// Cancel or right click: the cancel sound, the tab group and the back tab decided.
bool ExclTakeBack(int* group, bool* decided);
// Left and right along the icons, decide decides; the index kept within them.
int ExclStepIcon(DWORD keys, int current, int count, bool* decided);
// The tabs' key handler: left and right along the five tabs, disabled ones
// too; decide decides; up clears the tab hover and goes to the first icon.
int ExclNavTabs(CExclScreenManager& manager, int current, int* group, bool* decided);
// The first icon or tab under the cursor, -1 for none; one found takes its
// group, and a left click decides it.
int ExclPickIcon(const StatusJumpTargets& targets, int count, int* group, bool* decided);
int ExclPickTab(const StatusJumpTargets& targets, int* group, bool* decided);
// The cursor record in the area, with the cursor sound when the item changed.
void ExclHover(TsuCursorTarget& cursor, int area, int item);
// A decided tab other than the screen's own: the permanent will tab is
// refused for a character without god-beast profile pages; back with the
// open kind -2 only sets the state word; else the tab is the next screen.
void ExclChooseTab(CExclScreenManager& manager, int index, int own, int* next, int* state);
// Back becomes the open kind (closing for -2); the row of the next screen
// asks the manager for it and starts its transition.
void ExclRequestNext(CExclScreenManager& manager, int* next, std::span<const ExclNextScreen> rows);
// Screens over the sheet wait for it to be ready, party edit and closing for it to end.
bool ExclNextScreenReady(CExclScreenManager& manager, int next);
