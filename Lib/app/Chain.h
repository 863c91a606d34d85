#pragma once
// A node of an intrusive, circular, doubly linked list with an unsigned key.
// A list is a circle through a head node that its owner keeps; every other node
// is embedded in the object it stands for.

#include "Platform/Win32Types.h"

class CChain {
public:
    CChain() = default;
    // Leaves the links alone: an owner takes its node out of every list first.
    virtual ~CChain() = default;
    CChain(const CChain&) = delete;
    CChain& operator=(const CChain&) = delete;

    // Called on the head. The node goes before the first node whose key is
    // greater (the head's own key included), so equal keys keep insertion order.
    void InsertSorted(CChain* node);
    // Takes the node out of its list and links it directly before this node
    // when `before` is non-zero, directly after it otherwise. Returns the node.
    CChain* LinkNode(CChain* node, BOOL before);
    void Unlink();

    bool IsLinked() const { return m_next != this || m_prev != this; }
    CChain* Next() const { return m_next; }
    CChain* Prev() const { return m_prev; }
    // The object the node stands for; set and read only by the deriving class.
    void* User() const { return m_user; }
    void SetUser(void* user) { m_user = user; }
    DWORD Key() const { return m_key; }
    void SetKey(DWORD key) { m_key = key; }

private:
    CChain* m_next = this;
    CChain* m_prev = this;
    void* m_user = nullptr;
    DWORD m_key = 0;
};
