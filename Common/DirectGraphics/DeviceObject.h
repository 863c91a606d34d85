#pragma once
// What surfaces and textures share: one Direct3D object under the resource
// lock of its family, made from a description that outlives it when a device
// reset releases the object and makes it again.

#include "Common/DirectGraphics/ResourceLock.h"
#include "Lib/app/DebugHierarchy.h"
#include "Lib/app/GameResult.h"
#include "Lib/app/Report.h"
#include "Platform/D3D9/D3D9.h"

template <class Object>
class CDeviceObject : public virtual CDebugHierarchy {
public:
    CDeviceObject(const CDeviceObject&) = delete;
    CDeviceObject& operator=(const CDeviceObject&) = delete;

    // Device-object release and re-creation for a reset: the description stays.
    // They run under the device lock and take no resource lock.
    virtual bool ReleaseDeviceObject(IDirect3DDevice9*)
    {
        if (m_described && m_pool == D3DPOOL_DEFAULT)
            ReleaseObject();
        return true;
    }
    virtual bool CreateDeviceObject(IDirect3DDevice9* device)
    {
        if (!m_described || m_object)
            return true;
        if (!device)
            return ReportError(SRC_LOC, false);
        return SUCCEEDED(MakeObject(device, &m_object));
    }

    // The object, its lock and its description go.
    virtual void Release() = 0;

    // The description of the object (of its level 0).
    HRESULT GetDesc(D3DSURFACE_DESC* desc)
    {
        const CResourceLockGuard guard(m_lock);
        if (!desc)
            return E_INVALIDARG;
        if (!m_object)
            return E_INVALID_DATA;
        return DescribeObject(*m_object, desc);
    }

    D3DPOOL GetPool() const { return m_pool; }

protected:
    explicit CDeviceObject(CSharedSection& section) : m_lock(section) {}
    ~CDeviceObject() override = default;

    // From the description the derived class holds: makes the object (a
    // failure reported, *object left null) and describes it.
    virtual HRESULT MakeObject(IDirect3DDevice9* device, Object** object) = 0;
    virtual HRESULT DescribeObject(Object& object, D3DSURFACE_DESC* desc) = 0;
    // The derived description: cleared, or taken from the object just made.
    virtual void ForgetDescription() = 0;
    virtual void TakeDescription(const D3DSURFACE_DESC& desc) = 0;

    // The common part of a Create: a null device is refused (reported at
    // `where`), what was held is released, then under the lock `describe` sets
    // the derived description, the object is made from it and described. A
    // failure (reported) leaves no object and forgets the description; a
    // success takes the object's.
    template <class Describe>
    HRESULT CreateDescribed(const SourceLocation& where, IDirect3DDevice9* device, D3DPOOL pool, Describe describe)
    {
        if (!device)
            return ReportError(where, E_INVALIDARG);
        Release();
        const CResourceLockGuard guard(m_lock);
        describe();
        D3DSURFACE_DESC desc{};
        const HRESULT hr = MakeDescribed(device, pool, &desc);
        if (FAILED(hr)) {
            ForgetDescription();
            return hr;
        }
        TakeDescription(desc);
        return S_OK;
    }
    // The common part of a Release, with the lock held: object, lock and description go.
    void ReleaseDescribed()
    {
        ReleaseObject();
        m_described = false;
        m_pool = D3DPOOL_DEFAULT;
        m_lock.Close();
        ForgetDescription();
    }

    // The object's call under the lock: E_FAIL ("error") without an object; a failed call is reported.
    template <class Call>
    HRESULT CallObject(Call call)
    {
        const CResourceLockGuard guard(m_lock);
        if (!m_object)
            return ReportError(SRC_LOC, E_FAIL);
        const HRESULT hr = call(*m_object);
        return FAILED(hr) ? ReportErrorHResult(SRC_LOC, hr) : hr;
    }
    // A lock of the object's bits through `lock` (object, locked rectangle).
    template <class Lock>
    HRESULT LockBits(Lock lock, void** bits, INT* pitch)
    {
        const CResourceLockGuard guard(m_lock);
        if (!m_object)
            return ReportError(SRC_LOC, E_FAIL);
        if (!bits || !pitch)
            return ReportError(SRC_LOC, E_INVALIDARG);
        D3DLOCKED_RECT locked{};
        const HRESULT hr = lock(*m_object, &locked);
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        *bits = locked.pBits;
        *pitch = locked.Pitch;
        return S_OK;
    }

    Object* DeviceObject() const { return m_object; }
    CResourceLock& ResourceLock() { return m_lock; }
    bool IsDescribed() const { return m_described; }
    void ReleaseObject()
    {
        if (m_object)
            m_object->Release();
        m_object = nullptr;
    }

private:
    // Opens the lock, makes the object and describes it into *desc; a failure (reported) leaves no object.
    HRESULT MakeDescribed(IDirect3DDevice9* device, D3DPOOL pool, D3DSURFACE_DESC* desc)
    {
        HRESULT hr = m_lock.Open();
        if (FAILED(hr))
            return ReportErrorHResult(SRC_LOC, hr);
        m_pool = pool;
        hr = MakeObject(device, &m_object);
        if (FAILED(hr))
            return hr;
        hr = DescribeObject(*m_object, desc);
        if (FAILED(hr)) {
            ReleaseObject();
            return ReportErrorHResult(SRC_LOC, hr);
        }
        m_described = true;
        return S_OK;
    }

    Object* m_object = nullptr;
    bool m_described = false;
    D3DPOOL m_pool = D3DPOOL_DEFAULT;
    CResourceLock m_lock;
};
