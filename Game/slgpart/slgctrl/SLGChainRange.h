#pragma once
// The records after a chain's head, for a range-for: a side's characters or
// its units. The next record is taken before the loop's body gets the current
// one, so the body may unlink the record it is given.

#include "Game/slgpart/slgctrl/SLGCharacter.h"
#include "Game/slgpart/slgctrl/SLGUnit.h"

template <class T, T* T::*Next>
class TSLGChainRange {
public:
    class Iterator {
    public:
        explicit Iterator(T* const at) : m_at(at), m_next(at ? at->*Next : nullptr) {}
        T& operator*() const { return *m_at; }
        Iterator& operator++()
        {
            m_at = m_next;
            m_next = m_at ? m_at->*Next : nullptr;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }

    private:
        T* m_at;
        T* m_next;
    };

    // The head only starts the chain: the records after it are not its own, so a const head gives them too.
    explicit TSLGChainRange(const T& head) : m_first(head.*Next) {}
    Iterator begin() const { return Iterator(m_first); }
    Iterator end() const { return Iterator(nullptr); }

private:
    T* m_first;
};

// The characters of a list (a side's party or outside list).
inline TSLGChainRange<CSLGCharacter, &CSLGCharacter::next> SLGCharasAfter(const CSLGCharacter& head)
{
    return TSLGChainRange<CSLGCharacter, &CSLGCharacter::next>(head);
}

// The units of a side's chain (its `units` head).
inline TSLGChainRange<CSLGUnit, &CSLGUnit::sideNext> SLGUnitsAfter(const CSLGUnit& head)
{
    return TSLGChainRange<CSLGUnit, &CSLGUnit::sideNext>(head);
}
