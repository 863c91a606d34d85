#pragma once
// The mission result screen over the strategy map: the MVP, the rank and its
// mana reward, then a timed presentation of 21 elements, a pause and their
// fade-out; the BGM is stopped for a jingle and comes back at the end.

#include <array>

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Game/missionresult/MissionResultElement.h"
#include "Game/sazamiutility/HoshizueTextureList.h"
#include "Game/sazamiutility/QuadDrawer.h"
#include "Game/slgpart/SLGRamp.h"
#include "Lib/dx/OVStatic.h"
#include "Platform/Win32Types.h"

constexpr DWORD MISSION_RESULT_PRIO = 9000;
constexpr int MISSION_RESULT_BGMS = 39;
constexpr DWORD MISSION_RESULT_JINGLE = 6;
constexpr int MISSION_RESULT_VOICES = 5;
constexpr LONG MISSION_RESULT_END_WAIT_MS = 10000;
constexpr char MISSION_RESULT_PICTURE_SET[] = "missionResult0000.4ag";
constexpr int MVP_FACE_TABLE_SIZE = 57;

// Indexes of the shown values.
constexpr int MR_VALUE_PLACES = 3;
constexpr int MR_VALUE_MANA = 5;
constexpr int MR_VALUE_REMOVED = 7;
constexpr int MR_VALUE_IT = 9;
constexpr int MR_VALUE_RANK = 11;
constexpr int MR_VALUE_MVP_FIRST = 13;

struct MvpFace {
    int face;
    int plate;
};
// Face and name plate picture of a character number 0..56; -1 where it has none.
MvpFace MvpFaceOf(int characterNumber);

class CWork_MissionResult : public ITaskWork {
public:
    CWork_MissionResult();

    // The rank 0..3 of the IT count in the current difficulty's table, and its mana reward.
    static HRESULT GetRunk(int* rank, int* reward, int missionId, DWORD itCount);

    HRESULT Init();
    HRESULT LoadTexture(bool atOnce);
    HRESULT LoadSE();
    HRESULT StopBGM();
    HRESULT RestertBGM();
    HRESULT Action(LONG elapsedMs);
    HRESULT ActionSkip();
    HRESULT DrawAction();
    // Every element's fade-out at its next move.
    void StartFadeOut();
    bool AllFinished() const;

    LONG elapsed = 0;
    std::array<CTaskInfo, MISSION_RESULT_ELEMENTS> elements;
    std::array<CWork_MissionResultSub, MISSION_RESULT_ELEMENTS> elementWorks;
    CHoshizueTextureList pictures;
    int mvpNumber = 0;
    int values[MISSION_RESULT_ELEMENTS] = {};
    int skipping = 0;
    std::array<COVlist, MISSION_RESULT_SOUNDS> sounds;
    SLGRamp endWait{};
    bool bgmWasPlaying[MISSION_RESULT_BGMS] = {};
    QuadDrawer plane;

private:
    HRESULT StartRow(int row, const char* operation);
};

// When the slot is empty: the screen under the parent into the slot; the MVP's number (0: none, nothing is
// shown) into *mvp. The flag is not read. A slot that holds the screen is left alone.
HRESULT TMakeMissionResult(CTaskInfo* parent, CTaskInfo** slot, DWORD flag, int* mvp);
