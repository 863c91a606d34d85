#pragma once
// The display-object manager of the adventure.

#include "Platform/Win32Types.h"

class CGraphics;
class CTaskController;

namespace AdvObject {

class CManager {
public:
    CManager() = default;
    HRESULT Initialize(UINT width, UINT height, CTaskController* controller, CGraphics* graphics, UINT layers);
    void DeleteAllObjects() {}
    void DeleteAllPresets() {}
    void Release() { m_controller = nullptr; }
    CTaskController* Controller() const { return m_controller; }

private:
    CTaskController* m_controller = nullptr;
};

}  // namespace AdvObject

extern AdvObject::CManager g_AdvObjectManager;
