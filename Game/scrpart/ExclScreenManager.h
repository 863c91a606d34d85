#pragma once
// The manager of the character menu screens: it checks the caller's request,
// loads the pictures the screens share, fades its background in, opens the
// requested screen, switches screens when one asks for it, fades to black
// when one asks to close, and reports each step to the calling task.

#include "Game/scrpart/ExclScreenCall.h"
#include "Game/scrpart/ExclScreenGraph.h"
#include "Game/scrpart/ExclScreenWork.h"
#include "Game/slgpart/SLGRamp.h"
#include "Game/tsubomiutility/TsuTexture.h"

class CTaskInfo;
struct StatusJumpTargets;

constexpr DWORD EXCL_SCREEN_MV_PRIO = 9001;
constexpr DWORD EXCL_SCREEN_DR_PRIO = 8000;
constexpr DWORD EXCL_STRIP_DR_PRIO = 8002;

// The manager's reports to its parent (message 13, {manager task, code}).
constexpr DWORD EXCL_MSG_FINISHED = 4109;
constexpr DWORD EXCL_MSG_RELEASED = 4111;
constexpr DWORD EXCL_MSG_SCREENS_GONE = 4112;
constexpr DWORD EXCL_MSG_FADE_DONE = 4113;
constexpr DWORD EXCL_MSG_OPENED = 4110;
constexpr DWORD EXCL_MSG_FADED_IN = 4114;

class CExclScreenManager : public CExclScreenWork {
public:
    using StateFunction = HRESULT (CExclScreenManager::*)();
    using DrawFunction = HRESULT (CExclScreenManager::*)();

    CExclScreenManager() = default;
    ~CExclScreenManager() override;
    CExclScreenManager(const CExclScreenManager&) = delete;
    CExclScreenManager& operator=(const CExclScreenManager&) = delete;

    HRESULT Start();
    HRESULT FadeIn();
    HRESULT WaitLoad();
    HRESULT Run();
    HRESULT Switch();
    HRESULT WaitSwitch();
    HRESULT Close();
    HRESULT WaitFade();
    HRESULT Release();
    HRESULT Finish();

    HRESULT CheckRequest() const;
    HRESULT OpenScreen();
    // Null: "SG000.zpak" content 4, owned; else the caller's picture.
    HRESULT SetBackground(CSTexture* texture);
    HRESULT DrawBackground();
    HRESULT DrawStrip();
    void ReleaseResources();

    // Forwarded to the status sheet pane when there is one; the flag is the screens' own.
    HRESULT StartTransition(int mode, int flag);
    HRESULT HoverTab(int n);
    HRESULT SelectTab(int n);
    HRESULT HoverIcon(int n);
    HRESULT ChangeChara(int n);
    HRESULT GetJumpTargets(StatusJumpTargets* targets);
    int IsSheetReady();
    int IsSheetEnded();

    // The request's status word, or the own one without a request.
    LONG& Status() { return request ? request->status : ownStatus; }
    // The shown alpha of the background, 0 to 255.
    int BackgroundAlpha() const;

    CExclScreenCall* request = nullptr;
    CExclScreenGraph graph;
    StateFunction stateFunction = &CExclScreenManager::Start;
    DrawFunction drawFunction = &CExclScreenManager::DrawBackground;
    CTaskInfo* task = nullptr;
    CTaskInfo* screenTask = nullptr;
    CTaskInfo* parentTask = nullptr;
    CTaskInfo* sheetTask = nullptr;
    TsuTextureSlot background;
    bool ownsBackground = false;
    SLGRamp alphaCounter{};
    int loaded = 0;
    LONG ownStatus = 0;
    CTaskInfo* fadeTask = nullptr;
    CTaskInfo* stripTask = nullptr;
    int ended = 0;

private:
    void Next(StateFunction next) { stateFunction = next; }
    int Report(DWORD code) const;
};

// Main thread only. The request stays the caller's until the manager reports 4109.
HRESULT TMakeExclScreen(CTaskInfo** slot, CExclScreenCall* request, CSTexture* texture, CTaskInfo* parent);
HRESULT GetExclScreenWork(CTaskInfo* task, CExclScreenManager** work);
