/*
 * Runs the training window: the player picks a trainer, then a trainee, confirms, and the parent
 * is notified of the pair. The state number in the work indexes kStates. After loading and fading
 * in, state 6 builds the list for the current listMode and goes to the input state 11 for trainers
 * or 13 for trainees. Item notices reach OnNotice, and Decide moves from trainers to trainees or
 * on to the question in 14 and 15. After a training the trainer list returns while some pair can
 * still train; otherwise 16 to 18 fade out and end the task. Rows are a scrolled view: entry =
 * scroll + row.
 */
#include "Game/Training/TrainingWnd.h"

#include <algorithm>

#include "Common/DirectGraphics/DirectGraphics.h"
#include "Common/MouseWheel.h"
#include "Common/SaveControl/SystemInf.h"
#include "Common/SoundControl/StaticSe.h"
#include "Common/TaskSystem/TaskMaker.h"
#include "Common/UserInterface/UIFControl.h"
#include "Common/UserInterface/UIFItemProc.h"
#include "Game/datachara/CharaWindowValues.h"
#include "Game/datachara/Training.h"
#include "Game/datachara/tsubomiCharaInfo.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/InputPlus.h"
#include "Platform/Text/Text.h"

namespace {

using GsUIF::CItem;

constexpr int kLevelCap = 99;
constexpr int kGodBeasts = 5;
constexpr int kCharaNumbers = 14;
constexpr UINT kSprites = 100;
constexpr UINT kIllustrationEdge = 128;
constexpr DWORD kPageUp = 0x400;
constexpr DWORD kPageDown = 0x800;
constexpr DWORD kSelectUpLeft = 0x8 | 0x20;
constexpr DWORD kSelectDownRight = 0x10 | 0x40;

int* TMvTrainingWnd(int* result, CTaskInfo* task);

// Logs and hands the code back unchanged, so that a caller can report and return in one statement.
HRESULT Fail(const SourceLocation& where, const HRESULT hr)
{
    ReportMessage(where, REPORT_ERROR, "error");
    return hr;
}

int RowId(const int row)
{
    return TRAINING_FIRST_ROW + row;
}

bool IsRow(const CTWork_TrainingWnd& work, const int id)
{
    return id >= TRAINING_FIRST_ROW && id < RowId(work.rowsShown);
}

// ---- the lists ----

bool TraineeCanBeTrained(const CTWork_TrainingWnd& work, const TrainerEntry& trainer, const TraineeEntry& trainee)
{
    const IBaseCharaInfo& character = *trainee.character;
    // BuildEntries puts trainers on the trainee list as well, so a character can meet itself here;
    // the pointer comparison rules that out.
    if (trainer.used || trainee.done || trainer.character == trainee.character)
        return false;
    // A cost equal to the remaining mana is still allowed.
    if (GetTrainingCost(character) > work.mana)
        return false;
    const int next = character.GetLevel() + 1;
    // The target level has to stay below 99: from 97 to 98 passes, from 98 to 99 does not.
    if (next >= kLevelCap)
        return false;
    const int godBeast = character.GetGodBeastNumber();
    // The number is used below as an index into the trainer's words, so it must be 1 to 5. Word 0
    // has another use: SendTraining passes it to the parent.
    if (godBeast < 1 || godBeast > kGodBeasts) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return false;
    }
    // The word is the highest level the trainer can bring a trainee to. With 40, a trainee at 39
    // qualifies and one at 40 does not.
    return next <= static_cast<int>(trainer.words[godBeast]);
}

bool TrainerHasTrainee(const CTWork_TrainingWnd& work, const int trainer)
{
    for (UINT i = 0; i < work.traineeCount; ++i)
        if (CanTrain(work, trainer, static_cast<int>(i)))
            return true;
    return false;
}

bool AnyTrainingLeft(const CTWork_TrainingWnd& work)
{
    // WaitAnswer asks this after a training, when the mana has dropped and a trainee is marked
    // done, to choose between another round and closing.
    for (UINT t = 0; t < work.trainerCount; ++t)
        if (TrainerHasTrainee(work, static_cast<int>(t)))
            return true;
    return false;
}

