// What the controls tell their parent windows, and the messages that stay inside a control. The
// data manager's messages are in ZorvMessages.h.
#pragma once

#include "pal/types.h"

// ---- notifications to the parent -------------------------------------------------------------
#define WM_ZT_NAVIGATE 0x07EC        // posted by the navigation bar: wParam button 1 home, 2 back,
                                     // 3 reload, 4 parent page, 5 history list
#define WM_ZT_LISTCLICK 0x069A       // posted: wParam row index
#define WM_ZT_ICONCLICK 0x069B       // posted: wParam 0-based position of the tapped icon
#define WM_ZT_TIMESLOT 0x0BD9        // calendar day (day, YYYYMM) or time-slot choice
#define WM_ZT_FLOWTEXTCLICK 0x291D   // posted: wParam 1 (2 when highlighted), lParam control id
#define WM_ZT_BUTTONCLICK 0x2AB5     // sent: wParam button id, lParam 3 click / 1 long press
#define WM_ZT_COMBOSELECT 0x2BCC     // posted: wParam item id, lParam control id

// ---- from the main window ----------------------------------------------------------------------
// Sent to every window under the main window when an answered page showed no screen of its own,
// so the screen on display stays: a row or icon shown chosen by the tap that asked for the page
// goes back to how it looked before the tap.
#define WM_ZT_PAGEKEPT 0x2BD8

// lParam of WM_ZT_BUTTONCLICK.
constexpr LPARAM kButtonClick = 3;
constexpr LPARAM kButtonLongPress = 1;

// ---- inside the combo box ----------------------------------------------------------------------
#define WM_ZT_CLOSEDROPLIST 0x07E9   // the combo box closes its drop-down list
#define WM_ZT_DROPLISTSELECT 0x2BD7  // the drop-down list tells the combo box what was chosen
