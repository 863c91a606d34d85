#pragma once
// The scripts' way to the message window's text state.

// 0 or -1 (every window) resets window 0's text state; any other window is reported.
void ClearAdvText(int window);
