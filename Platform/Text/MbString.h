#pragma once
// The C runtime's multi-byte string order for code page 932.

// Character by character, a double-byte character weighing (lead << 8) | trail, so that
// it sorts after every single-byte one.
int _mbscmp(const unsigned char* string1, const unsigned char* string2);
