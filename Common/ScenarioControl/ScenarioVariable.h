#pragma once
// A space of scenario variables: 32-bit integer slots, each of which may have
// a name, saved as an "SVAR" block of the named slots.

#include <map>
#include <memory>
#include <string>

#include "Platform/Win32Types.h"

namespace SvarFormat {
constexpr char kTag[4] = {'S', 'V', 'A', 'R'};
// Every stored name byte is XORed with this byte; the same operation restores it.
constexpr BYTE kNameMask = 0xC6;
constexpr DWORD kCountLimit = 0x10000000;  // counts at or above it are damage
constexpr DWORD kMaxNameLength = 1024;
}  // namespace SvarFormat

constexpr DWORD SCENARIO_VARIABLE_MAX_COUNT = 0x10000000;

class CScenarioVariable {
public:
    CScenarioVariable() = default;
    CScenarioVariable(const CScenarioVariable&) = delete;
    CScenarioVariable& operator=(const CScenarioVariable&) = delete;

    // Replaces the space by `count` slots of 0 and no names.
    HRESULT Create(DWORD count);
    void Release();
    // Every slot 0; the names stay.
    void Clear();
    HRESULT DefineName(const char* name, DWORD index);

    // These report a missing space, a null name or an unknown name.
    LONG IndexOf(const char* name) const;
    LONG* FindSlot(const char* name);
    // Quiet: whether the space binds the name.
    bool HasName(const char* name) const;
    // The name bound to the slot, or null.
    const char* NameOf(DWORD index) const;
    // -1 when the address is none of the space's slots.
    LONG IndexOfSlot(const LONG* slot) const;
    DWORD GetCount() const { return m_count; }
    // The slot array (null before Create), for the script's variable references.
    LONG* Slots() { return m_slots.get(); }

    // At the handle's position; the byte count, when asked for, is what the block took.
    HRESULT WriteSvarBlock(HANDLE file, DWORD* byteCount) const;
    // Sets each named variable; values read before a refusal stay stored.
    HRESULT ReadSvarBlock(HANDLE file, DWORD* byteCount);

private:
    // Both null until Create. Names in ascending byte order.
    std::unique_ptr<std::map<std::string, DWORD>> m_names;
    std::unique_ptr<LONG[]> m_slots;
    DWORD m_count = 0;
};
