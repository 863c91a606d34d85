#pragma once
// The file objects through which the game reads and writes every file but the
// log: exact reads and writes, 64-bit sizes and positions, each transfer also
// in a flavour that folds a running CRC-16 or feeds an MD5 digest.

#include "Platform/Win32Types.h"

class CMD5;

class IRFile {
public:
    virtual ~IRFile() = default;
    virtual void Close() = 0;
    virtual HRESULT GetSize(ULONGLONG* size) = 0;
    virtual HRESULT GetPosition(ULONGLONG* position) = 0;
    // origin: 0 begin, 1 current, 2 end.
    virtual HRESULT Seek(const LONGLONG* offset, DWORD origin) = 0;
    virtual HRESULT Read(void* buffer, DWORD count) = 0;

    // The other widths and the CRC and MD5 flavours are the same for every
    // file object: they go through the operations above.
    HRESULT GetSize64(ULONGLONG* size) { return GetSize(size); }
    // E_OUTOFMEMORY when the size is not a non-negative 32-bit signed value.
    HRESULT GetSize32(DWORD* size);
    HRESULT GetPosition64(ULONGLONG* position) { return GetPosition(position); }
    HRESULT GetPosition32(DWORD* position);
    HRESULT Seek64(LONGLONG offset, DWORD origin);
    HRESULT ReadCrc16(void* buffer, DWORD count, WORD* crc);
    HRESULT ReadMd5(void* buffer, DWORD count, CMD5* md5);
};

class IRWFile : public IRFile {
public:
    virtual HRESULT Write(const void* buffer, DWORD count) = 0;

    HRESULT WriteCrc16(const void* buffer, DWORD count, WORD* crc);
    HRESULT WriteMd5(const void* buffer, DWORD count, CMD5* md5);
};

// A plain file.
class CRWFile : public IRWFile {
public:
    CRWFile();
    // Opens on a duplicate of an existing handle; a failure leaves the object closed.
    explicit CRWFile(HANDLE handle);
    ~CRWFile() override;
    CRWFile(const CRWFile&) = delete;
    CRWFile& operator=(const CRWFile&) = delete;

    HRESULT Open(LPCSTR path, bool read, bool write, bool truncate);
    HRESULT OpenFromHandle(HANDLE handle);
    HANDLE GetHandle() const { return m_handle; }

    void Close() override;
    HRESULT GetSize(ULONGLONG* size) override;
    HRESULT GetPosition(ULONGLONG* position) override;
    HRESULT Seek(const LONGLONG* offset, DWORD origin) override;
    HRESULT Read(void* buffer, DWORD count) override;
    HRESULT Write(const void* buffer, DWORD count) override;

private:
    HANDLE m_handle;
};

// A read-only window [start, start + length) over another file. It owns a
// duplicate of the handle it was opened from and so shares that handle's
// position; users that share the handle seek before they read.
class CPartialFile : public IRFile {
public:
    CPartialFile();
    ~CPartialFile() override;
    CPartialFile(const CPartialFile&) = delete;
    CPartialFile& operator=(const CPartialFile&) = delete;

    // The window starts at the handle's current position.
    HRESULT Open(HANDLE handle, LONG length);
    HANDLE GetHandle() const { return m_handle; }

    void Close() override;
    HRESULT GetSize(ULONGLONG* size) override;
    HRESULT GetPosition(ULONGLONG* position) override;
    HRESULT Seek(const LONGLONG* offset, DWORD origin) override;
    HRESULT Read(void* buffer, DWORD count) override;

private:
    HANDLE m_handle;
    ULONGLONG m_start;
    LONG m_length;
};

// The CreateFileA mapping of the read, write and truncate flags.
HRESULT OpenFileHandle(HANDLE* handle, LPCSTR path, bool read, bool write, bool truncate);
HRESULT GetHandleFileSize(HANDLE handle, ULONGLONG* size);
HRESULT GetHandleFilePosition(HANDLE handle, ULONGLONG* position);
HRESULT GetHandleSizeAndPosition(HANDLE handle, ULONGLONG* size, ULONGLONG* position);
HRESULT SetHandleFilePosition(HANDLE handle, ULONGLONG position);
// The bytes from `start` to the handle's position, for the byte counts of save
// blocks; nothing is asked of the handle when count is null.
HRESULT GetHandleBytesSince(HANDLE handle, ULONGLONG start, DWORD* count);
// The bytes from the handle's position to the end of its file (0 past the end);
// readers bound what a file's own sizes ask for by it.
HRESULT GetHandleBytesLeft(HANDLE handle, ULONGLONG* left);
