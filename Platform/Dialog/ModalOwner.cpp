/*
 * Disables the owner and remembers it only if it was enabled, so the destructor re-enables just
 * that window.
 */
#include "Platform/Dialog/ModalOwner.h"

ModalOwner::ModalOwner(HWND owner)
{
    if (owner != nullptr && IsWindow(owner) && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        m_disabled = owner;
    }
}

ModalOwner::~ModalOwner()
{
    if (m_disabled != nullptr && IsWindow(m_disabled))
        EnableWindow(m_disabled, TRUE);
}
