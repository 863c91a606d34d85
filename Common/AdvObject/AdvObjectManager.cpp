#include "Common/AdvObject/AdvObjectManager.h"

#include "Lib/app/Report.h"

AdvObject::CManager g_AdvObjectManager;

namespace AdvObject {

// The display objects and their modules are not built yet: the manager only
// remembers its controller.
HRESULT CManager::Initialize(UINT width, UINT height, CTaskController* controller, CGraphics*, UINT layers)
{
    if (width == 0 || height == 0 || !controller || layers == 0)
        return ReportError(SRC_LOC, E_INVALIDARG);
    m_controller = controller;
    return S_OK;
}

}  // namespace AdvObject
