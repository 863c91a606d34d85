#pragma once
// The permanent wills ("PermanentWill.bin") and, per god beast, the list of
// the skills its permanent wills grant (contents 47 to 60 of "Info001.zpak").

#include "Game/datachara/GameDataRecord.h"
#include "Lib/app/LsBinaryLoaderArray.h"

class CPermanentWill : public TSavedRecord<CPermanentWill> {
public:
    static SourceLocation Source();
    DWORD GetRecordSize() const override { return 42; }

    DWORD number = 0;
    char name[32] = {};

    template <class Io>
    void Fields(Io& io)
    {
        io(number);
        io(name);
    }
};

class CSkillPermanentWill : public TSavedRecord<CSkillPermanentWill, CSkillDataRecord> {
public:
    static SourceLocation Source();
    DWORD GetRecordSize() const override { return 10; }

    DWORD value = 0;
    // Row number (from 1) in the god beast's skill table; 0 grants nothing.
    DWORD skill = 0;

    template <class Io>
    void Fields(Io& io)
    {
        io(value);
        io(skill);
    }
};

using CPermanentWillBinany = ILsBinaryLoaderArray<CPermanentWill>;

// Always as long as its data: a damaged entry is reported with its index and
// kept empty, so that it grants nothing.
class CSkillPermanentWillList : public ILsBinaryLoaderArray<CSkillPermanentWill> {
public:
    HRESULT ReadTable(IRFile& file) override;
};
