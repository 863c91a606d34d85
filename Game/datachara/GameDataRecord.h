#pragma once
// The base of the game data records: a table record in "Info000.zpak" (the
// skill records in "Info001.zpak") that has no save form and cannot be
// copied unless its class says otherwise.

#include "Game/datachara/RecordFields.h"

constexpr char GAME_DATA_ARCHIVE[] = "Info000.zpak";
constexpr char SKILL_DATA_ARCHIVE[] = "Info001.zpak";

class CGameDataRecord : public TRecordFields<ILsBinaryLoader> {
public:
    LPCSTR GetArchiveName() const override { return GAME_DATA_ARCHIVE; }
    LPCSTR GetArchiveNameByNumber() const override { return GAME_DATA_ARCHIVE; }
    HRESULT WriteSave(IRWFile&) override { return E_NOTIMPL; }
    HRESULT ReadSave(IRFile&) override { return E_NOTIMPL; }
    HRESULT CopyFrom(const ILsBinaryLoader&) override { return E_NOTIMPL; }
};

class CSkillDataRecord : public CGameDataRecord {
public:
    LPCSTR GetArchiveName() const override { return SKILL_DATA_ARCHIVE; }
    LPCSTR GetArchiveNameByNumber() const override { return SKILL_DATA_ARCHIVE; }
};

// CopyFrom of the records that can be copied: every field of another record of the same class.
template <class Record>
HRESULT CopyRecord(Record& to, const ILsBinaryLoader& from)
{
    const Record* const source = dynamic_cast<const Record*>(&from);
    if (!source)
        return ReportError(SRC_LOC, E_INVALIDARG);
    to = *source;
    return S_OK;
}

// A record read by the field list of its class (`Derived::Fields`), with
// failures reported at the place its class names (`Derived::Source`).
template <class Derived, class Base = CGameDataRecord>
class TTableRecord : public Base {
public:
    HRESULT ReadRecord(IRFile& file) override { return this->ReadFields(Derived::Source(), file, Walk()); }

protected:
    auto Walk()
    {
        return [this](auto& io) { static_cast<Derived*>(this)->Fields(io); };
    }
};

// A record whose save form is its table record, and which can be copied.
template <class Derived, class Base = CGameDataRecord>
class TSavedRecord : public TTableRecord<Derived, Base> {
public:
    HRESULT ReadSave(IRFile& file) override { return this->ReadFields(Derived::Source(), file, this->Walk()); }
    HRESULT WriteSave(IRWFile& file) override { return this->WriteFields(Derived::Source(), file, this->Walk()); }
    HRESULT CopyFrom(const ILsBinaryLoader& other) override
    {
        return CopyRecord(static_cast<Derived&>(*this), other);
    }
};
