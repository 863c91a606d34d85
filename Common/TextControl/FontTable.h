#pragma once
// The font-id table of the text engine and the private fonts it registers
// from the data folder.

#include "Platform/Win32Types.h"

class CFontTable {
public:
    CFontTable() = default;
    void Clear() { m_built = false; }
    bool IsBuilt() const { return m_built; }
    void SetBuilt() { m_built = true; }

private:
    bool m_built = false;
};

extern CFontTable g_FontTable;

// 0x80040202 when only some private fonts could not be registered.
HRESULT BuildFontTable(LPCSTR dataFolder);
void ReleaseFontTable();
