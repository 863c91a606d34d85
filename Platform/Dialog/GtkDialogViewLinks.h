#pragma once
// What the display's own choosers share with the dialog view.

#include <gtk/gtk.h>

#include "Platform/Window/Window.h"

// The shown window of the dialog that the window is or lies in; null when the view shows none.
GtkWindow* DialogViewWindowOf(HWND window);
// A timer that hands posted messages and due timers to their windows while a
// GTK loop runs, as a modal loop does; g_source_remove ends it.
guint StartDialogViewPump();
