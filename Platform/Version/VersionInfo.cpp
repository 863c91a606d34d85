// The version block of a program file: the section of that name in an ELF
// file (64-bit, little-endian), read field by field.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Kernel/HostPath.h"
#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/Win32Error.h"
#include "Platform/Version/Version.h"
#include "Platform/Version/VersionBlock.h"

namespace {

constexpr size_t kElfHeaderSize = 64;
constexpr size_t kSectionHeaderSize = 64;
// These limits bound what a damaged file can make ReadAt allocate, since it sizes its vector
// before reading.
constexpr ULONGLONG kMaxSections = 0x10000;
constexpr ULONGLONG kMaxBlockSize = 0x10000;
constexpr ULONGLONG kMaxNamesSize = 0x100000;

// Builds the value byte by byte, so the source needs no alignment and the host's byte order does
// not matter: 11 04 gives 0x0411. The size may be at most 8.
ULONGLONG ReadLe(const BYTE* bytes, int size)
{
    ULONGLONG value = 0;
    for (int i = 0; i < size; ++i)
        value |= static_cast<ULONGLONG>(bytes[i]) << (8 * i);
    return value;
}

bool ReadAt(std::ifstream& file, ULONGLONG offset, ULONGLONG size, std::vector<BYTE>* bytes)
{
    bytes->assign(size, 0);
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size));
    // A short read sets the fail bit, so true means that all the bytes arrived. An empty range is
    // accepted unless the stream itself is bad. Callers must limit the size beforehand.
    return file.good() || (size == 0 && !file.bad());
}

// The three header fields the search needs, as the file states them. nameOffset counts from the
// start of the names section, offset from the start of the file; neither is checked until it is
// used.
struct Section {
    ULONGLONG nameOffset;
    ULONGLONG offset;
    ULONGLONG size;
};

// Calls `visit` on the entries of a block in memory; false when the block
// is malformed or `visit` stops the walk by answering true.
template <class Visit>
bool WalkBlock(const BYTE* block, size_t available, Visit visit, bool* stopped)
{
    *stopped = false;
    // The length test comes first because the magic and the size field are read from these 8
    // bytes.
    if (available < VERSION_BLOCK_HEADER_SIZE ||
        std::memcmp(block, VERSION_BLOCK_MAGIC.data(), VERSION_BLOCK_MAGIC.size()) != 0)
        return false;
    const ULONGLONG size = ReadLe(block + 4, 4);
    if (size < VERSION_BLOCK_HEADER_SIZE || size > available)
        return false;
    for (size_t at = VERSION_BLOCK_HEADER_SIZE; at < size;) {
        // at never passes size, because an entry must fit in what is left, so this subtraction
        // cannot wrap.
        if (size - at < VERSION_ENTRY_HEADER_SIZE)
            return false;
        const BYTE* const entry = block + at;
        const size_t entrySize = ReadLe(entry, 2);
        const size_t valueSize = ReadLe(entry + 2, 2);
        const WORD kind = static_cast<WORD>(ReadLe(entry + 4, 2));
        const size_t keySize = ReadLe(entry + 6, 2);
        const size_t valueAt = VERSION_ENTRY_HEADER_SIZE + VersionAlign(keySize);
        // A key of at least 1 byte puts the value at 12 or later, so a passing entry has a nonzero
        // size and the walk advances. The 24-character translation key takes 25 bytes with its
        // NUL, padded to 28: its value starts at 36, and 4 value bytes make an entry of 40.
        if (entrySize % 4 != 0 || entrySize > size - at || keySize == 0 || valueAt + valueSize > entrySize)
            return false;
        const auto key = reinterpret_cast<const char*>(entry + VERSION_ENTRY_HEADER_SIZE);
        const BYTE* const value = entry + valueAt;
        if (key[keySize - 1] != '\0' ||
            (kind == VERSION_VALUE_TEXT && (valueSize == 0 || value[valueSize - 1] != '\0')))
            return false;
        // A stopped walk answers true as well; *stopped tells it from one that reached the end.
        // Entries behind the stop stay unchecked.
        if (visit(std::string_view(key, keySize - 1), value, valueSize)) {
            *stopped = true;
            return true;
        }
        at += entrySize;
    }
    return true;
}

bool IsValidBlock(const std::vector<BYTE>& block)
{
    bool stopped = false;
    // The visitor never stops, so every entry is checked. WalkBlock accepts spare bytes behind the
    // block, hence the size comparison, which must come second: a successful walk proves that the
    // size field exists.
    return WalkBlock(block.data(), block.size(), [](std::string_view, const BYTE*, size_t) { return false; },
                     &stopped) &&
           ReadLe(block.data() + 4, 4) == block.size();
}

