#pragma once
// The sprite UI control root: the one control that takes the frame's input
// before any task runs, and the input group that every modal level raises.

#include "Lib/app/DebugHierarchy.h"
#include "Platform/Win32Types.h"

#include <memory>

class CInputPlus;

namespace GsUIF {

// One sprite control of the tree; the root item covers the screen.
class CItem : public virtual CDebugHierarchy {
public:
    CItem(UINT width, UINT height) : m_width(width), m_height(height) {}
    UINT Width() const { return m_width; }
    UINT Height() const { return m_height; }

private:
    UINT m_width;
    UINT m_height;
};

class CControl : public virtual CDebugHierarchy {
public:
    // Once per frame with the input layer, the wheel notches and the time
    // step; a null input layer is reported and changes nothing.
    bool Update(const CInputPlus* input, int wheelNotches, DWORD timeStep);

    // One modal level up or down; going below group 0 is refused ("error").
    bool PushGroup();
    bool PopGroup();
    int CurrentGroup() const { return m_group; }

    // Start-up makes the root item of the screen's size; false when it cannot be allocated.
    bool CreateRootItem(UINT width, UINT height);
    void DeleteRootItem() { m_root.reset(); }
    CItem* RootItem() const { return m_root.get(); }

private:
    int m_group = 0;
    std::unique_ptr<CItem> m_root;
};

}  // namespace GsUIF

extern GsUIF::CControl g_UIControl;
