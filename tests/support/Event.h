#pragma once
// A manual-reset event, for tests that step threads along.

#include "Platform/Kernel/Kernel.h"

struct Event {
    Event() : handle(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Event() { CloseHandle(handle); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    const HANDLE handle;
};
