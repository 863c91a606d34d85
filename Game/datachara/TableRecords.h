#pragma once
// The records of the game data tables that are only read: equipment names,
// the filter index, the starting battle mana, enemy party members and the
// growth rows of the characters.

#include "Game/datachara/GameDataRecord.h"
#include "Lib/app/LsBinaryLoaderArray.h"

// Equipment named by number, "OrihalconName.bin".
class COrihalconName : public TTableRecord<COrihalconName> {
public:
    static SourceLocation Source();
    DWORD GetRecordSize() const override { return 74; }

    DWORD number = 0;
    char name[32] = {};
    // 0 and 1 raise the training and construction abilities; 2 to 7 add to the character's sums.
    int values[8] = {};

    template <class Io>
    void Fields(Io& io)
    {
        io(number);
        io(name);
        io(values);
    }
};

// Row n - 1 of "FilterIndex.bin" belongs to character number n.
class CFilterIndex : public TTableRecord<CFilterIndex> {
public:
    static SourceLocation Source();
    DWORD GetRecordSize() const override { return 6; }

    WORD first = 0;
    WORD second = 0;

    template <class Io>
    void Fields(Io& io)
    {
        io(first);
        io(second);
    }
};

constexpr UINT CHARGE_MANA_ROLE_COUNT = 3;

// "ChargeMana.bin": the base mana charge of a side's three role slots.
class CChargeMana : public TTableRecord<CChargeMana> {
public:
    static SourceLocation Source();
    DWORD GetRecordSize() const override { return 5; }
    // The stored bytes are signed; they are kept within 0..99.
    HRESULT ReadRecord(IRFile& file) override;

    signed char charge[CHARGE_MANA_ROLE_COUNT] = {};

    template <class Io>
    void Fields(Io& io)
    {
        io(charge);
    }
};

constexpr UINT PARTY_SKILL_ROW_COUNT = 9;

// One enemy party member of "mp%03d.bin", three to a party.
class CPartyInfo : public TTableRecord<CPartyInfo> {
public:
    static SourceLocation Source();
    DWORD GetRecordSize() const override { return 74; }

    // Names the enemy character file "EMCharaInfo%s.bin".
    char key[16] = {};
    // Row (from 1) of that file.
    DWORD characterRow = 0;
    // 0 keeps the character's own god beast.
    DWORD godBeastNumber = 0;
    // Becomes the character's value 9 when above 0.
    int value9 = 0;
    // Rows of the god beast's skill table to add; 0 adds none.
    DWORD skillRows[PARTY_SKILL_ROW_COUNT] = {};
    // Odd: the member is an all-rounder.
    DWORD allRounder = 0;

    template <class Io>
    void Fields(Io& io)
    {
        io(key);
        io(characterRow);
        io(godBeastNumber);
        io(value9);
        io(skillRows);
        io(allRounder);
    }
};

constexpr UINT GROWTH_STAT_COUNT = 4;

// Row L - 1 of a character's "Growth%s.bin" is its row of level L.
class CGrowthInfo : public TTableRecord<CGrowthInfo> {
public:
    static SourceLocation Source();
    DWORD GetRecordSize() const override { return 30; }
    // Growth rows are never copied: asking is a fault of the caller, raised as E_NOTIMPL.
    HRESULT CopyFrom(const ILsBinaryLoader& other) override;
    void Clear() { *this = CGrowthInfo(); }

    DWORD value = 0;
    DWORD maxHP = 0;
    DWORD stats[GROWTH_STAT_COUNT] = {};
    // The seventh word: the character's value 4.
    DWORD growthValue = 0;

    template <class Io>
    void Fields(Io& io)
    {
        io(value);
        io(maxHP);
        io(stats);
        io(growthValue);
    }
};

using COrihalconNameBinany = ILsBinaryLoaderArray<COrihalconName>;
using CFilterIndexArray = ILsBinaryLoaderArray<CFilterIndex>;
using CChargeManaArray = ILsBinaryLoaderArray<CChargeMana>;
using CPartyArray = ILsBinaryLoaderArray<CPartyInfo>;
