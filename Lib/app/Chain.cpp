/*
 * Keeps circular lists ordered by key with no null links, so linking and unlinking need no end
 * cases.
 */
#include "Lib/app/Chain.h"

void CChain::InsertSorted(CChain* node)
{
    CChain* position = this;
    // Inserting key 3 into 1, 3, 5 stops at 5.
    while (position->m_key <= node->m_key) {
        position = position->m_next;
        if (position == this) {
            break;
        }
    }
    position->LinkNode(node, TRUE);
}

CChain* CChain::LinkNode(CChain* node, BOOL before)
{
    node->Unlink();
    // Read after Unlink, since the node may have been this one's neighbour.
    CChain* const prev = before ? m_prev : this;
    CChain* const next = prev->m_next;
    node->m_prev = prev;
    node->m_next = next;
    prev->m_next = node;
    next->m_prev = node;
    return node;
}

void CChain::Unlink()
{
    if (!IsLinked()) {
        return;
    }
    m_prev->m_next = m_next;
    m_next->m_prev = m_prev;
    m_next = this;
    m_prev = this;
}
