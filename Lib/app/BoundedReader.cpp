/*
 * Serves reads in order from a memory block or a file handle and lowers the count of bytes left
 * after each success, so a parser can't run past its bound.
 */
#include "Lib/app/BoundedReader.h"

#include <cstring>
#include <limits>

#include "Lib/app/CRC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"

CBoundedReader::CBoundedReader(const BYTE* data, DWORD size) : m_data(data), m_left(data ? size : 0)
{
}

CBoundedReader::CBoundedReader(HANDLE file, ULONGLONG left) : m_file(file), m_left(left), m_inMemory(false)
{
}

// The largest bound lets every DWORD count pass the check in Read.
CBoundedReader::CBoundedReader(HANDLE file) : CBoundedReader(file, std::numeric_limits<ULONGLONG>::max())
{
}

HRESULT CBoundedReader::Read(void* buffer, DWORD count, WORD* crc)
{
    if (count > m_left)
        return E_END_OF_FILE;
    if (!m_inMemory) {
        if (!ReadFileCrc(m_file, buffer, count, crc))
            return FailureFromLastError();
    } else if (count > 0) {
        std::memcpy(buffer, m_data, count);
        if (crc)
            Crc16(buffer, count, crc);
        m_data += count;
    }
    // Reached only on success: a failed read keeps the bound, though the file position may have
    // moved.
    m_left -= count;
    return S_OK;
}

HRESULT CBoundedReader::ReadDword(DWORD* value, WORD* crc)
{
    BYTE bytes[4];
    const HRESULT hr = Read(bytes, sizeof bytes, crc);
    if (SUCCEEDED(hr))
        *value = LoadLe32(bytes);
    return hr;
}

bool CBoundedReader::Take(DWORD count, const BYTE** bytes)
{
    // The pointer handed out aims into the caller's own block, which must outlive its use.
    if (!m_inMemory || count > m_left)
        return false;
    *bytes = m_data;
    m_data += count;
    m_left -= count;
    return true;
}
