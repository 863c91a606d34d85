#pragma once
// Faults that tests can inject into the file services. Linux cannot enforce
// Windows share modes, so the paths the game retries on a sharing violation are
// reached through these hooks.

#include "Platform/Win32Types.h"

// The next CreateFileA of this path (game form, compared case-insensitively)
// fails with the given Win32 error.
void KernelFailNextOpen(LPCSTR fileName, DWORD error);

// Writes to files opened after this call under this path succeed for the first
// `bytesBeforeFault` bytes in all, then fail with the given Win32 error. One shot.
void KernelFailWritesAfter(LPCSTR fileName, ULONGLONG bytesBeforeFault, DWORD error);

// How many CreateFileA calls the process has made, failed ones too.
DWORD KernelOpenCount();

// How many threads sleep in a wait for kernel objects now: a test waits for
// this instead of sleeping when another thread must block first.
DWORD KernelBlockedThreads();

// Drops every pending fault.
void KernelClearFaults();
