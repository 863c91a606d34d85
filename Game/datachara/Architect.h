#pragma once
// The builders' tables "Architect%03d.bin" and the building tables
// "building_%03d.bin": row n - 1 of building table k is building k at level n.
// Their save forms are their table records.

#include "Game/datachara/GameDataRecord.h"
#include "Lib/app/LsBinaryLoaderArray.h"

class CArchitect : public TSavedRecord<CArchitect> {
public:
    static SourceLocation Source();
    DWORD GetRecordSize() const override { return 26; }

    DWORD values[6] = {};

    template <class Io>
    void Fields(Io& io)
    {
        io(values);
    }
};

constexpr UINT BUILDING_LIST_LENGTH = 4;
constexpr UINT BUILDING_COLOUR_COUNT = 5;

class CBuilding : public TSavedRecord<CBuilding> {
public:
    static SourceLocation Source();
    DWORD GetRecordSize() const override { return 142; }

    DWORD number = 0;
    char name[32] = {};
    int firstValue = 0;
    int secondValue = 0;
    int manaRateBonus = 0;
    int bonusValues[4] = {};
    int moveCostReduction = 0;
    int recoveryTimeReduction = 0;
    int energyJumpValue = 0;
    // White, blue, red, green, black.
    int colourValues[BUILDING_COLOUR_COUNT] = {};
    int thirdValue = 0;
    int fourthValue = 0;
    // Stored in pairs: first-list value i, then second-list value i.
    int firstList[BUILDING_LIST_LENGTH] = {};
    int secondList[BUILDING_LIST_LENGTH] = {};

    template <class Io>
    void Fields(Io& io)
    {
        io(number);
        io(name);
        io(firstValue);
        io(secondValue);
        io(manaRateBonus);
        io(bonusValues);
        io(moveCostReduction);
        io(recoveryTimeReduction);
        io(energyJumpValue);
        io(colourValues);
        io(thirdValue);
        io(fourthValue);
        for (UINT i = 0; i < BUILDING_LIST_LENGTH; ++i) {
            io(firstList[i]);
            io(secondList[i]);
        }
    }
};

using CArchitectlBinany = ILsBinaryLoaderArray<CArchitect>;
using CBuildinglBinany = ILsBinaryLoaderArray<CBuilding>;
