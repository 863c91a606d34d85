/*
 * A test fills the adapters vector and the callbacks, then hands the object to code that queries
 * IDirect3D9. Queries that look an adapter up go through Find, so an index past the end answers
 * D3DERR_INVALIDCALL, or a mode count of 0. Whatever the test leaves unset answers as unavailable
 * or empty, so a test states just the abilities it needs. Results are read from the vector at each
 * call, so a test may change them between calls.
 */
#pragma once
// A Direct3D object whose adapters, display modes, device caps and format checks
// a test sets. It makes no devices.

#include <functional>
#include <map>
#include <vector>

#include "Platform/D3D9/D3D9.h"

// The defaults give an adapter with a desktop mode but no listed modes, no caps and no passing
// format. The desktop mode is not added to the modes list by itself.
struct FakeAdapter {
    D3DADAPTER_IDENTIFIER9 identifier{};
    bool identifierFails = false;
    D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
    // Listed under their own format.
    std::vector<D3DDISPLAYMODE> modes;
    // Formats that convert into themselves on HAL.
    std::vector<D3DFORMAT> convertible;
    // Device types whose caps can be read.
    std::map<D3DDEVTYPE, D3DCAPS9> caps;
    // Answers CheckDeviceFormat; none passes without it.
    std::function<bool(D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage, D3DRESOURCETYPE resourceType,
                       D3DFORMAT checkFormat)>
        formatCheck;
};

class FakeDirect3D9 final : public IDirect3D9 {
public:
    std::vector<FakeAdapter> adapters;
    // Answers CheckDeviceType; D3DERR_NOTAVAILABLE without it.
    std::function<HRESULT(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                          BOOL windowed)>
        deviceTypeCheck;

    // The count is kept but never deletes the object, so it can live on the stack or in a fixture,
    // and a test can read the balance from what Release returns.
    ULONG AddRef() override { return ++m_refs; }
    ULONG Release() override { return --m_refs; }

    UINT GetAdapterCount() override { return static_cast<UINT>(adapters.size()); }

    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override
    {
        const FakeAdapter* const fake = Find(adapter);
        if (!fake || !identifier || fake->identifierFails)
            return D3DERR_INVALIDCALL;
        *identifier = fake->identifier;
        return D3D_OK;
    }

    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        return static_cast<UINT>(ModesOf(adapter, format).size());
    }

    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* displayMode) override
    {
        // The index counts within the modes of the asked format, not within the whole list. With
        // modes of formats A, B, A, index 1 of A is the third entry. The count above uses the same
        // filter, so the indices below it are valid here.
        const std::vector<D3DDISPLAYMODE> modes = ModesOf(adapter, format);
        if (!displayMode || mode >= modes.size())
            return D3DERR_INVALIDCALL;
        *displayMode = modes[mode];
        return D3D_OK;
    }

    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override
    {
        const FakeAdapter* const fake = Find(adapter);
        if (!fake || !displayMode)
            return D3DERR_INVALIDCALL;
        *displayMode = fake->desktop;
        return D3D_OK;
    }

    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            BOOL windowed) override
    {
        // The adapter index is passed on unchecked, so the callback itself decides about adapters
        // that do not exist.
        return deviceTypeCheck ? deviceTypeCheck(adapter, type, adapterFormat, backBufferFormat, windowed)
                               : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override
    {
        const FakeAdapter* const fake = Find(adapter);
        if (!fake)
            return D3DERR_INVALIDCALL;
        // The callback is tested first because calling an empty std::function throws.
        const bool passes =
            fake->formatCheck && fake->formatCheck(type, adapterFormat, usage, resourceType, checkFormat);
        return passes ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

    HRESULT CheckDeviceFormatConversion(UINT adapter, D3DDEVTYPE type, D3DFORMAT sourceFormat,
                                        D3DFORMAT targetFormat) override
    {
        const FakeAdapter* const fake = Find(adapter);
        if (!fake)
            return D3DERR_INVALIDCALL;
        for (const D3DFORMAT format : fake->convertible) {
            // Only a format's conversion into itself can pass: two different formats fail even
            // when both are listed.
            if (type == D3DDEVTYPE_HAL && sourceFormat == format && targetFormat == format)
                return D3D_OK;
        }
        return D3DERR_NOTAVAILABLE;
    }

    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override
    {
        const FakeAdapter* const fake = Find(adapter);
        if (!fake || !caps)
            return D3DERR_INVALIDCALL;
        // A device type without an entry counts as not available, which stays distinct from the
        // invalid call of a bad adapter or null pointer.
        const auto found = fake->caps.find(type);
        if (found == fake->caps.end())
            return D3DERR_NOTAVAILABLE;
        *caps = found->second;
        return D3D_OK;
    }

    HRESULT CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*, IDirect3DDevice9**) override
    {
        return D3DERR_NOTAVAILABLE;
    }

private:
    // The pointer leads into the vector and holds only until adapters is resized, so it is looked
    // up anew in each call.
    const FakeAdapter* Find(UINT adapter) const { return adapter < adapters.size() ? &adapters[adapter] : nullptr; }

    std::vector<D3DDISPLAYMODE> ModesOf(UINT adapter, D3DFORMAT format) const
    {
        std::vector<D3DDISPLAYMODE> modes;
        if (const FakeAdapter* const fake = Find(adapter)) {
            for (const D3DDISPLAYMODE& mode : fake->modes) {
                if (mode.Format == format)
                    modes.push_back(mode);
            }
        }
        return modes;
    }

    ULONG m_refs = 1;
};
