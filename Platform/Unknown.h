#pragma once
// The reference counting every COM-style interface of the platform layer shares.
// An object deletes itself when its last reference is released.

#include "Platform/Win32Types.h"

class IUnknown {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
