#pragma once
// Record tables: archive contents of a 16-byte header and fixed-size records,
// each closed by its CRC-16 stored high byte first. ILsBinaryLoader is the base
// of every record class of the game data; it also gives records a save form.

#include <cstddef>

#include "Lib/app/File.h"
#include "Lib/app/GameResult.h"
#include "Platform/Win32Types.h"

// The window over one archive content, opened by the content opener
// (Common/Utilitys/ArchiveContent.h) and closed by its destructor.
class CArchiveReader : public CPartialFile {};

class ILsBinaryLoader {
public:
    virtual ~ILsBinaryLoader() = default;

    // The base accepts any tag and any version.
    virtual bool CheckTag(DWORD tag) const;
    virtual bool CheckVersion(DWORD version) const;
    virtual DWORD GetRecordSize() const = 0;
    // Told the data size after the header; the base ignores it.
    virtual void SetDataSize(DWORD bytes);
    // The archives that hold the table, for loads by content name and by content number.
    virtual LPCSTR GetArchiveName() const = 0;
    virtual LPCSTR GetArchiveNameByNumber() const = 0;
    // Reads and checks the header; a rejected or unreadable word is 0x8007049C.
    virtual HRESULT ReadHeader(IRFile& file);
    // Reads one record at the file's position (a table array reads them all).
    virtual HRESULT ReadRecord(IRFile& file) = 0;
    // Reads the header, then record `index` when it lies wholly inside the
    // content (else E_INVALIDARG); the window is closed on every path.
    virtual HRESULT Load(CPartialFile& file, DWORD index);
    virtual HRESULT WriteSave(IRWFile& file) = 0;
    virtual HRESULT ReadSave(IRFile& file) = 0;
    virtual HRESULT CopyFrom(const ILsBinaryLoader& other) = 0;

    // Opens the content in the archive that GetArchiveName (GetArchiveNameByNumber)
    // names and loads record `index` of it. These two live beside the content
    // opener that they need, in Common/Utilitys/ArchiveContent.cpp.
    HRESULT LoadFromArchive(LPCSTR contentName, DWORD index);
    HRESULT LoadFromArchiveByIndex(DWORD contentNumber, DWORD index);

protected:
    // The transfers of a record's field walk. Each failure is reported and
    // thrown as its HRESULT; a record class catches it around the walk and
    // returns it. A record class resets the running CRC before its first field.
    void ResetRecordCrc() { m_crc = 0; }
    // Exactly `count` bytes, folded into the running CRC.
    void ReadWithCrc(IRFile& file, void* buffer, DWORD count);
    void WriteWithCrc(IRWFile& file, const void* buffer, DWORD count);
    // A 32-bit length L through the CRC, then L + 1 rotated bytes: the text and
    // its terminator. A string that does not fit its field of `fieldSize` bytes
    // is damage (0x8007049C) before any byte reaches the field; so is a terminator that is not 0.
    void ReadString(IRFile& file, LPSTR text, DWORD fieldSize);
    template <size_t N>
    void ReadString(IRFile& file, char (&text)[N])
    {
        ReadString(file, text, static_cast<DWORD>(N));
    }
    void WriteString(IRWFile& file, LPCSTR text);
    // Reads the two stored CRC bytes (not folded) and answers whether they
    // equal the running CRC; a mismatch is the record class's 0x8007049C.
    bool CheckRecordCrc(IRFile& file);
    void WriteRecordCrc(IRWFile& file);

private:
    WORD m_crc = 0;
};
