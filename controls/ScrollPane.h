// What the program's scrolling controls (icon grid, detail view, the combo box's drop-down list)
// share around the sweep engine: a back buffer of the content with one visible height of margin
// above and below it, painted from the scroll offset, and the pen path of a drag moving that
// offset.
#pragma once

#include "CBackBuffer.h"
#include "CCMSweepCtrl.h"
#include "pal/afxwin.h"

// The dark navy behind scrolled content.
constexpr COLORREF kScrolledBackground = RGB(6, 25, 45);
// Content taller than this is cut: the back buffer of the content and its margins then stays far
// below what the buffer allows, whatever the server sends.
constexpr int kMaxScrolledContent = 10000;

// (Re)makes back as width x (content + 2 x visible) filled with the navy; FALSE (and no buffer)
// when that cannot be made.
BOOL MakeScrolledBuffer(CBackBuffer& back, HWND window, int width, int contentHeight, int visibleHeight);
// The visible part of the buffer, from row offset + visible height. Rows the buffer does not have
// (an offset dragged past either end) show the navy.
void PaintScrolled(HDC dc, const CBackBuffer& back, int offset, int width, int visibleHeight);
// Moves the offset along the pen's path since the last call (points in screen coordinates x 4):
// up for a pen moving up, down for a pen moving down, while the offset stays short of the
// content height; then repaints the owner and the indicator. failTrace is written when the path
// cannot be read.
void FollowPenPath(CWnd& owner, CCMSweepCtrl& sweep, int& lastY, LPCWSTR failTrace);
