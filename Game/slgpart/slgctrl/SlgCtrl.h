#pragma once
// The root record of the strategy model: the IT counters, the mana economy,
// the table that gives every owner index its alliance side, the acting unit,
// the camera set-up of the map, the active scene and the values the map
// screen hands over around battles and effects. One global for the run.

#include "Platform/Win32Types.h"

class CSLGPlace;
class CSLGUnit;

constexpr int SLG_OWNER_COUNT = 48;
constexpr int SLG_COUNTER_CAP = 999999999;
constexpr int SLG_SNAPSHOT_SLOTS = 3;
constexpr int SLG_CTRL_NAME_SIZE = 260;
constexpr int SLG_DEFAULT_BGM = 7;

// State flags.
constexpr DWORD SLG_STATE_NO_OCCUPY_MANA = 0x1;
constexpr DWORD SLG_STATE_IT_EVENT = 0x2;
constexpr DWORD SLG_STATE_MOVE_EVENT = 0x4;
constexpr DWORD SLG_STATE_BATTLE_EVENT = 0x8;
constexpr DWORD SLG_STATE_AFTER_MOVE_EVENT = 0x10;
constexpr DWORD SLG_STATE_TUTORIAL = 0x20;
// Set, cleared and saved for the scripts; nothing in the program reads it.
constexpr DWORD SLG_STATE_SCRIPT_MARK = 0x1000000;

enum EALLIENCETYPE {
    EALLIENCETYPE_None = 0,
    EALLIENCETYPE_Player = 1,
    EALLIENCETYPE_Friend = 2,
    EALLIENCETYPE_Enemy = 3,
    // Neither takes nor can be taken.
    EALLIENCETYPE_Neutral = 4,
};

struct SLGHPSnapshot {
    int chara = 0;
    int hp = 0;
};

class CSLGCtrl {
public:
    CSLGCtrl() { Reset(); }

    // Every field to its new-game value; the look-at point stays.
    void Reset();
    // The mission statistics, and the mission counters of the player side's characters.
    void ResetMissionStats();

    void SetIT(DWORD mission, DWORD total);
    HRESULT AdvanceIT();
    void GetIT(DWORD* mission, DWORD* total) const;
    void SetMana(int pool, int stock, int rate);
    void SetManaRate(int rate);
    void GetMana(int* pool, int* stock, int* rate) const;
    void AddManaPool(int n);
    void AddMana(int n) { manaStock += n; }
    void SubMana(int n) { manaStock -= n; }
    // One IT step of the transfer from the pool to the stock.
    HRESULT TransferMana();

    // 0 for an index past the table.
    int GetOwnerType(int owner) const;
    // Only types below 5 at indexes below 48.
    void SetOwnerType(int owner, int type);
    BOOL IsOccupiable(int newOwner, int currentOwner) const;
    // The mana gain (positive), loss (negative) or 0 of giving the place to the owner.
    int OccupyPlace(int newOwner, CSLGPlace* place, BOOL force);
    int OccupyPlaceByUnit(const CSLGUnit* unit, CSLGPlace* place, BOOL force);

    // Null clears the mark of the unit stored, if any.
    void SetActiveUnit(CSLGUnit* unit);
    CSLGUnit* GetActiveUnit() const { return m_activeUnit; }
    const SLGHPSnapshot& GetSnapshot(int slot) const { return m_snapshot[slot]; }
    // A loaded snapshot replaces the one taken when the unit was made the acting unit.
    void SetSnapshot(int slot, const SLGHPSnapshot& entry) { m_snapshot[slot] = entry; }
    void RestoreActiveUnitHP() const;

    // Both names cleared, then the given ones copied.
    void SetPlayEso(LPCSTR file, LPCSTR composition);
    void SetPlayEsoPlace(CSLGPlace* place) { effectPlace = place; }
    LPCSTR GetEsoFile() const { return m_esoFile; }
    LPCSTR GetEsoComposition() const { return m_esoComposition; }

    void SetActiveSceneName(LPCSTR name);
    LPCSTR GetActiveSceneName() const { return m_activeScene; }
    // The enemy party table of a mission above 0 is loaded; the id stays also when that fails.
    HRESULT SetMissionID(int id);
    int GetMissionID() const { return m_missionId; }

    DWORD stateFlags = 0;
    DWORD missionIT = 0;
    DWORD totalIT = 0;
    int gatheredMana = 0;
    int manaPool = 0;
    int manaStock = 0;
    int manaRate = 0;
    int baseManaRate = 0;
    float manaCarry = 0.0f;
    int bgm = SLG_DEFAULT_BGM;
    CSLGPlace* defaultPlace = nullptr;
    float cameraDistance = 0.0f;
    float cameraOffset[3] = {};
    float lookAt[3] = {};
    float cameraAngles[3] = {};
    CSLGPlace* activePlace = nullptr;
    // The battle-fought flag of the running action, and the result of the last battle.
    int battleFought = 0;
    int battleResult = -1;
    CSLGUnit* opponentUnit = nullptr;
    CSLGUnit* battleAttacker = nullptr;
    CSLGUnit* battleDefender = nullptr;
    CSLGPlace* effectPlace = nullptr;
    // The index that stands for the player's side in place drawing.
    int playerOwner = 2;
    int captureCount = 0;
    int defeatCount = 0;

private:
    struct ResetTag {};
    // The new-game values, the look-at point zero.
    explicit CSLGCtrl(ResetTag);

    char m_activeScene[SLG_CTRL_NAME_SIZE] = {};
    CSLGUnit* m_activeUnit = nullptr;
    SLGHPSnapshot m_snapshot[SLG_SNAPSHOT_SLOTS] = {};
    char m_esoFile[SLG_CTRL_NAME_SIZE] = {};
    char m_esoComposition[SLG_CTRL_NAME_SIZE] = {};
    int m_ownerTypes[SLG_OWNER_COUNT] = {};
    int m_missionId = 0;
};

extern CSLGCtrl g_SLGCtrl;

// Makes the named scene of "WED.arc" the active map and builds its place list.
HRESULT mcrSLGOpenActiveScene(LPCSTR sceneName);
// Every part of the strategy model emptied, as a new game and a load begin.
void SLGResetModel();
// The new game's strategy model: everything reset, the six empty player units made.
HRESULT TaskLocalSaveDefault();