// The file's version block; none with the last error set.
std::optional<std::vector<BYTE>> ReadVersionBlock(LPCSTR fileName)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    const std::string hostPath = HostPathFromGamePath(fileName);
    std::ifstream file(hostPath, std::ios::binary);
    if (!file) {
        // errno still holds the reason of the failed open here; another library call in between
        // could replace it.
        SetLastError(Win32ErrorFromErrno(errno, hostPath));
        return std::nullopt;
    }
    std::vector<BYTE> header;
    const auto notFound = [] {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return std::nullopt;
    };
    // Bytes 4 and 5 are the ELF class and data encoding: 2 is 64-bit, 1 is little-endian. The
    // signature is split into two literals because the E would otherwise be read as part of the
    // hex escape.
    if (!ReadAt(file, 0, kElfHeaderSize, &header) || std::memcmp(header.data(), "\x7F" "ELF", 4) != 0 ||
        header[4] != 2 || header[5] != 1)
        return notFound();
    // These are the ELF64 header fields for the section table: its file offset, entry size, entry
    // count and the index of the section that holds the names.
    const ULONGLONG tableOffset = ReadLe(&header[0x28], 8);
    const ULONGLONG entrySize = ReadLe(&header[0x3A], 2);
    const ULONGLONG count = ReadLe(&header[0x3C], 2);
    const ULONGLONG namesIndex = ReadLe(&header[0x3E], 2);
    std::vector<BYTE> table;
    // namesIndex must be below count because it indexes the sections vector later, and the fixed
    // entry size is what the field offsets in the loop below rely on.
    if (entrySize != kSectionHeaderSize || count == 0 || count > kMaxSections || namesIndex >= count ||
        !ReadAt(file, tableOffset, count * kSectionHeaderSize, &table))
        return notFound();
    std::vector<Section> sections;
    for (ULONGLONG i = 0; i < count; ++i) {
        const BYTE* const at = &table[i * kSectionHeaderSize];
        sections.push_back(Section{ReadLe(at, 4), ReadLe(at + 24, 8), ReadLe(at + 32, 8)});
    }
    std::vector<BYTE> names;
    if (sections[namesIndex].size > kMaxNamesSize ||
        !ReadAt(file, sections[namesIndex].offset, sections[namesIndex].size, &names))
        return notFound();
    const std::string_view wanted = VERSION_SECTION_NAME;
    for (const Section& section : sections) {
        // A bad name offset disqualifies this section alone and the search goes on. It also
        // guarantees that room is at least 1 below.
        if (section.nameOffset >= names.size())
            continue;
        // A name runs to its terminator, which must lie inside the names section.
        const auto name = reinterpret_cast<const char*>(&names[section.nameOffset]);
        const size_t room = names.size() - section.nameOffset;
        const size_t length = strnlen(name, room);
        if (length == room || std::string_view(name, length) != wanted)
            continue;
        std::vector<BYTE> block;
        // The first section of the right name decides: if it is too large, unreadable or
        // malformed, the search ends with ERROR_INVALID_DATA, unlike the not-found code for a file
        // without such a section.
        if (section.size > kMaxBlockSize || !ReadAt(file, section.offset, section.size, &block) ||
            !IsValidBlock(block)) {
            SetLastError(ERROR_INVALID_DATA);
            return std::nullopt;
        }
        return block;
    }
    return notFound();
}

bool SameKey(std::string_view a, std::string_view b)
{
    // Folds only A to Z, independent of the locale, so a query for 041103A4 finds the stored
    // 041103a4.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return fold(x) == fold(y);
           });
}

}  // namespace

DWORD GetFileVersionInfoSizeA(LPCSTR fileName, DWORD* handle)
{
    if (handle)
        *handle = 0;
    // The block is read and checked in full just to learn its size, and GetFileVersionInfoA reads
    // the file again.
    const std::optional<std::vector<BYTE>> block = ReadVersionBlock(fileName);
    return block ? static_cast<DWORD>(block->size()) : 0;
}

BOOL GetFileVersionInfoA(LPCSTR fileName, DWORD, DWORD size, LPVOID data)
{
    if (!data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::optional<std::vector<BYTE>> block = ReadVersionBlock(fileName);
    if (!block)
        return FALSE;
    // A larger buffer is fine: only the block's own bytes are written, and the rest of the buffer
    // keeps its content.
    if (block->size() > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::copy(block->begin(), block->end(), static_cast<BYTE*>(data));
    return TRUE;
}

BOOL VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length)
{
    if (!block || !subBlock || !buffer || !length) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The block's own size bounds the walk: it came whole from GetFileVersionInfoA.
    const auto bytes = static_cast<const BYTE*>(block);
    // The size field is used only behind a matching magic; otherwise 0 makes WalkBlock refuse the
    // block. The caller must supply at least the 8 header bytes.
    const size_t available = std::memcmp(bytes, VERSION_BLOCK_MAGIC.data(), VERSION_BLOCK_MAGIC.size()) == 0
                                 ? static_cast<size_t>(ReadLe(bytes + 4, 4))
                                 : 0;
    bool found = false;
    const bool valid = WalkBlock(
        bytes, available,
        [&](std::string_view key, const BYTE* value, size_t valueSize) {
            // The result points into the caller's block and lasts as long as that memory does.
            // Without a match *buffer and *length keep their old values.
            if (!SameKey(key, subBlock))
                return false;
            *buffer = const_cast<BYTE*>(value);
            *length = static_cast<UINT>(valueSize);
            return true;
        },
        &found);
    // A malformed entry ahead of the key and a missing key give the same error.
    if (!valid || !found) {
        SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
        return FALSE;
    }
    return TRUE;
}
