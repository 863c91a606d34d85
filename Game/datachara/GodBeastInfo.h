#pragma once
// The god beast of a character: its row of "GodBeast.bin", the permanent
// wills it has learned and its nine skill slots, three rows of three columns.
// A skill belongs to the row of its type (CSkillInfo::GetTypeIndex).

#include "Game/datachara/GameDataRecord.h"
#include "Game/datachara/SkillInfo.h"

constexpr UINT GOD_BEAST_SKILL_ROWS = 3;
constexpr UINT GOD_BEAST_SKILL_COLUMNS = 3;
constexpr UINT GOD_BEAST_LEARNED_WILLS = 71;
// Ids 1 to this select a skill table; 0 is no god beast.
constexpr DWORD GOD_BEAST_ID_LIMIT = 47;

struct GodBeastSkillSlot {
    // A row of the god beast's skill table, or none.
    const CSkillInfo* skill = nullptr;
    int uses = 0;
    float carry = 0.0f;

    // Holds the skill with its full uses.
    void Bind(const CSkillInfo* bound);
};

class CGodBeastInfo : public TTableRecord<CGodBeastInfo> {
public:
    static SourceLocation Source();
    DWORD GetRecordSize() const override { return 62; }
    // The row leaves no column selected and every slot empty.
    HRESULT ReadRecord(IRFile& file) override;
    // The record with the selections and the learned wills under one CRC,
    // then one block per slot: its local number and, for a skill, its uses and carry.
    HRESULT WriteSave(IRWFile& file) override;
    // A slot is bound to its row of the id's skill table; an id without a
    // table or a number past it is damage, and nothing changes then.
    HRESULT ReadSave(IRFile& file) override;

    // No god beast.
    void Clear() { *this = CGodBeastInfo(); }
    // The id's skill table, or null.
    const CSkillArray* GetSkillTable() const;

    DWORD id = 0;
    DWORD secondValue = 0;
    char name[32] = {};
    DWORD number = 0;
    DWORD values[3] = {};
    // The selected column of each row, -1 none.
    int selectedColumns[GOD_BEAST_SKILL_ROWS] = {-1, -1, -1};
    // Numbers of the learned permanent wills; 0 is a free entry.
    int learnedWills[GOD_BEAST_LEARNED_WILLS] = {};
    GodBeastSkillSlot slots[GOD_BEAST_SKILL_ROWS][GOD_BEAST_SKILL_COLUMNS];

    template <class Io>
    void Fields(Io& io)
    {
        io(id);
        io(secondValue);
        io(name);
        io(number);
        io(values);
    }

private:
    HRESULT ReadSlots(IRFile& file);
    void ResetSkills();
};

// Puts row k (from 1) of the god beast's skill table into the first empty
// column of its type's row: S_OK, or S_FALSE when the row is full.
// E_INVALID_DATA for a god beast without a table, E_INVALIDARG for k outside
// the table or a skill of a type without a row (0, or above 3).
HRESULT AddGodBeastSkill(CGodBeastInfo* godBeast, int k);
// 1 when w is learned already or now; 0 when every entry is taken.
int AddLearnedWill(CGodBeastInfo* godBeast, int w);
