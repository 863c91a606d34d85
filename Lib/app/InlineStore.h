#pragma once
// A growing array of plain values whose first N live inside the object, so
// that the common small case takes no allocation; past N the whole array
// moves to the heap, which bounds it by memory only.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

template <class T, size_t N>
class InlineStore {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    // The inline values stay unwritten until they are used.
    InlineStore() {}
    // The values may live inside the object, which therefore stays in place.
    InlineStore(const InlineStore&) = delete;
    InlineStore& operator=(const InlineStore&) = delete;

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](size_t index) { return m_data[index]; }
    const T& operator[](size_t index) const { return m_data[index]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

    // Room for `count` values in all, so that growing up to it moves the
    // values at most once; throws std::bad_alloc.
    void reserve(size_t count)
    {
        if (count > m_capacity)
            Move(count);
    }
    // `count` more values at the end, left for the caller to write; throws
    // std::bad_alloc.
    T* Extend(size_t count)
    {
        if (count > m_capacity - m_size)
            Move(std::max(m_size + count, 2 * m_capacity));
        T* const added = m_data + m_size;
        m_size += count;
        return added;
    }
    // One more value, value-initialised; throws std::bad_alloc.
    T& Add() { return *Extend(1) = T{}; }
    // Keeps the room for the next use.
    void clear() { m_size = 0; }

private:
    void Move(size_t capacity)
    {
        std::unique_ptr<T[]> heap(new T[capacity]);
        std::memcpy(heap.get(), m_data, m_size * sizeof(T));
        m_heap = std::move(heap);
        m_data = m_heap.get();
        m_capacity = capacity;
    }

    T m_inline[N];
    std::unique_ptr<T[]> m_heap;  // the values once more than N were held
    T* m_data = m_inline;
    size_t m_capacity = N;
    size_t m_size = 0;
};
