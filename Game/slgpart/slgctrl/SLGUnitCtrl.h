#pragma once
// The owner of every strategy unit and character: per side the unit list and
// the party and outside character lists with their counters, the six player
// units, and the map unit list in drawing and picking order.

#include <functional>

#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"

class CPartyInfo;

constexpr int SLG_PLAYER_UNIT_COUNT = 6;
// The unit number that stands for the control object's acting unit.
constexpr int SLG_ACTING_UNIT_NUMBER = 7;
constexpr HRESULT SLG_E_INVALID_PARTY = static_cast<HRESULT>(0x8007000D);

struct CSLGSide {
    int charaCounter = 0;
    CSLGCharacter party;
    CSLGCharacter outside;
    int unitCounter = 0;
    CSLGUnit units;
};

class CSLGUnitCtrl {
public:
    CSLGUnitCtrl() = default;
    ~CSLGUnitCtrl();
    CSLGUnitCtrl(const CSLGUnitCtrl&) = delete;
    CSLGUnitCtrl& operator=(const CSLGUnitCtrl&) = delete;

    void Clear();
    void ClearSide(bool enemy);
    HRESULT MakePlayerUnits();
    // After a load: the first six units of the player's list are again units 1 to 6.
    void RelinkPlayerUnits();

    HRESULT MakeUnit(LPCSTR name, bool enemy, CSLGPlace* place, CSLGPlace* destination, DWORD moveRoutine, int ip,
                     int owner, CSLGCharacter* chara0, CSLGCharacter* chara1, CSLGCharacter* chara2,
                     DWORD extraFlags, CSLGUnit** out);
    HRESULT MakeEnemyUnit(LPCSTR name, CSLGPlace* place, CSLGPlace* destination, DWORD moveRoutine, int owner, int ip,
                          CSLGCharacter* chara0, CSLGCharacter* chara1, CSLGCharacter* chara2, bool allRounder,
                          bool secondOption, CSLGUnit** out);
    // From party `partyNumber` (from 1) of the mission's enemy party table.
    HRESULT MakeEnemyUnit(LPCSTR name, CSLGPlace* place, CSLGPlace* destination, DWORD moveRoutine, int owner, int ip,
                          int partyNumber, CSLGUnit** out);
    HRESULT DeleteUnit(CSLGUnit* unit, bool enemy, bool deleteCharacters);
    HRESULT DeleteEnemyUnit(CSLGUnit* unit) { return DeleteUnit(unit, true, true); }
    HRESULT DeleteUnitChara(CSLGUnit* unit, UINT slot, bool deleteEmptyUnit);
    int GetPlayerUnits(CSLGUnit* (&out)[SLG_PLAYER_UNIT_COUNT]) const;
    // Player units 1 to 6, else null.
    CSLGUnit* GetPlayerUnit(int number) const;
    CSLGUnit* FindPlayerUnit(LPCSTR name) const;
    CSLGUnit* FindEnemyUnit(LPCSTR name) const;
    CSLGUnit* FindEnemyUnitByNumber(DWORD number) const;
    void BringUnitToFront(CSLGUnit* unit);
    void SortMapUnitList();
    void ClearMapUnitList();
    void ClearAppearFlags();
    CSLGUnit& MapListHead() { return m_mapList; }

    HRESULT MakeChara(LPCSTR name, DWORD number, int level, CSLGCharacter** out);
    HRESULT MakeChara(DWORD number, int level, CSLGCharacter** out) { return MakeChara(nullptr, number, level, out); }
    HRESULT MakeEnemyChara(const CPartyInfo& member, CSLGCharacter** out);
    HRESULT MakePlayerCharaFromParty(LPCSTR name, const CPartyInfo& member, CSLGCharacter** out);
    CSLGCharacter* AddChara(bool enemy, CSLGCharacter* character, LPCSTR name);
    HRESULT DeleteChara(CSLGCharacter* character, bool enemy, CSLGUnit* unit);
    HRESULT MoveCharaToOutside(CSLGCharacter* character);
    HRESULT MoveCharaToParty(CSLGCharacter* character);
    CSLGCharacter* FindChara(LPCSTR name, bool enemy, BOOL* foundOutside) const;
    CSLGCharacter* FindPlayerChara(LPCSTR name, BOOL* foundOutside) const { return FindChara(name, false, foundOutside); }
    CSLGCharacter* FindEnemyChara(LPCSTR name) const { return FindChara(name, true, nullptr); }
    BOOL HasLevelUpChara() const;
    CSLGCharacter* FindLevelUpChara(CSLGUnit** unit) const;
    void ClearTrainBit(const CSLGCharacter* character);

    CSLGSide& Side(bool enemy) { return enemy ? m_enemy : m_player; }
    const CSLGSide& Side(bool enemy) const { return enemy ? m_enemy : m_player; }
    // Every place pointer of the units and characters through `map`, for place lists that go away.
    void RepointPlaces(const std::function<CSLGPlace*(CSLGPlace*)>& map);

private:
    CSLGUnit* m_playerUnits[SLG_PLAYER_UNIT_COUNT] = {};
    CSLGSide m_player;
    CSLGSide m_enemy;
    CSLGUnit m_mapList;
};

extern CSLGUnitCtrl g_SLGUnitCtrl;
HRESULT mcrSLGMakePlayerUnit();
// Player units 1 to 6, then 7 the acting unit; null for any other number.
CSLGUnit* GetPartyUnit(int number);
// The adventure battle's unit B: the enemy unit with that unit number, or null.
CSLGUnit* FindEnemyUnit(DWORD number);
