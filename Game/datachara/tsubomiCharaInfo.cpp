/*
 * Keeps one character's values and moves them between the table row, the save form and the growth
 * file. ReadRecord rebuilds the character from its row; SetCharaGrowthLevel later replaces the
 * values that depend on level, using the growth file that the key names. WriteSave and ReadSave
 * share the field walk and then handle a one-byte block that decides whether a god beast record
 * follows. Skill queries go through Slot, which answers null for a missing god beast, a bad
 * position or an empty slot, and orichalcum queries look up their records by the numbers stored
 * per position.
 */
#include "Game/datachara/tsubomiCharaInfo.h"

#include <algorithm>
#include <cstring>

#include "Game/battlepart/DebugMessageBoxTitled.h"
#include "Game/datachara/GameDataTable.h"
#include "Lib/app/CRC.h"
#include "Platform/Text/Text.h"
#include "Platform/Window/MessageBox.h"

namespace {

constexpr int kGrowthLevelLimit = 99;
constexpr UINT kGrowthNameSize = 128;

bool IsRow(int row)
{
    return row >= 0 && row < static_cast<int>(GOD_BEAST_SKILL_ROWS);
}

bool IsColumn(int column)
{
    return column >= 0 && column < static_cast<int>(GOD_BEAST_SKILL_COLUMNS);
}

bool IsPosition(int position)
{
    return position >= 0 && position < CHARA_ORIHALCON_COUNT;
}

// The carry grows by maximum / t; its whole part moves into the value, which
// stops at the maximum with the carry emptied.
void RecoverStep(int& value, float& carry, int maximum, int t)
{
    if (t == 0 || value >= maximum)
        return;
    carry += static_cast<float>(maximum) / static_cast<float>(t);
    // A maximum of 5 with t of 20 adds 0.25 a step: four steps reach exactly 1.0, which still
    // waits, and the fifth makes 1.25, moving 1 and keeping 0.25.
    if (carry > 1.0f) {
        const int whole = static_cast<int>(carry);
        value += whole;
        carry -= static_cast<float>(whole);
    }
    if (value > maximum) {
        value = maximum;
        carry = 0.0f;
    }
}

// Id 0 has no row; without the test, id - 1 would wrap round to the largest DWORD.
const CFilterIndex* FilterRow(DWORD id)
{
    return id >= 1 ? g_FilterIndexArray.GetRecord(id - 1) : nullptr;
}

const COrihalconName* OrihalconRecord(int number)
{
    return number >= 1 ? g_OrihalconNameBinany.GetRecord(static_cast<DWORD>(number - 1)) : nullptr;
}

}  // namespace

// The table row, or with saveForm the record block of the save form, which
// adds the maximum, the map position and everything after the key string.
template <class Io>
void CCharaInfo::Fields(Io& io, bool saveForm)
{
    io(id);
    io(secondNumber);
    io(name);
    io(level);
    io(hp);
    // The save form puts the maximum between the row's own fields, so neither form can be read as
    // the other.
    if (saveForm)
        io(maxHP);
    io(stats);
    io(ipGrowth);
    io(value1);
    io(value2);
    io(godBeastNumber);
    io(value3);
    io(value4);
    io(value5);
    io(value6);
    io(value7);
    io(colours);
    if (saveForm) {
        io(placeNumber);
        io(unitNumber);
        io(roleNumber);
    }
    io(flags);
    io(flags2);
    io(value8);
    io(values9to12);
    io(key);
    if (!saveForm)
        return;
    io(orihalcon);
    io(placeName);
    io(text);
    io(trainingAbility);
    io(constructionAbility);
    io(missionCounters);
    io(recoveryCarry);
    io(extra);
}

HRESULT CCharaInfo::ReadRecord(IRFile& file)
{
    *this = CCharaInfo();
    const HRESULT hr = ReadFields(SRC_LOC, file, [this](auto& io) { Fields(io, false); });
    maxHP = hp;
    return hr;
}

HRESULT CCharaInfo::WriteSave(IRWFile& file)
{
    HRESULT hr = WriteFields(SRC_LOC, file, [this](auto& io) { Fields(io, true); });
    if (FAILED(hr))
        return hr;
    // The id is stored as one signed byte, so it must lie within 1..127 to count as present;
    // ReadGodBeastSave applies the same test to decide whether a god beast record follows.
    const signed char godBeastByte = static_cast<signed char>(godBeast.id);
    try {
        CCrcBlockIo block;
        block.Write(file, &godBeastByte, sizeof godBeastByte);
        block.WriteCrc(file);
    } catch (const int step) {
        return ReportHResult(E_DAMAGED_DATA, SRC_LOC, REPORT_ERROR, "error : god beast block, step %d", step);
    }
    if (godBeastByte > 0)
        hr = godBeast.WriteSave(file);
    return hr;
}

