#pragma once
// Layout constants of archive files, and the two choices that the reader and
// the test writer must share: how names are scrambled and how the name index is ordered.

#include <cstddef>
#include <string>

#include "Platform/Text/Text.h"
#include "Platform/Win32Types.h"

namespace ZpakFormat {
constexpr char kMagic[4] = {'Z', 'P', 'A', 'K'};
constexpr char kNamingTag[4] = {'D', 'F', 'N', 'M'};
constexpr char kNameIndexTag[4] = {'N', 'D', 'I', 'X'};
constexpr char kNumberIndexTag[4] = {'E', 'D', 'I', 'X'};
constexpr char kAddressTableTag[4] = {'C', 'A', 'D', 'R'};
constexpr char kDataTag[4] = {'D', 'A', 'T', 'A'};
constexpr size_t kTagSize = 4;
constexpr DWORD kVersion = 2;
constexpr WORD kMarker = 0x1001;

// The low four bits of the mode word.
constexpr DWORD kModeMask = 0xF;
constexpr DWORD kModeSingle = 0;
constexpr DWORD kModeSplit = 1;
constexpr DWORD kModeVolume = 2;

constexpr size_t kMaxNameLength = 260;
constexpr WORD kMaxDigits = 10;
// Contents are read through a signed 32-bit window.
constexpr DWORD kMaxContentSize = 0x7FFFFFFF;

// Sizes of the CRC-checked blocks without their two CRC bytes (stored high byte first).
constexpr size_t kCrcSize = 2;
constexpr size_t kHeaderSize = 8;         // magic, version
constexpr size_t kModeBlockSize = 10;     // marker, mode word, content count
constexpr size_t kNamingBlockSize = 12;   // tag, address table offset (single file)
constexpr size_t kSplitNamingSize = 10;   // tag, base name, extension and digit counts
constexpr size_t kIndexRowSize = 6;       // marker, name record offset
constexpr size_t kEntryHeadSize = 8;      // marker, volume, address row, name length
constexpr size_t kAddressRowSize = 10;    // marker, data block offset
constexpr size_t kDataBlockSize = 28;     // tag, attributes, time stamp, size

constexpr ULONGLONG kModeBlockOffset = kHeaderSize + kCrcSize;
constexpr ULONGLONG kNamingBlockOffset = kModeBlockOffset + kModeBlockSize + kCrcSize;
// A volume file's address table follows its mode block.
constexpr ULONGLONG kVolumeTableOffset = kNamingBlockOffset;
constexpr ULONGLONG kIndexRowStride = kIndexRowSize + kCrcSize;
constexpr ULONGLONG kAddressRowStride = kAddressRowSize + kCrcSize;
constexpr ULONGLONG kContentOffsetInBlock = kDataBlockSize + kCrcSize;

// A split archive's naming block names the volumes and gives no address table
// offset: the main file's "CADR" table follows its "EDIX" rows directly.
constexpr ULONGLONG SplitAddressTableOffset(ULONGLONG nameIndexOffset, ULONGLONG count)
{
    return nameIndexOffset + 2 * (kTagSize + kIndexRowStride * count);
}

// Names and volume name parts are stored XORed with this byte; the same call restores them.
constexpr BYTE kNameScramble = 0x6D;
inline void ScrambleName(char* text, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>(text[i] ^ kNameScramble);
}

// The order of the name index, and the comparison of the reader's search.
inline int CompareNames(LPCSTR left, LPCSTR right)
{
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, left, -1, right, -1);
}

// A volume's file name, as "%s%0*u.%s" (or "%s%0*u" without an extension) makes it.
inline std::string VolumeFileName(LPCSTR baseName, LPCSTR extension, WORD digits, WORD volume)
{
    std::string number = std::to_string(volume);
    if (number.size() < digits)
        number.insert(0, digits - number.size(), '0');
    std::string name = baseName + number;
    if (extension[0] != '\0')
        name.append(".").append(extension);
    return name;
}
}  // namespace ZpakFormat
