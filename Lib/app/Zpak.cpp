/*
 * Opens one content of an archive, found by name or by number, and hands out a file handle with
 * the content's description. OpenContent leads the way: it reads the head blocks into a
 * ZpakModeInfo, finds the entry through one of the two indexes, changes to the volume file if the
 * archive is split, and checks the data block. The head blocks are read in file order without
 * seeking, while entries and data are reached by offsets. Helpers answer ZPAK_OK or an error
 * number, which callers report again and pass up unchanged.
 */
#include "Lib/app/Zpak.h"

#include <cstring>
#include <limits>
#include <string>

#include "Lib/app/CRC.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/LittleEndian.h"
#include "Lib/app/OwnedHandle.h"
#include "Lib/app/Report.h"
#include "Lib/app/ZpakFormat.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Text/Text.h"

// Archive layout (all integers little-endian; every fixed block ends in a
// CRC-16 stored high byte first, so that folding block and CRC gives 0):
//   header       "ZPAK", version 2
//   mode block   marker 0x1001, mode word (low 4 bits: 0 single file, 1 split, 2 volume), count
//   naming block single file: "DFNM", signed 64-bit offset of the "CADR" table
//                split: "DFNM", base name, extension and digit counts; then both names
//   "NDIX"       count rows {marker, 32-bit name record offset}, sorted by name
//   "EDIX"       count rows of the same shape, row n for content n
//   name records {marker, volume, address row, length} and the scrambled name
//   "CADR"       count rows {marker, 64-bit data block offset}
//   data blocks  "DATA", attributes, time stamp, size; then the content
// A split archive's main file holds no data; its "CADR" table follows the
// "EDIX" rows directly, and its rows count from the end of the volume's own
// table. A volume file is header, mode block (mode 2), "CADR" table, data blocks.
//
// A block is first told by its magic, version, tag or marker, then its CRC is
// checked, then its values.

namespace {

using namespace ZpakFormat;

// What the head blocks say, filled by ReadModeInfo in file order. The names and digits are set for
// a split archive and stay zero for a single file.
struct ZpakModeInfo {
    // Kept whole; compare modes through Mode(), since higher bits may be set. 0x21 gives mode 1,
    // split.
    DWORD modeWord;
    DWORD count;
    // Position of the "CADR" tag in the main file: stored in a single archive, computed for a
    // split one.
    ULONGLONG tableOffset;
    char baseName[MAX_PATH + 1];
    char extension[MAX_PATH + 1];
    WORD digits;
    ULONGLONG nameIndexOffset;  // of the "NDIX" tag

    DWORD Mode() const { return modeWord & kModeMask; }
};

// One entry as ReadEntry gathers it from three places. The volume number matters for split
// archives alone.
struct ZpakEntryRecord {
    WORD volume;
    WORD addressRow;
    char name[MAX_PATH + 1];
    // From the start of the file in a single archive; in a split one from the end of the volume's
    // address table.
    ULONGLONG dataOffset;
};

// Reports the caller's place as well, so a failure deep down leaves one line for each level it
// passes.
int PassUp(const SourceLocation& where, int xr)
{
    ReportMessage(where, REPORT_ERROR, "xr=%u", static_cast<UINT>(xr));
    return xr;
}

int OpenErrorNumber(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
        return ZPAK_E_ACCESS_DENIED;
    case ERROR_SHARING_VIOLATION:
        return ZPAK_E_SHARING;
    case ERROR_FILE_NOT_FOUND:
        return ZPAK_E_FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND:
        return ZPAK_E_PATH_NOT_FOUND;
    default:
        return ZPAK_E_OPEN;
    }
}

int OpenFile(LPCSTR path, COwnedHandle* file)
{
    // Other readers may share the file, but it cannot be opened for writing while this handle is
    // open.
    const HANDLE handle =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        // Taken before the report, which could change the last error.
        const DWORD error = GetLastError();
        ReportMessage(SRC_LOC, REPORT_ERROR, "error : hr=0x%08x, file=\"%s\"",
                      static_cast<DWORD>(HRESULT_FROM_WIN32(error)), path);
        return OpenErrorNumber(error);
    }
    file->Reset(handle);
    return ZPAK_OK;
}

