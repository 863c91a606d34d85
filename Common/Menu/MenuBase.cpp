#include "Common/Menu/MenuBase.h"

namespace GsMenu {

// The menu screens that draw it are not built yet; their texture comes with them.
HRESULT LoadMenuBase()
{
    return S_OK;
}

}  // namespace GsMenu
