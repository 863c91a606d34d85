#pragma once
// A character on the strategy map: its value record with a map name, a map
// flag word, the place of its unit, the characters it has trained, its share
// of its unit's IP and its links in one of its side's character lists.

#include <vector>

#include "Game/datachara/tsubomiCharaInfo.h"
#include "Game/slgpart/slgctrl/SLGPlace.h"

constexpr DWORD SLG_CHARA_LEVEL_UP = 0x400;
constexpr DWORD SLG_CHARA_ENEMY = 0x40000000;
// Character numbers up to this one are the story's cast.
constexpr DWORD SLG_LAST_CAST_NUMBER = 14;

class CSLGCharacter : public CCharaInfo {
public:
    CSLGCharacter() = default;
    ~CSLGCharacter() override;
    CSLGCharacter(const CSLGCharacter&) = delete;
    CSLGCharacter& operator=(const CSLGCharacter&) = delete;

    DWORD GetSecondFlags() const override { return slgFlags; }

    void SetName(LPCSTR text);
    // The place pointer; with place data also its number and name.
    void SetPlace(CSLGPlace* newPlace);
    DWORD GetSLGFlags() const { return slgFlags; }
    // Any character number of the tables: the special characters lie past 32.
    void SetTrainBit(bool on, int n);
    bool HasTrainBit(int n) const;
    BOOL HasTrainBits() const;
    BOOL IsCastCharacter() const { return GetId() <= SLG_LAST_CAST_NUMBER; }
    // Every skill slot that holds a skill gets its skill's maximum uses again.
    void RechargeAllSkills();

    // Called on a list head.
    void AppendToList(CSLGCharacter* character);
    void Unlink();
    int GetListCount() const;

    int serial = 0;
    DWORD slgFlags = 0;
    char slgName[SLG_NAME_SIZE] = {};
    CSLGPlace* place = nullptr;
    int ipShare = 0;
    CSLGCharacter* next = nullptr;
    CSLGCharacter* prev = nullptr;

private:
    std::vector<bool> m_trainSet;
};
