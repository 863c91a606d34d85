#pragma once
// The routine files of the computer's AIs: a record table whose records each
// add one entry to the routine of their id. TAIRoutineSet holds the routines of
// the last load with the names it came from; TAIRoutineLoader reads a file
// into it. The record class gives the tag, the record size, the entry and
// the walk of its fields after the routine id:
//   struct R { static constexpr char kTag[5]; static constexpr DWORD kSize;
//              using Entry = ...; template <class Io> void Fields(Io&, Entry&); };

#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Game/datachara/RecordFields.h"
#include "Lib/app/LittleEndian.h"

constexpr size_t AI_ROUTINE_ENTRY_LIMIT = 1000;
// The names of a set that holds nothing.
constexpr char AI_NO_FILE_NAME[] = "???";

template <class EntryType>
class TAIRoutine {
public:
    using Entry = EntryType;
    virtual ~TAIRoutine() = default;

    // E_FAIL once the routine holds its last entry.
    HRESULT Add(const Entry& entry)
    {
        if (m_entries.size() >= AI_ROUTINE_ENTRY_LIMIT)
            return ReportError(SRC_LOC, E_FAIL);
        m_entries.push_back(entry);
        return S_OK;
    }
    const std::vector<Entry>& Entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
};

template <class Routine>
class TAIRoutineSet {
public:
    using Entry = typename Routine::Entry;

    virtual ~TAIRoutineSet() = default;

    // Every routine gone, both names "???".
    void Clear()
    {
        m_routines.clear();
        m_archive = AI_NO_FILE_NAME;
        m_content = AI_NO_FILE_NAME;
    }
    const Routine* HasRoutine(WORD id) const
    {
        const auto found = m_routines.find(id);
        return found == m_routines.end() ? nullptr : found->second.get();
    }
    // Into the routine of the id, made on its first entry; id 0 names no routine.
    HRESULT AddEntry(WORD id, const Entry& entry)
    {
        std::unique_ptr<Routine>& routine = m_routines[id];
        if (!routine) {
            if (id == 0) {
                m_routines.erase(id);
                return ReportError(SRC_LOC, E_INVALIDARG);
            }
            routine.reset(new (std::nothrow) Routine);
            if (!routine) {
                m_routines.erase(id);
                return ReportError(SRC_LOC, E_OUTOFMEMORY);
            }
        }
        return routine->Add(entry);
    }
    // Reads the content of the archive with the record class; any failure leaves the set cleared.
    template <class Record>
    HRESULT Load(LPCSTR archive, LPCSTR content);

    LPCSTR GetArchiveName() const { return m_archive.c_str(); }
    LPCSTR GetContentName() const { return m_content.c_str(); }
    size_t GetRoutineCount() const { return m_routines.size(); }

private:
    std::map<WORD, std::unique_ptr<Routine>> m_routines;
    std::string m_archive;
    std::string m_content;
};

// Reads every record of a routine file into a set: the header's tag must be the
// record class's, the data whole records, each record's CRC sound.
template <class Record, class Set>
class TAIRoutineLoader : public TRecordFields<ILsBinaryLoader> {
public:
    TAIRoutineLoader(Set& set, LPCSTR archive) : m_set(set), m_archive(archive) {}

    // The tag's four characters in file order.
    bool CheckTag(DWORD tag) const override { return tag == LoadLe32(reinterpret_cast<const BYTE*>(Record::kTag)); }
    DWORD GetRecordSize() const override { return Record::kSize; }
    void SetDataSize(DWORD bytes) override { m_dataSize = bytes; }
    LPCSTR GetArchiveName() const override { return m_archive; }
    LPCSTR GetArchiveNameByNumber() const override { return m_archive; }

    // The whole content, also when it holds no record.
    HRESULT Load(CPartialFile& file, DWORD) override
    {
        HRESULT hr = ReadHeader(file);
        ULONGLONG position = 0;
        ULONGLONG size = 0;
        if (SUCCEEDED(hr))
            hr = file.GetPosition(&position);
        if (SUCCEEDED(hr))
            hr = file.GetSize(&size);
        if (SUCCEEDED(hr)) {
            SetDataSize(static_cast<DWORD>(size - position));
            hr = ReadRecord(file);
        }
        file.Close();
        return hr;
    }
    HRESULT ReadRecord(IRFile& file) override
    {
        if (m_dataSize % Record::kSize != 0)
            return ReportError(SRC_LOC, E_FAIL);
        for (DWORD i = 0; i < m_dataSize / Record::kSize; ++i) {
            WORD id = 0;
            typename Set::Entry entry{};
            HRESULT hr = ReadFields(SRC_LOC, file, [&](auto& io) {
                io(id);
                Record::Fields(io, entry);
            });
            if (SUCCEEDED(hr))
                hr = m_set.AddEntry(id, entry);
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }
    HRESULT WriteSave(IRWFile&) override { return ReportError(SRC_LOC, E_NOTIMPL); }
    HRESULT ReadSave(IRFile&) override { return ReportError(SRC_LOC, E_NOTIMPL); }
    HRESULT CopyFrom(const ILsBinaryLoader&) override { return ReportError(SRC_LOC, E_NOTIMPL); }

private:
    Set& m_set;
    LPCSTR m_archive;
    DWORD m_dataSize = 0;
};

template <class Routine>
template <class Record>
HRESULT TAIRoutineSet<Routine>::Load(LPCSTR archive, LPCSTR content)
{
    Clear();
    if (!archive || !content)
        return ReportError(SRC_LOC, E_INVALIDARG);
    TAIRoutineLoader<Record, TAIRoutineSet> loader(*this, archive);
    const HRESULT hr = loader.LoadFromArchive(content, 0);
    if (FAILED(hr)) {
        ReportErrorHResult(SRC_LOC, hr);
        Clear();
        return hr;
    }
    m_archive = archive;
    m_content = content;
    return S_OK;
}
