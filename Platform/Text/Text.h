#pragma once
// Code page 932 text services under their Windows names, and the conversions
// between CP932 and Unicode that only the platform layer uses.

#include <cstdarg>
#include <cstring>
#include <string>

#include "Platform/Win32Types.h"

using LCID = DWORD;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr DWORD NORM_IGNORECASE = 0x00000001;
constexpr int CSTR_LESS_THAN = 1;
constexpr int CSTR_EQUAL = 2;
constexpr int CSTR_GREATER_THAN = 3;
constexpr UINT CP_ACP = 0;
constexpr UINT CP_SJIS = 932;
constexpr UINT CP_UTF8 = 65001;

BOOL IsDBCSLeadByte(BYTE testChar);
// The bytes of the character whose first byte is `first`, with `remaining`
// bytes left in its buffer: a lead byte takes its trail along only when the
// trail is inside; a lead byte cut off at the end stands alone.
size_t Cp932CharWidth(BYTE first, size_t remaining);
// The bytes of the longest head of [text, text + length) that fits in `limit`
// bytes without cutting a character.
size_t Cp932HeadLength(LPCSTR text, size_t length, size_t limit);
// The text into the array, cut before a character that would not fit with the terminator.
template <size_t N>
void CopyCp932(char (&to)[N], LPCSTR from)
{
    const size_t length = Cp932HeadLength(from, strnlen(from, N), N - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}
LPSTR CharNextA(LPCSTR current);
LPSTR CharPrevA(LPCSTR start, LPCSTR current);
// Byte-wise order by characters; a string that is a prefix of the other is less.
// A length of -1 means the string ends at its terminator; a given length also
// stops at a terminator. With NORM_IGNORECASE only ASCII letters fold, and never
// a trail byte of a double-byte character. Null strings: 0, ERROR_INVALID_PARAMETER.
int CompareStringA(LCID locale, DWORD flags, LPCSTR string1, int count1, LPCSTR string2, int count2);
int lstrlenA(LPCSTR text);
// Lower-cases ASCII letters in place, never a trail byte; returns the length.
DWORD CharLowerBuffA(LPSTR text, DWORD length);

// UTF-16 conversions of code page 932 (CP_ACP is 932 here).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount, WCHAR* wide,
                        int wideCount);
int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideCount, LPSTR multiByte,
                        int multiByteCount, LPCSTR defaultChar, BOOL* usedDefaultChar);

// Host-side conversions; an unconvertible byte becomes U+FFFD / '?'.
std::string Cp932ToUtf8(const std::string& text);
std::string Utf8ToCp932(const std::string& text);
std::u32string Cp932ToUtf32(const std::string& text);

// wsprintf: the output never exceeds 1024 bytes, that is 1023 characters and
// the terminator; the formats are those of Win32 (no floating point). Integer
// arguments have the Windows widths (32 bits; 'h' 16 bits, 'I' pointer-sized).
int wvsprintfA(LPSTR output, LPCSTR format, va_list arguments);
int wsprintfA(LPSTR output, LPCSTR format, ...);

// strsafe: the output is always terminated; a cut result answers
// STRSAFE_E_INSUFFICIENT_BUFFER, a capacity of 0 or above STRSAFE_MAX_CCH
// STRSAFE_E_INVALID_PARAMETER.
constexpr size_t STRSAFE_MAX_CCH = 2147483647;
HRESULT StringCchVPrintfA(LPSTR output, size_t capacity, LPCSTR format, va_list arguments);
HRESULT StringCchPrintfA(LPSTR output, size_t capacity, LPCSTR format, ...)
    __attribute__((format(printf, 3, 4)));
HRESULT StringCchCopyA(LPSTR output, size_t capacity, LPCSTR source);
HRESULT StringCchCatA(LPSTR output, size_t capacity, LPCSTR source);
HRESULT StringCchLengthA(LPCSTR text, size_t capacity, size_t* length);