HRESULT CCharaInfo::ReadSave(IRFile& file)
{
    HRESULT hr = ReadFields(SRC_LOC, file, [this](auto& io) { Fields(io, true); });
    if (FAILED(hr))
        return hr;
    return ReadGodBeastSave(file);
}

HRESULT CCharaInfo::ReadGodBeastSave(IRFile& file)
{
    signed char godBeastByte = 0;
    try {
        CCrcBlockIo block;
        block.Read(file, &godBeastByte, sizeof godBeastByte);
        block.CheckCrc(file);
    } catch (const int step) {
        return ReportHResult(E_DAMAGED_DATA, SRC_LOC, REPORT_ERROR, "error : god beast block, step %d", step);
    }
    // Clearing removes a god beast that this object held before the read.
    if (godBeastByte <= 0) {
        godBeast.Clear();
        return S_OK;
    }
    return godBeast.ReadSave(file);
}

HRESULT CCharaInfo::CopyFrom(const ILsBinaryLoader&)
{
    ReportError(SRC_LOC);
    throw E_NOTIMPL;
}

void CCharaInfo::CopyFromBattle(const CCharaInfo& other)
{
    // The argument's type selects the typed overload, which assigns; the loader overload would
    // throw.
    CopyFrom(other);
    if (hp <= 0)
        std::fill(std::begin(missionCounters), std::end(missionCounters), 0);
}

void CCharaInfo::RecoverHPStep(int t)
{
    RecoverStep(hp, recoveryCarry, maxHP, t);
}

void CCharaInfo::RecoverSkillStep(int t)
{
    for (GodBeastSkillSlot (&row)[GOD_BEAST_SKILL_COLUMNS] : godBeast.slots)
        for (GodBeastSkillSlot& slot : row)
            if (slot.skill)
                RecoverStep(slot.uses, slot.carry, slot.skill->maxUses, t);
}

// Drops only the fractions gathered so far; the uses themselves and the hit point carry stay.
void CCharaInfo::ResetSkillCounters()
{
    for (GodBeastSkillSlot (&row)[GOD_BEAST_SKILL_COLUMNS] : godBeast.slots)
        for (GodBeastSkillSlot& slot : row)
            slot.carry = 0.0f;
}

int CCharaInfo::GetAttribute(int n) const
{
    return n >= 0 && n < CHARA_COLOUR_COUNT ? colours[n] : 0;
}

void CCharaInfo::SetAttribute(int n, int value)
{
    if (n >= 0 && n < CHARA_COLOUR_COUNT)
        colours[n] = value;
}

int CCharaInfo::GetGodBeastNumber() const
{
    const CGodBeastInfo* const info = GetGodBeastInfo();
    return info ? static_cast<int>(info->number) : -1;
}

int CCharaInfo::GetOrihalcon(int position) const
{
    return IsPosition(position) ? orihalcon[position] : 0;
}

const GodBeastSkillSlot* CCharaInfo::Slot(int row, int column) const
{
    const CGodBeastInfo* const info = GetGodBeastInfo();
    if (!info || !IsRow(row) || !IsColumn(column) || !info->slots[row][column].skill)
        return nullptr;
    return &info->slots[row][column];
}

int CCharaInfo::GetSelectedColumn(int row) const
{
    const CGodBeastInfo* const info = GetGodBeastInfo();
    return info && IsRow(row) ? info->selectedColumns[row] : -1;
}

// A missing god beast or a bad row gives column -1, which Slot turns into null, so no test is
// needed here.
const GodBeastSkillSlot* CCharaInfo::GetSelectedSlot(int row) const
{
    return Slot(row, GetSelectedColumn(row));
}

const GodBeastSkillSlot* CCharaInfo::GetSkillSlot(int row, int column) const
{
    return Slot(row, column);
}

const CSkillInfo* CCharaInfo::GetSelectedSkill(int row) const
{
    const GodBeastSkillSlot* const slot = GetSelectedSlot(row);
    return slot ? slot->skill : nullptr;
}

int CCharaInfo::GetSelectedUses(int row) const
{
    const GodBeastSkillSlot* const slot = GetSelectedSlot(row);
    return slot ? slot->uses : -1;
}

int CCharaInfo::GetSlotUses(int row, int column) const
{
    const GodBeastSkillSlot* const slot = Slot(row, column);
    return slot ? slot->uses : -1;
}

