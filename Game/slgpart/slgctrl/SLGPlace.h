#pragma once
// One place of the strategy map: its record from the scene's map point, the
// routes to its neighbours, its buildings and construction counters, and the
// units of both sides that stand on it.

#include "Platform/Win32Types.h"

class CBuilding;
class CSLGUnit;
struct SLGMapEntry;

constexpr int SLG_NAME_SIZE = 65;
constexpr int SLG_MAP_NAME_SIZE = 260;
constexpr int SLG_PLACE_LINKS = 8;
constexpr int SLG_PLACE_BUILDINGS = 8;
constexpr int SLG_PLACE_UNITS = 16;
constexpr int SLG_ROUTE_PATH_POINTS = 8;
constexpr int SLG_PLACE_VALUE_GROUP = 9;
constexpr int SLG_PLACE_COLOURS = 5;
constexpr WORD SLG_NO_LINK = 0xFFFF;

constexpr DWORD SLG_PLACE_FLAG_CONSTRUCTIBLE = 0x1;
constexpr DWORD SLG_PLACE_FLAG_CLOSED = 0x2;
constexpr DWORD SLG_BUILDING_UNDER_CONSTRUCTION = 0x80000000;
// No main colour: all five are equal, or the place has no data.
constexpr int SLG_NO_MAIN_COLOUR = 5;

// One route of the map, joining places A and B either way.
struct SLGRoute {
    DWORD word = 0;
    DWORD placeA = 0;
    DWORD placeB = 0;
    DWORD pathCount = 0;
    float path[SLG_ROUTE_PATH_POINTS][3] = {};
    float positionA[3] = {};
    float positionB[3] = {};
};

// The record of one map point of the active map.
struct SLGPlaceData {
    DWORD number = 0;
    char name[SLG_NAME_SIZE] = {};
    // 0 a waypoint, 1 to 3 bases.
    DWORD kind = 0;
    DWORD owner = 0;
    // Battle background, the music when a player unit starts the battle, and when an enemy unit does.
    DWORD battleValues[3] = {};
    int capacity = 0;
    int mana = 0;
    int baseCost = 0;
    short flagSource = 0;
    // Building number and level.
    DWORD initialBuildings[SLG_PLACE_BUILDINGS][2] = {};
    DWORD initialThirds[SLG_PLACE_BUILDINGS] = {};
    float position[3] = {};
    WORD links[SLG_PLACE_LINKS] = {};
    SLGRoute* linkRoutes[SLG_PLACE_LINKS] = {};
    int firstGroup[SLG_PLACE_VALUE_GROUP] = {};
    // Entries 8, 6, 4, 5, 7 are the colours white to black; 0, 2, 1, 3 the combat deltas.
    int secondGroup[SLG_PLACE_VALUE_GROUP] = {};
};

struct SLGBuildingSlot {
    // Building number 1..12, with SLG_BUILDING_UNDER_CONSTRUCTION while it is built.
    DWORD word = 0;
    int level = 0;
    int third = 0;
};

struct SLGConstruction {
    DWORD progress = 0;
    DWORD target = 0;
};

struct SLGPlaceScreen {
    int onScreen = 0;
    int inFront = 0;
    int x = 0;
    int y = 0;
    float eyeDistance = 0.0f;
    float depth = 0.0f;
};

// Colour value c (0..4, numbered as GetMainColour numbers them) of a point record.
int SLGPlaceColourValue(const SLGPlaceData& data, int colour);
// The record of building `number` at `level`, or null past the tables.
const CBuilding* FindBuildingRecord(DWORD number, int level);

class CSLGPlace {
public:
    int GetPlayerUnitCount() const;
    int GetEnemyUnitCount() const;
    // 0 added, 1 already there, E_FAIL without place data or with every slot taken.
    HRESULT AddPlayerUnit(CSLGUnit* unit);
    HRESULT AddEnemyUnit(CSLGUnit* unit);
    void RemoveUnit(const CSLGUnit* unit);
    BOOL HasPlayerRoom() const;
    BOOL HasEnemyRoom() const;
    // The unit counts of the side that is not `enemySide`'s.
    BOOL HasOpponentsOf(BOOL enemySide) const;

    int GetLinkCount() const;
    // The open neighbours in link order, without `excluded`; with the room test only those with
    // room for one more unit of the side. `places` may be null, else it holds SLG_PLACE_LINKS.
    HRESULT GetNextPointList(int* count, CSLGPlace** places, const CSLGPlace* excluded, BOOL roomTest,
                             BOOL enemySide) const;

    int GetMainColour() const;

    DWORD GetBuilding(UINT slot, int* level, int* third) const;
    BOOL IsUnderConstruction(UINT slot) const;
    BOOL IsConstructionComplete(UINT slot) const;
    void StartConstruction(DWORD target, DWORD number, int level, int third, UINT slot);
    void AdvanceConstruction(DWORD amount);
    void FinishConstruction(UINT slot);
    // The refund of a finished building: its record's first-list value for the slot's third word.
    int BreakBuilding(UINT slot);
    const CBuilding* GetBuildingData(UINT slot) const;

    HRESULT GetPlaceInfo(SLGPlaceData* info) const;
    // The name in its place data while it has data, else its own.
    LPCSTR GetName() const { return data ? data->name : name; }
    int GetMoveCost() const;
    int GetCostClass() const;
    int GetRecoveryTime() const;
    int GetManaRateBonus() const;
    BOOL HasEnergyJumpBuilding() const;

    // The route search from this place (SLGPlaceSearch.cpp).
    HRESULT Search(CSLGPlace** firstStep, int* stepCount, const CSLGPlace* target, BOOL byCost, BOOL avoidOccupied,
                   BOOL enemySide) const;

    SLGMapEntry* mapEntry = nullptr;
    char name[SLG_NAME_SIZE] = {};
    // Only while the place's map is the active one.
    SLGPlaceData* data = nullptr;
    DWORD flags = 0;
    int owner = 0;
    // The first keeps the building of slot 0 when the place changes hands.
    int extraWords[SLG_PLACE_BUILDINGS] = {};
    SLGBuildingSlot buildings[SLG_PLACE_BUILDINGS];
    SLGConstruction constructions[SLG_PLACE_BUILDINGS];
    // The place at the other end while the link of the same index is blocked.
    CSLGPlace* protection[SLG_PLACE_LINKS] = {};
    CSLGPlace* links[SLG_PLACE_LINKS] = {};
    // Packed, ascending by unit number.
    CSLGUnit* playerUnits[SLG_PLACE_UNITS] = {};
    CSLGUnit* enemyUnits[SLG_PLACE_UNITS] = {};
    SLGPlaceScreen screen;

private:
    // The record of the building in the slot when it is finished.
    const CBuilding* FinishedBuilding(UINT slot) const;
    template <class Value>
    int SumOverFinished(Value value) const;
};

// Stations the unit on the place (its side's list) and, in mode 1 or after a move in mode 0, restarts its
// characters' recovery carries; mode 2 and others leave them.
HRESULT SetUnitPlace(CSLGUnit* unit, CSLGPlace* place, int mode);
