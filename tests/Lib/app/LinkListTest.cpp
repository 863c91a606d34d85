/*
 * Checks a circular, doubly linked list both through its bare nodes and through the CLinkList
 * container with its node pool. A head node without an entry of its own closes the ring, so a walk
 * starts at First and stops at End. The comparator given as template argument decides where an
 * insertion lands. Contents verifies the links while it collects entries, so most tests compare
 * its result with the expected pairs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "Lib/app/DirtyArea.h"
#include "Lib/app/LinkList.h"

namespace {

using AscendingList = CLinkList<LONG, int, std::less<LONG>>;
using FrontList = CLinkList<LONG, int, CDirtyArea::alway<LONG>>;
using Node = CLinkListNode<DWORD, int, std::less<DWORD>>;

// (key, value) of every member in list order.
template <class List>
std::vector<std::pair<LONG, int>> Contents(const List& list)
{
    // Stops at End, the head of the ring, and checks for each node that its successor points back
    // to it and that it knows its head.
    std::vector<std::pair<LONG, int>> contents;
    for (auto* node = list.First(); node != list.End(); node = node->Next()) {
        EXPECT_EQ(node->Next()->Prev(), node);
        EXPECT_EQ(node->Head(), list.End());
        contents.emplace_back(node->Key(), node->Value());
    }
    return contents;
}

template <class List>
void InsertKeys(List& list)
{
    // The values 1 to 4 record the insertion order, which tells the two entries with key 3 apart.
    int order = 0;
    for (LONG key : {3, 1, 3, 2}) {
        ASSERT_NE(list.Insert(key, ++order), nullptr);
    }
}

TEST(LinkListTest, AscendingOrderKeepsEqualKeysInInsertionOrder)
{
    AscendingList list;
    InsertKeys(list);
    EXPECT_EQ(Contents(list), (std::vector<std::pair<LONG, int>>{{1, 2}, {2, 4}, {3, 1}, {3, 3}}));
}

TEST(LinkListTest, AlwaysTrueComparatorPutsEachInsertionFirst)
{
    FrontList list;
    InsertKeys(list);
    EXPECT_EQ(Contents(list), (std::vector<std::pair<LONG, int>>{{2, 4}, {3, 3}, {1, 2}, {3, 1}}));
}

TEST(LinkListTest, UnlinkingTheHeadHandsTheListToItsSuccessor)
{
    Node head, a, b, c, d;
    head.Link(2, &b);
    head.Link(1, &a);
    // Linking through a member finds the head.
    b.Link(3, &c);
    EXPECT_EQ(a.Head(), &head);
    EXPECT_EQ(c.Head(), &head);

    // The first member takes over as head and so has no head itself. Its key no longer takes part
    // in the order: d with key 0 lands right behind a, before b.
    head.Unlink();
    EXPECT_FALSE(head.IsLinked());
    EXPECT_EQ(head.Head(), nullptr);
    EXPECT_EQ(a.Head(), nullptr);
    EXPECT_EQ(b.Head(), &a);
    EXPECT_EQ(c.Head(), &a);
    EXPECT_EQ(a.Next(), &b);
    EXPECT_EQ(c.Next(), &a);
    EXPECT_EQ(a.Prev(), &c);

    c.Link(0, &d);
    EXPECT_EQ(d.Head(), &a);
    EXPECT_EQ(a.Next(), &d);
    EXPECT_EQ(d.Next(), &b);
}

TEST(LinkListTest, DestroyingALinkedNodeUnlinksIt)
{
    Node head;
    Node a;
    {
        // The inner scope destroys b while it is linked, and the ring must close over a.
        Node b;
        head.Link(1, &a);
        head.Link(2, &b);
    }
    EXPECT_EQ(head.Next(), &a);
    EXPECT_EQ(a.Next(), &head);
    EXPECT_EQ(head.Prev(), &a);
}

TEST(LinkListTest, InsertBeforeTakesOverThePositionsHead)
{
    Node head, a, b, other, x;
    head.Link(1, &a);
    other.Link(5, &x);
    // Moves x out of its old list and ignores key order: 5 goes before 1. Inserting before the
    // head means the end of the ring, giving x, a, b.
    a.InsertBefore(&x);
    EXPECT_EQ(x.Head(), &head);
    EXPECT_FALSE(other.IsLinked());
    head.InsertBefore(&b);
    EXPECT_EQ(b.Head(), &head);
    EXPECT_EQ(head.Next(), &x);
    EXPECT_EQ(x.Next(), &a);
    EXPECT_EQ(a.Next(), &b);
    EXPECT_EQ(b.Next(), &head);
}

TEST(LinkListTest, PoolServesAndTakesBackNodes)
{
    AscendingList list;
    ASSERT_TRUE(list.InitPool(2));
    EXPECT_EQ(list.PoolCapacity(), 2u);
    EXPECT_EQ(list.FreeCount(), 2u);

    AscendingList::Node* const first = list.Insert(1, 10);
    AscendingList::Node* const second = list.Insert(2, 20);
    EXPECT_EQ(list.FreeCount(), 0u);
    // An empty pool falls back to fresh nodes.
    AscendingList::Node* const third = list.Insert(3, 30);
    ASSERT_NE(third, nullptr);

    // Erase returns the following node, or End after the last one. The third node did not come
    // from the pool but still fills a free place in it.
    EXPECT_EQ(list.Erase(second), third);
    EXPECT_EQ(list.Erase(third), list.End());
    EXPECT_EQ(list.FreeCount(), 2u);
    // With the pool full the erased node is destroyed.
    EXPECT_EQ(list.Erase(first), list.End());
    EXPECT_EQ(list.FreeCount(), 2u);

    // The node given back last is served first.
    EXPECT_EQ(list.Insert(4, 40), third);
    EXPECT_EQ(list.Insert(5, 50), second);
    EXPECT_EQ(Contents(list), (std::vector<std::pair<LONG, int>>{{4, 40}, {5, 50}}));

    list.RemoveAll();
    EXPECT_TRUE(Contents(list).empty());
    EXPECT_EQ(list.FreeCount(), 2u);
    list.Release();
    EXPECT_EQ(list.PoolCapacity(), 0u);
    EXPECT_EQ(list.FreeCount(), 0u);
}

TEST(LinkListTest, EraseLeavesANonMemberAlone)
{
    AscendingList list;
    AscendingList other;
    list.Insert(1, 10);
    AscendingList::Node* const foreign = other.Insert(2, 20);
    // Null means nothing was erased, unlike End, which follows the erasure of a last member.
    EXPECT_EQ(list.Erase(foreign), nullptr);
    EXPECT_EQ(list.Erase(list.End()), nullptr);
    EXPECT_EQ(Contents(other), (std::vector<std::pair<LONG, int>>{{2, 20}}));
    EXPECT_EQ(Contents(list), (std::vector<std::pair<LONG, int>>{{1, 10}}));
}

TEST(LinkListTest, InitPoolReplacesThePoolAndEmptiesTheList)
{
    AscendingList list;
    ASSERT_TRUE(list.InitPool(3));
    list.Insert(1, 10);
    // A pool of zero nodes is valid; insertions then use fresh nodes.
    ASSERT_TRUE(list.InitPool(0));
    EXPECT_TRUE(Contents(list).empty());
    EXPECT_EQ(list.PoolCapacity(), 0u);
    ASSERT_NE(list.Insert(2, 20), nullptr);
    EXPECT_EQ(Contents(list), (std::vector<std::pair<LONG, int>>{{2, 20}}));
}

}  // namespace