void Refresh(CTWork_TrainingWnd& work)
{
    for (int row = 0; row < work.rowsShown; ++row) {
        TrainingButton& button = work.buttons[static_cast<size_t>(RowId(row))];
        // The buttons stay in place while the entries move beneath them, so the grey marks must be
        // worked out again after a scroll: with scroll 3, row 2 shows entry 5.
        const int entry = work.scroll + row;
        if (work.listMode == 0)
            button.greyed = work.trainers[static_cast<size_t>(entry)].used || !TrainerHasTrainee(work, entry);
        else
            button.greyed = work.trainees[static_cast<size_t>(entry)].done || !CanTrain(work, work.selectedTrainer, entry);
    }
}

IBaseCharaInfo* CharacterOfRow(const CTWork_TrainingWnd& work, const int id)
{
    const int entry = work.EntryOfRow(id);
    if (entry < 0)
        return nullptr;
    return work.listMode == 0 ? work.trainers[static_cast<size_t>(entry)].character
                              : work.trainees[static_cast<size_t>(entry)].character;
}

void UpdateIllustration(CTWork_TrainingWnd& work, const int id)
{
    // Trainer rows and ids that are not shown rows give null, and the picture stays as it was.
    const IBaseCharaInfo* const character = work.listMode == 1 ? CharacterOfRow(work, id) : nullptr;
    if (!character || !work.illustration)
        return;
    int n = GetCharaNumber(*character);
    // Characters use pictures 1 to 14; picture 0 is the window itself. A number outside that range
    // is logged and shown as 1.
    if (n < 1 || n > kCharaNumbers) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        n = 1;
    }
    if (n == work.illustrationPicture)
        return;
    CSTexture* const picture = work.holder->pictures.GetTexture(static_cast<UINT>(n));
    if (!picture || FAILED(work.illustration->SetSourceTexture(picture)))
        return;
    // Noted after the source was accepted, so a failed change is tried again at the next focus
    // instead of being taken for current.
    work.illustrationPicture = n;
    work.illustration->Update(true);
}

void Scroll(CTWork_TrainingWnd& work, const int n, const bool sound)
{
    // Negative n goes up. The target is held between 0 and entriesBeyond: with entriesBeyond 3 and
    // scroll 2, a step of 5 ends at 3. At the end of the list nothing happens, not even the sound.
    if (n > 0 && work.CanScrollDown())
        work.scroll = std::min(work.scroll + n, work.entriesBeyond);
    else if (n < 0 && work.CanScrollUp())
        work.scroll = std::max(work.scroll + n, 0);
    else
        return;
    Refresh(work);
    if (sound)
        RequestSystemSound(0);
    // The focus stays on the same row but another entry has moved under it, and no focus notice
    // comes to change the picture.
    if (work.focusedRow >= TRAINING_FIRST_ROW && work.focusedRow < static_cast<int>(TRAINING_BUTTONS))
        UpdateIllustration(work, work.focusedRow);
}

DWORD RowProc(CItem* item, UINT event, void* parameter, void* userData);

