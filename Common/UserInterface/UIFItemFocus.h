#pragma once
// A remembered item id with a lock: a window stores the id of the item that
// got the focus and focuses it again after rebuilding its items; while it
// handles a decide, cancel or page switch it locks the memory.

#include "Platform/Win32Types.h"

namespace GsUIF {

class CItemFocus {
public:
    static constexpr DWORD NONE = 0xFFFFFFFFu;

    virtual ~CItemFocus() = default;

    bool IsSet() const { return m_id <= 0xFFFF; }
    WORD GetId() const { return static_cast<WORD>(m_id); }
    void SetIfUnlocked(WORD id)
    {
        if (!m_locked)
            m_id = id;
    }
    void ClearIfUnlocked()
    {
        if (!m_locked)
            m_id = NONE;
    }
    void SetFlag() { m_locked = true; }
    void ClearFlag() { m_locked = false; }
    bool IsLocked() const { return m_locked; }

private:
    DWORD m_id = NONE;
    bool m_locked = false;
};

}  // namespace GsUIF
