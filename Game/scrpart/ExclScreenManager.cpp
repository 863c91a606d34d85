/*
 * Runs the character screens as a task whose move calls one state function at a time: open and
 * fade in, wait for the shared pictures, then watch the status word for a switch or a close.
 * Screens and manager talk through that word: a screen sets it to requested with the next kind,
 * the manager opens that kind, the leaving screen answers done, and the manager sets it back to
 * idle. Closing fades out, drops the screen and sheet, waits for done and then ends the remaining
 * tasks, with reports to the parent on the way. The sheet is one task shared by the screens that
 * need it, and the tab, icon and character calls are passed on to it.
 */
#include "Game/scrpart/ExclScreenManager.h"

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/DirectGraphics/Texture.h"
#include "Common/EffectControl/Transition/Fade.h"
#include "Common/TaskSystem/TaskControler.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/main.h"
#include "Common/Utilitys/DebugOutput.h"
#include "Game/scrpart/ExclScreenTask.h"
#include "Game/scrpart/ScreenSkillSwap.h"
#include "Game/scrpart/ScreenStatusInput.h"
#include "Game/scrpart/ScreenStatusLeft.h"
#include "Game/scrpart/ScrPermanentWill.h"
#include "Game/scrpart/SkillShow.h"
#include "Game/scrpart/TsuPartyEdit.h"
#include "Game/scrpart/TsuProfile.h"
#include "Game/slgpart/SLGUtils.h"
#include "Game/tsubomiutility/TsuDrawQuad.h"
#include "Game/tsubomiutility/TsuInput.h"
#include "Lib/app/GameResult.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr LONG kFadeInMs = 800;
constexpr WORD kFullAlpha = 255;
constexpr DWORD kCloseFadeMs = 400;
constexpr DWORD kFadeMvPrio = 9009;
constexpr DWORD kFadeDrPrio = 8009;
// Right and bottom are exclusive, so this is 800 by 600 texels starting one texel in.
constexpr RECT kBackgroundSource{1, 1, 801, 601};
// The lowest 28 rows of the same picture (601 - 573). Drawn at y 573 they land exactly on their
// place in the background, but at the strip's own draw priority.
constexpr RECT kStripSource{1, 573, 801, 601};

using ScreenMaker = HRESULT (*)(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent);

struct ScreenRow {
    LONG kind;
    ScreenMaker make;
    // Whether the status sheet has to exist before this screen is made.
    bool sheet;
};

constexpr ScreenRow kScreens[] = {
    {EXCL_SCREEN_STATUS, TMakeScreenStatusInput, true},
    {EXCL_SCREEN_SKILL, TMakeSkillShow, true},
    {EXCL_SCREEN_PROFILE, TMakeTsuProfile, true},
    {EXCL_SCREEN_PERMANENT_WILL, TMakeScrPermanentWill, true},
    {EXCL_SCREEN_PARTY_EDIT, TMakeTsuPartyEdit, false},
    {EXCL_SCREEN_SKILL_SWAP, TMakeScreenSkillSwap, false},
};

// Null for a kind without a row, which OpenScreen answers with E_NO_TASK.
const ScreenRow* FindScreen(const LONG kind)
{
    for (const ScreenRow& row : kScreens)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

CExclScreenManager* ManagerOf(CTaskInfo* const task)
{
    CExclScreenManager* work = nullptr;
    return SUCCEEDED(GetExclScreenWork(task, &work)) ? work : nullptr;
}

int* ManagerRelease(int* result, CTaskInfo* const task)
{
    if (CExclScreenManager* const work = ManagerOf(task))
        work->ReleaseResources();
    return DeleteTaskWork(result, task);
}

// The strip's work draws through its manager.
class CExclScreenStrip : public CExclScreenTaskWork {
public:
    using DrawFunction = HRESULT (CExclScreenStrip::*)();
    HRESULT Draw() { return manager->DrawStrip(); }
    // ExclScreenDraw calls through a member of this name, so the strip needs it even with a single
    // draw function.
    DrawFunction drawFunction = &CExclScreenStrip::Draw;
};

HRESULT TMakeExclScreenStrip(CExclScreenManager* const manager)
{
    const auto setup = [manager](CExclScreenStrip& work, CTaskInfo*) {
        work.manager = manager;
        return S_OK;
    };
    // There is no move function: the strip only draws. Its parent is the manager's own task, so
    // the manager's task pointer must be set before this runs.
    return MakeTask<CExclScreenStrip>(SRC_LOC, &manager->stripTask, manager->task, "CExclScreenStrip",
                                         {.draw = ExclScreenDraw<CExclScreenStrip>,
                                          .mvPrio = EXCL_SCREEN_MV_PRIO,
                                          .drPrio = EXCL_STRIP_DR_PRIO,
                                          .show = true},
                                         setup);
}

}  // namespace

