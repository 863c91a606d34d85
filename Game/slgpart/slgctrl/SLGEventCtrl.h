#pragma once
// The events the scenario registers on the strategy map: four trigger lists
// checked at their moments by the map screen, the waiting stack of fired
// copies the map takes one by one, and the map from "A@B" names to the chain
// of every event registered under them, so that a fired event can withdraw
// its other registrations.

#include <map>
#include <memory>
#include <string>

#include "Lib/app/Chain.h"
#include "Platform/Win32Types.h"

class CSLGCharacter;
class CSLGPlace;
class CSLGUnit;

// Factor kinds.
constexpr DWORD SLG_FACTOR_NUMBER = 0x01;
constexpr DWORD SLG_FACTOR_UNIT_NAME = 0x02;
constexpr DWORD SLG_FACTOR_UNIT_NUMBER = 0x04;
constexpr DWORD SLG_FACTOR_CHARA_NAME = 0x08;
constexpr DWORD SLG_FACTOR_CHARA_NUMBER = 0x10;
constexpr DWORD SLG_FACTOR_PLAYER_SIDE = 0x20;
constexpr DWORD SLG_FACTOR_ENEMY_SIDE = 0x40;
constexpr DWORD SLG_FACTOR_PLACE_NAME = 0x100;
// Only these own a text.
constexpr DWORD SLG_FACTOR_NAMED = 0x10A;

// Trigger words: the list bits, then the check kinds of each list.
constexpr DWORD SLG_EVENT_IT = 0x10000;
constexpr DWORD SLG_EVENT_MOVE = 0x20000;
constexpr DWORD SLG_EVENT_AFTER_BATTLE = 0x80000;
constexpr DWORD SLG_EVENT_AFTER_MOVE = 0x100000;
constexpr DWORD SLG_EVENT_WAITING = 0x80000000;
constexpr DWORD SLG_CHECK_IT_TOTAL = 0x01;
constexpr DWORD SLG_CHECK_IT_MISSION = 0x02;
constexpr DWORD SLG_CHECK_MANA = 0x04;
constexpr DWORD SLG_CHECK_LOVE = 0x08;
constexpr DWORD SLG_CHECK_IP = 0x10;
constexpr DWORD SLG_CHECK_CONTACT = 0x100;
constexpr DWORD SLG_CHECK_HP = 0x1000;
constexpr DWORD SLG_CHECK_REMAINING = 0x2000;
constexpr DWORD SLG_CHECK_DEFEATING = 0x4000;
constexpr DWORD SLG_CHECK_BATTLE_RESULT = 0x8000;
constexpr DWORD SLG_CHECK_OCCUPATION = 0x1000000;
constexpr DWORD SLG_CHECK_MANA_BELOW_ZERO = 0x2000000;

// Condition words: comparisons in the low half, combinations in the high half.
constexpr DWORD SLG_COMPARE_ALWAYS = 0x01;
constexpr DWORD SLG_COMPARE_LESS = 0x02;
constexpr DWORD SLG_COMPARE_LESS_EQUAL = 0x04;
constexpr DWORD SLG_COMPARE_EQUAL = 0x08;
constexpr DWORD SLG_COMPARE_GREATER_EQUAL = 0x10;
constexpr DWORD SLG_COMPARE_GREATER = 0x20;
constexpr DWORD SLG_COMPARE_BITS = 0x3F;
constexpr DWORD SLG_COMBINE_FIRST = 0x10000;
constexpr DWORD SLG_COMBINE_ALL = 0x20000;
constexpr DWORD SLG_COMBINE_ANY = 0x40000;
constexpr DWORD SLG_COMBINE_ALWAYS = 0x80000;
constexpr DWORD SLG_COMBINE_BITS = 0xF0000;

constexpr int SLG_EVENT_ELEMENT_LIMIT = 16;
constexpr int SLG_EVENT_KEY_SIZE = 128;
constexpr int SLG_EVENT_NAME_SIZE = 64;

struct SSLGEventFactor {
    DWORD kind = 0;
    // The text's length for named kinds.
    DWORD value = 0;
    std::unique_ptr<char[]> text;

    bool IsNamed() const { return (kind & SLG_FACTOR_NAMED) != 0; }
    LPCSTR Text() const { return text ? text.get() : ""; }
};

class CSLGEventStackChain;

struct SSLGEventStackInf {
    SSLGEventStackInf() = default;
    ~SSLGEventStackInf();
    SSLGEventStackInf(const SSLGEventStackInf&) = delete;
    SSLGEventStackInf& operator=(const SSLGEventStackInf&) = delete;

    // At most the first 16 elements count.
    int ElementCount() const;