// The column is stored as given; Slot checks it at each later lookup, so one outside the row
// selects nothing.
void CCharaInfo::SetSelectedColumn(int row, int column)
{
    CGodBeastInfo* const info = GetGodBeastInfo();
    if (info && IsRow(row))
        info->selectedColumns[row] = column;
}

bool CCharaInfo::AddHP(int amount, bool keepAlive)
{
    // With 10 hit points a loss of 50 is cut to 9, leaving 1; a character already at 0 is not
    // raised.
    if (keepAlive && hp > 0 && amount < 0)
        amount = std::max(amount, 1 - hp);
    hp += amount;
    if (amount > 0)
        hp = std::min(hp, maxHP);
    hp = std::max(hp, 0);
    return hp > 0;
}

int CCharaInfo::GetFilterIndex1() const
{
    const CFilterIndex* const row = FilterRow(id);
    return row ? row->first : 0;
}

int CCharaInfo::GetFilterIndex2() const
{
    const CFilterIndex* const row = FilterRow(id);
    return row ? row->second : 0;
}

HRESULT CCharaInfo::SetOrihalcon(int position, int number)
{
    const COrihalconName* const item = OrihalconRecord(number);
    if (!item || !IsPosition(position)) {
        DebugMessageBoxTitled(SRC_LOC, MB_ICONERROR, "指定されたオリハルコンネーム番号 %d は不正です。", number);
        return E_INVALIDARG;
    }
    orihalcon[position] = static_cast<short>(number);
    trainingAbility = std::max(trainingAbility, item->values[0]);
    constructionAbility = std::max(constructionAbility, item->values[1]);
    return S_OK;
}

const COrihalconName* CCharaInfo::GetCharaOrihalconName(int position) const
{
    return IsPosition(position) ? OrihalconRecord(orihalcon[position]) : nullptr;
}

// Empty positions have no record and add nothing. The lookup is virtual, so a derived class that
// answers other pieces changes these sums too.
int CCharaInfo::EquipSum(int value) const
{
    int sum = 0;
    for (int position = 0; position < CHARA_ORIHALCON_COUNT; ++position)
        if (const COrihalconName* const item = GetCharaOrihalconName(position))
            sum += item->values[value];
    return sum;
}

// Ids 137 to 141 are shown as 15 to 19, other ids as themselves.
int CCharaInfo::GetDisplayNumber() const
{
    return id >= 137 && id <= 141 ? static_cast<int>(id) - 122 : static_cast<int>(id);
}

// The key also names the growth file, so a new value changes where later levels are read from.
// Text past 15 characters is cut.
void CCharaInfo::SetSubName(LPCSTR value)
{
    StringCchCopyA(key, sizeof key, value ? value : "");
}

// Writes exactly three bytes and adds no terminator, so the caller has to end the string itself.
void CCharaInfo::GetShortKey(char* out) const
{
    std::memcpy(out, key, 3);
}

HRESULT LoadGrowthRecord(const CCharaInfo* character, int level, CGrowthInfo* growth)
{
    if (!character || !growth)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const int target = level <= 0 ? character->level + 1 : level;
    char name[kGrowthNameSize];
    if (FAILED(StringCchPrintfA(name, sizeof name, "Growth%s.bin", character->key)))
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    // Leaves growth untouched while answering success, so a caller must make this same test before
    // using the row.
    if (target >= kGrowthLevelLimit)
        return S_OK;
    return growth->LoadFromArchive(name, static_cast<DWORD>(target - 1));
}

HRESULT SetCharaGrowthLevel(CCharaInfo* character, int level, bool keep)
{
    CGrowthInfo growth;
    // Loading comes before any change: on failure, a null character included, nothing has been
    // altered.
    const HRESULT hr = LoadGrowthRecord(character, level, &growth);
    if (FAILED(hr))
        return hr;
    const int target = level <= 0 ? character->level + 1 : level;
    character->level = target;
    // No row was read, so going on would fill the character with the zeros of an empty growth
    // record.
    if (target >= kGrowthLevelLimit)
        return S_OK;
    const int maximum = static_cast<int>(growth.maxHP);
    // The + 50 rounds half up: a maximum of 101 adds 51, so 20 hit points become 71, while 80 stop
    // at 101.
    character->hp = keep ? std::min(character->hp + (maximum * 50 + 50) / 100, maximum) : maximum;
    character->maxHP = maximum;
    for (int i = 0; i < CHARA_STAT_COUNT; ++i)
        character->stats[i] = static_cast<int>(growth.stats[i]);
    character->value4 = static_cast<int>(growth.growthValue);
    return S_OK;
}