// A position beyond the end of the file is accepted here and shows up in the next read. One above
// the signed 64-bit range turns negative and fails with ZPAK_E_SEEK.
int SeekTo(HANDLE file, ULONGLONG position)
{
    LARGE_INTEGER distance;
    distance.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(file, distance, nullptr, FILE_BEGIN)) {
        ReportErrorHResult(SRC_LOC, HResultFromLastError());
        return ZPAK_E_SEEK;
    }
    return ZPAK_OK;
}

// A read that ended early found the file shorter than its blocks: damage, not a failing device.
int ReadFailure()
{
    // Relies on the last error of the failed read, so it has to be called directly after it.
    return GetLastError() == ERROR_HANDLE_EOF ? ReportError(SRC_LOC, ZPAK_E_TRUNCATED) : ZPAK_E_READ;
}

// Reads `size` bytes of a block and its two CRC bytes; *intact tells whether the CRC holds.
int ReadBlock(HANDLE file, BYTE* block, DWORD size, bool* intact)
{
    WORD crc = 0;
    // The buffer needs room for size + kCrcSize bytes. A failed CRC is not an error yet: the
    // caller first judges the tag, so that a foreign block is not reported as a damaged one.
    if (!ReadFileCrc(file, block, size + static_cast<DWORD>(kCrcSize), &crc))
        return ReadFailure();
    *intact = crc == 0;
    return ZPAK_OK;
}

// The marker as it lies in the file, low byte first: 0x1001 becomes 01 10.
constexpr BYTE kMarkerBytes[2] = {static_cast<BYTE>(kMarker), static_cast<BYTE>(kMarker >> 8)};

// A block that must begin with `lead` (a tag or the marker; leadSize 0 for none) and whose CRC must hold.
int ReadCheckedBlock(HANDLE file, BYTE* block, DWORD size, const void* lead, size_t leadSize)
{
    bool intact = false;
    // This form of test, used throughout, depends on ZPAK_OK being 0.
    if (const int xr = ReadBlock(file, block, size, &intact))
        return xr;
    if (leadSize != 0 && std::memcmp(block, lead, leadSize) != 0)
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);
    if (!intact)
        return ReportError(SRC_LOC, ZPAK_E_CRC);
    return ZPAK_OK;
}

int ReadMarkedBlock(HANDLE file, BYTE* block, DWORD size)
{
    return ReadCheckedBlock(file, block, size, kMarkerBytes, sizeof kMarkerBytes);
}

int ReadTaggedBlock(HANDLE file, BYTE* block, DWORD size, const char (&tag)[kTagSize])
{
    return ReadCheckedBlock(file, block, size, tag, kTagSize);
}

// Tags before the index and address tables stand alone, without a CRC, so the bytes themselves are
// the whole check.
int ReadTag(HANDLE file, const char (&tag)[kTagSize])
{
    BYTE bytes[kTagSize];
    if (!ReadFileCrc(file, bytes, kTagSize, nullptr))
        return ReadFailure();
    if (std::memcmp(bytes, tag, kTagSize) != 0)
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);
    return ZPAK_OK;
}

// A stored name into a terminated buffer of MAX_PATH + 1 characters.
void RestoreName(char* out, const BYTE* stored, size_t length)
{
    // The length must have been checked by the caller, and kMaxNameLength must not exceed
    // MAX_PATH, or the terminator lands outside the buffer.
    std::memcpy(out, stored, length);
    out[length] = '\0';
    ScrambleName(out, length);
}

// Expects a freshly opened file at position 0 and leaves it at the mode block.
int ReadHeader(HANDLE file)
{
    BYTE block[kHeaderSize + kCrcSize];
    bool intact = false;
    if (const int xr = ReadBlock(file, block, kHeaderSize, &intact))
        return PassUp(SRC_LOC, xr);
    if (std::memcmp(block, kMagic, kTagSize) != 0)
        return ReportError(SRC_LOC, ZPAK_E_KIND);
    // Judged before the CRC, so a file of another version is told as such even if its header does
    // not fit this layout.
    if (LoadLe32(block + 4) != kVersion)
        return ReportError(SRC_LOC, ZPAK_E_VERSION);
    if (!intact)
        return ReportError(SRC_LOC, ZPAK_E_CRC);
    return ZPAK_OK;
}

