#pragma once
// The request record of the character menu screens: nine request words and
// the characters shown.

#include <vector>

#include "Platform/Win32Types.h"

class CSLGCharacter;

// Screen kinds (word 1).
constexpr LONG EXCL_SCREEN_STATUS = 0;
constexpr LONG EXCL_SCREEN_SKILL = 1;
constexpr LONG EXCL_SCREEN_PROFILE = 2;
constexpr LONG EXCL_SCREEN_PERMANENT_WILL = 3;
constexpr LONG EXCL_SCREEN_PARTY_EDIT = 4;
constexpr LONG EXCL_SCREEN_SKILL_SWAP = -1;

class CExclScreenCall {
public:
    static constexpr UINT WORD_COUNT = 9;
    static constexpr UINT WORD_KIND = 1;
    static constexpr UINT WORD_PAGE = 2;
    static constexpr UINT WORD_FIRST = 3;
    static constexpr UINT WORD_ENTRY = 6;
    // The most characters one entry selects.
    static constexpr UINT MASK_LIMIT = 14;

    void Init();
    HRESULT PushCharaInfo(CSLGCharacter* character);
    // The roster's characters that hold the entry and whose kind bit is in the mask;
    // 1 when any was added (the request then opens the skill screen's page of it), else 0.
    int PushCharaInfoByMask(int entry, UINT kindMask);

    LONG words[WORD_COUNT] = {};
    std::vector<CSLGCharacter*> characters;
};
