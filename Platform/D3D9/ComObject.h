#pragma once
// The reference count behind the Direct3D objects: an object starts with one
// reference and deletes itself when the last one goes.

#include <atomic>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/Unknown.h"

template <class Interface>
class ComObject : public Interface {
public:
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override
    {
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    ComObject() = default;

private:
    std::atomic<ULONG> m_refs{1};
};

// Gives the caller a reference on `object` through `out`; D3DERR_INVALIDCALL without `out`.
template <class Interface>
HRESULT HandOut(Interface* object, Interface** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    if (object)
        object->AddRef();
    *out = object;
    return D3D_OK;
}

// A reference on an object for the lifetime of the holder. Declared first in a
// class, it is given back after every other member is gone.
class HeldReference {
public:
    HeldReference(IUnknown& object, bool hold) : m_object(object), m_hold(hold)
    {
        if (m_hold)
            m_object.AddRef();
    }
    ~HeldReference()
    {
        if (m_hold)
            m_object.Release();
    }
    HeldReference(const HeldReference&) = delete;
    HeldReference& operator=(const HeldReference&) = delete;

private:
    IUnknown& m_object;
    const bool m_hold;
};
