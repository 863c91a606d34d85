#pragma once
// String and path helpers over code page 932 text: a trail byte of a
// double-byte character is never taken for a separator, a digit or a letter.

#include <cstddef>

#include "Platform/Win32Types.h"

// Appends [begin, end) to the NUL-terminated text in a buffer of `size`
// characters; false, the text unchanged, when the result does not fit.
bool AppendTextRange(LPSTR text, size_t size, LPCSTR begin, LPCSTR end);

// Copies at most `limit` bytes of the text into `out` (limit + 1 bytes), cut
// before a double-byte character that would not fit whole, and terminates it.
void CopyTextCut(LPSTR out, LPCSTR text, size_t limit);

// Upper-cases the single-byte letters in place.
void MakeUpperDbcs(LPSTR text);

// True when every character is a single-byte decimal digit, also for "".
bool IsDigitString(LPCSTR text);

// Reads comma-separated decimal numbers (white space ignored, at most 10
// digits and 32 bits each) into values[0 .. count). True only for exactly
// `count` numbers and no comma at the end; any other character fails.
bool ParseNumberList(LPCSTR text, UINT count, DWORD* values);

// "%.2f%s" of the size in bytes, K, M, G, T, P or E.
constexpr size_t BYTE_SIZE_TEXT_SIZE = 16;
void FormatByteSize(char (&text)[BYTE_SIZE_TEXT_SIZE], ULONGLONG bytes);

// The text, or "" for null.
LPCSTR TextOrEmpty(LPCSTR text);

// The part after the last backslash or slash; the whole path when there is none.
LPCSTR GetFileNamePart(LPCSTR path);

// The dot that starts the last segment's extension; without one, the last
// separator; without either, the end of the text.
LPCSTR FindExtension(LPCSTR path);

// Joins a folder and a relative path and normalises the result: "." segments
// go, ".." removes the segment before it, and a root in the relative path (a
// drive "C:", a server "\\srv", or a leading single backslash, the root of the
// current drive) replaces the folder. The result ends with a backslash only
// when the relative path does.
constexpr int JOIN_PATH_OK = 0;
constexpr int JOIN_PATH_INVALID = 1;   // ".." above the root, "...", an empty segment
constexpr int JOIN_PATH_TOO_LONG = 2;  // the result and its terminator exceed the buffer
int JoinPath(LPSTR out, size_t size, LPCSTR folder, LPCSTR relative);
