/*
 * Creates, finds and deletes the units and characters of both sides. Each side has a unit list
 * plus two character lists, party and outside, and these lists own the objects; units, places and
 * the player unit table only hold pointers to them, so deletion must clear those pointers first.
 * Characters are loaded from archives, numbered and added to a side, then handed to MakeUnit,
 * which fills the slots and links the unit to its side, its place and the map list. That map list
 * crosses both sides and sets the drawing order of the icons.
 */
#include "Game/slgpart/slgctrl/SLGUnitCtrl.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "Game/battlepart/DebugMessageBoxTitled.h"
#include "Game/datachara/GameDataTable.h"
#include "Game/slgpart/slgctrl/SLGChainRange.h"
#include "Game/slgpart/slgctrl/SlgCtrl.h"
#include "Lib/app/Report.h"
#include "Platform/Text/Text.h"

CSLGUnitCtrl g_SLGUnitCtrl;

namespace {

constexpr char kMakeEnemyUnit[] = "CSLGUnitCtrl::MakeEnemyUnit";
// Records per party in the mission party table, one for each role slot.
constexpr UINT kPartyMembers = 3;
// The order the nine skill rows of a party member are added in.
constexpr int kSkillOrder[PARTY_SKILL_ROW_COUNT] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
constexpr const char* kPlayerUnitNames[SLG_PLAYER_UNIT_COUNT] = {"第１部隊", "第２部隊", "第３部隊",
                                                                 "第４部隊", "第５部隊", "第６部隊"};

HRESULT ReportFullPlace(const CSLGPlace& place)
{
    return ReportHResult(E_FAIL, SRC_LOC, REPORT_ERROR, "%s - 拠点が満員です。 [Place Name : %s (%d/%d)]",
                         kMakeEnemyUnit, place.GetName(), place.GetEnemyUnitCount(),
                         SLG_PLACE_UNITS);
}

// Counts enemy units only. Having no place never counts as full, so a unit can be made off the
// map.
bool IsFull(const CSLGPlace* const place)
{
    return place && place->GetEnemyUnitCount() >= SLG_PLACE_UNITS;
}

// Row (from 1) of the god-beast table into the character's god beast.
HRESULT LoadGodBeast(CSLGCharacter& character, const int row)
{
    return character.godBeast.LoadFromArchive("GodBeast.bin", static_cast<DWORD>(row - 1));
}

// Nothing here advances head.next, so the loop relies on a character leaving its list when it is
// deleted.
void DeleteList(CSLGCharacter& head)
{
    while (CSLGCharacter* const first = head.next)
        delete first;
}

template <class Visit>
void ForEachChara(const CSLGCharacter& head, Visit visit)
{
    for (CSLGCharacter& chara : SLGCharasAfter(head))
        visit(chara);
}

// Exact, case-sensitive comparison; with duplicate names the first in the list wins.
CSLGCharacter* FindInList(const CSLGCharacter& head, LPCSTR name)
{
    for (CSLGCharacter& chara : SLGCharasAfter(head))
        if (std::strcmp(chara.slgName, name) == 0)
            return &chara;
    return nullptr;
}

CSLGUnit* FindUnitNamed(const CSLGSide& side, LPCSTR name)
{
    if (!name)
        return nullptr;
    for (CSLGUnit& unit : SLGUnitsAfter(side.units))
        if (std::strcmp(unit.name, name) == 0)
            return &unit;
    return nullptr;
}

}  // namespace

CSLGUnitCtrl::~CSLGUnitCtrl()
{
    // The place lists may be gone already at exit: the units are freed without leaving them.
    for (CSLGSide* const side : {&m_player, &m_enemy}) {
        while (CSLGUnit* const unit = side->units.sideNext) {
            // CSLGUnit has no destructor that unlinks it, so it must leave the list by hand or the
            // head would point at freed memory.
            unit->RemoveFromSideList();
            delete unit;
        }
        DeleteList(side->party);
        DeleteList(side->outside);
    }
}

void CSLGUnitCtrl::Clear()
{
    ClearSide(false);
    ClearSide(true);
    ClearMapUnitList();
}