    char key[SLG_EVENT_KEY_SIZE] = {};
    DWORD trigger = 0;
    DWORD condition = 0;
    SSLGEventFactor compare;
    int elementCount = 0;
    std::unique_ptr<SSLGEventFactor[]> elements;
    char nameA[SLG_EVENT_NAME_SIZE] = {};
    char nameB[SLG_EVENT_NAME_SIZE] = {};
    SSLGEventStackInf* next = nullptr;
    SSLGEventStackInf* prev = nullptr;
    // Its node in the name map, deleted with it.
    CSLGEventStackChain* chain = nullptr;
};

// A name map node standing for one event.
class CSLGEventStackChain : public CChain {
public:
    explicit CSLGEventStackChain(SSLGEventStackInf* event) { SetUser(event); }
    ~CSLGEventStackChain() override { Unlink(); }
    SSLGEventStackInf* Event() const { return static_cast<SSLGEventStackInf*>(User()); }
};

// Checks the factor names something that exists now, and copies it with its text.
HRESULT SLGEEventFactorCpy(SSLGEventFactor* to, const SSLGEventFactor& from);
HRESULT SLGEventFactorCheck(const SSLGEventFactor& factor);

class CSLGEventStack {
public:
    enum List { Waiting, IT, Move, AfterBattle, AfterMove, ListCount };
    using NameMap = std::map<std::string, std::unique_ptr<CChain>>;

    CSLGEventStack() = default;
    ~CSLGEventStack();
    CSLGEventStack(const CSLGEventStack&) = delete;
    CSLGEventStack& operator=(const CSLGEventStack&) = delete;

    // Appends the event to its list and enters it in the name map; on failure it is in neither.
    HRESULT PushStack(SSLGEventStackInf* event);
    // A copy of a fired event onto the waiting stack.
    HRESULT EventStackLink(const SSLGEventStackInf& event);

    // The waiting count, or -1 when firing fails.
    int CheckITList();
    int CheckMoveList(CSLGUnit* unit, CSLGPlace* place);
    int CheckAfterBattleList(CSLGUnit* unit, CSLGPlace* place);
    int CheckAfterMoveList(int occupation, CSLGUnit* unit, CSLGPlace* place);

    SSLGEventStackInf* GetWaitStack() const { return m_heads[Waiting].next; }
    SSLGEventStackInf* First(List list) const { return m_heads[list].next; }
    static int GetEventCount(const SSLGEventStackInf* event);
    int GetWaitingCount() const { return GetEventCount(GetWaitStack()); }

    // Drops the first waiting event; the others of its names stay registered.
    HRESULT NextEventStack();
    // Frees every event of the key of the two names but `keep`.
    HRESULT Event_Delete(NameMap& map, LPCSTR nameA, LPCSTR nameB, const SSLGEventStackInf* keep);
    HRESULT DeleteFiredRegistrations();
    HRESULT DeleteByNames(LPCSTR nameA, LPCSTR nameB);
    void FreeAll();
    void FreeAllButRunning();
    NameMap& Names() { return m_names; }
    // How many events the name map holds under the key of the two names.
    int CountNamed(LPCSTR nameA, LPCSTR nameB) const;

    // 1 holds, 0 not, -1 without a comparison bit.
    static int IsArrowCheck(DWORD arrow, int value, int current);
    static int IsCompound(DWORD condition, int value, int count, const int* values);

    // Set by the map screen around the after-battle check.
    CSLGUnit* battlePlayerUnit = nullptr;
    CSLGUnit* battleEnemyUnit = nullptr;

private:
    // Out of its list and the name map, and deleted.
    void Free(SSLGEventStackInf* event);
    void FreeList(List list, const SSLGEventStackInf* keep);
    HRESULT Event_PushMap(SSLGEventStackInf* event);
    // 1 fired, 0 not, -1 when firing failed; a check that cannot be made is reported and does not fire.
    int Fire(SSLGEventStackInf& event, int result, LPCSTR check);
    int CheckIT(const SSLGEventStackInf& event) const;
    int CheckAfterBattle(const SSLGEventStackInf& event, const CSLGPlace* place) const;
    int CheckAfterMove(const SSLGEventStackInf& event, int occupation, CSLGUnit* unit, CSLGPlace* place) const;

    SSLGEventStackInf m_heads[ListCount];
    NameMap m_names;
};

extern CSLGEventStack g_SLGEventStack;

HRESULT SLGEventStackRegistory(DWORD trigger, DWORD condition, const SSLGEventFactor& compare, int elementCount,
                               const SSLGEventFactor* elements, LPCSTR nameA, LPCSTR nameB);
