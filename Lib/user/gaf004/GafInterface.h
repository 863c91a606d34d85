#pragma once
// The common base of the objects that the picture library's factories make,
// and the interface-version rule those factories share.

#include <new>

#include "Lib/user/gaf004/GafResult.h"

class IGafInterface {
public:
    virtual ~IGafInterface() = default;
};

// The version callers ask for.
constexpr DWORD GAF_INTERFACE_VERSION = 0xB0001;

// 3 outside 0xB0000..0xBFFFF, 25 with any of bits 8 to 15 set, else 0.
GafResult CheckGafInterfaceVersion(DWORD version);

// The factories' common part: version check, null out pointer 5, no memory 2.
template <typename Object, typename Interface>
GafResult CreateGafObject(DWORD version, Interface** object)
{
    if (const GafResult result = CheckGafInterfaceVersion(version))
        return result;
    if (!object)
        return ReportError(SRC_LOC, GAF_E_INVALID);
    *object = new (std::nothrow) Object;
    if (!*object)
        return ReportError(SRC_LOC, GAF_E_OUTOFMEMORY);
    return GAF_OK;
}

// Deletes an object made by CreateGaf004Loader or CreatePngWriter; null is ignored.
void ReleaseGafInterface(IGafInterface* object);