// ManagerRelease calls ReleaseResources as well, so each step in there has to bear a second run.
CExclScreenManager::~CExclScreenManager()
{
    ReleaseResources();
}

int CExclScreenManager::Report(const DWORD code) const
{
    return SendParentTaskMessage(task, code, 0, 0);
}

// Called from Start only; a character chosen later through ChangeChara does not pass this check.
HRESULT CExclScreenManager::CheckRequest() const
{
    if (!request) {
        DebugMessageBox(SRC_LOC, g_MainWindow, MB_ICONHAND, nullptr,
                        "CExclScreenManager リクエストエラー\nリクエストしたデータがありません");
        return E_INVALIDARG;
    }
    if (!request->GetCharaInfo(request->current)) {
        DebugMessageBox(SRC_LOC, g_MainWindow, MB_ICONHAND, nullptr,
                        "CExclScreenManager リクエストエラー\nリクエストしたキャラ%d番目のキャラ情報が見つかりません。",
                        static_cast<int>(request->current));
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT CExclScreenManager::Start()
{
    if (const HRESULT hr = CheckRequest(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = OpenScreen(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (parentTask)
        Report(EXCL_MSG_OPENED);
    // Set before the direct call, because FadeIn may itself move on to WaitLoad and a later
    // assignment would undo that.
    Next(&CExclScreenManager::FadeIn);
    // The fade starts with the screen it shows.
    return FadeIn();
}

HRESULT CExclScreenManager::FadeIn()
{
    // The state repeats while the counter still runs; TMakeExclScreen set it to go from 0 to 255
    // in 800 ms.
    if (StepLinearCounterSkip(alphaCounter, ExclFrameMs()))
        return S_OK;
    Next(&CExclScreenManager::WaitLoad);
    Report(EXCL_MSG_FADED_IN);
    return S_OK;
}

HRESULT CExclScreenManager::WaitLoad()
{
    // Polled on each move until it answers 1. The first screen is already open by now, so it can
    // run before the shared pictures are there.
    if (graph.PollLoad() != 1)
        return S_OK;
    loaded = 1;
    Next(&CExclScreenManager::Run);
    return S_OK;
}

HRESULT CExclScreenManager::Run()
{
    if (Status() != EXCL_STATUS_REQUESTED)
        return S_OK;
    const LONG kind = request ? request->kind : EXCL_SCREEN_STATUS;
    // Relies on the numeric order of the kinds, with the status screen lowest and party edit
    // highest of those that can be switched to. A kind that is neither in this range nor the
    // closing one leaves the manager in Run with the request still standing.
    if (kind >= EXCL_SCREEN_STATUS && kind <= EXCL_SCREEN_PARTY_EDIT)
        Next(&CExclScreenManager::Switch);
    else if (kind == EXCL_SCREEN_CLOSE)
        Next(&CExclScreenManager::Close);
    return S_OK;
}

HRESULT CExclScreenManager::Switch()
{
    // The status word stays at requested while the new screen is made, and a maker may read it to
    // tell a switch from a first opening, as MakeUnbuilt does. The new task also replaces
    // screenTask, which is how a leaving screen can notice that it has been succeeded.
    if (const HRESULT hr = OpenScreen(); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    Next(&CExclScreenManager::WaitSwitch);
    return S_OK;
}

HRESULT CExclScreenManager::WaitSwitch()
{
    // Done comes from the screen being left. Only the reset to idle below completes the hand-over,
    // and a new screen may wait for it before it makes a request of its own.
    if (Status() != EXCL_STATUS_DONE)
        return S_OK;
    Status() = EXCL_STATUS_IDLE;
    Next(&CExclScreenManager::Run);
    return S_OK;
}

HRESULT CExclScreenManager::Close()
{
    ended = 0;
    // The fade hangs under the root task and not under the manager, so it does not go with the
    // manager's children; Release ends it explicitly.
    const HRESULT hr = TMakeFade(&fadeTask, g_TaskController->Root(), kCloseFadeMs, 0, false, 0, kFadeMvPrio,
                                 kFadeDrPrio);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    Next(&CExclScreenManager::WaitFade);
    return S_OK;
}

HRESULT CExclScreenManager::WaitFade()
{
    if (TCtrlFade_IsRunning(fadeTask))
        return S_OK;
    if (parentTask)
        Report(EXCL_MSG_FADE_DONE);
    // A closing screen may wait until it is no longer the manager's current one, as
    // CExclScreenUnbuilt does. Clearing the pointer lets it end and set the status to done, which
    // Release waits for; without this both would wait on each other.
    screenTask = nullptr;
    EndTask(sheetTask);
    Next(&CExclScreenManager::Release);
    Report(EXCL_MSG_SCREENS_GONE);
    ended = 1;
    return S_OK;
}

HRESULT CExclScreenManager::Release()
{
    // The fade and strip stay until the last screen has reported its end.
    if (Status() != EXCL_STATUS_DONE)
        return S_OK;
    EndTask(fadeTask);
    EndTask(stripTask);
    screenTask = nullptr;
    EndTask(sheetTask);
    state = 2;
    Report(EXCL_MSG_RELEASED);
    Next(&CExclScreenManager::Finish);
    return S_OK;
}

HRESULT CExclScreenManager::Finish()
{
    if (Status() != EXCL_STATUS_DONE)
        return S_OK;
    // The last report: the status word lives in the caller's request, so it is read before this
    // and not touched afterwards.
    Report(EXCL_MSG_FINISHED);
    task->End();
    return S_OK;
}

HRESULT CExclScreenManager::OpenScreen()
{
    const ScreenRow* const row = FindScreen(request ? request->kind : EXCL_SCREEN_STATUS);
    if (!row)
        return E_NO_TASK;
    // Made only when missing, so a switch between two sheet screens keeps the same sheet. It comes
    // before the screen so that the manager can already forward calls to it.
    if (row->sheet && !sheetTask && FAILED(TMakeScreenStatusLeft(&sheetTask, this, task)))
        return E_NO_TASK;
    // No slot is passed: the maker itself has to store its task in the manager's screenTask.
    if (FAILED(row->make(nullptr, this, task)))
        return E_NO_TASK;
    // From here on the back tab leads to party edit, since ExclRequestNext replaces back with the
    // open kind. It is set only after the screen was made.
    if (request && row->kind == EXCL_SCREEN_PARTY_EDIT)
        request->openKind = EXCL_SCREEN_PARTY_EDIT;
    return S_OK;
}

HRESULT CExclScreenManager::SetBackground(CSTexture* const texture)
{
    TsuReleaseTextureSlot(background);
    ownsBackground = texture == nullptr;
    if (texture) {
        // The texture reports a single edge length, used for both width and height.
        background.pictureSize = SIZE{static_cast<LONG>(texture->GetEdge()), static_cast<LONG>(texture->GetEdge())};
        // A failed copy is returned as an error, unlike a picture from the archive that fails to
        // load.
        const HRESULT hr = TsuCreateTextureCopy(&background.videoTexture, texture, D3DFMT_UNKNOWN, "UnKnown");
        return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : S_OK;
    }
    // A background that does not load leaves the screens on black.
    if (FAILED(TsuLoadTextureSlotFromZpak(background, EXCL_SCREEN_ARCHIVE, EXCL_PICTURE_BACKGROUND)))
        TsuReleaseTextureSlot(background);
    return S_OK;
}

int CExclScreenManager::BackgroundAlpha() const
{
    // The whole part sits above 16 fraction bits: 0x800000 gives 128.
    return alphaCounter.value >> 16;
}

HRESULT CExclScreenManager::DrawBackground()
{
    if (!background.videoTexture)
        return S_OK;
    // White with the alpha in the top byte: 128 gives 0x80FFFFFF.
    const D3DCOLOR colour = (static_cast<D3DCOLOR>(BackgroundAlpha()) << 24) | 0xFFFFFF;
    return TsuDrawTLQuadSrcColor(g_Graphics.GetDevice(), nullptr, 1, 1, background.videoTexture->GetTexture(),
                                 &kBackgroundSource, nullptr, TsuQuadTransform{}, colour, TsuDefaultDrawState,
                                 nullptr);
}

HRESULT CExclScreenManager::DrawStrip()
{
    if (!background.videoTexture)
        return S_OK;
    // The same alpha as the background, so the two fade in together.
    const D3DCOLOR colour = (static_cast<D3DCOLOR>(BackgroundAlpha()) << 24) | 0xFFFFFF;
    return TsuDrawTLQuadSrcColor(g_Graphics.GetDevice(), nullptr, 1, 573, background.videoTexture->GetTexture(),
                                 &kStripSource, nullptr, TsuQuadTransform{}, colour, TsuDefaultDrawState, nullptr);
}

void CExclScreenManager::ReleaseResources()
{
    // The strip draws from the background through the manager, so it has to end before the picture
    // is released.
    EndTask(stripTask);
    // A caller's picture is only lent: the slot then holds nothing but its copy.
    TsuReleaseTextureSlot(background);
    graph.Release();
}

// The second argument is ignored. Without a sheet this and the hover and select calls do nothing
// and succeed, so screens may call them unconditionally.
HRESULT CExclScreenManager::StartTransition(const int mode, const int)
{
    return sheetTask ? TCtrlStatusLeft_StartTransition(sheetTask, mode) : S_OK;
}

HRESULT CExclScreenManager::HoverTab(const int n)
{
    return sheetTask ? TCtrlStatusLeft_HoverTab(sheetTask, n) : S_OK;
}

HRESULT CExclScreenManager::SelectTab(const int n)
{
    return sheetTask ? TCtrlStatusLeft_SelectTab(sheetTask, n) : S_OK;
}

HRESULT CExclScreenManager::HoverIcon(const int n)
{
    return sheetTask ? TCtrlStatusLeft_HoverIcon(sheetTask, n) : S_OK;
}

HRESULT CExclScreenManager::ChangeChara(const int n)
{
    if (!request || n == request->current)
        return S_OK;
    // The sheet's call takes no number, so the new one must be in the request before it is told.
    request->current = n;
    return sheetTask ? TCtrlStatusLeft_ChangeChara(sheetTask) : S_OK;
}

HRESULT CExclScreenManager::GetJumpTargets(StatusJumpTargets* const targets)
{
    // Without a sheet this fails and leaves the targets as they were, so callers must look at the
    // result before using them.
    return sheetTask ? TCtrlStatusLeft_GetJumpTargets(sheetTask, targets) : E_NO_TASK;
}

int CExclScreenManager::IsSheetReady()
{
    // A missing sheet counts as ready here and as ended in IsSheetEnded, so a screen waiting on
    // either is not held up by it.
    return sheetTask ? TCtrlStatusLeft_IsReady(sheetTask) : 1;
}

int CExclScreenManager::IsSheetEnded()
{
    return !sheetTask || TCtrlStatusLeft_IsEnded(sheetTask) ? 1 : 0;
}

HRESULT TMakeExclScreen(CTaskInfo** const slot, CExclScreenCall* const request, CSTexture* const texture,
                        CTaskInfo* const parent)
{
    SetPartLevel(0);
    // Fills in what the later setup relies on: the strip made there takes its parent from
    // work.task.
    const auto before = [=](CExclScreenManager& work, CTaskInfo* task) {
        work.request = request;
        work.parentTask = parent;
        work.task = task;
        StartLinearCounter(work.alphaCounter, kFadeInMs, 0, kFullAlpha);
        return S_OK;
    };
    // The steps stop at the first failure and hand its code back as the setup's result. The strip
    // comes last, when the background it shows has been set.
    const auto after = [texture](CExclScreenManager& work, CTaskInfo*) {
        if (const HRESULT hr = work.graph.Load(); FAILED(hr))
            return hr;
        if (const HRESULT hr = work.SetBackground(texture); FAILED(hr))
            return hr;
        work.state = 1;
        return TMakeExclScreenStrip(&work);
    };
    const HRESULT hr = MakeTask<CExclScreenManager>(SRC_LOC, slot, parent, "CExclScreenManager",
                                                    {.release = ManagerRelease,
                                                     .move = ExclScreenMove<CExclScreenManager>,
                                                     .draw = ExclScreenDraw<CExclScreenManager>,
                                                     .mvPrio = EXCL_SCREEN_MV_PRIO,
                                                     .drPrio = EXCL_SCREEN_DR_PRIO,
                                                     .show = true,
                                                     .setupReport = TaskSetupReport::Plain},
                                                    before, after);
    // The caller sees only E_FAIL, whatever the cause was.
    return FAILED(hr) ? E_FAIL : S_OK;
}

HRESULT GetExclScreenWork(CTaskInfo* const task, CExclScreenManager** const work)
{
    return GetTaskWorkAs(task, work);
}
