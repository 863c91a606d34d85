#pragma once
// The request record of the character menu screens: which screen to open,
// the hand-over words the screens switch by, and the characters shown.

#include <vector>

#include "Platform/Win32Types.h"

class IBaseCharaInfo;

// Screen kinds.
constexpr LONG EXCL_SCREEN_STATUS = 0;
constexpr LONG EXCL_SCREEN_SKILL = 1;
constexpr LONG EXCL_SCREEN_PROFILE = 2;
constexpr LONG EXCL_SCREEN_PERMANENT_WILL = 3;
constexpr LONG EXCL_SCREEN_PARTY_EDIT = 4;
constexpr LONG EXCL_SCREEN_SKILL_SWAP = -1;
constexpr LONG EXCL_SCREEN_CLOSE = 5;

// The hand-over between screens.
constexpr LONG EXCL_STATUS_IDLE = 0;
constexpr LONG EXCL_STATUS_REQUESTED = 1;
constexpr LONG EXCL_STATUS_DONE = 2;

// The mode word of learning a permanent will's skill; it also disables the status, profile and will tabs.
constexpr LONG EXCL_MODE_LEARN_WILL = 13;
// The mode bit that leaves equipping to the status flags and the callback.
constexpr LONG EXCL_MODE_RESTRICT_EQUIP = 0x40;

// The skill screen reports each slot made active: (data, type, slot).
using ExclActiveSlotCallback = void (*)(void* data, int type, int slot);

class CExclScreenCall {
public:
    // The most characters one mask selects.
    static constexpr UINT MASK_LIMIT = 14;

    CExclScreenCall();
    virtual ~CExclScreenCall();
    CExclScreenCall(const CExclScreenCall&) = default;
    CExclScreenCall& operator=(const CExclScreenCall&) = default;

    void Init();
    void Reset();
    void Clear() { characters.clear(); }
    HRESULT PushCharaInfo(IBaseCharaInfo* character);
    // Past the end the last one; null for an empty list.
    IBaseCharaInfo* GetCharaInfo(int n) const;
    // The player's characters that can still learn the will's skill and whose
    // id bit is in the mask (-1 every id): 1 and the skill screen's learning
    // mode when any was added, else 0 with the request unchanged.
    int PushCharaInfoByMask(int will, int mask);
    // A battle's request: its skill screen, each skill chosen reported to the callback.
    void SetBattleRequest(ExclActiveSlotCallback callback, void* data);

    LONG kind = 0;
    LONG mode = 0;
    LONG current = 0;
    LONG status = 0;
    LONG openKind = EXCL_SCREEN_CLOSE;
    LONG will = 0;
    void* place = nullptr;
    ExclActiveSlotCallback activeSlotCallback = nullptr;
    void* activeSlotData = nullptr;
    std::vector<IBaseCharaInfo*> characters;
};
