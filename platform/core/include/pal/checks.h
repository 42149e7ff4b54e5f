// Checks of what a reader of the drawing code cannot see: every device context released and left
// as it was found, no paint of a window begun again inside itself, and every drawing object a
// window's code made deleted by the time the window is gone. They are compiled in where
// ZORV_CHECKS is defined (the Debug and sanitizer builds); elsewhere they cost nothing.
//
// A breach is reported through one handler: by default it writes the message to standard error
// and aborts, so a test that breaks an invariant fails at once. A test that provokes a breach on
// purpose installs its own handler.
#pragma once

#include "pal/types.h"

using PalCheckHandler = void (*)(const char* message);

// Installs `handler` (null: the default, which aborts) and returns the one it replaces.
PalCheckHandler PalSetCheckHandler(PalCheckHandler handler);
// Reports a breach (printf rules).
void PalCheckFailed(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Whether this build checks.
bool PalChecksEnabled();
// The window whose procedure runs innermost on this thread, or null; drawing objects made
// meanwhile count as that window's.
HWND PalCheckHandlerWindow();
