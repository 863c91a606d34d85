/*
 * Finds or makes the per-user folder and turns arbitrary names into file names for it. The folder
 * is checked on each call, whether it was just made or already there. Building a file name touches
 * no file, so the caller joins the two parts with a slash.
 */
#include "Platform/Kernel/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Kernel/Kernel.h"
#include "Platform/Kernel/Win32Error.h"

namespace {

// Well below NAME_MAX, leaving room for the hash and the suffix.
constexpr size_t kMaxEncodedName = 160;

std::string RuntimeBase()
{
    const char* const runtime = std::getenv("XDG_RUNTIME_DIR");
    // An unset or relative value falls back to /tmp.
    return runtime != nullptr && runtime[0] == '/' ? std::string(runtime) : std::string("/tmp");
}

bool IsPlainNameByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

ULONGLONG Fnv1a(std::string_view text)
{
    ULONGLONG hash = 0xCBF29CE484222325ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

void AppendHex(std::string& out, ULONGLONG value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

}  // namespace

std::string PrivateRuntimeFolder()
{
    const std::string folder = RuntimeBase() + "/hoshizue-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        SetLastError(Win32ErrorFromErrno(errno, folder));
        return {};
    }
    // In a shared /tmp the name may have been taken by someone else first.
    struct stat status {};
    // lstat does not follow a link, so a link to a folder fails the directory test. Mode 0700
    // passes; 0750 is refused for its group bits.
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid() ||
        (status.st_mode & 077) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return {};
    }
    return folder;
}

std::string RuntimeFileName(std::string_view name, std::string_view suffix)
{
    std::string encoded;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsPlainNameByte(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            AppendHex(encoded, byte, 2);
        }
    }
    // The limit applies to the encoded length: 60 bytes of the %XX kind make 180 characters, which
    // are cut to 160 and grow to 177 with the '~' and 16 hash digits. No encoded byte yields '~',
    // so a cut name cannot equal an uncut one.
    if (encoded.size() > kMaxEncodedName) {
        encoded.resize(kMaxEncodedName);
        encoded += '~';
        AppendHex(encoded, Fnv1a(name), 16);
    }
    return encoded += suffix;
}
