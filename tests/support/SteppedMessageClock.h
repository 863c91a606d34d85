#pragma once
// The clock of message times and timers, stepped by the test while it lives,
// so that timers fall due without waiting.

#include "Platform/Window/Message.h"

class SteppedMessageClock {
public:
    explicit SteppedMessageClock(DWORD start = 0)
    {
        Now() = start;
        SetMessageClock(Read);
    }
    ~SteppedMessageClock() { SetMessageClock(nullptr); }
    SteppedMessageClock(const SteppedMessageClock&) = delete;
    SteppedMessageClock& operator=(const SteppedMessageClock&) = delete;

    void Step(DWORD milliseconds) const { Now() += milliseconds; }

private:
    static DWORD& Now()
    {
        static DWORD now = 0;
        return now;
    }
    static DWORD Read() { return Now(); }
};
