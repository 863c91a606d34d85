#include "Common/AdvObject/AdvModule.h"

#include <cstdio>

namespace AdvObject {

bool CModule::Apply(CVTexture*, void*, const RECT*, const SDirtyRects*)
{
    return true;
}

bool CModule::Update(DWORD)
{
    return true;
}

bool CModule::IsRunning() const
{
    return false;
}

bool CModule::Finish()
{
    return true;
}

void CModule::Destroy()
{
    const ModuleCreator creator = m_creator;
    if (!creator)
        return;
    m_creator = nullptr;
    creator(this);
}

void CModule_Null::Describe(char* buffer, size_t size) const
{
    if (buffer && size > 0)
        std::snprintf(buffer, size, "null");
}

}  // namespace AdvObject