int ReadModeBlock(HANDLE file, ZpakModeInfo* mode)
{
    BYTE block[kModeBlockSize + kCrcSize];
    if (const int xr = ReadMarkedBlock(file, block, kModeBlockSize))
        return PassUp(SRC_LOC, xr);
    mode->modeWord = LoadLe32(block + 2);
    mode->count = LoadLe32(block + 6);
    // An archive without contents is refused, so the lookups can count on at least one row.
    if (mode->count == 0)
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);
    return ZPAK_OK;
}

int ReadSingleNaming(HANDLE file, ZpakModeInfo* mode)
{
    BYTE block[kNamingBlockSize + kCrcSize];
    if (const int xr = ReadTaggedBlock(file, block, kNamingBlockSize, kNamingTag))
        return PassUp(SRC_LOC, xr);
    // Stored signed; a negative value would become a huge position once made unsigned.
    const LONGLONG tableOffset = static_cast<LONGLONG>(LoadLe64(block + 4));
    if (tableOffset < 0)
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);
    mode->tableOffset = static_cast<ULONGLONG>(tableOffset);
    // This is where the handle stands after the block, which lets ReadModeInfo read the "NDIX" tag
    // without a seek.
    mode->nameIndexOffset = kNamingBlockOffset + kNamingBlockSize + kCrcSize;
    return ZPAK_OK;
}

int ReadSplitNaming(HANDLE file, ZpakModeInfo* mode)
{
    BYTE block[kSplitNamingSize + kCrcSize];
    if (const int xr = ReadTaggedBlock(file, block, kSplitNamingSize, kNamingTag))
        return PassUp(SRC_LOC, xr);
    const WORD baseLength = LoadLe16(block + 4);
    const WORD extensionLength = LoadLe16(block + 6);
    mode->digits = LoadLe16(block + 8);
    // Checked before the names are read, as the buffer below holds two names of kMaxNameLength and
    // one CRC.
    if (baseLength > kMaxNameLength || extensionLength > kMaxNameLength || mode->digits > kMaxDigits)
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);

    // Both names share one CRC.
    BYTE names[2 * kMaxNameLength + kCrcSize];
    const DWORD namesLength = static_cast<DWORD>(baseLength) + extensionLength;
    if (const int xr = ReadCheckedBlock(file, names, namesLength, nullptr, 0))
        return PassUp(SRC_LOC, xr);
    RestoreName(mode->baseName, names, baseLength);
    // The names follow each other without a separator: with lengths 5 and 3 the extension starts
    // at byte 5 of an 8-byte run.
    RestoreName(mode->extension, names + baseLength, extensionLength);
    // Steps over the naming block, the names and the CRC of both. It must match the bytes read so
    // far, because the next tag is read from the current position.
    mode->nameIndexOffset = kNamingBlockOffset + kSplitNamingSize + kCrcSize + namesLength + kCrcSize;
    mode->tableOffset = SplitAddressTableOffset(mode->nameIndexOffset, mode->count);
    return ZPAK_OK;
}

// The calls follow the file's order and pass the handle's position on to each other, so none can
// be moved or left out.
int ReadModeInfo(HANDLE file, ZpakModeInfo* mode)
{
    if (const int xr = ReadHeader(file))
        return PassUp(SRC_LOC, xr);
    if (const int xr = ReadModeBlock(file, mode))
        return PassUp(SRC_LOC, xr);
    int xr = ZPAK_OK;
    switch (mode->Mode()) {
    case kModeSingle:
        xr = ReadSingleNaming(file, mode);
        break;
    case kModeSplit:
        xr = ReadSplitNaming(file, mode);
        break;
    case kModeVolume:
        // A volume is a valid file but not one to open directly, hence a different number from an
        // unknown mode.
        return ReportError(SRC_LOC, ZPAK_E_KIND);
    default:
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);
    }
    if (xr != ZPAK_OK)
        return PassUp(SRC_LOC, xr);
    if (const int tagXr = ReadTag(file, kNameIndexTag))
        return PassUp(SRC_LOC, tagXr);
    return ZPAK_OK;
}

