// Small pieces every control of the program shares.
#pragma once

#include "pal/afxwin.h"

// The window class of the program's own controls: redrawn whole when resized, no background
// brush (each control paints all of its area from its back buffer), no icon.
inline LPCTSTR ControlWindowClass() { return AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW); }
