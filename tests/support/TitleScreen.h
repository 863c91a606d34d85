#pragma once
// The title part and its screen while they run on the root task.

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskUtility.h"
#include "Game/TitlePart/TitlePart.h"
#include "Game/TitlePart/TitleTrial.h"

inline CTWork_TitlePart* TitlePartOn(CTaskInfo* const base)
{
    CTWork_TitlePart* part = nullptr;
    return base->Work() && GetTaskWorkAs(base, &part) == S_OK ? part : nullptr;
}

inline CTWork_TitleTrial* TitleScreenOn(CTaskInfo* const base)
{
    CTWork_TitleTrial* title = nullptr;
    CTWork_TitlePart* const part = TitlePartOn(base);
    return part && part->screen && GetTaskWorkAs(part->screen, &title) == S_OK ? title : nullptr;
}
