#pragma once
// An owning pointer for the COM-style objects of the Direct3D layer: released
// when the test leaves its scope, also by a failed assertion.

#include <utility>

template <class T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    // For a call that hands out an object: what was held goes first.
    T** Out()
    {
        Reset();
        return &m_object;
    }
    void Reset()
    {
        if (m_object)
            std::exchange(m_object, nullptr)->Release();
    }

    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    operator T*() const { return m_object; }

private:
    T* m_object = nullptr;
};
