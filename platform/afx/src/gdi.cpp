// Drawing wrappers over pal/gdi.h.
#include "pal/afxgdi.h"
#include "pal/afxwnd.h"

// ---- objects -------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

CGdiObject::~CGdiObject() { DeleteObject(); }

// Refuses while a handle is already held or when given null, so a wrapper never takes on a second
// handle over one it owns. On FALSE the caller still owns `object`.
BOOL CGdiObject::Attach(HGDIOBJ object) {
  if (m_hObject != nullptr || object == nullptr) return FALSE;
  m_hObject = object;
  return TRUE;
}

// Hands the handle back without deleting it, so the caller owns it from here on and the
// destructor's DeleteObject finds nothing to delete.
HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ object = m_hObject;
  m_hObject = nullptr;
  return object;
}

// Detach runs before the platform delete, so the wrapper is empty even when the delete fails. The
// destructor calls this, and a second call returns FALSE instead of deleting the handle again.
BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  return ::DeleteObject(Detach());
}

// Returns 0 for an empty wrapper without reaching the platform.
int CGdiObject::GetObject(int size, LPVOID buffer) const {
  return m_hObject ? ::GetObject(m_hObject, size, buffer) : 0;
}

// Each create returns Attach's result, so a null handle from the platform comes back as FALSE.
BOOL CPen::CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
BOOL CBrush::CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
BOOL CFont::CreateFontIndirect(const LOGFONT* logfont) { return Attach(::CreateFontIndirect(logfont)); }

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR face) {
  return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                             outPrecision, clipPrecision, quality, pitchAndFamily, face));
}

// A null `dc` is passed on as a null device context.
BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

// ---- device contexts -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDC, CObject)
IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)

CDC::~CDC() {
  // Deletes only a DC that is still held. CPaintDC and CClientDC give theirs back in their own
  // destructors first, and that leaves m_hDC null here.
  if (m_hDC != nullptr) ::DeleteDC(Detach());
}

BOOL CDC::Attach(HDC dc) {
  if (m_hDC != nullptr || dc == nullptr) return FALSE;
  m_hDC = dc;
  return TRUE;
}

HDC CDC::Detach() {
  HDC dc = m_hDC;
  m_hDC = nullptr;
  return dc;
}

// A null `dc` passes a null source DC to the platform.
BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

// CDC's own way of giving up its handle: it deletes it, and Detach first leaves the wrapper empty.
void CDC::ReleaseHandle() {
  if (m_hDC != nullptr) ::DeleteDC(Detach());
}

BOOL CDC::DeleteDC() {
  if (m_hDC == nullptr) return FALSE;
  ReleaseHandle();
  return TRUE;
}

// Returns a wrapper for a handle that SelectObject just displaced. The wrapper is kept in
// previous_ and lives as long as this CDC, so callers can hold the pointer to select the old
// object back later.
template <class W>
W* CDC::Wrap(HGDIOBJ object) {
  // A failed selection or a null previous object yields null.
  if (object == nullptr) return nullptr;
  // A wrapper that does not own the handle: it lets go of it before it is destroyed.
  struct Borrowed : W {
    // Detaching first leaves the base destructor's DeleteObject nothing to delete, so the borrowed
    // handle survives the wrapper.
    ~Borrowed() override { this->Detach(); }
  };
  // Reuses an existing wrapper so repeated swaps of the same objects do not grow previous_. The
  // dynamic_cast keeps a handle wrapped as a plain CGdiObject by SelectStockObject from being
  // returned as a CPen.
  for (auto& w : previous_) {
    if (w->m_hObject == object) {
      if (auto* typed = dynamic_cast<W*>(w.get())) return typed;
    }
  }
  auto wrapper = std::make_unique<Borrowed>();
  wrapper->Attach(object);
  W* result = wrapper.get();
  previous_.push_back(std::move(wrapper));
  return result;
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
// A null `pen` selects a null handle. The result wraps whatever was selected before.
CPen* CDC::SelectObject(CPen* pen) { return Wrap<CPen>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)); }
CBrush* CDC::SelectObject(CBrush* brush) {
  return Wrap<CBrush>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr));
}
CFont* CDC::SelectObject(CFont* font) { return Wrap<CFont>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)); }
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return Wrap<CBitmap>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr));
}

// When the stock object does not exist, nothing is selected and null comes back. Otherwise the
// displaced object is wrapped as a plain CGdiObject.
CGdiObject* CDC::SelectStockObject(int index) {
  HGDIOBJ stock = ::GetStockObject(index);
  if (stock == nullptr) return nullptr;
  return Wrap<CGdiObject>(::SelectObject(m_hDC, stock));
}

COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
int CDC::IntersectClipRect(int left, int top, int right, int bottom) {
  return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}
// `r` must not be null.
int CDC::IntersectClipRect(LPCRECT r) { return ::IntersectClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
int CDC::GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
// A null `brush` is passed on as a null HBRUSH.
void CDC::FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }

// A temporary brush is made and deleted on every call, so nothing outlives the fill.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(m_hDC, rect, brush);
  ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  // Width and height become the right and bottom edges: (10, 20, 30, 5) gives {10, 20, 40, 25}.
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

CPoint CDC::MoveTo(int x, int y) {
  // Starts at (0, 0) so the result is defined even if MoveToEx leaves it untouched.
  POINT previous{0, 0};
  ::MoveToEx(m_hDC, x, y, &previous);
  return CPoint(previous);
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }

// A null `src` passes a null source DC to the platform.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int sx, int sy, DWORD rop) {
  return ::BitBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, sx, sy, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int sx, int sy, int sw, int sh, DWORD rop) {
  return ::StretchBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
}

int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format) {
  return ::DrawText(m_hDC, text, count, rect, format);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count) { return ::TextOut(m_hDC, x, y, text, count); }

CSize CDC::GetTextExtent(LPCTSTR text, int count) const {
  // Stays (0, 0) when the measurement leaves it untouched.
  SIZE size{0, 0};
  ::GetTextExtentPoint32(m_hDC, text, count, &size);
  return CSize(size);
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
// Fills one width per character from first to last inclusive: 'A' to 'Z' needs room for 26 ints.
BOOL CDC::GetCharWidth(UINT first, UINT last, LPINT widths) const {
  return ::GetCharWidth32(m_hDC, first, last, widths);
}

// ---- window DCs ----------------------------------------------------------------------------------

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  // BeginPaint fills m_ps, which ReleaseHandle later gives to EndPaint. With no window, or a null
  // DC, the object stays empty.
  if (m_hWnd != nullptr) Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() { ReleaseHandle(); }

// Detach empties the wrapper first, and EndPaint then works from m_ps.
void CPaintDC::ReleaseHandle() {
  if (m_hDC == nullptr) return;
  Detach();
  ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
  // A window DC that must go back through ReleaseDC, never DeleteDC.
  if (m_hWnd != nullptr) Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() { ReleaseHandle(); }

// Gives the DC back to its window instead of deleting it.
void CClientDC::ReleaseHandle() {
  if (m_hDC == nullptr) return;
  ::ReleaseDC(m_hWnd, Detach());
}