// Frees the side's units before its characters, since the units point at the characters. The
// counters restart, so the next unit and character of this side get number 1 again. For the player
// side the unit table is emptied as well, as its pointers would dangle.
void CSLGUnitCtrl::ClearSide(const bool enemy)
{
    CSLGSide& side = Side(enemy);
    while (CSLGUnit* const unit = side.units.sideNext) {
        unit->RemoveFromMapList();
        unit->RemoveFromSideList();
        // No place may keep a deleted unit.
        if (unit->place)
            unit->place->RemoveUnit(unit);
        delete unit;
    }
    DeleteList(side.party);
    DeleteList(side.outside);
    side.charaCounter = 0;
    side.unitCounter = 0;
    if (!enemy)
        std::fill(std::begin(m_playerUnits), std::end(m_playerUnits), nullptr);
}

// Also deletes all existing characters of the player side, through ClearSide. The six new units
// start without characters, place or IP.
HRESULT CSLGUnitCtrl::MakePlayerUnits()
{
    std::fill(std::begin(m_playerUnits), std::end(m_playerUnits), nullptr);
    ClearSide(false);
    for (int i = 0; i < SLG_PLAYER_UNIT_COUNT; ++i) {
        // ClearSide has reset the counter, so entry i receives unit number i + 1, the number
        // GetPlayerUnit looks it up by.
        const HRESULT hr = MakeUnit(kPlayerUnitNames[i], false, nullptr, nullptr, 0, 0, SLG_PLAYER_OWNER, nullptr,
                                    nullptr, nullptr, 0, &m_playerUnits[i]);
        if (FAILED(hr))
            return ReportError(SRC_LOC, E_FAIL);
    }
    return S_OK;
}

// Rebuilds the table from list order without looking at unit numbers, so the list must already run
// from unit 1 upwards. Entries beyond the end of the list stay null.
void CSLGUnitCtrl::RelinkPlayerUnits()
{
    std::fill(std::begin(m_playerUnits), std::end(m_playerUnits), nullptr);
    CSLGUnit* unit = m_player.units.sideNext;
    for (int i = 0; i < SLG_PLAYER_UNIT_COUNT && unit; ++i, unit = unit->sideNext)
        m_playerUnits[i] = unit;
}

// Builds and links a unit for either side. The number is assigned before the characters are set,
// because SetChara copies it into them; the place follows, so that SetPlace can pass it on to
// them. Without a place, SetPlace(nullptr) takes the unit back off the map list, which its first
// character had put it on.
HRESULT CSLGUnitCtrl::MakeUnit(LPCSTR name, const bool enemy, CSLGPlace* const place, CSLGPlace* const destination,
                               const DWORD moveRoutine, const int ip, const int owner, CSLGCharacter* const chara0,
                               CSLGCharacter* const chara1, CSLGCharacter* const chara2, const DWORD extraFlags,
                               CSLGUnit** const out)
{
    CSLGSide& side = Side(enemy);
    CSLGUnit* const unit = new (std::nothrow) CSLGUnit;
    if (!unit)
        return ReportHResult(E_OUTOFMEMORY, SRC_LOC, REPORT_ERROR, "%s - %08X - 部隊情報のメモリ確保に失敗しました。",
                             "CSLGUnitCtrl::MakeUnit", static_cast<unsigned>(E_OUTOFMEMORY));
    unit->Initialize(enemy);
    unit->SetName(name);
    unit->number = static_cast<DWORD>(++side.unitCounter);
    unit->flags |= extraFlags;
    unit->moveRoutine = moveRoutine;
    unit->owner = owner;
    CSLGCharacter* const charas[SLG_UNIT_ROLES] = {chara0, chara1, chara2};
    for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot)
        if (charas[slot])
            unit->SetChara(charas[slot], slot);
    unit->SetPlace(place);
    // Set after SetPlace, which may pick a target itself and compares the new place with the
    // reserved one. The unit thus starts out aimed at its own place, with the destination as its
    // reservation.
    unit->targetPlace = place;
    unit->reservedPlace = destination;
    unit->aiTargetPlace = destination;
    unit->SetIP(ip);
    side.units.AppendToSideList(unit);
    if (place) {
        if (enemy)
            place->AddEnemyUnit(unit);
        else
            place->AddPlayerUnit(unit);
        m_mapList.AppendToMapList(unit);
    }
    // The flag alone marks only the unit; UpdateAllRounder marks the character as well.
    if ((extraFlags & SLG_UNIT_ALL_ROUNDER) && unit->IsAllRounderEligible())
        unit->UpdateAllRounder(true);
    if (out)
        *out = unit;
    return S_OK;
}

