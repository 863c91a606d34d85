#pragma once
// Small services for the script's message text: counting displayed characters,
// the page wait of the automatic mode and the protagonist's name put in for
// its placeholders.

#include "Platform/Win32Types.h"

// The output of ExpandNamePlaceholders: 1024 bytes of text and the terminator.
constexpr size_t TEXT_EXPANDED_LINE_SIZE = 1025;

struct STextReplacePair {
    LPCSTR search;
    LPCSTR replacement;
};

// Characters in the first n bytes, a two-byte character counting once; the
// count also ends at a terminator. 0 for a null text or a negative n.
int CountMbcsChars(LPCSTR text, int n);
// Milliseconds the automatic mode waits after a page of that many characters.
DWORD CalcAutoPageWait(DWORD characters);
// The line with "●●●" and "■■■" replaced by the family and given name, into
// TEXT_EXPANDED_LINE_SIZE bytes.
void ExpandNamePlaceholders(LPSTR output, LPCSTR text, int length);
// Replaces the earliest occurrence of any search text (on character
// boundaries; the earlier pair wins a tie) again and again; the output is cut
// at size - 1 bytes without splitting a character.
void ReplacePlaceholders(LPSTR output, size_t size, LPCSTR text, const STextReplacePair* pairs, size_t count);
