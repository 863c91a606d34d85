#pragma once
// CRC-16 (XMODEM: polynomial 0x1021, seed 0, no reflection, no final XOR) and
// the transfers that fold bytes into a running CRC on their way in or out.

#include "Platform/Win32Types.h"

class IRFile;
class IRWFile;

// Folds the bytes into *crc (0 when crc is null), stores the result back and returns it.
WORD Crc16(const void* data, size_t length, WORD* crc);

// Reads exactly `count` bytes; the bytes are folded only when the whole read succeeded.
// A short read reports "error" and leaves ERROR_HANDLE_EOF as the last error.
bool ReadFileCrc(HANDLE file, void* buffer, DWORD count, WORD* crc);
// A short write reports "error" and leaves ERROR_WRITE_FAULT as the last error.
bool WriteFileCrc(HANDLE file, const void* buffer, DWORD count, WORD* crc);
// Reads a block's two stored CRC bytes through its running CRC: S_OK when the remainder is 0,
// E_DAMAGED_DATA when not, else the read's failure. Every failure is reported.
HRESULT ReadCrcTrailer(HANDLE file, WORD* crc);
// The same through a file object.
HRESULT ReadCrcTrailer(IRFile& file, WORD* crc);

// Transfer object for the save forms of records: stores its CRC low byte first,
// and turns any failure into an exception carrying the operation counter.
class CCrcBlockIo {
public:
    void Reset();
    void Read(HANDLE file, void* buffer, DWORD count);
    void Write(HANDLE file, const void* buffer, DWORD count);
    void WriteCrc(HANDLE file);
    void CheckCrc(HANDLE file);
    // The same through the file objects that the records' save forms are given.
    void Read(IRFile& file, void* buffer, DWORD count);
    void Write(IRWFile& file, const void* buffer, DWORD count);
    void WriteCrc(IRWFile& file);
    void CheckCrc(IRFile& file);
    WORD Crc() const { return m_crc; }

private:
    int NextOperation() { return --m_counter; }
    bool Matches(const BYTE (&stored)[2]) const { return static_cast<WORD>(stored[0] | (stored[1] << 8)) == m_crc; }
    void StoredCrc(BYTE (&bytes)[2]) const;

    WORD m_crc = 0;
    int m_counter = 0;
};

// The processor feature word: CPUID leaf 1 EDX with SSE, SSE2 and bits 30, 31 cleared.
extern DWORD g_CpuFeatures;
constexpr DWORD CPU_FEATURE_MMX = 1u << 23;
// Returns 0 when there is no CPUID instruction, else fills the record and returns 1.
int ProbeCpuFeatures(DWORD* record);
