#include "Common/UserInterface/UIControl.h"

#include <new>

#include "Lib/app/Report.h"

GsUIF::CControl g_UIControl;

namespace GsUIF {

bool CControl::Update(const CInputPlus* input, int, DWORD)
{
    if (!input)
        return ReportError(SRC_LOC, false);
    // No item takes the focus yet: the control has no tree of items.
    return true;
}

bool CControl::CreateRootItem(UINT width, UINT height)
{
    m_root.reset(new (std::nothrow) CItem(width, height));
    if (!m_root)
        return ReportError(SRC_LOC, false);
    return true;
}

bool CControl::PushGroup()
{
    ++m_group;
    return true;
}

bool CControl::PopGroup()
{
    if (m_group == 0)
        return ReportError(SRC_LOC, false);
    --m_group;
    return true;
}

}  // namespace GsUIF
