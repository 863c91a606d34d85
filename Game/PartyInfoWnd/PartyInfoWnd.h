#pragma once
// The party information window as its openers reach it. Until the window
// is built its resources are ready at once and its task ends itself at
// once, so that no opener waits for a window that is not there; a test hook
// records what the window is given and told, and the requests the window
// sends its parent.

#include <deque>
#include <string>
#include <vector>

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Game/PartyInfoWnd/PartyInfoWndRes.h"
#include "Platform/Win32Types.h"

class IBaseCharaInfo;

// The window's requests to its parent (message 13, {window task, code, data, value}).
constexpr DWORD PARTY_WND_REQUEST_SCREEN = 0;
constexpr DWORD PARTY_WND_REQUEST_SKILL_PANEL = 1;
constexpr DWORD PARTY_WND_REQUEST_SWAP = 2;

constexpr int PARTY_WND_MEMBERS = 4;

struct CPartyInfoWndParty {
    IBaseCharaInfo* members[PARTY_WND_MEMBERS] = {};
    BYTE allRounder = 0;
    int extra = 0;

    bool operator==(const CPartyInfoWndParty&) const = default;
};

class CPartyInfoWndParam {
public:
    void SetFirstParty(IBaseCharaInfo* const (&members)[PARTY_WND_MEMBERS], BYTE allRounder);
    void SetSecondParty(IBaseCharaInfo* const (&members)[PARTY_WND_MEMBERS], BYTE allRounder, int extra);

    CPartyInfoWndParty first;
    CPartyInfoWndParty second;
    DWORD mode = 0;
    DWORD drPrio = 0;
    DWORD value = 0;
    int turn = 0;
    BYTE firstIsParty = 0;

    bool operator==(const CPartyInfoWndParam&) const = default;
};

// One request the window sends, in a frame of its own.
struct PartyInfoWndRequest {
    DWORD code = 0;
    void* data = nullptr;
    LPARAM value = 0;
};

struct PartyInfoWndTestHook {
    // Every window made, with its parameters, and every control call by name.
    std::vector<CPartyInfoWndParam> opened;
    std::vector<std::string> calls;
    // Sent one a frame; after a screen or panel request the window waits for
    // TCtrlPartyInfoWnd_WaitEnd. Once they are sent it ends itself unless it stays.
    std::deque<PartyInfoWndRequest> requests;
    bool stays = false;
    // The holder's loads while the hook is installed.
    PartyInfoWndResStandIn load;
    HRESULT makeResult = S_OK;
};

class CTWork_PartyInfoWnd : public ITaskWork {
public:
    CPartyInfoWndParam param;
    CPartyInfoWndRes* resources = nullptr;
    TaskRequest request{};
    bool waiting = false;
};

// Main thread only; null removes the hook. The hook stays the caller's; it
// stands in for the holders' loads while installed.
void SetPartyInfoWndTestHook(PartyInfoWndTestHook* hook);

HRESULT TMakePartyInfoWnd(CTaskInfo** slot, CTaskInfo* parent, const CPartyInfoWndParam* param,
                          CPartyInfoWndRes* resources);
HRESULT TCtrlPartyInfoWnd_WaitEnd(CTaskInfo* task);
HRESULT TCtrlPartyInfoWnd_SurrenderRelease(CTaskInfo* task);
HRESULT TCtrlPartyInfoWnd_SurrenderRestore(CTaskInfo* task);
HRESULT TCtrlPartyInfoWnd_UpdatePartyInfo(CTaskInfo* task);
