// Small pieces every control of the program shares.
#pragma once

#include "pal/afxwin.h"
#include "pal/wstr.h"

// The window class of the program's own controls: redrawn whole when resized, no background
// brush (each control paints all of its area from its back buffer), no icon.
inline LPCTSTR ControlWindowClass() { return AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW); }

// The program's one face: "Tahoma" at a fixed height (28 for most texts) and weight, with the
// character set, precisions, quality and pitch every window of the program uses.
inline BOOL CreateTahomaFont(CFont& font, int height, int weight) {
  font.DeleteObject();
  return font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 1, 3, 2, 1, 18, u"Tahoma");
}

// The text's width in the font (null: the DC's own), measured on the window's DC; 0 for no text
// or no DC.
inline int WindowTextWidth(CWnd& window, HFONT font, LPCWSTR text) {
  if (text == nullptr) return 0;
  HDC dc = ::GetDC(window.m_hWnd);
  if (dc == nullptr) return 0;
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size{};
  GetTextExtentPoint32(dc, text, static_cast<int>(WStrLen(text)), &size);
  if (old) SelectObject(dc, old);
  ::ReleaseDC(window.m_hWnd, dc);
  return size.cx;
}
