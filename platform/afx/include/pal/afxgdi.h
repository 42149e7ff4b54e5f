// Drawing wrappers of the class library over pal/gdi.h: device contexts (CDC, and CPaintDC and
// CClientDC for windows) and the objects selected into them (CFont, CBrush, CPen, CBitmap).
//
// Ownership: a wrapper that created or attached its object deletes it when destroyed (or on
// DeleteObject); Detach gives the handle up without deleting it. SelectObject returns the object
// that was selected before as a non-owning wrapper that stays valid until the DC is deleted, for
// putting it back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pal/afxcore.h"
#include "pal/afxtypes.h"
#include "pal/gdi.h"
#include "pal/wm.h"

class CWnd;

class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)

 public:
  CGdiObject() = default;
  ~CGdiObject() override;
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  operator HGDIOBJ() const { return m_hObject; }
  BOOL Attach(HGDIOBJ object);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int size, LPVOID buffer) const;
};

class CPen : public CGdiObject {
  DECLARE_DYNAMIC(CPen)

 public:
  CPen() = default;
  CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
  BOOL CreatePen(int style, int width, COLORREF color);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CBrush : public CGdiObject {
  DECLARE_DYNAMIC(CBrush)

 public:
  CBrush() = default;
  explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
  BOOL CreateSolidBrush(COLORREF color);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CFont : public CGdiObject {
  DECLARE_DYNAMIC(CFont)

 public:
  CFont() = default;
  BOOL CreateFontIndirect(const LOGFONT* logfont);
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                  BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                  BYTE pitchAndFamily, LPCTSTR face);
  int GetLogFont(LOGFONT* logfont) const { return GetObject(sizeof(LOGFONT), logfont); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CDC;

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)

 public:
  CBitmap() = default;
  BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
  int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)

 public:
  CDC() = default;
  ~CDC() override;
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;

  HDC GetSafeHdc() const { return m_hDC; }
  operator HDC() const { return m_hDC; }
  BOOL Attach(HDC dc);
  HDC Detach();
  // A memory DC (dc may be null).
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();

  // ---- objects ----
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  CBitmap* SelectObject(CBitmap* bitmap);
  HGDIOBJ SelectObject(HGDIOBJ object);
  // GetStockObject through the DC: the previous object of that kind.
  CGdiObject* SelectStockObject(int index);

  // ---- attributes ----
  COLORREF SetTextColor(COLORREF color);
  COLORREF GetTextColor() const;
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
  int SetBkMode(int mode);
  int GetBkMode() const;
  int IntersectClipRect(int left, int top, int right, int bottom);
  int IntersectClipRect(LPCRECT rect);
  int GetClipBox(LPRECT rect) const;

  // ---- drawing ----
  COLORREF GetPixel(int x, int y) const;
  COLORREF SetPixel(int x, int y, COLORREF color);
  void FillRect(LPCRECT rect, CBrush* brush);
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  CPoint MoveTo(int x, int y);
  BOOL LineTo(int x, int y);
  BOOL BitBlt(int x, int y, int width, int height, CDC* src, int sx, int sy, DWORD rop);
  BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int sx, int sy, int sw, int sh, DWORD rop);

  // ---- text ----
  int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
  BOOL TextOut(int x, int y, LPCTSTR text, int count);
  CSize GetTextExtent(LPCTSTR text, int count) const;
  BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
  BOOL GetCharWidth(UINT first, UINT last, LPINT widths) const;

 protected:
  // Frees the DC the way it was obtained (memory DC or window DC).
  virtual void ReleaseHandle();

 private:
  template <class W>
  W* Wrap(HGDIOBJ object);
  std::vector<std::unique_ptr<CGdiObject>> previous_;  // non-owning wrappers handed out
};

// The DC of a WM_PAINT: BeginPaint on construction, EndPaint on destruction. Construct it in
// every paint handler, also one that draws nothing, so the window is validated.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)

 public:
  explicit CPaintDC(CWnd* wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps{};

 protected:
  void ReleaseHandle() override;

 private:
  HWND m_hWnd;
};

// A DC on a window's client area outside painting: GetDC / ReleaseDC.
class CClientDC : public CDC {
  DECLARE_DYNAMIC(CClientDC)

 public:
  explicit CClientDC(CWnd* wnd);
  ~CClientDC() override;

 protected:
  void ReleaseHandle() override;

 private:
  HWND m_hWnd;
};
