#pragma once
// The system window classes of dialogs and controls, registered with the
// window table before its first window is made.

void RegisterControlClasses();
