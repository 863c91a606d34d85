#pragma once
// What the rest of the platform layer asks of the named mutexes.

// Whether this process holds the lock of a named mutex (its single-instance
// guard): such a process offers its windows to other processes of ours.
bool HoldsNamedMutex();
