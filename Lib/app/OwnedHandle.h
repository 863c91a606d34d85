/*
 * Ties one HANDLE to one owner: a move takes it through Release, which leaves INVALID_HANDLE_VALUE
 * in the giver, so the giver's destructor has nothing to close.
 */
#pragma once
// A kernel handle closed when its owner goes out of scope; move-only.

#include <utility>

#include "Platform/Kernel/Kernel.h"

class COwnedHandle {
public:
    COwnedHandle() = default;
    explicit COwnedHandle(HANDLE handle) : m_handle(handle) {}
    ~COwnedHandle() { Close(); }
    COwnedHandle(COwnedHandle&& other) noexcept : m_handle(other.Release()) {}
    COwnedHandle& operator=(COwnedHandle&& other) noexcept
    {
        // Without this test a self-move would close the handle it is meant to keep.
        if (this != &other) {
            Close();
            m_handle = other.Release();
        }
        return *this;
    }
    COwnedHandle(const COwnedHandle&) = delete;
    COwnedHandle& operator=(const COwnedHandle&) = delete;

    HANDLE Get() const { return m_handle; }
    // Win32 calls differ in their failure value, CreateFile giving INVALID_HANDLE_VALUE and
    // CreateEvent null, so both count as no handle.
    bool IsValid() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }
    // Gives the handle up without closing it.
    HANDLE Release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    void Reset(HANDLE handle = INVALID_HANDLE_VALUE)
    {
        Close();
        m_handle = handle;
    }

private:
    void Close()
    {
        if (IsValid())
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

    HANDLE m_handle = INVALID_HANDLE_VALUE;
};