// One content's description from its row in either index: the row, its name
// record and its address row.
int ReadEntry(HANDLE file, const ZpakModeInfo& mode, ULONGLONG rowOffset, ZpakEntryRecord* entry)
{
    if (const int xr = SeekTo(file, rowOffset))
        return PassUp(SRC_LOC, xr);
    BYTE row[kIndexRowSize + kCrcSize];
    if (const int xr = ReadMarkedBlock(file, row, kIndexRowSize))
        return PassUp(SRC_LOC, xr);

    // The stored offset has 32 bits, so name records have to lie within the first 4 GiB of the
    // main file.
    if (const int xr = SeekTo(file, LoadLe32(row + 2)))
        return PassUp(SRC_LOC, xr);
    BYTE head[kEntryHeadSize + kCrcSize];
    if (const int xr = ReadMarkedBlock(file, head, kEntryHeadSize))
        return PassUp(SRC_LOC, xr);
    entry->volume = LoadLe16(head + 2);
    entry->addressRow = LoadLe16(head + 4);
    const WORD nameLength = LoadLe16(head + 6);
    // The length bounds the read into the name buffer, and the row must lie inside the address
    // table of mode.count rows.
    if (nameLength > kMaxNameLength || entry->addressRow >= mode.count)
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);
    BYTE name[kMaxNameLength + kCrcSize];
    if (const int xr = ReadCheckedBlock(file, name, nameLength, nullptr, 0))
        return PassUp(SRC_LOC, xr);
    RestoreName(entry->name, name, nameLength);

    if (const int xr = SeekTo(file, mode.tableOffset))
        return PassUp(SRC_LOC, xr);
    // The tag confirms that tableOffset really points at the table before a row is reached by
    // calculation.
    if (const int xr = ReadTag(file, kAddressTableTag))
        return PassUp(SRC_LOC, xr);
    // Row 0 follows the tag directly, so row 3 starts three strides after it. The stride includes
    // the row's CRC.
    if (const int xr = SeekTo(file, mode.tableOffset + kTagSize + kAddressRowStride * entry->addressRow))
        return PassUp(SRC_LOC, xr);
    BYTE address[kAddressRowSize + kCrcSize];
    if (const int xr = ReadMarkedBlock(file, address, kAddressRowSize))
        return PassUp(SRC_LOC, xr);
    const LONGLONG dataOffset = static_cast<LONGLONG>(LoadLe64(address + 2));
    // OpenVolume counts on this check when it adds the offset to the start of a volume's data.
    if (dataOffset < 0)
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);
    entry->dataOffset = static_cast<ULONGLONG>(dataOffset);
    return ZPAK_OK;
}

// Binary search, which works because the rows are sorted in the order CompareNames uses. Each
// probe reads a full entry, so a hit needs no further read, while after a miss the entry holds the
// last probe.
int FindByName(HANDLE file, const ZpakModeInfo& mode, LPCSTR name, bool reportMissing, ZpakEntryRecord* entry)
{
    const ULONGLONG rows = mode.nameIndexOffset + kTagSize;
    // Signed, since a name before row 0 moves high to -1; an unsigned value would wrap and the
    // loop would go on.
    LONGLONG low = 0;
    LONGLONG high = static_cast<LONGLONG>(mode.count) - 1;
    while (low <= high) {
        // With 5 rows the first probe is row 2; a greater name sets low to 3, then probes row 3
        // and at last row 4.
        const LONGLONG middle = low + (high - low) / 2;
        if (const int xr = ReadEntry(file, mode, rows + kIndexRowStride * static_cast<ULONGLONG>(middle), entry))
            return PassUp(SRC_LOC, xr);
        const int order = CompareNames(name, entry->name);
        if (order == CSTR_EQUAL)
            return ZPAK_OK;
        if (order == CSTR_LESS_THAN)
            high = middle - 1;
        else if (order == CSTR_GREATER_THAN)
            low = middle + 1;
        else
            return ReportError(SRC_LOC, ZPAK_E_COMPARE);
    }
    // The number is the same in both cases; a caller that merely asks whether a name exists gets
    // it without an error report.
    return reportMissing ? ReportError(SRC_LOC, ZPAK_E_NOT_FOUND) : ZPAK_E_NOT_FOUND;
}

int FindByNumber(HANDLE file, const ZpakModeInfo& mode, DWORD number, ZpakEntryRecord* entry)
{
    if (number >= mode.count)
        return ReportError(SRC_LOC, ZPAK_E_NUMBER);
    // The number index lies behind the name index: with 3 contents, past the "NDIX" tag and three
    // rows. Row 1 is then one stride after the "EDIX" tag.
    const ULONGLONG numberIndex = mode.nameIndexOffset + kTagSize + kIndexRowStride * mode.count;
    if (const int xr = SeekTo(file, numberIndex))
        return PassUp(SRC_LOC, xr);
    if (const int xr = ReadTag(file, kNumberIndexTag))
        return PassUp(SRC_LOC, xr);
    if (const int xr = ReadEntry(file, mode, numberIndex + kTagSize + kIndexRowStride * number, entry))
        return PassUp(SRC_LOC, xr);
    return ZPAK_OK;
}

