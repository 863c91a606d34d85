#pragma once
// The version block the build stamps into the executable, in a section of its
// own. Little-endian: "VERB", the block's size (u32), then entries to the end
// of the block, each: its size (u16, a multiple of 4), the value's size (u16),
// the kind (u16: 0 bytes, 1 text with its NUL), the key's size with its NUL
// (u16), the key, zeros to a multiple of 4, the value, zeros to a multiple of 4.
// Keys are version-query paths such as "\VarFileInfo\Translation".

#include <array>
#include <span>
#include <string_view>

#include "Platform/Win32Types.h"

inline constexpr const char* VERSION_SECTION_NAME = ".version_info";
inline constexpr std::string_view VERSION_BLOCK_MAGIC = "VERB";
constexpr size_t VERSION_BLOCK_HEADER_SIZE = 8;
constexpr size_t VERSION_ENTRY_HEADER_SIZE = 8;
constexpr WORD VERSION_VALUE_BYTES = 0;
constexpr WORD VERSION_VALUE_TEXT = 1;

struct VersionEntry {
    std::string_view key;
    WORD kind;
    std::string_view value;  // a text without its NUL
};

constexpr size_t VersionAlign(size_t size)
{
    return (size + 3) & ~size_t{3};
}

constexpr size_t VersionValueSize(const VersionEntry& entry)
{
    return entry.value.size() + (entry.kind == VERSION_VALUE_TEXT ? 1 : 0);
}

constexpr size_t VersionEntrySize(const VersionEntry& entry)
{
    return VERSION_ENTRY_HEADER_SIZE + VersionAlign(entry.key.size() + 1) + VersionAlign(VersionValueSize(entry));
}

constexpr size_t VersionBlockSize(std::span<const VersionEntry> entries)
{
    size_t size = VERSION_BLOCK_HEADER_SIZE;
    for (const VersionEntry& entry : entries)
        size += VersionEntrySize(entry);
    return size;
}

// Fills out[0 .. VersionBlockSize(entries)), which must be zeroed.
constexpr void WriteVersionBlock(std::span<const VersionEntry> entries, BYTE* out)
{
    const auto put = [&out](ULONGLONG value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            *out++ = static_cast<BYTE>(value >> (8 * i));
    };
    const auto putBytes = [&out](std::string_view bytes, size_t paddedSize) {
        for (const char c : bytes)
            *out++ = static_cast<BYTE>(c);
        out += paddedSize - bytes.size();
    };
    putBytes(VERSION_BLOCK_MAGIC, 4);
    put(VersionBlockSize(entries), 4);
    for (const VersionEntry& entry : entries) {
        put(VersionEntrySize(entry), 2);
        put(VersionValueSize(entry), 2);
        put(entry.kind, 2);
        put(entry.key.size() + 1, 2);
        putBytes(entry.key, VersionAlign(entry.key.size() + 1));
        putBytes(entry.value, VersionAlign(VersionValueSize(entry)));
    }
}

// The program's own entries: the one translation (Japanese, code page 932)
// and the file version text under it.
inline constexpr std::string_view VERSION_TRANSLATION_KEY = "\\VarFileInfo\\Translation";
inline constexpr std::string_view VERSION_TRANSLATION = std::string_view("\x11\x04\xA4\x03", 4);
inline constexpr std::string_view VERSION_FILE_VERSION_KEY = "\\StringFileInfo\\041103a4\\FileVersion";

constexpr std::array<VersionEntry, 2> OwnVersionEntries(std::string_view fileVersion)
{
    return {VersionEntry{VERSION_TRANSLATION_KEY, VERSION_VALUE_BYTES, VERSION_TRANSLATION},
            VersionEntry{VERSION_FILE_VERSION_KEY, VERSION_VALUE_TEXT, fileVersion}};
}

template <size_t Size>
constexpr std::array<BYTE, Size> BuildVersionBlock(std::span<const VersionEntry> entries)
{
    std::array<BYTE, Size> block{};
    WriteVersionBlock(entries, block.data());
    return block;
}
