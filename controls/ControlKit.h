// Small pieces every control of the program shares.
#pragma once

#include "pal/afxwin.h"

// The window class of the program's own controls: redrawn whole when resized, no background
// brush (each control paints all of its area from its back buffer), no icon.
inline LPCTSTR ControlWindowClass() { return AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW); }

// The program's one face: "Tahoma" at a fixed height (28 for most texts) and weight, with the
// character set, precisions, quality and pitch every window of the program uses.
inline BOOL CreateTahomaFont(CFont& font, int height, int weight) {
  font.DeleteObject();
  return font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 1, 3, 2, 1, 18, u"Tahoma");
}
