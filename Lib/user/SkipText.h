#pragma once
// The read-text memory: named, growable bit arrays, one bit per message line,
// so that skip mode can pass over text already read in any play. Saved as a
// "SWTC" block.

#include <map>
#include <string>
#include <vector>

#include "Platform/Win32Types.h"

constexpr size_t BIT_SWITCH_NAME_SIZE = 128;
// Word counts are multiples of 64 up to this many words.
constexpr DWORD BIT_SWITCH_WORD_STEP = 64;
constexpr DWORD BIT_SWITCH_MAX_WORDS = 640000;
constexpr DWORD BIT_SWITCH_MAX_BITS = BIT_SWITCH_MAX_WORDS * 32;

class CBitSwitchDynamic {
public:
    CBitSwitchDynamic() = default;
    virtual ~CBitSwitchDynamic() = default;

    // Creates the name's set and grows it as needed.
    HRESULT Set(const char* name, DWORD bit);
    // False for an unknown name or a bit beyond the set's words.
    bool Test(const char* name, DWORD bit) const;
    void Clear();

    // The block at the handle's position; the handle moves on past it.
    HRESULT Save(HANDLE file) const;
    // Empties the object first; a failure leaves the sets read before it.
    HRESULT Load(HANDLE file);

    // The name's word count; 0 for an unknown name.
    DWORD GetWordCount(const char* name) const;
    size_t GetNameCount() const { return m_sets.size(); }

private:
    // Grows the set to cover at least `words` words.
    static HRESULT Grow(std::vector<DWORD>& set, DWORD words);

    // Ordered by the bytes of the names.
    std::map<std::string, std::vector<DWORD>> m_sets;
};

// The two read-text memories of the run.
constexpr size_t READ_TEXT_MEMORY_COUNT = 2;
extern CBitSwitchDynamic g_ReadTextMemory[READ_TEXT_MEMORY_COUNT];
