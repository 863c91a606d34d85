#pragma once
// One party on the strategy map: up to three characters in role slots 0 to 2,
// the place it stands on, its IP pool, its state flags and the places that
// steer it, linked into its side's unit list and the map's unit list.

#include "Game/slgpart/slgctrl/SLGPlace.h"

class CSLGCharacter;

constexpr int SLG_UNIT_ROLES = 3;
constexpr int SLG_IP_LIMIT = 5000;
// The player's own owner index.
constexpr int SLG_PLAYER_OWNER = 47;

constexpr DWORD SLG_UNIT_ALL_ROUNDER = 0x1;
constexpr DWORD SLG_UNIT_SECOND_OPTION = 0x2;
// Shown by the next appear or disappear display of its side.
constexpr DWORD SLG_UNIT_MARKED = 0x80;
constexpr DWORD SLG_UNIT_HOLD_TARGET = 0x10000;
constexpr DWORD SLG_UNIT_KEEP_RESERVATION = 0x20000;
constexpr DWORD SLG_UNIT_MOVE_LOCKED = 0x100000;
constexpr DWORD SLG_UNIT_NO_INFO = 0x200000;
constexpr DWORD SLG_UNIT_NO_TRAINING = 0x400000;
constexpr DWORD SLG_UNIT_NO_CONSTRUCTION = 0x800000;
// Set and cleared by the scripts' command switch; nothing in the strategy model reads it.
constexpr DWORD SLG_UNIT_SCRIPT_COMMAND = 0x1000000;
constexpr DWORD SLG_UNIT_ALL_ROUNDER_ALLOWED = 0x2000000;
constexpr DWORD SLG_UNIT_APPEARING = 0x10000000;
constexpr DWORD SLG_UNIT_LOCKED = 0x20000000;
constexpr DWORD SLG_UNIT_ENEMY = 0x40000000;
constexpr DWORD SLG_UNIT_ACTING = 0x80000000;
// The character's status bit while it fills every role of an all-rounder unit.
constexpr DWORD SLG_CHARA_ALL_ROUNDER = 0x2;

class CSLGUnit {
public:
    void Clear();
    void Initialize(bool enemy);
    void SetName(LPCSTR text);
    // Everything but the list links.
    void CopyFrom(const CSLGUnit& other);

    CSLGCharacter* GetChara(UINT slot) const;
    int GetCharaCount() const;
    int GetAliveCharaCount() const;
    HRESULT SetChara(CSLGCharacter* chara, UINT slot);
    HRESULT LeaveChara(const CSLGCharacter* chara);
    HRESULT SwapChara(UINT slotA, UINT slotB);
    HRESULT ExchangeChara(UINT slotA, CSLGUnit* other, UINT slotB);

    BOOL IsAllRounderEligible() const;
    HRESULT UpdateAllRounder(bool apply);
    int GetAllRounderRole() const;
    CSLGCharacter* GetAllRounderChara() const;

    // The unit's own record only; the place's unit lists are SetUnitPlace's.
    void SetPlace(CSLGPlace* newPlace);
    BOOL IsPlaced() const;
    BOOL HasOpponentAtPlace() const;
    BOOL HasReservation() const;
    BOOL HasTarget() const;
    bool IsEnemy() const { return (flags & SLG_UNIT_ENEMY) != 0; }
    // The acting mark of the running move.
    void SetCurrentFlag(bool on) { flags = on ? (flags | SLG_UNIT_ACTING) : (flags & ~SLG_UNIT_ACTING); }

    void SetIP(LONGLONG value);
    void AddIP(LONGLONG delta);
    void PayStayIP();
    void PayMoveIP();
    void AdvanceIP(int ticks);
    int GetAverageIPRate() const;
    int DistributeIP();
    void RecoverOnPlace(int times);

    BOOL CanMove() const;
    BOOL HasFreeNeighbour() const;
    BOOL CanOpenUnitInfo() const;
    BOOL CanConstruct() const;
    BOOL CanTrain() const;
    BOOL CanEnergyJump() const;

    void RemoveFromSideList();
    void RemoveFromMapList();
    // Called on a list head.
    void AppendToSideList(CSLGUnit* unit);
    void AppendToMapList(CSLGUnit* unit);
    int GetListCount() const;
    bool IsInMapList() const { return mapNext || mapPrev; }

    DWORD number = 0;
    char name[SLG_NAME_SIZE] = {};
    DWORD moveRoutine = 0;
    DWORD roleRoutine = 0;
    int stayCount = 0;
    // The turn limit of a battle this enemy unit fights.
    DWORD infoValue = 0;
    DWORD spareWord = 0;
    int owner = 0;
    int ip = 0;
    DWORD flags = 0;
    CSLGCharacter* slots[SLG_UNIT_ROLES] = {};
    CSLGPlace* place = nullptr;
    CSLGPlace* previousPlace = nullptr;
    CSLGPlace* targetPlace = nullptr;
    CSLGPlace* reservedPlace = nullptr;
    CSLGPlace* aiTargetPlace = nullptr;
    CSLGUnit* sideNext = nullptr;
    CSLGUnit* sidePrev = nullptr;
    CSLGUnit* mapNext = nullptr;
    CSLGUnit* mapPrev = nullptr;
    // The map drawing's: the icon's x and y factors, then its scale, which is also the map list's sort key
    // so that far icons are drawn first.
    float display[3] = {1.0f, 1.0f, 1.0f};
    DWORD displayAlpha = 255;
    // The icon's on-screen flag and the screen point of its top-left corner.
    DWORD displayWords[3] = {};

    void SetScreenState(int onScreen, int x, int y)
    {
        displayWords[0] = static_cast<DWORD>(onScreen);
        displayWords[1] = static_cast<DWORD>(x);
        displayWords[2] = static_cast<DWORD>(y);
    }
    float IconScale() const { return display[2]; }
    void SetIconScale(float scale) { display[2] = scale; }
    float IconFactorX() const { return display[0]; }
    float IconFactorY() const { return display[1]; }
    void SetIconFactors(float x, float y)
    {
        display[0] = x;
        display[1] = y;
    }
    bool IsOnScreen() const { return displayWords[0] != 0; }
    int ScreenX() const { return static_cast<int>(displayWords[1]); }
    int ScreenY() const { return static_cast<int>(displayWords[2]); }

private:
    // Puts a unit that has just received characters on the place of the unit they came from.
    void JoinPlaceOf(const CSLGUnit& from, CSLGPlace* fromPlace);
};

// The places of the active map with that owner and an energy-jump building.
int CountOwnedEnergyJumpPlaces(int owner);