HRESULT LoadGrowths(CTWork_TrainingWnd& work)
{
    for (UINT i = 0; i < work.traineeCount; ++i) {
        TraineeEntry& trainee = work.trainees[i];
        trainee.growth.Clear();
        // The growth is read for the level the training would lead to, held at 99.
        const int level = std::min(trainee.character->GetLevel() + 1, kLevelCap);
        const auto* const record = dynamic_cast<const CCharaInfo*>(trainee.character);
        // A character that is not a CCharaInfo keeps the cleared growth and is no error.
        if (!record)
            continue;
        if (const HRESULT hr = LoadGrowthRecord(record, level, &trainee.growth); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
    }
    return S_OK;
}

GsUIF::ItemDesc RowDesc(const int row, const int rows)
{
    // Wraps around at both ends: with 5 rows, up from row 0 gives (0 + 5 - 1) % 5 = 4, and down
    // from row 4 gives 0. rows must not be 0, which holds because BuildList calls this just for
    // rows it shows.
    const DWORD up = static_cast<DWORD>(RowId((row + rows - 1) % rows));
    const DWORD down = static_cast<DWORD>(RowId((row + 1) % rows));
    // Rows are 30 high and start at 88, so row 2 lies at 148.
    return {static_cast<WORD>(RowId(row)), GsUIF::STYLE_FOCUSABLE, 145, 88 + 30 * row, 229, 30,
            {up, down, up, down}, 0, 0};
}

GsUIF::ItemDesc ArrowDesc(const int id, const int rows)
{
    // Up from an arrow leads to the last row, down to the first; the max keeps the id in range
    // when the list has no rows.
    const DWORD last = static_cast<DWORD>(RowId(std::max(rows - 1, 0)));
    const DWORD first = static_cast<DWORD>(RowId(0));
    return {static_cast<WORD>(id), GsUIF::STYLE_FOCUSABLE, id == TRAINING_ARROW_UP ? 160 : 194, 374, 34, 22,
            {last, first, last, first}, 0, 0};
}

HRESULT BuildList(CTWork_TrainingWnd& work)
{
    if (!work.root || !work.control)
        return Fail(SRC_LOC, E_FAIL);
    // The old items go first, while their button records still hold the procedures RowProc
    // forwards to; clearing the records first would cut the items off from them during
    // destruction.
    work.root->DestroyChildren();
    work.buttons = {};
    if (work.listMode == 1)
        if (const HRESULT hr = LoadGrowths(work); FAILED(hr))
            return hr;
    const int count = work.EntryCount();
    // Set before the rows are made, since RowDesc wraps on this count.
    work.rowsShown = std::min(count, TRAINING_ROWS);
    for (int row = 0; row < work.rowsShown; ++row) {
        const GsUIF::ItemDesc desc = RowDesc(row, work.rowsShown);
        CItem* const item = work.control->CreateItem(work.root, GsUIF::FormNames[GsUIF::FORM_BUTTON], &desc, nullptr);
        if (!item)
            return Fail(SRC_LOC, E_FAIL);
        TrainingButton& button = work.buttons[static_cast<size_t>(RowId(row))];
        // The item's own procedure and user data are saved before they are replaced below, because
        // RowProc passes on to them what it does not handle. The item then points into
        // work.buttons, which lives as long as the work.
        button = {item, 0, 0, item->EventProc(), item->UserData(), &work};
        item->SetEventProc(RowProc);
        item->SetUserData(&button);
    }
    for (const int id : {TRAINING_ARROW_UP, TRAINING_ARROW_DOWN}) {
        const GsUIF::ItemDesc desc = ArrowDesc(id, work.rowsShown);
        CItem* const item = work.control->CreateItem(work.root, GsUIF::FormNames[GsUIF::FORM_BUTTON], &desc, nullptr);
        if (!item)
            return Fail(SRC_LOC, E_FAIL);
        // The arrows keep their own procedure, so their direction keys follow the links from
        // ArrowDesc.
        work.buttons[static_cast<size_t>(id)].item = item;
    }
    work.entriesBeyond = count - work.rowsShown;
    // A scroll kept from earlier may not fit this list. It is clamped before Refresh uses it as an
    // index.
    work.scroll = std::clamp(work.scroll, 0, std::max(work.entriesBeyond, 0));
    Refresh(work);
    return S_OK;
}

void FocusRow(CTWork_TrainingWnd& work, const int id, const bool sound)
{
    CItem* const item = id >= 0 && id < static_cast<int>(TRAINING_BUTTONS) ? work.buttons[static_cast<size_t>(id)].item
                                                                         : nullptr;
    if (!item || !work.control)
        return;
    // OnNotice plays the focus sound while SetFocus runs, so the flag is set just around this call
    // and then put back.
    work.soundOnFocus = sound;
    work.control->SetFocus(item, false);
    work.soundOnFocus = true;
}

// The row's own procedure handles the rest of its events.
DWORD RowProc(CItem* const item, const UINT event, void* const parameter, void* const userData)
{
    const auto* const button = static_cast<const TrainingButton*>(userData);
    CTWork_TrainingWnd* const work = button ? button->work : nullptr;
    if (work && parameter && event == GsUIF::EV_INPUT) {
        const DWORD pressed = static_cast<const GsUIF::ItemInputInfo*>(parameter)->repeated;
        const int id = item->Id();
        if (pressed & kSelectUpLeft) {
            // On the first row the list moves and the focus stays; on other rows the focus moves.
            // At the top of the list nothing changes, yet the input counts as handled, so the
            // focus does not wrap to the last row.
            if (id == TRAINING_FIRST_ROW) {
                if (work->CanScrollUp())
                    Scroll(*work, -1, true);
            } else {
                FocusRow(*work, id - 1, true);
            }
            return 1;
        }
        if (pressed & kSelectDownRight) {
            // The mirror case: the focus goes down until the last shown row, and from there the
            // list scrolls by one.
            if (id < RowId(work->rowsShown - 1))
                FocusRow(*work, id + 1, true);
            else if (work->CanScrollDown())
                Scroll(*work, 1, true);
            return 1;
        }
    }
    // The previous procedure gets the user data it was installed with, not the TrainingButton.
    return button && button->previousProc ? button->previousProc(item, event, parameter, button->previousData)
                                          : GsUIF::DefItemProc(item, event, parameter, nullptr);
}

void Decide(CTWork_TrainingWnd& work, const int id)
{
    if (id == TRAINING_ARROW_UP || id == TRAINING_ARROW_DOWN) {
        // The scroll itself is silent here; the decision sound takes its place, and it plays just
        // when the list can move.
        const bool can = id == TRAINING_ARROW_UP ? work.CanScrollUp() : work.CanScrollDown();
        if (can) {
            Scroll(work, id == TRAINING_ARROW_UP ? -1 : 1, false);
            RequestSystemSound(1);
        }
        // OnNotice has set the pressed state 2; an arrow stays on screen, so it goes back to the
        // focused state.
        work.buttons[static_cast<size_t>(id)].state = 1;
        return;
    }
    const int entry = work.EntryOfRow(id);
    if (entry < 0)
        return;
    work.ShowRoot(false);
    RequestSystemSound(1);
    if (work.listMode == 0) {
        // Entry, row and scroll are all kept: the entry for the training, the row and scroll for
        // ShowList to restore the trainer list later.
        work.selectedTrainer = entry;
        work.selectedTrainerRow = id;
        work.savedTrainerScroll = work.scroll;
        work.listMode = 1;
        work.state = 6;
    } else {
        work.selectedTrainee = work.trainees[static_cast<size_t>(entry)].character;
        work.selectedTraineeRow = id;
        // While this is set, focus notices leave focusedRow alone; WaitAnswer clears it.
        work.dialogPending = true;
        work.state = 14;
    }
}

void OnNotice(CTWork_TrainingWnd& work, const GsUIF::ItemNotifyInfo& notice)
{
    const int id = notice.sender->Id();
    // The id is an index into buttons below, so larger ids are dropped.
    if (id >= static_cast<int>(TRAINING_BUTTONS))
        return;
    TrainingButton& button = work.buttons[static_cast<size_t>(id)];
    switch (notice.code) {
    case GsUIF::NT_FOCUS_BY_POINTER:
    case GsUIF::NT_FOCUS_OTHERWISE:
        // Pointer focus turns mouse mode on, which stops automatic selection. Focus from other
        // input does not turn it off; a decision by other input does, further down.
        if (notice.code == GsUIF::NT_FOCUS_BY_POINTER)
            work.mouseMode = 1;
        button.state = 1;
        if (!work.dialogPending)
            work.focusedRow = id;
        UpdateIllustration(work, id);
        if (work.soundOnFocus)
            RequestSystemSound(0);
        break;
    case GsUIF::NT_PRESSED:
        button.state = 2;
        break;
    case GsUIF::NT_LEFT_WHILE_PRESSED:
        button.state = 0;
        break;
    case GsUIF::NT_FOCUS_LOST:
        button.state = 0;
        if (!work.dialogPending)
            work.focusedRow = -1;
        break;
    case GsUIF::NT_CLICKED:
    case GsUIF::NT_DECIDE:
        // Decisions count in the two input states alone; during fades, rebuilding or the question
        // they are dropped.
        if (work.state != 11 && work.state != 13)
            break;
        // A greyed trainee is refused with the focus sound. A greyed trainer can still be opened
        // to look at the trainees.
        if (work.listMode == 1 && IsRow(work, id) && button.greyed) {
            RequestSystemSound(0);
            break;
        }
        work.mouseMode = notice.code == GsUIF::NT_CLICKED;
        button.state = 2;
        Decide(work, id);
        break;
    default:
        break;
    }
}

bool AutoSelect(const CTWork_TrainingWnd& work)
{
    return g_SystemInf.IsAutoSelectDefault() && work.mouseMode == 0;
}

// ---- states ----

HRESULT StartLoad(CTWork_TrainingWnd& work, LONG)
{
    return work.StartLoad(work.ownHolder, work.holder, 2);
}

HRESULT CreateTextures(CTWork_TrainingWnd& work, LONG)
{
    if (const HRESULT hr = work.LinkTexture(&work.window, work.holder->pictures.GetTexture(0)); FAILED(hr))
        return hr;
    // The illustration starts without a source; UpdateIllustration gives it one when a trainee row
    // gets the focus.
    if (const HRESULT hr = g_Graphics.CreateTexture(&work.illustration, kIllustrationEdge, 1, kFormatDefault, false, "");
        FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work.state = 4;
    return S_OK;
}

HRESULT UploadWindow(CTWork_TrainingWnd& work, LONG)
{
    if (const HRESULT hr = work.window->Update(true); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    work.state = 5;
    return S_OK;
}

HRESULT PrepareDrawing(CTWork_TrainingWnd& work, LONG)
{
    if (const HRESULT hr = work.sprites.Create(kSprites); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    if (const HRESULT hr = work.glyphs.Setup(&work.holder->numberPicture, 1, 2); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // numbers points at glyphs, which sits in the same work and so lives as long.
    work.numbers.resource = &work.glyphs;
    work.state = 7;
    return S_OK;
}

HRESULT ShowList(CTWork_TrainingWnd& work, LONG)
{
    // The trainer list returns to the scroll it was left with; the trainee list starts at the top
    // with no row remembered.
    if (work.listMode == 0) {
        work.scroll = work.savedTrainerScroll;
    } else {
        work.scroll = 0;
        work.selectedTraineeRow = -1;
    }
    if (const HRESULT hr = BuildList(work); FAILED(hr))
        return hr;
    work.ShowRoot(true);
    // Cleared before the focus calls, whose notices set it again.
    work.focusedRow = -1;
    if (AutoSelect(work))
        FocusRow(work, work.listMode == 0 && work.selectedTrainerRow >= 0 ? work.selectedTrainerRow : RowId(0), true);
    // Comes after the automatic selection so that a saved row wins, and without a sound. The row
    // may not exist in a shorter list, hence the test.
    if (IsRow(work, work.savedFocusedRow))
        FocusRow(work, work.savedFocusedRow, false);
    work.state = work.listMode == 0 ? 11 : 13;
    return S_OK;
}

HRESULT ShowWindow(CTWork_TrainingWnd& work, LONG)
{
    // Built before the fade-in so that the first visible frame has its rows. The root stays hidden
    // until ShowList, so input starts after the fade.
    if (const HRESULT hr = BuildList(work); FAILED(hr))
        return hr;
    work.ShowTask(8);
    return S_OK;
}

HRESULT AfterFadeIn(CTWork_TrainingWnd& work, LONG)
{
    work.state = 6;
    return S_OK;
}

void ScrollByWheel(CTWork_TrainingWnd& work)
{
    // Turning the wheel up gives positive notches and has to lower the scroll, hence the sign. The
    // wheel is ignored while an item holds the capture.
    if (const int notches = GetWheelNotches(); notches != 0 && work.control && !work.control->IsCaptured())
        Scroll(work, -notches, true);
}

HRESULT TrainerInput(CTWork_TrainingWnd& work, LONG)
{
    // Hiding the root takes the focus away: the row is kept before.
    const int focused = work.focusedRow;
    if (work.TakeCancel(16))
        work.savedFocusedRow = focused;
    else
        ScrollByWheel(work);
    return S_OK;
}

HRESULT ReturnToTrainees(CTWork_TrainingWnd& work, LONG)
{
    // Used after a declined question: the list is not rebuilt, so scroll and rows are as they
    // were.
    work.ShowRoot(true);
    if (AutoSelect(work))
        FocusRow(work, IsRow(work, work.selectedTraineeRow) ? work.selectedTraineeRow : RowId(0), true);
    else if (work.control)
        work.control->RequestHoverCheck();
    work.state = 13;
    return S_OK;
}

HRESULT TraineeInput(CTWork_TrainingWnd& work, LONG)
{
    const DWORD pressed = g_InputPlus.GetActionPressed();
    // Cancel goes back one level, to the trainer list with the chosen trainer's row focused, and
    // does not close the window.
    if (pressed & SLG_WINDOW_CANCEL_ACTIONS) {
        RequestSystemSound(2);
        work.listMode = 0;
        work.savedFocusedRow = work.selectedTrainerRow;
        work.ShowRoot(false);
        work.state = 6;
        return S_OK;
    }
    if (GetWheelNotches() != 0) {
        ScrollByWheel(work);
        return S_OK;
    }
    const DWORD repeated = g_InputPlus.GetActionRepeat();
    // A page is TRAINING_ROWS entries; Scroll shortens the last one at either end of the list.
    if (repeated & kPageUp)
        Scroll(work, -TRAINING_ROWS, true);
    else if (repeated & kPageDown)
        Scroll(work, TRAINING_ROWS, true);
    return S_OK;
}

HRESULT Confirm(CTWork_TrainingWnd& work, LONG)
{
    if (work.selectedTrainer < 0 || !work.selectedTrainee)
        return Fail(SRC_LOC, E_FAIL);
    const IBaseCharaInfo* const trainer = work.trainers[static_cast<size_t>(work.selectedTrainer)].character;
    // The first name is the character who trains, the second the one who is trained, in the order
    // of the text.
    if (const HRESULT hr = work.OpenQuery(work.drPrio,
                                          "以下の内容で神性強化をします。よろしいですか？\n\nする側：%s\nされる側：%s",
                                          trainer->GetName(), work.selectedTrainee->GetName());
        FAILED(hr))
        return hr;
    work.state = 15;
    return S_OK;
}

void SendTraining(CTWork_TrainingWnd& work)
{
    const TrainerEntry& trainer = work.trainers[static_cast<size_t>(work.selectedTrainer)];
    IBaseCharaInfo* const trainee = work.selectedTrainee;
    // Cost and target level are taken before the notification, because the parent may change the
    // character while handling it.
    const int cost = GetTrainingCost(*trainee);
    work.record = {work.task,
                   TRAINING_WND_RESULT,
                   trainer.character,
                   trainee,
                   trainer.words[0],
                   static_cast<DWORD>(trainee->GetLevel() + 1),
                   static_cast<DWORD>(cost)};
    work.task->NotifyParent(TASK_NOTIFY_REQUEST, reinterpret_cast<LPARAM>(&work.record));
    // The window works with its own copy of the mana, read once at creation, so the cost has to
    // come off here for the next CanTrain.
    work.mana -= cost;
    for (UINT i = 0; i < work.traineeCount; ++i)
        if (work.trainees[i].character == trainee)
            work.trainees[i].done = 1;
}

HRESULT WaitAnswer(CTWork_TrainingWnd& work, LONG)
{
    if (work.IsQueryOpen())
        return S_OK;
    work.dialogPending = false;
    // 0 is a refusal: nothing is sent, and state 12 shows the same trainee list again.
    if (work.answer == 0) {
        work.state = 12;
        return S_OK;
    }
    SendTraining(work);
    if (AnyTrainingLeft(work)) {
        work.listMode = 0;
        work.savedFocusedRow = work.selectedTrainerRow;
        work.state = 6;
    } else {
        work.state = 16;
    }
    return S_OK;
}

HRESULT EndWindow(CTWork_TrainingWnd& work, LONG)
{
    // Idle before the end, so that a further move does not end the task twice.
    work.state = 0;
    work.task->Hide();
    work.task->End();
    return S_OK;
}

// The position is the state number used as a literal throughout, and the template arguments name
// the state that follows. Entry 10 is null, and no state here leads to it; it keeps the later
// numbers in place.
constexpr SLGWindowState<CTWork_TrainingWnd> kStates[] = {
    SLGWindowIdle<CTWork_TrainingWnd>,
    StartLoad,
    SLGWindowPollLoad<CTWork_TrainingWnd, 3>,
    CreateTextures,
    UploadWindow,
    PrepareDrawing,
    ShowList,
    ShowWindow,
    SLGWindowFadeIn<CTWork_TrainingWnd, 9>,
    AfterFadeIn,
    nullptr,
    TrainerInput,
    ReturnToTrainees,
    TraineeInput,
    Confirm,
    WaitAnswer,
    SLGWindowStartFadeOut<CTWork_TrainingWnd, 17>,
    SLGWindowFadeOut<CTWork_TrainingWnd, 18>,
    EndWindow,
};

int* TMvTrainingWnd(int* const result, CTaskInfo* const task)
{
    return RunSLGWindowState(result, task, kStates);
}

HRESULT AddTrainer(CTWork_TrainingWnd& work, const TrainingWndEntry& entry)
{
    IBaseCharaInfo& character = *entry.character;
    TrainerEntry trainer{&character, entry.trainerUsed, GetTrainerFileNumber(character), 0, {}};
    char name[MAX_PATH];
    // The file number is padded to two digits: 7 gives Training07.bin.
    StringCchPrintfA(name, sizeof name, "Training%02u.bin", trainer.fileNumber);
    CTrainerInfoLoader loader;
    if (const HRESULT hr = loader.LoadRecord(TRAINER_ARCHIVE, name, IsTrainer(character)); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    trainer.recordNumber = loader.rowNumber;
    std::copy(std::begin(loader.values), std::end(loader.values), trainer.words);
    // Stored after the record has loaded, so a failure leaves no half-filled trainer. BuildEntries
    // adds at most one per entry, which keeps the count within TRAINING_ENTRIES.
    work.trainers[work.trainerCount++] = trainer;
    return S_OK;
}

HRESULT BuildEntries(CTWork_TrainingWnd& work, const CTrainingWndParam& param)
{
    work.trainerCount = work.traineeCount = 0;
    for (UINT i = 0; i < param.count && i < TRAINING_ENTRIES; ++i) {
        const TrainingWndEntry& entry = param.entries[i];
        if (!entry.character)
            continue;
        // A trainer must be an acting unit, have a nonzero trainer value and a file number above
        // 0. Whoever passes is still added as a trainee below.
        if (entry.actingUnit && IsTrainer(*entry.character) != 0 && GetTrainerFileNumber(*entry.character) > 0)
            if (const HRESULT hr = AddTrainer(work, entry); FAILED(hr))
                return hr;
        TraineeEntry& trainee = work.trainees[work.traineeCount++];
        trainee = TraineeEntry{};
        trainee.character = entry.character;
        trainee.done = entry.inTraining;
    }
    // Without a trainer or a trainee the setup fails, and the window does not open.
    if (work.trainerCount == 0) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "訓練能力を持つキャラクターが存在していません。");
        return E_FAIL;
    }
    if (work.traineeCount == 0) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "訓練生が存在していません。");
        return E_FAIL;
    }
    return S_OK;
}

HRESULT InitWork(CTWork_TrainingWnd& work, CTaskInfo* const task, CTrainingWndRes* const holder,
                 const CTrainingWndParam& param, const int mana)
{
    work.task = task;
    work.drPrio = param.drPrio;
    // Without a holder from the caller the work loads into its own.
    work.holder = holder ? holder : &work.ownHolder;
    work.mouseMode = param.mouseMode;
    work.mana = mana;
    if (const HRESULT hr = BuildEntries(work, param); FAILED(hr))
        return hr;
    if (const HRESULT hr = work.CreateRoot(param.parentItem, param.itemId); FAILED(hr))
        return hr;
    // The destructor pops a group whenever there is a root, so nothing that can fail may come
    // between CreateRoot and this push.
    work.control->PushGroup();
    work.root->SetGroup(work.control->CurrentGroup());
    work.ShowRoot(false);
    work.listMode = 0;
    work.scroll = 0;
    work.focusedRow = work.savedFocusedRow = -1;
    work.state = 1;
    return S_OK;
}

}  // namespace

void CTWork_TrainingWnd::OnChildNotice(const GsUIF::ItemNotifyInfo& notice)
{
    OnNotice(*this, notice);
}

GsUIF::CItem* CTWork_TrainingWnd::EntryCandidate(const bool fromEnd) const
{
    return buttons[static_cast<size_t>(fromEnd ? RowId(rowsShown - 1) : RowId(0))].item;
}

int CTWork_TrainingWnd::EntryOfRow(const int id) const
{
    if (id < TRAINING_FIRST_ROW || id >= RowId(rowsShown))
        return -1;
    // With scroll 4, the second row shows entry 5. The row test alone would not catch an entry
    // past the end of the list.
    const int entry = scroll + id - TRAINING_FIRST_ROW;
    return entry < EntryCount() ? entry : -1;
}

bool CanTrain(const CTWork_TrainingWnd& work, const int trainer, const int trainee)
{
    // The indices are checked here, so callers may pass a selectedTrainer that is still negative
    // and get false.
    if (trainer < 0 || trainer >= static_cast<int>(work.trainerCount) || trainee < 0 ||
        trainee >= static_cast<int>(work.traineeCount))
        return false;
    return TraineeCanBeTrained(work, work.trainers[static_cast<size_t>(trainer)],
                               work.trainees[static_cast<size_t>(trainee)]);
}

HRESULT CTrainingWndParam::AddChara(IBaseCharaInfo* const character, const BYTE inTraining, const BYTE actingUnit,
                                    const BYTE trainerUsed)
{
    if (!character)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (count >= TRAINING_ENTRIES)
        return Fail(SRC_LOC, E_FAIL);
    // The fields stand in another order than the parameters: inTraining comes first among the
    // flags in the call but last in the entry.
    entries[count++] = {character, actingUnit, trainerUsed, inTraining};
    return S_OK;
}

const TrainingWndEntry* CTrainingWndParam::GetEntry(const UINT i) const
{
    if (i >= count) {
        ReportMessage(SRC_LOC, REPORT_ERROR, "error");
        return nullptr;
    }
    return &entries[i];
}

CTWork_TrainingWnd::~CTWork_TrainingWnd()
{
    if (root && control) {
        // The items go while their group still exists, then the group pushed in InitWork is
        // popped.
        DestroyRoot();
        control->PopGroup();
    }
    // A load may still be running into the holder, and ownHolder is destroyed right after this
    // body.
    if (holder)
        holder->CancelLoad();
    ReleaseTexture(window);
    ReleaseTexture(illustration);
}

HRESULT GetTrainingWndWork(CTaskInfo* const task, CTWork_TrainingWnd** const work)
{
    return GetTaskWorkAs(task, work);
}

HRESULT TMakeTrainingWnd(CTaskInfo** const slot, CTaskInfo* const parent, const CTrainingWndParam* const param,
                         CTrainingWndRes* const holder, void* const reserved)
{
    if (!slot || !param || param->count == 0 || reserved)
        return Fail(SRC_LOC, E_INVALIDARG);
    int mana = 0;
    g_SLGCtrl.GetMana(nullptr, &mana, nullptr);
    const auto setup = [&](CTWork_TrainingWnd& work, CTaskInfo* task) {
        return InitWork(work, task, holder, *param, mana);
    };
    TaskPlan plan;
    plan.move = TMvTrainingWnd;
    plan.draw = TDrTrainingWnd;
    plan.mvPrio = param->mvPrio;
    plan.drPrio = param->drPrio;
    // The setup's helpers log their failures themselves, so the task maker does not add a report.
    plan.setupReport = TaskSetupReport::Silent;
    return MakeTask<CTWork_TrainingWnd>(SRC_LOC, slot, parent, "CTWork_TrainingWnd", plan, setup);
}
