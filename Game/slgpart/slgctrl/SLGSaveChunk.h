#pragma once
// The framing of the strategy save: a four-character tag, the body's size,
// the body and its CRC-16 stored low byte first; "PLCE" is a bare tag and
// count. Bodies are built and taken apart in memory as records of fixed
// offsets, little-endian, texts zero-padded to their fields.

#include <string>
#include <vector>

#include "Platform/Win32Types.h"

class IRFile;
class IRWFile;

constexpr DWORD SLG_CHUNK_TAG_SIZE = 4;
// Tag and size before the body, the CRC after it.
constexpr DWORD SLG_CHUNK_FRAME_SIZE = SLG_CHUNK_TAG_SIZE + 4 + 2;

HRESULT SLGWriteSaveData_Common(const char* tag, IRWFile* file, DWORD size, const void* body);
// An expected size of 0 takes any size the file states, as far as the file reaches.
HRESULT SLGReadSaveData_Common(DWORD expectedSize, IRFile* file, const char* expectedTag, std::vector<BYTE>* body);
// A chunk of one count, tag and u32 without size or CRC.
HRESULT SLGWriteSaveCount(const char* tag, IRWFile* file, DWORD count, LPCSTR caller);
HRESULT SLGReadSaveCount(IRFile* file, const char* expectedTag, DWORD* count, LPCSTR caller);
// Whether `count` records of at least `recordSize` bytes each fit in what the file has left.
bool SLGCountFits(IRFile* file, DWORD count, ULONGLONG recordSize);

class CSLGSaveRecord {
public:
    explicit CSLGSaveRecord(DWORD size) : m_bytes(size) {}
    explicit CSLGSaveRecord(std::vector<BYTE> bytes) : m_bytes(std::move(bytes)) {}

    void PutDword(DWORD at, DWORD value);
    void PutInt(DWORD at, int value) { PutDword(at, static_cast<DWORD>(value)); }
    void PutFloat(DWORD at, float value);
    void PutFloats(DWORD at, const float* values, int count);
    // At most the field's bytes; a text that fills the field has no terminator.
    void PutText(DWORD at, DWORD field, LPCSTR text);

    DWORD Dword(DWORD at) const;
    int Int(DWORD at) const { return static_cast<int>(Dword(at)); }
    float Float(DWORD at) const;
    void Floats(DWORD at, float* values, int count) const;
    // At most the field's bytes, up to the first zero, terminated within `size`.
    void Text(DWORD at, DWORD field, char* out, size_t size) const;
    std::string Text(DWORD at, DWORD field) const;

    const std::vector<BYTE>& Bytes() const { return m_bytes; }
    DWORD Size() const { return static_cast<DWORD>(m_bytes.size()); }
    HRESULT Write(const char* tag, IRWFile* file) const
    {
        return SLGWriteSaveData_Common(tag, file, Size(), m_bytes.data());
    }

private:
    std::vector<BYTE> m_bytes;
};
