/*
 * Keeps a god beast's skill slots and learned wills and carries them through the save. A slot
 * points into the global skill tables, so saving writes the skill's number and loading looks that
 * number up again. The skill tables must therefore be loaded before a save is read. Adding a skill
 * and loading one both go through Bind, which starts the slot from full uses.
 */
#include "Game/datachara/GodBeastInfo.h"

#include <algorithm>

#include "Game/datachara/GameDataTable.h"
#include "Lib/app/CRC.h"

// Replaces the whole slot state, so uses and carry of a former skill do not pass to the new one.
// Null empties the slot.
void GodBeastSkillSlot::Bind(const CSkillInfo* bound)
{
    skill = bound;
    uses = bound ? bound->maxUses : 0;
    carry = 0.0f;
}

SourceLocation CGodBeastInfo::Source()
{
    return SRC_LOC;
}

HRESULT CGodBeastInfo::ReadRecord(IRFile& file)
{
    // The field list covers only the table's own columns, so selections and slots from earlier
    // contents would outlast the read without this.
    ResetSkills();
    return TTableRecord::ReadRecord(file);
}

void CGodBeastInfo::ResetSkills()
{
    std::fill(std::begin(selectedColumns), std::end(selectedColumns), -1);
    for (GodBeastSkillSlot (&row)[GOD_BEAST_SKILL_COLUMNS] : slots)
        std::fill(std::begin(row), std::end(row), GodBeastSkillSlot());
}

const CSkillArray* CGodBeastInfo::GetSkillTable() const
{
    // Ids count from 1: id 47 takes g_SkillArrays[46], while 0 and 48 give null.
    if (id < 1 || id > GOD_BEAST_ID_LIMIT)
        return nullptr;
    return &g_SkillArrays[id - 1];
}

HRESULT CGodBeastInfo::WriteSave(IRWFile& file)
{
    HRESULT hr = WriteFields(SRC_LOC, file, [this](auto& io) {
        Fields(io);
        io(selectedColumns);
        io(learnedWills);
    });
    if (FAILED(hr))
        return hr;
    try {
        for (const GodBeastSkillSlot (&row)[GOD_BEAST_SKILL_COLUMNS] : slots) {
            for (const GodBeastSkillSlot& slot : row) {
                // A fresh block for each slot gives each slot a CRC of its own.
                CCrcBlockIo block;
                // 0 marks an empty slot, which has no uses or carry behind it. ReadSlots looks up
                // row number - 1, so localId has to be the row counted from 1 and fit a signed
                // char, at most 127.
                const signed char number = slot.skill ? static_cast<signed char>(slot.skill->localId) : 0;
                block.Write(file, &number, sizeof number);
                if (number > 0) {
                    block.Write(file, &slot.uses, sizeof slot.uses);
                    block.Write(file, &slot.carry, sizeof slot.carry);
                }
                block.WriteCrc(file);
            }
        }
    } catch (const int step) {
        return ReportHResult(E_DAMAGED_DATA, SRC_LOC, REPORT_ERROR, "error : skill slot block, step %d", step);
    }
    return S_OK;
}

HRESULT CGodBeastInfo::ReadSave(IRFile& file)
{
    // Everything is read into a temporary that replaces this object only at the end, so damage in
    // the last slot still leaves the old god beast whole.
    CGodBeastInfo read;
    HRESULT hr = read.ReadFields(SRC_LOC, file, [&read](auto& io) {
        read.Fields(io);
        io(read.selectedColumns);
        io(read.learnedWills);
    });
    // The slots come after the fields because the id just read chooses the skill table.
    if (SUCCEEDED(hr))
        hr = read.ReadSlots(file);
    if (FAILED(hr))
        return hr;
    *this = read;
    return S_OK;
}

// The slots of a god beast whose id names its skill table: a number past the
// table is damage, never a row read past it.
HRESULT CGodBeastInfo::ReadSlots(IRFile& file)
{
    const CSkillArray* const table = GetSkillTable();
    if (!table)
        return ReportHResult(E_DAMAGED_DATA, SRC_LOC, REPORT_ERROR, "error : god beast id %u has no skill table", id);
    try {
        for (GodBeastSkillSlot (&row)[GOD_BEAST_SKILL_COLUMNS] : slots) {
            for (GodBeastSkillSlot& slot : row) {
                CCrcBlockIo block;
                signed char number = 0;
                block.Read(file, &number, sizeof number);
                slot = GodBeastSkillSlot();
                if (number > 0) {
                    const CSkillInfo* const skill = table->GetRecord(static_cast<DWORD>(number - 1));
                    if (!skill)
                        return ReportHResult(E_DAMAGED_DATA, SRC_LOC, REPORT_ERROR,
                                             "error : skill %d past the table of god beast %u", number, id);
                    // Bind sets full uses and zero carry, so it has to come before the saved
                    // values are read over them.
                    slot.Bind(skill);
                    block.Read(file, &slot.uses, sizeof slot.uses);
                    block.Read(file, &slot.carry, sizeof slot.carry);
                }
                block.CheckCrc(file);
            }
        }
    } catch (const int step) {
        return ReportHResult(E_DAMAGED_DATA, SRC_LOC, REPORT_ERROR, "error : skill slot block, step %d", step);
    }
    return S_OK;
}

HRESULT AddGodBeastSkill(CGodBeastInfo* godBeast, int k)
{
    const CSkillArray* const table = godBeast ? godBeast->GetSkillTable() : nullptr;
    if (!table)
        return ReportError(SRC_LOC, E_INVALID_DATA);
    // k is checked before the cast, since k = 0 would otherwise turn into a huge unsigned row
    // number.
    const CSkillInfo* const skill = k >= 1 ? table->GetRecord(static_cast<DWORD>(k - 1)) : nullptr;
    if (!skill || skill->type < 1 || skill->type > 3)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const int row = skill->GetTypeIndex();
    GodBeastSkillSlot(&columns)[GOD_BEAST_SKILL_COLUMNS] = godBeast->slots[row];
    GodBeastSkillSlot* const free =
        std::find_if(std::begin(columns), std::end(columns), [](const GodBeastSkillSlot& slot) { return !slot.skill; });
    if (free == std::end(columns))
        return S_FALSE;
    free->Bind(skill);
    // The first skill of a row becomes its selection; later ones leave the selection as it is.
    if (free == std::begin(columns))
        godBeast->selectedColumns[row] = 0;
    return S_OK;
}

int AddLearnedWill(CGodBeastInfo* godBeast, int w)
{
    int* const end = std::end(godBeast->learnedWills);
    // Searching for w before looking for room lets a will already learned answer 1 even when the
    // list is full.
    if (std::find(std::begin(godBeast->learnedWills), end, w) != end)
        return 1;
    int* const free = std::find(std::begin(godBeast->learnedWills), end, 0);
    if (free == end)
        return 0;
    *free = w;
    return 1;
}
