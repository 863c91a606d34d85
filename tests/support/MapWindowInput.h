#pragma once
// What the player does to the map's windows, as their items and dialogs
// report it: a button's notice to the window's root, a question answered.

#include <gtest/gtest.h>

#include "Common/TaskSystem/TaskUtility.h"
#include "Common/UserInterface/UIFItem.h"
#include "Game/slgpart/SLGWindowScheme.h"

// A button's notice to the window's root item, as the button form sends it.
inline void Notice(GsUIF::CItem* root, GsUIF::CItem* sender, const DWORD code)
{
    GsUIF::ItemNotifyInfo notice{code, sender, 0, 0};
    root->SendEvent(GsUIF::EV_NOTIFY, &notice);
}

// The yes/no question of the window answered: the dialog ended, the answer written as its button does.
inline void Answer(CSLGWindowWork& work, const bool yes)
{
    ASSERT_NE(work.dialogTask, nullptr);
    EndTask(work.dialogTask);
    work.answer = yes ? 1 : 0;
}
