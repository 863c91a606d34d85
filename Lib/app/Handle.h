#pragma once
// A table of reusable handles. A handle is its slot index in the low 12 bits
// and the slot's generation above them; a slot's generation grows each time it
// is handed out, so a handle kept after its slot was freed and taken again no
// longer matches. Neither 0 nor -1 is ever a handle.

#include <vector>

#include "Platform/Win32Types.h"

class CHandleList {
public:
    static constexpr DWORD kInvalidHandle = 0xFFFFFFFFu;
    static constexpr DWORD kMaxCount = 4095;

    // Makes count (1 to 4095) free slots, each at generation 1.
    bool Init(DWORD count);
    // A new handle for the value, or kInvalidHandle when every slot is in use.
    DWORD Alloc(DWORD userValue);
    // False (reported) when the handle is not the one its slot was handed out under.
    bool Free(DWORD handle);
    // Whether the handle is in use; its value goes to userValue when that is given.
    bool Lookup(DWORD handle, DWORD* userValue) const;
    // Frees every slot; generations are kept, so older handles stay stale.
    void Reset();
    void Release();

private:
    struct Slot {
        DWORD userValue;
        DWORD state;  // bit 31 in use, bits 0-30 generation
    };

    const Slot* InUseSlot(DWORD handle) const;

    std::vector<Slot> m_slots;
    DWORD m_cursor = 0;
};
