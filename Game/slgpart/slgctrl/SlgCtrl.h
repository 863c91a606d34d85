#pragma once
// The strategy control object as the map model reaches it so far: the table
// that gives every owner index its alliance side. The rest of the object
// (time, mana, camera, the acting unit) is not built yet.

#include "Platform/Win32Types.h"

constexpr int SLG_OWNER_COUNT = 48;

enum EALLIENCETYPE {
    EALLIENCETYPE_None = 0,
    EALLIENCETYPE_Player = 1,
    EALLIENCETYPE_Friend = 2,
    EALLIENCETYPE_Enemy = 3,
    // Neither takes nor can be taken.
    EALLIENCETYPE_Neutral = 4,
};

class CSLGCtrl {
public:
    CSLGCtrl() { Reset(); }
    // The default owner table with the player's indexes 2 and 47.
    void Reset();
    // 0 for an index past the table.
    int GetOwnerType(int owner) const;

private:
    int m_ownerTypes[SLG_OWNER_COUNT] = {};
};

extern CSLGCtrl g_SLGCtrl;