int ReadDataBlock(HANDLE file, ULONGLONG blockOffset, ZpakContentInfo* content)
{
    if (const int xr = SeekTo(file, blockOffset))
        return PassUp(SRC_LOC, xr);
    BYTE block[kDataBlockSize + kCrcSize];
    if (const int xr = ReadTaggedBlock(file, block, kDataBlockSize, kDataTag))
        return PassUp(SRC_LOC, xr);
    content->attributes = LoadLe32(block + 4);
    content->time = LoadSystemTime(block + 8);
    // The tag takes bytes 0 to 3, the attributes 4 to 7, the time stamp 8 to 23 and the size 24 to
    // 27.
    content->size = LoadLe32(block + 24);
    if (content->size > kMaxContentSize)
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);
    content->offset = blockOffset + kContentOffsetInBlock;
    LARGE_INTEGER fileSize{};
    if (!GetFileSizeEx(file, &fileSize)) {
        ReportErrorHResult(SRC_LOC, HResultFromLastError());
        return ZPAK_E_READ;
    }
    // Computed in 64 bits. Content at offset 100 with size 50 needs a file of 150 bytes; 149 is
    // reported as cut. This spares the caller from finding out in the middle of a read.
    if (content->offset + content->size > static_cast<ULONGLONG>(fileSize.QuadPart))
        return ReportError(SRC_LOC, ZPAK_E_TRUNCATED);
    return ZPAK_OK;
}

// Volume names come from the archive: they must not leave the main file's folder.
bool IsPlainNamePart(LPCSTR text)
{
    // CharNextA steps over double-byte characters, whose second byte can equal a backslash without
    // being one.
    for (LPCSTR at = text; *at != '\0'; at = CharNextA(at)) {
        // A separator, a drive colon or two dots in a row are refused; a single dot and an empty
        // part pass.
        if (*at == '\\' || *at == '/' || *at == ':' || (at[0] == '.' && at[1] == '.'))
            return false;
    }
    return true;
}

int BuildVolumePath(LPCSTR mainPath, const ZpakModeInfo& mode, WORD volume, std::string* path)
{
    if (!IsPlainNamePart(mode.baseName) || !IsPlainNamePart(mode.extension))
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);
    // Without a separator in the main path the folder stays empty, and the volume is looked for
    // under its bare name. For "data\main" the folder is "data\", separator included.
    LPCSTR folderEnd = mainPath;
    for (LPCSTR at = mainPath; *at != '\0'; at = CharNextA(at)) {
        if (*at == '\\' || *at == '/')
            folderEnd = at + 1;
    }
    *path = std::string(mainPath, folderEnd) + VolumeFileName(mode.baseName, mode.extension, mode.digits, volume);
    if (path->size() > MAX_PATH)
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);
    return ZPAK_OK;
}

// Opens the volume that holds the entry's content and finds its data block there.
int OpenVolume(LPCSTR mainPath, const ZpakModeInfo& mode, const ZpakEntryRecord& entry, COwnedHandle* volume,
               ULONGLONG* blockOffset)
{
    std::string path;
    if (const int xr = BuildVolumePath(mainPath, mode, entry.volume, &path))
        return PassUp(SRC_LOC, xr);
    if (const int xr = OpenFile(path.c_str(), volume))
        return PassUp(SRC_LOC, xr);
    if (const int xr = ReadHeader(volume->Get()))
        return PassUp(SRC_LOC, xr);
    ZpakModeInfo volumeMode{};
    if (const int xr = ReadModeBlock(volume->Get(), &volumeMode))
        return PassUp(SRC_LOC, xr);
    // Smaller modes are main files, single or split, found where a volume should be; larger ones
    // are unknown.
    if (volumeMode.Mode() < kModeVolume)
        return ReportError(SRC_LOC, ZPAK_E_KIND);
    if (volumeMode.Mode() > kModeVolume)
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);
    // Uses the volume's own row count, not the main file's, because the data begins after the
    // volume's own table.
    const ULONGLONG dataStart = kVolumeTableOffset + kTagSize + kAddressRowStride * volumeMode.count;
    // Compared by subtraction, so the sum below cannot pass the signed range that file positions
    // have.
    if (entry.dataOffset > static_cast<ULONGLONG>(std::numeric_limits<LONGLONG>::max()) - dataStart)
        return ReportError(SRC_LOC, ZPAK_E_MALFORMED);
    *blockOffset = dataStart + entry.dataOffset;
    return ZPAK_OK;
}

