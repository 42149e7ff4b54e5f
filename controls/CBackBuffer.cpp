/*
 * Keeps an off-screen bitmap selected into a memory DC of its own. Create frees any earlier
 * buffer, then makes both objects compatible with the window's DC and remembers the object it
 * displaced. Free puts that object back before deleting the DC and the bitmap.
 */
#include "CBackBuffer.h"

#include "pal/wm.h"

BOOL CBackBuffer::Create(HWND window, int width, int height) {
  Free();
  // The product is taken in long long so it cannot overflow int: 480 x 16384 = 7,864,320 passes,
  // while 480 x 16385 = 7,864,800 is refused.
  if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels) return FALSE;
  HDC windowDC = ::GetDC(window);
  if (windowDC == nullptr) return FALSE;
  m_hBitmap = CreateCompatibleBitmap(windowDC, width, height);
  // No DC is made without a bitmap, so a failure of either leaves m_hDC null, and the Free below
  // deletes any bitmap that was made.
  m_hDC = m_hBitmap != nullptr ? CreateCompatibleDC(windowDC) : nullptr;
  // Released before the failure check so that the window DC is returned on every path.
  ReleaseDC(window, windowDC);
  if (m_hDC == nullptr) {
    Free();
    return FALSE;
  }
  m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
  m_nWidth = width;
  m_nHeight = height;
  return TRUE;
}

BOOL CBackBuffer::CreateForClient(HWND window) {
  RECT client{};
  if (!GetClientRect(window, &client)) return FALSE;
  return Create(window, client.right - client.left, client.bottom - client.top);
}

void CBackBuffer::Free() {
  if (m_hDC != nullptr) {
    // Restored first so that the bitmap is no longer selected when it is deleted below.
    if (m_hOldBitmap != nullptr) SelectObject(m_hDC, m_hOldBitmap);
    DeleteDC(m_hDC);
  }
  if (m_hBitmap != nullptr) DeleteObject(m_hBitmap);
  m_hDC = nullptr;
  m_hBitmap = nullptr;
  m_hOldBitmap = nullptr;
  m_nWidth = m_nHeight = 0;
}

void CBackBuffer::FillWithBackground(HWND window) {
  if (m_hDC == nullptr) return;
  BitBlt(m_hDC, 0, 0, m_nWidth, m_nHeight, nullptr, 0, 0, BLACKNESS);
  // The window erases into the memory DC, over the black laid down by the BitBlt above.
  SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(m_hDC), 0);
}

void CBackBuffer::PaintTo(HDC dc, int srcX, int srcY, int width, int height) const {
  if (m_hDC == nullptr || dc == nullptr) return;
  BitBlt(dc, 0, 0, width, height, m_hDC, srcX, srcY, SRCCOPY);
}
