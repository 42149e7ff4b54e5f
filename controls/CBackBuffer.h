// The off-screen picture of a control or screen: a bitmap compatible with the window's DC, kept
// selected into a memory DC of its own for as long as the buffer lives. A window draws into DC()
// when its contents change and its paint handler only copies the buffer:
//
//   void CMyCtrl::OnPaint() { CPaintDC dc(this); m_back.PaintTo(dc); }
//
// Sizes can follow server data (a list of many rows), so they are checked: a buffer that would be
// empty or larger than kMaxPixels is not made, and then nothing is drawn or copied.
#pragma once

#include "pal/gdi.h"
#include "pal/types.h"

class CBackBuffer {
 public:
  // Far above any real page (480 x 16384), far below what would exhaust memory.
  static constexpr long long kMaxPixels = 480LL * 16384;

  CBackBuffer() = default;
  ~CBackBuffer() { Free(); }
  CBackBuffer(const CBackBuffer&) = delete;
  CBackBuffer& operator=(const CBackBuffer&) = delete;

  // (Re)makes the buffer for `window` at width x height, opaque black. FALSE, and no buffer, when
  // the size is refused or the bitmap cannot be made.
  BOOL Create(HWND window, int width, int height);
  // The same at the window's client size.
  BOOL CreateForClient(HWND window);
  // Frees the bitmap and its DC (also done by the destructor).
  void Free();

  BOOL IsReady() const { return m_hDC != nullptr; }
  // The memory DC to draw into; null when there is no buffer.
  HDC GetDC() const { return m_hDC; }
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }

  // Fills the buffer with the window's background: black, then whatever the window erases to. A
  // window made with WS_EX_TRANSPARENT erases to what lies beneath it, so the transparent parts
  // of the pictures drawn over this let that show.
  void FillWithBackground(HWND window);

  // Copies the buffer to dc at (0, 0), whole: the paint of a window whose buffer has its size.
  void PaintTo(HDC dc) const { PaintTo(dc, 0, 0, m_nWidth, m_nHeight); }
  // Copies width x height of the buffer from (srcX, srcY) to dc at (0, 0).
  void PaintTo(HDC dc, int srcX, int srcY, int width, int height) const;

 private:
  HDC m_hDC = nullptr;
  HBITMAP m_hBitmap = nullptr;
  HGDIOBJ m_hOldBitmap = nullptr;
  int m_nWidth = 0;
  int m_nHeight = 0;
};