// What OpenContent looks for. The number is ignored when a name is set.
struct Lookup {
    LPCSTR name;  // null: by number
    DWORD number;
    bool reportMissing;
};

// The handle is set to INVALID_HANDLE_VALUE before the first file access; count and info are
// written on success alone, and either may be null. On success the caller owns the handle and has
// to close it.
int OpenContent(HANDLE* handle, LPCSTR archivePath, const Lookup& lookup, DWORD* count, ZpakContentInfo* info)
{
    if (!handle || !archivePath)
        return ReportError(SRC_LOC, ZPAK_E_ARGUMENT);
    *handle = INVALID_HANDLE_VALUE;
    COwnedHandle file;
    if (const int xr = OpenFile(archivePath, &file))
        return PassUp(SRC_LOC, xr);
    ZpakModeInfo mode{};
    if (const int xr = ReadModeInfo(file.Get(), &mode))
        return PassUp(SRC_LOC, xr);

    ZpakEntryRecord entry{};
    const int found = lookup.name ? FindByName(file.Get(), mode, lookup.name, lookup.reportMissing, &entry)
                                  : FindByNumber(file.Get(), mode, lookup.number, &entry);
    // Returned without PassUp, which would report the miss that the caller asked to keep quiet.
    if (found == ZPAK_E_NOT_FOUND && !lookup.reportMissing)
        return found;
    if (found != ZPAK_OK)
        return PassUp(SRC_LOC, found);

    ULONGLONG blockOffset = entry.dataOffset;
    if (mode.Mode() == kModeSplit) {
        // The main file is no longer needed: mode and entry hold copies of what was read, and the
        // same holder takes the volume next.
        file.Reset();
        if (const int xr = OpenVolume(archivePath, mode, entry, &file, &blockOffset))
            return PassUp(SRC_LOC, xr);
    }
    ZpakContentInfo content{};
    if (const int xr = ReadDataBlock(file.Get(), blockOffset, &content))
        return PassUp(SRC_LOC, xr);
    // A lookup by name has no number at hand, so the entry's address row is given as one.
    content.number = lookup.name ? entry.addressRow : lookup.number;
    // Copies by the size of the target, so ZpakEntryRecord's name must be at least as large as
    // ZpakContentInfo's.
    std::memcpy(content.name, entry.name, sizeof content.name);

    if (count)
        *count = mode.count;
    if (info)
        *info = content;
    *handle = file.Release();
    return ZPAK_OK;
}

}  // namespace

int ZpakOpenByName(HANDLE* handle, LPCSTR archivePath, LPCSTR contentName, DWORD* count, ZpakContentInfo* info)
{
    // Needed here because a null name in Lookup means a search by number: without this check the
    // call would open content 0.
    if (!contentName)
        return ReportError(SRC_LOC, ZPAK_E_ARGUMENT);
    return OpenContent(handle, archivePath, Lookup{contentName, 0, true}, count, info);
}

int ZpakOpenByNumber(HANDLE* handle, LPCSTR archivePath, DWORD number, DWORD* count, ZpakContentInfo* info)
{
    return OpenContent(handle, archivePath, Lookup{nullptr, number, true}, count, info);
}

// Goes through the full open, so ZPAK_OK also means that the volume and data block were found and
// passed their checks. A missing name answers ZPAK_E_NOT_FOUND; a missing volume file gives an
// open error instead.
int ZpakContains(LPCSTR archivePath, LPCSTR contentName)
{
    if (!archivePath || !contentName)
        return ReportError(SRC_LOC, ZPAK_E_ARGUMENT);
    HANDLE handle = INVALID_HANDLE_VALUE;
    const int xr = OpenContent(&handle, archivePath, Lookup{contentName, 0, false}, nullptr, nullptr);
    // On failure the handle was not handed out, so there is nothing to close.
    if (xr == ZPAK_OK)
        CloseHandle(handle);
    return xr;
}
