#pragma once
// One row of a trainer table ("TINF"), read on demand from the archive its
// caller names.

#include "Game/datachara/GameDataRecord.h"

constexpr UINT TRAINER_VALUE_COUNT = 6;

class CTrainerInfoLoader : public TRecordFields<ILsBinaryLoader> {
public:
    // Row n (from 1) of the file; E_INVALIDARG for a missing name or n of 0.
    HRESULT LoadRecord(LPCSTR archive, LPCSTR file, DWORD n);

    bool CheckTag(DWORD tag) const override;
    DWORD GetRecordSize() const override { return 30; }
    void SetDataSize(DWORD bytes) override { m_dataSize = bytes; }
    LPCSTR GetArchiveName() const override { return m_archive; }
    LPCSTR GetArchiveNameByNumber() const override { return m_archive; }
    // E_FAIL unless the data is whole rows; row n past the last, or one that
    // stores another number, is damage.
    HRESULT ReadRecord(IRFile& file) override;
    HRESULT WriteSave(IRWFile& file) override;
    HRESULT ReadSave(IRFile& file) override;
    HRESULT CopyFrom(const ILsBinaryLoader& other) override;

    DWORD rowNumber = 0;
    DWORD values[TRAINER_VALUE_COUNT] = {};

private:
    LPCSTR m_archive = nullptr;
    DWORD m_row = 0;
    DWORD m_dataSize = 0;
};