HRESULT CSLGUnitCtrl::MakeEnemyUnit(LPCSTR name, CSLGPlace* const place, CSLGPlace* const destination,
                                    const DWORD moveRoutine, const int owner, const int ip, CSLGCharacter* const chara0,
                                    CSLGCharacter* const chara1, CSLGCharacter* const chara2, const bool allRounder,
                                    const bool secondOption, CSLGUnit** const out)
{
    if (!name)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (IsFull(place))
        return ReportFullPlace(*place);
    const DWORD extra = (allRounder ? SLG_UNIT_ALL_ROUNDER : 0) | (secondOption ? SLG_UNIT_SECOND_OPTION : 0);
    // MakeUnit takes ip before owner, while this method takes owner before ip. Both are int, so
    // the compiler would not notice a mix-up.
    if (FAILED(MakeUnit(name, true, place, destination, moveRoutine, ip, owner, chara0, chara1, chara2, extra, out)))
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

// Builds the unit from a party of the mission table. Party numbers start at 1; one out of range is
// reported and replaced by party 1.
HRESULT CSLGUnitCtrl::MakeEnemyUnit(LPCSTR name, CSLGPlace* const place, CSLGPlace* const destination,
                                    const DWORD moveRoutine, const int owner, const int ip, int partyNumber,
                                    CSLGUnit** const out)
{
    if (!name)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Checked before any character is made, so that a full place does not leave characters behind
    // without a unit.
    if (IsFull(place))
        return ReportFullPlace(*place);
    const CPartyArray& table = GetMissionPartyTable();
    // Three consecutive records form a party and an incomplete last group is ignored: 10 records
    // give 3 parties, and party 2 uses records 3 to 5.
    const int parties = static_cast<int>(table.GetCount() / kPartyMembers);
    if (partyNumber <= 0 || partyNumber > parties) {
        DebugMessageBoxTitled(SRC_LOC, 0x30, "敵ユニット番号（%d）が不適切です。%d まで。\n代わりに %d にします。",
                              partyNumber, parties, 1);
        partyNumber = 1;
    }
    const CPartyInfo* members[kPartyMembers] = {};
    int memberCount = 0;
    int allRounders = 0;
    for (UINT k = 0; k < kPartyMembers; ++k) {
        // A missing record or an empty key leaves its slot free; the others are not moved up, so
        // the position within the party decides the role.
        const CPartyInfo* const record = table.GetRecord((static_cast<DWORD>(partyNumber) - 1) * kPartyMembers + k);
        if (!record || !record->key[0])
            continue;
        members[k] = record;
        ++memberCount;
        allRounders += (record->allRounder & 1) ? 1 : 0;
    }
    // A party needs at least one member and may have at most one all-rounder.
    if (memberCount == 0 || allRounders >= 2)
        return ReportError(SRC_LOC, SLG_E_INVALID_PARTY);
    CSLGCharacter* charas[kPartyMembers] = {};
    for (UINT k = 0; k < kPartyMembers; ++k) {
        if (!members[k])
            continue;
        if (const HRESULT hr = MakeEnemyChara(*members[k], &charas[k]); FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        // The enemy side's party list takes ownership here, before the unit exists; the unit will
        // only point at the character.
        AddChara(true, charas[k], nullptr);
    }
    return MakeEnemyUnit(name, place, destination, moveRoutine, owner, ip, charas[0], charas[1], charas[2],
                         allRounders > 0, false, out);
}

// With deleteCharacters false the characters survive in their side's list, marked as belonging to
// no unit, role or place. The unit leaves its place, both lists and the player table before it is
// freed, since each of them holds a plain pointer to it.
HRESULT CSLGUnitCtrl::DeleteUnit(CSLGUnit* const unit, const bool enemy, const bool deleteCharacters)
{
    if (!unit)
        return ReportError(SRC_LOC, E_INVALIDARG);
    for (CSLGCharacter* const chara : unit->slots) {
        if (!chara)
            continue;
        if (deleteCharacters) {
            // DeleteChara nulls the slot during this loop, which is harmless because the array
            // itself has a fixed size. Removing the last character also clears the unit's place,
            // hence the null test below.
            if (FAILED(DeleteChara(chara, enemy, unit)))
                return ReportError(SRC_LOC, E_FAIL);
            continue;
        }
        chara->SetUnitNumber(-1);
        chara->SetRoleNumber(-1);
        chara->SetPlace(nullptr);
    }
    if (unit->place)
        unit->place->RemoveUnit(unit);
    unit->RemoveFromMapList();
    unit->RemoveFromSideList();
    for (CSLGUnit*& player : m_playerUnits)
        if (player == unit)
            player = nullptr;
    delete unit;
    return S_OK;
}

// Works on enemy units only. A slot out of range deletes no character, but an empty unit is still
// removed if requested; the caller's unit pointer is then no longer valid.
HRESULT CSLGUnitCtrl::DeleteUnitChara(CSLGUnit* const unit, const UINT slot, const bool deleteEmptyUnit)
{
    if (!unit)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (slot < SLG_UNIT_ROLES)
        DeleteChara(unit->slots[slot], true, unit);
    if (deleteEmptyUnit && unit->GetCharaCount() == 0)
        return DeleteUnit(unit, true, true);
    return S_OK;
}

// Fills the array in list order and returns how many entries were written; the remaining ones are
// left untouched.
int CSLGUnitCtrl::GetPlayerUnits(CSLGUnit* (&out)[SLG_PLAYER_UNIT_COUNT]) const
{
    int count = 0;
    for (CSLGUnit* unit = m_player.units.sideNext; unit && count < SLG_PLAYER_UNIT_COUNT; unit = unit->sideNext)
        out[count++] = unit;
    return count;
}

// Numbers run from 1 to 6. Others give nullptr, including the -1 that a character without a unit
// carries.
CSLGUnit* CSLGUnitCtrl::GetPlayerUnit(const int number) const
{
    return number >= 1 && number <= SLG_PLAYER_UNIT_COUNT ? m_playerUnits[number - 1] : nullptr;
}

CSLGUnit* CSLGUnitCtrl::FindPlayerUnit(LPCSTR name) const
{
    return FindUnitNamed(m_player, name);
}

CSLGUnit* CSLGUnitCtrl::FindEnemyUnit(LPCSTR name) const
{
    return FindUnitNamed(m_enemy, name);
}

CSLGUnit* CSLGUnitCtrl::FindEnemyUnitByNumber(const DWORD number) const
{
    for (CSLGUnit& unit : SLGUnitsAfter(m_enemy.units))
        if (unit.number == number)
            return &unit;
    return nullptr;
}

// Units later in the map list are drawn later, so the end of the list is the front of the picture.
void CSLGUnitCtrl::BringUnitToFront(CSLGUnit* const unit)
{
    if (unit)
        m_mapList.AppendToMapList(unit);
}

// Sorts by icon scale in ascending order, so small, distant icons come first. Equal scales keep
// their order, which stops overlapping icons from changing places between sorts.
void CSLGUnitCtrl::SortMapUnitList()
{
    std::vector<CSLGUnit*> units;
    // The pointers are collected first because appending rewrites the mapNext links this loop
    // follows.
    for (CSLGUnit* unit = m_mapList.mapNext; unit; unit = unit->mapNext)
        units.push_back(unit);
    // Insertion: a unit passes its predecessor only while that one's key is strictly greater.
    for (size_t i = 1; i < units.size(); ++i)
        for (size_t j = i; j > 0 && units[j - 1]->display[2] > units[j]->display[2]; --j)
            std::swap(units[j - 1], units[j]);
    for (CSLGUnit* const unit : units)
        m_mapList.AppendToMapList(unit);
}

// Only unlinks the units; they stay alive in their side's list and keep their place.
void CSLGUnitCtrl::ClearMapUnitList()
{
    while (CSLGUnit* const unit = m_mapList.mapNext)
        unit->RemoveFromMapList();
}

void CSLGUnitCtrl::ClearAppearFlags()
{
    for (CSLGUnit& unit : SLGUnitsAfter(m_enemy.units))
        unit.flags &= ~SLG_UNIT_APPEARING;
}

// Loads a character, brings it to its level and loads its god beast. It joins the player's party
// only after every step has succeeded, so on failure it can simply be deleted. A level of 0 or
// less keeps the one from the loaded record.
HRESULT CSLGUnitCtrl::MakeChara(LPCSTR name, const DWORD number, const int level, CSLGCharacter** const out)
{
    CSLGCharacter* const chara = new (std::nothrow) CSLGCharacter;
    if (!chara)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    HRESULT hr = chara->LoadFromArchive("CharaInfo.bin", number - 1);
    if (SUCCEEDED(hr))
        hr = SetCharaGrowthLevel(chara, level > 0 ? level : chara->level, false);
    if (SUCCEEDED(hr))
        hr = LoadGodBeast(*chara, chara->godBeastNumber);
    if (FAILED(hr)) {
        delete chara;
        return ReportErrorHResult(SRC_LOC, hr);
    }
    AddChara(false, chara, name);
    if (out)
        *out = chara;
    return S_OK;
}

// The result is in no list yet: the caller owns it until AddChara, which is how
// MakePlayerCharaFromParty can put it on the player's side.
HRESULT CSLGUnitCtrl::MakeEnemyChara(const CPartyInfo& member, CSLGCharacter** const out)
{
    CSLGCharacter* const chara = new (std::nothrow) CSLGCharacter;
    if (!chara)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    chara->slgFlags = SLG_CHARA_ENEMY;
    char file[128];
    HRESULT hr = FAILED(StringCchPrintfA(file, sizeof file, "EMCharaInfo%s.bin", member.key)) ? E_OUTOFMEMORY : S_OK;
    if (SUCCEEDED(hr))
        hr = chara->LoadFromArchive(file, member.characterRow - 1);
    if (SUCCEEDED(hr)) {
        if (member.value9 > 0)
            chara->SetValue9(member.value9);
        // A god beast number of 0 in the party record means the one from the character's own data.
        const int godBeast = member.godBeastNumber ? static_cast<int>(member.godBeastNumber) : chara->godBeastNumber;
        hr = LoadGodBeast(*chara, godBeast);
    }
    if (FAILED(hr)) {
        delete chara;
        return ReportErrorHResult(SRC_LOC, hr);
    }
    // Rows holding 0 are skipped and the rest keep the order of kSkillOrder: with rows 0, 1 and 3
    // filled, they are added as 0, 3, 1.
    for (const int i : kSkillOrder)
        if (member.skillRows[i] > 0)
            AddGodBeastSkill(&chara->godBeast, static_cast<int>(member.skillRows[i]));
    *out = chara;
    return S_OK;
}

HRESULT CSLGUnitCtrl::MakePlayerCharaFromParty(LPCSTR name, const CPartyInfo& member, CSLGCharacter** const out)
{
    CSLGCharacter* chara = nullptr;
    if (const HRESULT hr = MakeEnemyChara(member, &chara); FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    AddChara(false, chara, name);
    if (out)
        *out = chara;
    return S_OK;
}

// From here on the side's party list owns the character. Serials count up from 1 per side and are
// not reused until ClearSide. A null name falls back to the character's own.
CSLGCharacter* CSLGUnitCtrl::AddChara(const bool enemy, CSLGCharacter* const character, LPCSTR name)
{
    CSLGSide& side = Side(enemy);
    character->SetName(name ? name : character->GetName());
    character->serial = ++side.charaCounter;
    side.party.AppendToList(character);
    return character;
}

// A null character counts as success, so DeleteUnitChara may pass an empty slot. If no unit is
// given, the side's units are searched for one holding the character.
HRESULT CSLGUnitCtrl::DeleteChara(CSLGCharacter* const character, const bool enemy, CSLGUnit* unit)
{
    if (!character)
        return S_OK;
    if (!unit)
        for (CSLGUnit& at : SLGUnitsAfter(Side(enemy).units))
            if (std::find(std::begin(at.slots), std::end(at.slots), character) != std::end(at.slots)) {
                unit = &at;
                break;
            }
    // The slot must be emptied before the delete, or the unit would keep a dangling pointer. If
    // this was its last character, the unit also leaves the map.
    if (unit)
        for (UINT slot = 0; slot < SLG_UNIT_ROLES; ++slot)
            if (unit->slots[slot] == character)
                unit->SetChara(nullptr, slot);
    delete character;
    return S_OK;
}

// Player side only. The character changes lists and also leaves its unit, if it has one;
// LeaveChara resets its unit number, role and place.
HRESULT CSLGUnitCtrl::MoveCharaToOutside(CSLGCharacter* const character)
{
    if (!character)
        return ReportError(SRC_LOC, E_FAIL);
    character->Unlink();
    if (CSLGUnit* const unit = GetPlayerUnit(character->GetUnitNumber()))
        unit->LeaveChara(character);
    m_player.outside.AppendToList(character);
    return S_OK;
}

// The character returns to the party list without joining a unit; a slot has to be assigned
// separately.
HRESULT CSLGUnitCtrl::MoveCharaToParty(CSLGCharacter* const character)
{
    if (!character)
        return ReportError(SRC_LOC, E_FAIL);
    character->Unlink();
    character->placeNumber = -1;
    m_player.party.AppendToList(character);
    return S_OK;
}

// The party list is searched before the outside list, so a name present in both gives the party
// member. foundOutside is written on every path, even for a null name.
CSLGCharacter* CSLGUnitCtrl::FindChara(LPCSTR name, const bool enemy, BOOL* const foundOutside) const
{
    if (foundOutside)
        *foundOutside = FALSE;
    if (!name)
        return nullptr;
    const CSLGSide& side = Side(enemy);
    if (CSLGCharacter* const chara = FindInList(side.party, name))
        return chara;
    CSLGCharacter* const chara = FindInList(side.outside, name);
    if (chara && foundOutside)
        *foundOutside = TRUE;
    return chara;
}

BOOL CSLGUnitCtrl::HasLevelUpChara() const
{
    return FindLevelUpChara(nullptr) != nullptr;
}

// Returns the first marked party member in list order. If unit is given, it is always written,
// with nullptr when nobody is marked.
CSLGCharacter* CSLGUnitCtrl::FindLevelUpChara(CSLGUnit** const unit) const
{
    for (CSLGCharacter& chara : SLGCharasAfter(m_player.party)) {
        if (!(chara.slgFlags & SLG_CHARA_LEVEL_UP))
            continue;
        if (unit)
            *unit = GetPartyUnit(chara.GetUnitNumber());
        return &chara;
    }
    if (unit)
        *unit = nullptr;
    return nullptr;
}

// Clears the bit for this character's id in each party member, the character itself included if it
// is in the party. Characters outside are not touched.
void CSLGUnitCtrl::ClearTrainBit(const CSLGCharacter* const character)
{
    if (!character)
        return;
    const int number = static_cast<int>(character->GetId());
    ForEachChara(m_player.party, [number](CSLGCharacter& chara) { chara.SetTrainBit(false, number); });
}

// Replaces the place pointers held by both sides' units and characters, for when the place objects
// themselves have changed. Null pointers are never passed to map. It may be called twice for one
// character, so it must give the same answer for the same place.
void CSLGUnitCtrl::RepointPlaces(const std::function<CSLGPlace*(CSLGPlace*)>& map)
{
    for (const CSLGSide* const side : {&m_player, &m_enemy}) {
        for (CSLGUnit& unit : SLGUnitsAfter(side->units))
            for (CSLGPlace** const place : {&unit.place, &unit.previousPlace, &unit.targetPlace,
                                            &unit.reservedPlace, &unit.aiTargetPlace})
                *place = *place ? map(*place) : nullptr;
        const auto repoint = [&map](CSLGCharacter& chara) {
            // SetPlace is called only if the pointer really changes.
            if (chara.place && map(chara.place) != chara.place)
                chara.SetPlace(map(chara.place));
        };
        ForEachChara(side->party, repoint);
        ForEachChara(side->outside, repoint);
    }
}

HRESULT mcrSLGMakePlayerUnit()
{
    return g_SLGUnitCtrl.MakePlayerUnits();
}

// One special number stands for the unit now acting; others are looked up as player units 1 to 6
// and give nullptr outside that range.
CSLGUnit* GetPartyUnit(const int number)
{
    return number == SLG_ACTING_UNIT_NUMBER ? g_SLGCtrl.GetActiveUnit() : g_SLGUnitCtrl.GetPlayerUnit(number);
}

CSLGUnit* FindEnemyUnit(const DWORD number)
{
    return g_SLGUnitCtrl.FindEnemyUnitByNumber(number);
}
