#pragma once
// A modal dialog's owner is disabled while the dialog runs, as Windows does,
// and enabled again afterwards unless it was disabled before.

#include "Platform/Window/Window.h"

class ModalOwner {
public:
    explicit ModalOwner(HWND owner);
    ~ModalOwner();
    ModalOwner(const ModalOwner&) = delete;
    ModalOwner& operator=(const ModalOwner&) = delete;

private:
    HWND m_disabled = nullptr;
};
