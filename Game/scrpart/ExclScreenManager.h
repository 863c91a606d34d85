#pragma once
// The character menu screen manager task as the adventure opens it. The
// screens are not built yet: the task holds its request until it is ended.

#include "Common/TaskSystem/TaskWork.h"
#include "Game/scrpart/ExclScreenCall.h"

class CTaskInfo;
class CVTexture;

constexpr DWORD EXCL_SCREEN_MV_PRIO = 9001;
constexpr DWORD EXCL_SCREEN_DR_PRIO = 8000;

class CExclScreenManager : public ITaskWork {
public:
    CExclScreenCall request;
    CVTexture* texture = nullptr;
};

HRESULT TMakeExclScreen(CTaskInfo** slot, const CExclScreenCall* request, CVTexture* texture, CTaskInfo* parent);
HRESULT GetExclScreenWork(CTaskInfo* task, CExclScreenManager** work);
