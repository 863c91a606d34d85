#pragma once
// A bounded text copy: at most 1024 bytes and a terminator.

#include <memory>

#include "Platform/Win32Types.h"

constexpr int UME_STRING_MAX = 1024;

class CUmeString {
public:
    // A null text, a negative length or one above 1024 is reported and
    // answers false, keeping the old text.
    bool Assign(const char* text, int length);
    bool AssignCStr(const char* text);
    void Clear();

    // "" when empty.
    const char* Text() const { return m_text ? m_text.get() : ""; }
    int Length() const { return m_length; }

private:
    std::unique_ptr<char[]> m_text;
    int m_length = 0;
};
