/*
 * Checks a circular doubly linked list whose head is a node like the others; an empty list is a
 * head linked to itself. The tests link local nodes through InsertSorted or LinkNode and compare
 * the order that Members walks with the expected one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Lib/app/Chain.h"

namespace {

// The members from the head onwards; fails when a backward link disagrees.
std::vector<const CChain*> Members(const CChain& head)
{
    std::vector<const CChain*> members;
    // The walk ends on coming back to the head's address, as the circle holds no null link.
    for (const CChain* node = head.Next(); node != &head; node = node->Next()) {
        EXPECT_EQ(node->Next()->Prev(), node);
        members.push_back(node);
    }
    EXPECT_EQ(head.Next()->Prev(), &head);
    return members;
}

struct KeyedNode : CChain {
    explicit KeyedNode(DWORD key) { SetKey(key); }
};

TEST(ChainTest, SortedInsertionIsStableForEqualKeys)
{
    CChain head;
    KeyedNode n5a(5), n3a(3), n5b(5), n1(1), n3b(3);
    // A node goes behind those with an equal key: 5a, 3a, 5b, 1, 3b ends as 1, 3a, 3b, 5a, 5b.
    for (KeyedNode* node : {&n5a, &n3a, &n5b, &n1, &n3b}) {
        head.InsertSorted(node);
    }
    EXPECT_EQ(Members(head), (std::vector<const CChain*>{&n1, &n3a, &n3b, &n5a, &n5b}));
}

TEST(ChainTest, KeysCompareUnsigned)
{
    CChain head;
    // Read as signed, 0x80000000 would be negative and come first.
    KeyedNode high(0x80000000u), low(0x7FFFFFFFu);
    head.InsertSorted(&high);
    head.InsertSorted(&low);
    EXPECT_EQ(Members(head), (std::vector<const CChain*>{&low, &high}));
}

TEST(ChainTest, FirstInsertionClosesTheCircle)
{
    CChain head;
    KeyedNode node(7);
    EXPECT_FALSE(head.IsLinked());
    head.InsertSorted(&node);
    EXPECT_EQ(head.Next(), &node);
    EXPECT_EQ(head.Prev(), &node);
    EXPECT_EQ(node.Next(), &head);
    EXPECT_EQ(node.Prev(), &head);
}

TEST(ChainTest, HeadWithGreaterKeySendsEveryNodeToTheEnd)
{
    CChain head;
    // The head's own key takes part in the comparison. With 10 there, 2 is not put before 9 but
    // appended, so the list is no longer sorted.
    head.SetKey(10);
    KeyedNode n9(9), n2(2), n50(50);
    head.InsertSorted(&n9);
    head.InsertSorted(&n2);
    head.InsertSorted(&n50);
    EXPECT_EQ(Members(head), (std::vector<const CChain*>{&n9, &n2, &n50}));
}

TEST(ChainTest, LinkNodeAtTheHeadAppendsOrPrepends)
{
    CChain head;
    CChain a, b, c;
    // TRUE links the node in front of the one called on, FALSE behind it. In front of the head is
    // the end of the circle, and behind it the start.
    EXPECT_EQ(head.LinkNode(&a, TRUE), &a);
    head.LinkNode(&b, TRUE);
    head.LinkNode(&c, FALSE);
    EXPECT_EQ(Members(head), (std::vector<const CChain*>{&c, &a, &b}));
}

TEST(ChainTest, LinkNodeTakesTheNodeOutOfItsListFirst)
{
    CChain first, second;
    CChain a, b, c, x;
    first.LinkNode(&a, TRUE);
    first.LinkNode(&b, TRUE);
    first.LinkNode(&c, TRUE);
    second.LinkNode(&x, TRUE);

    // No Unlink is needed first: b leaves its old list, which closes up to a and c.
    x.LinkNode(&b, FALSE);
    EXPECT_EQ(Members(first), (std::vector<const CChain*>{&a, &c}));
    EXPECT_EQ(Members(second), (std::vector<const CChain*>{&x, &b}));

    // Relinking beside its current neighbour, same side, keeps the order.
    c.LinkNode(&a, TRUE);
    a.LinkNode(&c, FALSE);
    x.LinkNode(&b, FALSE);
    b.LinkNode(&x, TRUE);
    EXPECT_EQ(Members(first), (std::vector<const CChain*>{&a, &c}));
    EXPECT_EQ(Members(second), (std::vector<const CChain*>{&x, &b}));
}

TEST(ChainTest, UnlinkJoinsTheNeighbours)
{
    CChain head;
    CChain a, b;
    head.LinkNode(&a, TRUE);
    head.LinkNode(&b, TRUE);
    a.Unlink();
    EXPECT_FALSE(a.IsLinked());
    EXPECT_EQ(a.Next(), &a);
    EXPECT_EQ(a.Prev(), &a);
    EXPECT_EQ(Members(head), (std::vector<const CChain*>{&b}));
    // An unlinked node points to itself, so a second Unlink changes nothing in the list it left.
    a.Unlink();
    EXPECT_EQ(Members(head), (std::vector<const CChain*>{&b}));
    b.Unlink();
    EXPECT_FALSE(head.IsLinked());
}

}  // namespace
