#pragma once
// The 21 elements of the mission result: pictures cut from the screen's
// pictures, some with a number counting up or the rank mark, each a small
// task run by the screen's work. They fade (and slide) in at their schedule
// row's time, rest, and fade out at the end.

#include "Common/TaskSystem/TaskInfo.h"
#include "Common/TaskSystem/TaskWork.h"
#include "Game/sazamiutility/Interpolator.h"
#include "Game/sazamiutility/QuadDrawer.h"
#include "Game/slgpart/SLGRamp.h"
#include "Platform/Win32Types.h"

class CTexture;
class CWork_MissionResult;
class COVlist;

constexpr int MISSION_RESULT_ELEMENTS = 21;
constexpr int MISSION_RESULT_PICTURES = 5;
constexpr int MISSION_RESULT_SOUNDS = 4;
// The sound player a skip plays.
constexpr int MISSION_RESULT_SKIP_SOUND = 1;

// What an element draws.
constexpr DWORD MR_DRAW_PICTURE = 0x1;
constexpr DWORD MR_DRAW_DIGITS_A = 0x2;
constexpr DWORD MR_DRAW_DIGITS_B = 0x4;
constexpr DWORD MR_DRAW_RANK = 0x8;

enum class MissionStartKind { P, PA, PB, PR };

struct MissionElementRow {
    int picture;
    bool additive;
    int sound;  // -1: none
    RECT destination;
    RECT source;
    POINT numberPos;
};

struct MissionScheduleRow {
    LONG start;
    int element;
    MissionStartKind kind;
    LONG fadeTime;
    LONG countTime;
    int slideX;
    int slideY;
};

const MissionElementRow& MissionElement(int element);
// Rows in the order they run.
const MissionScheduleRow& MissionSchedule(int row);
// The source rectangle of rank r's mark in the boxes picture.
RECT MissionRankMark(int rank);

class CWork_MissionResultSub : public ITaskWork {
public:
    int finished = 0;
    DWORD drawKind = 0;
    bool additive = false;
    QuadDrawer* plane = nullptr;
    COVlist* sounds = nullptr;
    const CTexture* texture = nullptr;
    RECT destRect{};
    RECT srcRect{};
    const CTexture* digits = nullptr;
    POINT numberPos{};
    int value = 0;
    LONG fadeTime = 0;
    LONG countTime = 0;
    int slideX = 0;
    int slideY = 0;
    SceneInterpolator offsetX{};
    SceneInterpolator offsetY{};
    SLGRamp pictureAlpha{};
    SLGRamp numberAlpha{};
    SceneInterpolator count{};
};

void ResetElement(CWork_MissionResultSub& element, bool additive, QuadDrawer* plane, COVlist* sounds);
// Fills the element task from the tables and starts it as schedule row `row`; E_FAIL when its start step fails.
HRESULT StartElement(CWork_MissionResult& screen, CTaskInfo& element, int row);
void FinishElement(CWork_MissionResultSub& element);
// Move step: starts the element's fade-out.
int* StartElementFadeOut(int* result, CTaskInfo* element);
int* TMvMissionResult_Work_Main(int* result, CTaskInfo* element);
int* TDrMissionResult_Work_Main(int* result, CTaskInfo* element);
