#pragma once
// The doubly linked chains of the strategy model (a side's units, the map's
// units, a side's characters): a record used as the head, the others linked
// after it through a pair of its members.

template <class T>
struct TSLGLinks {
    T* T::*next;
    T* T::*prev;

    // Out of its chain, both links cleared.
    void Unlink(T& item) const
    {
        if (item.*prev)
            (item.*prev)->*next = item.*next;
        if (item.*next)
            (item.*next)->*prev = item.*prev;
        item.*next = nullptr;
        item.*prev = nullptr;
    }
    // Out of wherever it was, after the last record of the head's chain.
    void Append(T& head, T& item) const
    {
        Unlink(item);
        T* last = &head;
        while (last->*next)
            last = last->*next;
        last->*next = &item;
        item.*prev = last;
    }
    int CountAfter(const T& head) const
    {
        int count = 0;
        for (const T* at = head.*next; at; at = at->*next)
            ++count;
        return count;
    }
};
