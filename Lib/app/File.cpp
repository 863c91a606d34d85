/*
 * Gives exact reads, writes and seeks over Win32 file handles, for a whole file and for a
 * read-only window inside one. The base classes build the 32-bit, CRC and MD5 variants on the
 * virtual operations, so CRWFile and CPartialFile supply just those. Both own their handle, which
 * is INVALID_HANDLE_VALUE while closed. The free functions do the same work on a raw handle that
 * stays the caller's. Failures come back as an HRESULT, and a transfer of fewer bytes than asked
 * counts as one.
 */
#include "Lib/app/File.h"

#include "Lib/app/CRC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/MD5.h"
#include "Lib/app/Report.h"
#include "Platform/Kernel/Kernel.h"

namespace {

// The duplicate refers to the same open file and so shares its file pointer: a seek through either
// handle moves both. TRUE lets child processes inherit the new handle.
HRESULT DuplicateForObject(HANDLE source, HANDLE* duplicate)
{
    if (!DuplicateHandle(GetCurrentProcess(), source, GetCurrentProcess(), duplicate, 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
        return ReportErrorHResult(SRC_LOC, HResultFromLastError());
    return S_OK;
}

// Passes a failed hr on and leaves *out alone. The limit is the largest signed 32-bit value:
// 0x7FFFFFFF fits, while 0x80000000 is refused although a DWORD could hold it.
HRESULT To32(HRESULT hr, ULONGLONG value, DWORD* out)
{
    if (FAILED(hr))
        return hr;
    if (value > 0x7FFFFFFFu)
        return ReportError(SRC_LOC, E_OUTOFMEMORY);
    *out = static_cast<DWORD>(value);
    return S_OK;
}

// A 64-bit answer of a call that returns its low half and stores its high one; the call failed
// when it returns the invalid marker (0xFFFFFFFF) with a last error set.
template <class High, class Call>
HRESULT QueryHalves(const SourceLocation& where, ULONGLONG* value, Call call)
{
    if (!value)
        return E_INVALIDARG;
    High high = 0;
    // 0xFFFFFFFF can also be a genuine low half, as in a size of 0x1FFFFFFFF, so the last error
    // has to decide. It is cleared first so that an error left by an earlier call is not taken for
    // this one's.
    SetLastError(ERROR_SUCCESS);
    const DWORD low = call(&high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
        return ReportError(where, HResultFromLastError());
    *value = (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
    return S_OK;
}

// The checks each operation of a file object makes first.
HRESULT CheckCall(const void* argument, HANDLE handle)
{
    if (!argument)
        return ReportError(SRC_LOC, E_INVALIDARG);
    if (handle == INVALID_HANDLE_VALUE)
        return ReportError(SRC_LOC, E_HANDLE);
    return S_OK;
}

// A transfer's answer, its bytes folded into the CRC or fed to the digest once it succeeded.
HRESULT Folded(HRESULT hr, const void* bytes, DWORD count, WORD* crc)
{
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    Crc16(bytes, count, crc);
    return hr;
}

HRESULT Digested(HRESULT hr, const void* bytes, DWORD count, CMD5* md5)
{
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // A digest that refuses the bytes gives E_FAIL although the transfer itself is done and the
    // file position has moved on.
    if (!md5->Update(bytes, count))
        return ReportError(SRC_LOC, E_FAIL);
    return hr;
}

HRESULT SeekAbsolute(HANDLE handle, ULONGLONG target)
{
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(target);
    if (!SetFilePointerEx(handle, distance, nullptr, FILE_BEGIN))
        return ReportErrorHResult(SRC_LOC, HResultFromLastError());
    return S_OK;
}

}  // namespace

// ---- IRFile, IRWFile ----

HRESULT IRFile::GetSize32(DWORD* size)
{
    if (!size)
        return ReportError(SRC_LOC, E_INVALIDARG);
    ULONGLONG value = 0;
    const HRESULT hr = GetSize(&value);
    return To32(hr, value, size);
}

HRESULT IRFile::GetPosition32(DWORD* position)
{
    if (!position)
        return ReportError(SRC_LOC, E_INVALIDARG);
    ULONGLONG value = 0;
    const HRESULT hr = GetPosition(&value);
    return To32(hr, value, position);
}

HRESULT IRFile::Seek64(LONGLONG offset, DWORD origin)
{
    const HRESULT hr = Seek(&offset, origin);
    if (FAILED(hr))
        ReportErrorHResult(SRC_LOC, hr);
    return hr;
}

HRESULT IRFile::ReadCrc16(void* buffer, DWORD count, WORD* crc)
{
    if (!crc)
        return ReportError(SRC_LOC, E_INVALIDARG);
    // Read runs while the arguments are evaluated, so Folded finds the buffer already filled.
    return Folded(Read(buffer, count), buffer, count, crc);
}

HRESULT IRFile::ReadMd5(void* buffer, DWORD count, CMD5* md5)
{
    if (!md5)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return Digested(Read(buffer, count), buffer, count, md5);
}

HRESULT IRWFile::WriteCrc16(const void* buffer, DWORD count, WORD* crc)
{
    if (!crc)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return Folded(Write(buffer, count), buffer, count, crc);
}

HRESULT IRWFile::WriteMd5(const void* buffer, DWORD count, CMD5* md5)
{
    if (!md5)
        return ReportError(SRC_LOC, E_INVALIDARG);
    return Digested(Write(buffer, count), buffer, count, md5);
}

// Reading alone needs an existing file and lets others read it too. With write, a missing file is
// created and nobody else may open it meanwhile; truncate empties an existing one and has no
// effect without write. With neither flag the creation mode stays 0, which CreateFileA rejects.
// After a failed open *handle is INVALID_HANDLE_VALUE, but a null argument returns before it is
// touched.
HRESULT OpenFileHandle(HANDLE* handle, LPCSTR path, bool read, bool write, bool truncate)
{
    if (!handle || !path)
        return E_INVALIDARG;
    DWORD access = 0;
    DWORD share = 0;
    DWORD creation = 0;
    if (read && !write) {
        access = GENERIC_READ;
        share = FILE_SHARE_READ;
        creation = OPEN_EXISTING;
    } else if (write) {
        access = read ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
        creation = truncate ? CREATE_ALWAYS : OPEN_ALWAYS;
    }
    *handle = CreateFileA(path, access, share, nullptr, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (*handle == INVALID_HANDLE_VALUE) {
        // Taken before the report, since further API calls may replace the last error.
        const HRESULT hr = HResultFromLastError();
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : hr=0x%08x, file=\"%s\" ", static_cast<DWORD>(hr), path);
        return hr;
    }
    return S_OK;
}

HRESULT GetHandleFileSize(HANDLE handle, ULONGLONG* size)
{
    return QueryHalves<DWORD>(SRC_LOC, size, [handle](DWORD* high) { return GetFileSize(handle, high); });
}

HRESULT GetHandleFilePosition(HANDLE handle, ULONGLONG* position)
{
    // Moving by 0 from the current position leaves the pointer where it is and returns that place.
    return QueryHalves<LONG>(SRC_LOC, position,
                             [handle](LONG* high) { return SetFilePointer(handle, 0, high, FILE_CURRENT); });
}

// Win32 accepts a position past the end of the file; the seek by itself does not make the file
// grow.
HRESULT SetHandleFilePosition(HANDLE handle, ULONGLONG position)
{
    LARGE_INTEGER distance{};
    distance.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(handle, distance, nullptr, FILE_BEGIN))
        return ReportError(SRC_LOC, HResultFromLastError());
    return S_OK;
}

// The start must be an earlier position of the same file: from 0x100 to 0x140 gives 0x40. Only the
// low 32 bits of the difference are kept, so the span has to stay below 4 GB.
HRESULT GetHandleBytesSince(HANDLE handle, ULONGLONG start, DWORD* count)
{
    if (!count)
        return S_OK;
    ULONGLONG end = 0;
    const HRESULT hr = GetHandleFilePosition(handle, &end);
    if (FAILED(hr))
        return hr;
    *count = static_cast<DWORD>(end - start);
    return S_OK;
}

HRESULT GetHandleSizeAndPosition(HANDLE handle, ULONGLONG* size, ULONGLONG* position)
{
    const HRESULT hr = GetHandleFileSize(handle, size);
    return FAILED(hr) ? hr : GetHandleFilePosition(handle, position);
}

HRESULT GetHandleBytesLeft(HANDLE handle, ULONGLONG* left)
{
    ULONGLONG size = 0;
    ULONGLONG position = 0;
    // Both values are unsigned, so position 12 in a 10-byte file would wrap to a huge number if
    // subtracted; the comparison below makes it 0.
    if (const HRESULT hr = GetHandleSizeAndPosition(handle, &size, &position); FAILED(hr))
        return hr;
    *left = position <= size ? size - position : 0;
    return S_OK;
}

// ---- CRWFile ----

CRWFile::CRWFile() : m_handle(INVALID_HANDLE_VALUE)
{
}

// The member must be invalid before OpenFromHandle runs, because that closes whatever handle is
// held.
CRWFile::CRWFile(HANDLE handle) : m_handle(INVALID_HANDLE_VALUE)
{
    OpenFromHandle(handle);
}

CRWFile::~CRWFile()
{
    Close();
}

HRESULT CRWFile::Open(LPCSTR path, bool read, bool write, bool truncate)
{
    // The old file is closed before the new one is tried, so a failed Open leaves the object
    // closed, not on its former file.
    Close();
    const HRESULT hr = OpenFileHandle(&m_handle, path, read, write, truncate);
    if (FAILED(hr)) {
        m_handle = INVALID_HANDLE_VALUE;
        ReportErrorHResult(SRC_LOC, hr);
    }
    return hr;
}

// The caller keeps its handle and still has to close it; Close here ends only the duplicate. The
// handle passed must not be the one this object holds, since that is closed first.
HRESULT CRWFile::OpenFromHandle(HANDLE handle)
{
    Close();
    if (handle == INVALID_HANDLE_VALUE)
        return ReportError(SRC_LOC, E_INVALIDARG);
    const HRESULT hr = DuplicateForObject(handle, &m_handle);
    if (FAILED(hr))
        m_handle = INVALID_HANDLE_VALUE;
    return hr;
}

void CRWFile::Close()
{
    if (m_handle == INVALID_HANDLE_VALUE)
        return;
    CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
}

HRESULT CRWFile::GetSize(ULONGLONG* size)
{
    if (const HRESULT hr = CheckCall(size, m_handle); FAILED(hr))
        return hr;
    return GetHandleFileSize(m_handle, size);
}

HRESULT CRWFile::GetPosition(ULONGLONG* position)
{
    if (const HRESULT hr = CheckCall(position, m_handle); FAILED(hr))
        return hr;
    return GetHandleFilePosition(m_handle, position);
}

HRESULT CRWFile::Seek(const LONGLONG* offset, DWORD origin)
{
    if (const HRESULT hr = CheckCall(offset, m_handle); FAILED(hr))
        return hr;
    LARGE_INTEGER distance;
    distance.QuadPart = *offset;
    // The origin goes to Win32 unchanged. The offset is signed, and a target before the start of
    // the file makes the call fail.
    if (!SetFilePointerEx(m_handle, distance, nullptr, origin))
        return ReportError(SRC_LOC, HResultFromLastError());
    return S_OK;
}

HRESULT CRWFile::Read(void* buffer, DWORD count)
{
    if (const HRESULT hr = CheckCall(buffer, m_handle); FAILED(hr))
        return hr;
    DWORD read = 0;
    if (!ReadFile(m_handle, buffer, count, &read, nullptr))
        return HResultFromLastError();
    // ReadFile succeeds with fewer bytes at the end of a file. Asking for 8 with 5 left therefore
    // fails here, yet the 5 bytes are in the buffer and the position has moved past them.
    if (read != count)
        return ReportError(SRC_LOC, E_END_OF_FILE);
    return S_OK;
}

HRESULT CRWFile::Write(const void* buffer, DWORD count)
{
    if (const HRESULT hr = CheckCall(buffer, m_handle); FAILED(hr))
        return hr;
    DWORD written = 0;
    if (!WriteFile(m_handle, buffer, count, &written, nullptr))
        return HResultFromLastError();
    if (written != count)
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

// ---- CPartialFile ----

CPartialFile::CPartialFile() : m_handle(INVALID_HANDLE_VALUE), m_start(0), m_length(0)
{
}

CPartialFile::~CPartialFile()
{
    Close();
}

// The window must lie wholly inside the file as it is now: at position 100 of a 150-byte file, a
// length of 50 is accepted and 51 refused. The start and length are stored only once the duplicate
// exists, so a failure leaves the object closed and empty.
HRESULT CPartialFile::Open(HANDLE handle, LONG length)
{
    Close();
    if (handle == INVALID_HANDLE_VALUE || length < 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    ULONGLONG size = 0;
    ULONGLONG position = 0;
    HRESULT hr = GetHandleSizeAndPosition(handle, &size, &position);
    if (FAILED(hr))
        return ReportErrorHResult(SRC_LOC, hr);
    // The position is compared first because the unsigned size - position would wrap for a pointer
    // past the end.
    if (position > size || size - position < static_cast<ULONGLONG>(length))
        return ReportError(SRC_LOC, E_INVALIDARG);
    hr = DuplicateForObject(handle, &m_handle);
    if (FAILED(hr)) {
        m_handle = INVALID_HANDLE_VALUE;
        return hr;
    }
    m_start = position;
    m_length = length;
    return S_OK;
}

void CPartialFile::Close()
{
    if (m_handle != INVALID_HANDLE_VALUE) {
        CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }
    m_start = 0;
    m_length = 0;
}

HRESULT CPartialFile::GetSize(ULONGLONG* size)
{
    if (const HRESULT hr = CheckCall(size, m_handle); FAILED(hr))
        return hr;
    *size = static_cast<ULONGLONG>(m_length);
    return S_OK;
}

// Another user of the shared file pointer may have moved it out of the window, so it is checked on
// every call. With start 100 and length 50, absolute 120 gives 20 and 150 gives 50, the valid
// place just after the last byte; 99 gives E_BEFORE_WINDOW and 151 E_END_OF_FILE.
HRESULT CPartialFile::GetPosition(ULONGLONG* position)
{
    if (const HRESULT hr = CheckCall(position, m_handle); FAILED(hr))
        return hr;
    ULONGLONG absolute = 0;
    const HRESULT hr = GetHandleFilePosition(m_handle, &absolute);
    if (FAILED(hr))
        return hr;
    if (absolute < m_start)
        return ReportError(SRC_LOC, E_BEFORE_WINDOW);
    if (absolute - m_start > static_cast<ULONGLONG>(m_length))
        return ReportError(SRC_LOC, E_END_OF_FILE);
    *position = absolute - m_start;
    return S_OK;
}

// Works out an absolute target and refuses one outside the window before the pointer moves. With
// start 100 and length 50, -10 from FILE_END gives 140, 0 gives 150, and +1 is refused.
HRESULT CPartialFile::Seek(const LONGLONG* offset, DWORD origin)
{
    if (const HRESULT hr = CheckCall(offset, m_handle); FAILED(hr))
        return hr;
    LONGLONG base = 0;
    switch (origin) {
    case FILE_BEGIN:
        base = static_cast<LONGLONG>(m_start);
        break;
    case FILE_CURRENT: {
        // The raw position is used, not GetPosition, so a pointer outside the window is no error
        // as long as the target falls inside.
        ULONGLONG absolute = 0;
        const HRESULT hr = GetHandleFilePosition(m_handle, &absolute);
        if (FAILED(hr))
            return hr;
        base = static_cast<LONGLONG>(absolute);
        break;
    }
    case FILE_END:
        base = static_cast<LONGLONG>(m_start) + m_length;
        break;
    default:
        return ReportError(SRC_LOC, E_INVALIDARG);
    }
    const LONGLONG target = base + *offset;
    if (target < static_cast<LONGLONG>(m_start))
        return ReportError(SRC_LOC, E_BEFORE_WINDOW);
    if (target > static_cast<LONGLONG>(m_start) + m_length)
        return ReportError(SRC_LOC, E_END_OF_FILE);
    return SeekAbsolute(m_handle, static_cast<ULONGLONG>(target));
}

HRESULT CPartialFile::Read(void* buffer, DWORD count)
{
    if (!buffer)
        return ReportError(SRC_LOC, E_INVALIDARG);
    ULONGLONG position = 0;
    // GetPosition also checks the handle and that the shared pointer is inside the window, so no
    // read starts outside it.
    const HRESULT hr = GetPosition(&position);
    if (FAILED(hr))
        return hr;
    // The sum is 64-bit and cannot wrap for a position within the window. At position 40 of 50, a
    // count of 10 passes and 11 fails before anything is read, so here, unlike in CRWFile::Read,
    // the buffer and position stay as they were.
    if (position + count > static_cast<ULONGLONG>(m_length))
        return ReportError(SRC_LOC, E_END_OF_FILE);
    DWORD read = 0;
    if (!ReadFile(m_handle, buffer, count, &read, nullptr))
        return ReportErrorHResult(SRC_LOC, HResultFromLastError());
    // Open found the whole window inside the file, so a short read can mean that the file has been
    // cut since.
    if (read != count)
        return ReportError(SRC_LOC, E_FAIL);
    return S_OK;
}

