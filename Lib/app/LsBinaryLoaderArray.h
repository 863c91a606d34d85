#pragma once
// A whole record table in memory: the records of one content, each read by
// its record class T, which also names the table's archives.

#include <memory>
#include <new>

#include "Lib/app/LsBinaryLoader.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

template <class T>
class ILsBinaryLoaderArray : public ILsBinaryLoader {
public:
    using Record = T;

    DWORD GetRecordSize() const override { return T().GetRecordSize(); }
    void SetDataSize(DWORD bytes) override { m_dataSize = bytes; }
    LPCSTR GetArchiveName() const override { return T().GetArchiveName(); }
    LPCSTR GetArchiveNameByNumber() const override { return T().GetArchiveNameByNumber(); }
    HRESULT ReadRecord(IRFile& file) override { return ReadTable(file); }
    HRESULT WriteSave(IRWFile&) override { return E_NOTIMPL; }
    HRESULT ReadSave(IRFile&) override { return E_NOTIMPL; }
    HRESULT CopyFrom(const ILsBinaryLoader&) override { return E_NOTIMPL; }

    // Reads data size / record size records from the file's position; the
    // first that fails ends the read, and the records before it stay.
    virtual HRESULT ReadTable(IRFile& file)
    {
        const HRESULT hr = Allocate(file);
        if (FAILED(hr))
            return hr;
        for (DWORD i = 0; i < m_count; ++i) {
            const HRESULT read = ReadOne(file, i);
            if (FAILED(read)) {
                m_count = i;
                return read;
            }
        }
        return S_OK;
    }

    DWORD GetCount() const { return m_count; }
    DWORD GetDataSize() const { return m_dataSize; }
    // Row `index`, null past the table.
    const T* GetRecord(DWORD index) const { return index < m_count ? &m_records[index] : nullptr; }
    T* GetRecord(DWORD index) { return index < m_count ? &m_records[index] : nullptr; }

protected:
    // Room for every record of the data size, from the file's position on.
    HRESULT Allocate(IRFile& file)
    {
        m_records.reset();
        m_count = 0;
        HRESULT hr = file.GetPosition(&m_start);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        const DWORD count = m_dataSize / RecordSize();
        m_records.reset(new (std::nothrow) T[count]);
        if (!m_records) {
            ReportMessage(SRC_LOC, REPORT_ERROR, "error : out of memory, %u records", count);
            return E_OUTOFMEMORY;
        }
        m_count = count;
        return S_OK;
    }
    // Record i from where it starts, whatever the record before it read.
    HRESULT ReadOne(IRFile& file, DWORD i)
    {
        const ULONGLONG offset = m_start + static_cast<ULONGLONG>(i) * RecordSize();
        const HRESULT hr = file.Seek64(static_cast<LONGLONG>(offset), FILE_BEGIN);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        return m_records[i].ReadRecord(file);
    }

private:
    // A table that loads from its start answers 0 to GetRecordSize; its rows keep their own size.
    static DWORD RecordSize() { return T().GetRecordSize(); }

    std::unique_ptr<T[]> m_records;
    DWORD m_count = 0;
    DWORD m_dataSize = 0;
    ULONGLONG m_start = 0;
};
