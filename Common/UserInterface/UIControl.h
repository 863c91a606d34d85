#pragma once
// The sprite UI control root: the one control that takes the frame's input
// before any task runs, and the input group that every modal level raises.

#include "Lib/app/DebugHierarchy.h"
#include "Platform/Win32Types.h"

class CInputPlus;

namespace GsUIF {

class CControl : public virtual CDebugHierarchy {
public:
    // Once per frame with the input layer, the wheel notches and the time
    // step; a null input layer is reported and changes nothing.
    bool Update(const CInputPlus* input, int wheelNotches, DWORD timeStep);

    // One modal level up or down; going below group 0 is refused ("error").
    bool PushGroup();
    bool PopGroup();
    int CurrentGroup() const { return m_group; }

private:
    int m_group = 0;
};

}  // namespace GsUIF

extern GsUIF::CControl g_UIControl;
