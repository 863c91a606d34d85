#pragma once
// A keyed intrusive list: circular doubly linked nodes kept in the order of a
// comparator, with a pool of free nodes so that steady use allocates nothing.

#include <memory>
#include <new>

#include "Platform/Win32Types.h"

template <class K, class V, class Cmp>
class CLinkListNode {
public:
    CLinkListNode() = default;
    // Unlike a bare chain node, a linked node may be destroyed.
    virtual ~CLinkListNode() { Unlink(); }
    CLinkListNode(const CLinkListNode&) = delete;
    CLinkListNode& operator=(const CLinkListNode&) = delete;

    // Unlinking a head hands the list over to its successor.
    void Unlink()
    {
        if (!IsLinked()) {
            return;
        }
        if (m_head == nullptr) {
            CLinkListNode* const heir = m_next;
            heir->m_head = nullptr;
            for (CLinkListNode* member = heir->m_next; member != this; member = member->m_next) {
                member->m_head = heir;
            }
        }
        m_prev->m_next = m_next;
        m_next->m_prev = m_prev;
        m_next = this;
        m_prev = this;
        m_head = nullptr;
    }

    // Called on any node of a list or on its head: gives the node the key and
    // puts it before the first member that Cmp(key, member key) places after it.
    void Link(const K& key, CLinkListNode* node)
    {
        CLinkListNode* const head = m_head != nullptr ? m_head : this;
        node->Unlink();
        node->m_key = key;
        CLinkListNode* position = head->m_next;
        while (position != head && !Cmp{}(key, position->m_key)) {
            position = position->m_next;
        }
        position->InsertBefore(node);
    }

    void InsertBefore(CLinkListNode* node)
    {
        node->Unlink();
        node->m_head = m_head != nullptr ? m_head : this;
        node->m_prev = m_prev;
        node->m_next = this;
        m_prev->m_next = node;
        m_prev = node;
    }

    bool IsLinked() const { return m_next != this || m_prev != this; }
    const K& Key() const { return m_key; }
    V& Value() { return m_value; }
    const V& Value() const { return m_value; }
    CLinkListNode* Next() const { return m_next; }
    CLinkListNode* Prev() const { return m_prev; }
    // Null in a head and in a node that is in no list.
    CLinkListNode* Head() const { return m_head; }

private:
    K m_key{};
    V m_value{};
    CLinkListNode* m_head = nullptr;
    CLinkListNode* m_next = this;
    CLinkListNode* m_prev = this;
};

template <class K, class V, class Cmp>
class CLinkList {
public:
    using Node = CLinkListNode<K, V, Cmp>;

    CLinkList() = default;
    virtual ~CLinkList() { Release(); }
    CLinkList(const CLinkList&) = delete;
    CLinkList& operator=(const CLinkList&) = delete;

    // Replaces the pool by `count` fresh nodes; on a failed allocation the list
    // is left without a pool and the answer is false.
    bool InitPool(UINT count)
    {
        Release();
        if (count == 0) {
            return true;
        }
        m_pool.reset(new (std::nothrow) std::unique_ptr<Node>[count]);
        if (!m_pool) {
            return false;
        }
        m_capacity = count;
        while (m_count < count) {
            m_pool[m_count].reset(new (std::nothrow) Node);
            if (!m_pool[m_count]) {
                Release();
                return false;
            }
            ++m_count;
        }
        return true;
    }

    // Null when no node could be had.
    Node* Insert(const K& key, const V& value)
    {
        Node* const node = GetFreeNode();
        if (node == nullptr) {
            return nullptr;
        }
        node->Value() = value;
        m_sentinel.Link(key, node);
        return node;
    }

    // Returns the member after the erased one (End() after the last), or null
    // when the node is not a member, which is then left alone.
    Node* Erase(Node* node)
    {
        for (Node* member = First(); member != End(); member = member->Next()) {
            if (member == node) {
                Node* const next = node->Next();
                Recycle(node);
                return next;
            }
        }
        return nullptr;
    }

    // The node must be a member.
    void Recycle(Node* node)
    {
        std::unique_ptr<Node> owned(node);
        owned->Unlink();
        if (m_count < m_capacity) {
            m_pool[m_count++] = std::move(owned);
        }
    }

    void RemoveAll()
    {
        while (First() != End()) {
            Recycle(First());
        }
    }

    void Release()
    {
        RemoveAll();
        m_pool.reset();
        m_capacity = 0;
        m_count = 0;
    }

    Node* First() { return m_sentinel.Next(); }
    const Node* First() const { return m_sentinel.Next(); }
    Node* End() { return &m_sentinel; }
    const Node* End() const { return &m_sentinel; }
    UINT PoolCapacity() const { return m_capacity; }
    UINT FreeCount() const { return m_count; }

private:
    // Members are owned by the list through their links; free nodes by the pool.
    Node* GetFreeNode()
    {
        if (m_count > 0) {
            return m_pool[--m_count].release();
        }
        return new (std::nothrow) Node;
    }

    Node m_sentinel;
    std::unique_ptr<std::unique_ptr<Node>[]> m_pool;
    UINT m_capacity = 0;
    UINT m_count = 0;
};
