#pragma once
// The common base of the objects that the picture library's factories make,
// and the interface-version rule those factories share.

#include "Lib/user/gaf004/GafResult.h"

class IGafInterface {
public:
    virtual ~IGafInterface() = default;
};

// The version callers ask for.
constexpr DWORD GAF_INTERFACE_VERSION = 0xB0001;

// 3 outside 0xB0000..0xBFFFF, 25 with any of bits 8 to 15 set, else 0.
GafResult CheckGafInterfaceVersion(DWORD version);

// Deletes an object made by CreateGaf004Loader or CreatePngWriter; null is ignored.
void ReleaseGafInterface(IGafInterface* object);
