#pragma once
// One reference on a COM-style object, given back when its owner goes; move-only.

#include <utility>

template <class T>
class COwnedCom {
public:
    COwnedCom() = default;
    explicit COwnedCom(T* object) : m_object(object) {}
    ~COwnedCom() { Reset(); }
    COwnedCom(COwnedCom&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    COwnedCom& operator=(COwnedCom&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    COwnedCom(const COwnedCom&) = delete;
    COwnedCom& operator=(const COwnedCom&) = delete;

    T* Get() const { return m_object; }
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

private:
    T* m_object = nullptr;
};
