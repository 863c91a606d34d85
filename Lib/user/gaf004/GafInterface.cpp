/*
 * Accepts interface versions 0xB0000 to 0xB00FF only, and deletes factory-made objects through
 * their common base's virtual destructor.
 */
#include "Lib/user/gaf004/GafInterface.h"

GafResult CheckGafInterfaceVersion(DWORD version)
{
    if (version < 0xB0000 || version > 0xBFFFF)
        return ReportError(SRC_LOC, GAF_E_VERSION_RANGE);
    if (version & 0xFF00)
        return ReportError(SRC_LOC, GAF_E_VERSION_BITS);
    return GAF_OK;
}

void ReleaseGafInterface(IGafInterface* object)
{
    delete object;
}
