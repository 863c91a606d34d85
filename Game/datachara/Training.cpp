/*
 * Fetches a single numbered row of a trainer table through the loader base. LoadRecord keeps the
 * archive name and row number in members, and ReadRecord uses that number and the data size to
 * find and verify the row, so SetDataSize has to come before it. Saving and copying are refused.
 */
#include "Game/datachara/Training.h"

#include "Lib/app/LittleEndian.h"
#include "Platform/Kernel/Kernel.h"

HRESULT CTrainerInfoLoader::LoadRecord(LPCSTR archive, LPCSTR file, DWORD n)
{
    if (!archive || !file || n == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // The loader reads from the first row on and finds row n itself, so that
    // a row past the table is told apart from an empty one.
    m_archive = archive;
    m_row = n;
    const HRESULT hr = LoadFromArchive(file, 0);
    // The name belongs to the caller, so the pointer is dropped once the load ends, failed or not.
    m_archive = nullptr;
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    return S_OK;
}

bool CTrainerInfoLoader::CheckTag(DWORD tag) const
{
    return tag == LoadLe32(reinterpret_cast<const BYTE*>("TINF"));
}

HRESULT CTrainerInfoLoader::ReadRecord(IRFile& file)
{
    const DWORD rowSize = GetRecordSize();
    if (m_dataSize % rowSize != 0)
        return ReportError(SRC_LOC, E_FAIL);
    if (m_row == 0 || m_row > m_dataSize / rowSize)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    // The seek is relative, so the file must stand at the first row; row 3 skips 2 * 30 = 60
    // bytes.
    const HRESULT hr = file.Seek64(static_cast<LONGLONG>(m_row - 1) * rowSize, FILE_CURRENT);
    if (FAILED(hr))
        return hr;
    const HRESULT read = ReadFields(SRC_LOC, file, [this](auto& io) {
        io(rowNumber);
        io(values);
    });
    if (FAILED(read))
        return read;
    if (rowNumber != m_row)
        return ReportError(SRC_LOC, E_DAMAGED_DATA);
    return S_OK;
}

HRESULT CTrainerInfoLoader::WriteSave(IRWFile&)
{
    return ReportError(SRC_LOC, E_NOTIMPL);
}

HRESULT CTrainerInfoLoader::ReadSave(IRFile&)
{
    return ReportError(SRC_LOC, E_NOTIMPL);
}

HRESULT CTrainerInfoLoader::CopyFrom(const ILsBinaryLoader&)
{
    return ReportError(SRC_LOC, E_NOTIMPL);
}
