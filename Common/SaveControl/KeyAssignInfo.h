#pragma once
// Which keyboard keys and game-pad controls trigger each input action: an
// ordered set of assignments, stored in the settings file after the settings
// record and handed to the input layer.

#include <set>

#include "Platform/Win32Types.h"

class CInputPlus;

constexpr DWORD KEY_ASSIGN_NO_KEY = 0xFFFFFFFFu;
constexpr DWORD KEY_ASSIGN_NO_COMMAND = 0xFFFFFFFFu;
// Devices 1 to 32 are game pads; 0 is the keyboard and mouse.
constexpr UINT KEY_ASSIGN_PAD_COUNT = 32;
// Pad controls from this number on are the buttons, button 1 first.
constexpr UINT KEY_ASSIGN_FIRST_BUTTON = 32;

// Code: 0xFFFFFFFF no key; else bits 0 to 7 the key, bits 8 to 15 the device.
struct KeyAssignKey {
    DWORD code;
    BYTE shift;
    BYTE ctrl;
    BYTE alt;
};

constexpr DWORD MakeKeyAssignCode(UINT device, UINT key)
{
    return ((device & 0xFF) << 8) | (key & 0xFF);
}
constexpr UINT GetKeyAssignDevice(DWORD code)
{
    return (code >> 8) & 0xFF;
}
constexpr UINT GetKeyAssignKeyByte(DWORD code)
{
    return code & 0xFF;
}

struct KeyAssignEntry {
    DWORD command;  // the action bit
    KeyAssignKey key;
};

// Command, then code (unsigned: an entry without a key comes last), then ctrl × 4 + shift × 2 + alt.
struct KeyAssignOrder {
    bool operator()(const KeyAssignEntry& a, const KeyAssignEntry& b) const;
};

class CKeyAssignInfo {
public:
    using EntrySet = std::set<KeyAssignEntry, KeyAssignOrder>;

    CKeyAssignInfo();
    // A copy starts with its cursor at the end.
    CKeyAssignInfo(const CKeyAssignInfo& other);
    CKeyAssignInfo& operator=(const CKeyAssignInfo& other);
    virtual ~CKeyAssignInfo() = default;

    // Null (reported) when the command is 0xFFFFFFFF or the key null, when the
    // key's code is already assigned (with any modifiers: the input layer
    // matches the key alone, so Enter and Ctrl+Enter would both fire on
    // Enter), or when a key-less entry is added to a command that has entries.
    const KeyAssignEntry* Add(DWORD command, const KeyAssignKey* key);
    // The command of the first entry with the same code and modifiers, or of the
    // first key-less entry for a key-less key; 0xFFFFFFFF when none.
    DWORD FindCommand(const KeyAssignKey& key) const;
    // Set-order position of the first entry of the same command and key; -1 when none.
    int FindIndex(const KeyAssignEntry& entry) const;
    // Enumeration, filtered by command (0xFFFFFFFF: every entry). Any change
    // of the set ends an enumeration.
    const KeyAssignEntry* FindFirst(DWORD command);
    const KeyAssignEntry* FindNext();
    bool RemoveKey(const KeyAssignKey* key);
    bool RemoveCommand(DWORD command);
    // The command's key-less entry; false when it has none.
    bool RemovePlaceholder(DWORD command);
    bool CopyFrom(const CKeyAssignInfo* source);
    void Clear();
    size_t GetCount() const { return m_entries.size(); }

    // The entries in set order, apart from the enumeration cursor.
    EntrySet::const_iterator begin() const { return m_entries.begin(); }
    EntrySet::const_iterator end() const { return m_entries.end(); }

    // The "KyAI" block and one "As@:" block per entry.
    HRESULT Write(HANDLE file) const;
    // Empties the map first; damage answers 0x8007049C, a refused entry E_FAIL.
    HRESULT Read(HANDLE file);

private:
    const KeyAssignEntry* CurrentMatch();

    EntrySet m_entries;
    EntrySet::const_iterator m_cursor;
    DWORD m_filter = KEY_ASSIGN_NO_COMMAND;
};

// The live key map.
extern CKeyAssignInfo g_KeyAssignInfo;

// Empties the map and adds the 42 default assignments.
bool SetDefaultKeyAssign(CKeyAssignInfo* map);

// Rebuilds the input layer's key map: the three mouse buttons, then every
// keyed entry by device and key byte (the modifiers are not passed).
bool ApplyKeyAssignToInput(CInputPlus* input, const CKeyAssignInfo* map);
