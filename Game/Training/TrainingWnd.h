#pragma once
// The training window: the trainers of the acting unit, for the chosen one
// the trainees with their next-level values, each training confirmed and
// sent to the map, several in one opening while mana and candidates last.

#include <array>

#include "Common/DirectGraphics/DrawSprite.h"
#include "Common/DirectGraphics/Texture.h"
#include "Game/Training/TrainingWndRes.h"
#include "Game/datachara/TableRecords.h"
#include "Game/slgpart/SLGWindowScheme.h"
#include "Game/tsubomiutility/TsuNumberRender.h"

class IBaseCharaInfo;

constexpr UINT TRAINING_ENTRIES = 30;
constexpr int TRAINING_ROWS = 9;
constexpr UINT TRAINING_BUTTONS = 16;
constexpr int TRAINING_ARROW_UP = 0;
constexpr int TRAINING_ARROW_DOWN = 1;
constexpr int TRAINING_FIRST_ROW = 2;
constexpr char TRAINER_ARCHIVE[] = "info.arc";
// The kind of the window's result record to the map.
constexpr DWORD TRAINING_WND_RESULT = 0;

struct TrainingWndEntry {
    IBaseCharaInfo* character = nullptr;
    BYTE actingUnit = 0;
    BYTE trainerUsed = 0;
    BYTE inTraining = 0;
};

class CTrainingWndParam {
public:
    virtual ~CTrainingWndParam() = default;

    HRESULT AddChara(IBaseCharaInfo* character, BYTE inTraining, BYTE actingUnit, BYTE trainerUsed);
    UINT GetCount() const { return count; }
    const TrainingWndEntry* GetEntry(UINT i) const;

    TrainingWndEntry entries[TRAINING_ENTRIES] = {};
    UINT count = 0;
    GsUIF::CItem* parentItem = nullptr;
    WORD itemId = 2000;
    DWORD mvPrio = 7804;
    DWORD drPrio = 7814;
    BYTE mouseMode = 0;
};

// The seven words the map gets with message 13 for each accepted training.
struct TrainingWndResult {
    CTaskInfo* window = nullptr;
    DWORD kind = TRAINING_WND_RESULT;
    IBaseCharaInfo* trainer = nullptr;
    IBaseCharaInfo* trainee = nullptr;
    DWORD term = 0;
    DWORD level = 0;
    DWORD cost = 0;
};

struct TrainerEntry {
    IBaseCharaInfo* character = nullptr;
    BYTE used = 0;
    DWORD fileNumber = 0;
    DWORD recordNumber = 0;
    DWORD words[6] = {};  // w1 the term, w2..w6 the highest level by god beast 1..5
};

struct TraineeEntry {
    IBaseCharaInfo* character = nullptr;
    CGrowthInfo growth;
    BYTE done = 0;
};

class CTWork_TrainingWnd;

struct TrainingButton {
    GsUIF::CItem* item = nullptr;
    int state = 0;
    BYTE greyed = 0;
    // What a row had before the window wrapped its events.
    DWORD (*previousProc)(GsUIF::CItem*, UINT, void*, void*) = nullptr;
    void* previousData = nullptr;
    CTWork_TrainingWnd* work = nullptr;
};

class CTWork_TrainingWnd : public CSLGWindowWork {
public:
    ~CTWork_TrainingWnd() override;
    void OnChildNotice(const GsUIF::ItemNotifyInfo& notice) override;
    GsUIF::CItem* EntryCandidate(bool fromEnd) const override;

    int EntryCount() const { return listMode == 0 ? static_cast<int>(trainerCount) : static_cast<int>(traineeCount); }
    // The entry a row id shows, -1 for none.
    int EntryOfRow(int id) const;
    bool CanScrollUp() const { return scroll != 0; }
    bool CanScrollDown() const { return scroll < entriesBeyond; }

    CTrainingWndRes ownHolder;
    CTrainingWndRes* holder = nullptr;
    DWORD drPrio = 0;
    int mana = 0;
    std::array<TrainerEntry, TRAINING_ENTRIES> trainers{};
    UINT trainerCount = 0;
    std::array<TraineeEntry, TRAINING_ENTRIES> trainees{};
    UINT traineeCount = 0;
    std::array<TrainingButton, TRAINING_BUTTONS> buttons{};
    int listMode = 0;
    int scroll = 0;
    int savedTrainerScroll = 0;
    int rowsShown = 0;
    int entriesBeyond = 0;
    int focusedRow = -1;
    int savedFocusedRow = -1;
    int selectedTrainer = -1;
    int selectedTrainerRow = -1;
    IBaseCharaInfo* selectedTrainee = nullptr;
    int selectedTraineeRow = -1;
    bool dialogPending = false;
    bool soundOnFocus = true;
    TrainingWndResult record;
    CVTexture* window = nullptr;
    CVTexture* illustration = nullptr;
    int illustrationPicture = -1;
    CGsSprite sprites;
    CTsuNumTexResouce glyphs;
    CTsuNumberRender numbers;
};

// The six conditions of a training: entry indices of both lists.
bool CanTrain(const CTWork_TrainingWnd& work, int trainer, int trainee);
// The window hidden under the parent; the holder null loads one of the window's own.
HRESULT TMakeTrainingWnd(CTaskInfo** slot, CTaskInfo* parent, const CTrainingWndParam* param, CTrainingWndRes* holder,
                         void* reserved);
HRESULT GetTrainingWndWork(CTaskInfo* task, CTWork_TrainingWnd** work);
int* TDrTrainingWnd(int* result, CTaskInfo* task);
