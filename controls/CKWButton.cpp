/*
 * Implements a picture button that paints one of five picture slots chosen by its state, and tells
 * its parent of a click at pen-up or of a long press from a timer. Pictures come as bitmaps the
 * button owns (mode 'H', from library ids, handles or files) or as decoded images (mode 'U'), and
 * OnPaint picks the drawing path by that mode. A press takes the capture and starts a 500 ms
 * timer; leaving the client, a long press or the pen-up return the picture to the released state.
 * Most setters return at once before the window exists, but SetImages does not check.
 */
#include "CKWButton.h"

#include "CImageLibrary.h"
#include "ControlKit.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "ProcessState.h"
#include "pal/shellops.h"

namespace {

constexpr UINT_PTR kPressTimer = 1;
constexpr UINT kPressTickMs = 500;
// A press held this long is a long press; the timer notices at its third tick (1500 ms).
constexpr DWORD kLongPressMs = 1300;

}  // namespace

BEGIN_MESSAGE_MAP(CKWButton, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_WM_CREATE()
  ON_WM_KEYUP()
END_MESSAGE_MAP()

// ---- creation ------------------------------------------------------------------------------------

CKWButton::CKWButton() = default;

CKWButton::~CKWButton() {
  FreeBitmaps();
  FreeImages();
}

BOOL CKWButton::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  m_nId = id;
  // Transparent: a picture with transparent parts (rounded corners, a symbol alone) shows what
  // lies beneath the button there.
  return CWnd::CreateEx(WS_EX_TRANSPARENT, ControlWindowClass(), u"KW_BUTTON_WINDOW", style, rect, parent, id);
}

int CKWButton::OnCreate(LPCREATESTRUCT cs) { return CWnd::OnCreate(cs); }

// ---- setters -------------------------------------------------------------------------------------

void CKWButton::TakeBitmaps(HBITMAP (&bitmaps)[kSlots]) {
  // Bitmaps already held are deleted before the new ones are stored; the button then owns the new
  // ones.
  FreeBitmaps();
  m_mode = 'H';
  for (int slot = 0; slot < kSlots; ++slot) {
    const bool optional = slot >= kSelected;
    // An empty optional slot, from kSelected on, shares the normal bitmap, so one handle can sit
    // in several slots.
    m_bitmaps[slot] = optional && bitmaps[slot] == nullptr ? bitmaps[kNormal] : bitmaps[slot];
  }
  Redraw();
}

void CKWButton::SetImageIds(HINSTANCE, UINT normal, UINT pressed, UINT selected, UINT disabled, UINT pressedSelected) {
  if (m_hWnd == nullptr) return;
  const UINT ids[kSlots] = {normal, pressed, selected, disabled, pressedSelected};
  HBITMAP bitmaps[kSlots] = {};
  for (int slot = 0; slot < kSlots; ++slot) {
    const bool optional = slot >= kSelected;
    // The module argument is unused. An optional id of 0 is left empty for TakeBitmaps to fill,
    // while required slots are loaded whatever their id.
    if (!(optional && ids[slot] == 0)) bitmaps[slot] = LibraryBitmap(ids[slot]);
  }
  TakeBitmaps(bitmaps);
}

void CKWButton::SetImageHandles(HBITMAP normal, HBITMAP pressed, HBITMAP selected, HBITMAP disabled,
                                HBITMAP pressedSelected) {
  if (m_hWnd == nullptr) return;
  HBITMAP bitmaps[kSlots] = {normal, pressed, selected, disabled, pressedSelected};
  TakeBitmaps(bitmaps);
}

void CKWButton::SetImageFiles(LPCWSTR normal, LPCWSTR pressed, LPCWSTR selected, LPCWSTR disabled,
                              LPCWSTR pressedSelected) {
  if (m_hWnd == nullptr) return;
  const LPCWSTR paths[kSlots] = {normal, pressed, selected, disabled, pressedSelected};
  HBITMAP bitmaps[kSlots] = {};
  for (int slot = 0; slot < kSlots; ++slot) {
    // A null path leaves its slot null: an optional slot then shares the normal bitmap, and a
    // missing pressed bitmap means nothing is drawn while pressed.
    if (paths[slot] != nullptr) bitmaps[slot] = Shell_LoadImageFile(paths[slot]);
  }
  TakeBitmaps(bitmaps);
}

void CKWButton::SetImages(UINT normal, UINT pressed, UINT selected, UINT disabled, UINT pressedSelected) {
  FreeImages();
  m_mode = 'U';
  const UINT ids[kSlots] = {normal, pressed, selected, disabled, pressedSelected};
  for (int slot = 0; slot < kSlots; ++slot) {
    // An optional id of 0 shares the normal image's pointer without a reference of its own;
    // without an image library, the other slots stay null.
    if (slot >= kSelected && ids[slot] == 0) {
      m_images[slot] = m_images[kNormal];
    } else if (g_pImageLibrary != nullptr) {
      g_pImageLibrary->LoadImage(ids[slot], u"GIF", &m_images[slot]);
    }
  }
  Redraw();
}

void CKWButton::SetSelectedImageHandle(HBITMAP bitmap) {
  if (m_hWnd == nullptr) return;
  HBITMAP old = m_bitmaps[kSelected];
  m_bitmaps[kSelected] = bitmap;
  bool stillUsed = false;
  for (HBITMAP b : m_bitmaps) stillUsed = stillUsed || b == old;
  // The old selected bitmap is deleted only when no other slot still uses it.
  if (old != nullptr && !stillUsed) DeleteObject(old);
  Redraw();
}

void CKWButton::SetSelectedImageFile(LPCWSTR path) {
  if (m_hWnd != nullptr) SetSelectedImageHandle(Shell_LoadImageFile(path));
}

void CKWButton::SetSelectedImageResource(HINSTANCE module, UINT id) {
  if (m_hWnd != nullptr) SetSelectedImageHandle(Shell_LoadImageResource(module, id));
}

void CKWButton::EnableButton(BOOL enable) {
  if (m_hWnd == nullptr) return;
  m_bEnabled = enable;
  // Enabling or disabling also ends a pressed look.
  SetState(ReleasedState());
}

void CKWButton::SetSelected(BOOL selected) {
  if (m_hWnd == nullptr) return;
  m_bSelected = selected;
  // A disabled button keeps its disabled look; the selected flag shows once it is enabled again.
  if (m_bEnabled) m_state = ReleasedState();
  Redraw();
}

void CKWButton::EnableLongPress(BOOL enable) {
  if (m_hWnd != nullptr) m_bLongPress = enable;
}

void CKWButton::SetTransparent(BOOL transparent, COLORREF key) {
  if (m_hWnd == nullptr) return;
  m_bTransparent = transparent;
  // A key of 0 keeps the key already set.
  if (key != 0) m_transparentKey = key;
  Redraw();
}

// ---- state ---------------------------------------------------------------------------------------

CKWButton::State CKWButton::ReleasedState() const {
  if (!m_bEnabled) return kStateDisabled;
  return m_bSelected ? kStateSelected : kStateNormal;
}

int CKWButton::PictureSlot() const {
  switch (m_state) {
    // A press on a selected button uses its own slot.
    case kStatePressed: return m_bSelected ? kPressedSelected : kPressed;
    case kStateSelected: return kSelected;
    case kStateDisabled: return kDisabled;
    default: return kNormal;
  }
}

void CKWButton::SetState(State state) {
  m_state = state;
  Redraw();
}

void CKWButton::Redraw() {
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

// ---- paint ---------------------------------------------------------------------------------------

void CKWButton::OnPaint() {
  CPaintDC dc(this);
  if (m_mode == 'U') {
    PaintImage(dc);
  } else {
    PaintBitmap(dc);
  }
}

void CKWButton::PaintBitmap(HDC dc) {
  HBITMAP bitmap = m_bitmaps[PictureSlot()];
  if (bitmap == nullptr) return;
  RECT client;
  GetClientRect(&client);
  if (!m_bTransparent) {
    // Opaque: the bitmap is stretched over the whole client.
    DrawBitmap(dc, 0, 0, client.right, client.bottom, bitmap);
    return;
  }
  int width = 0, height = 0;
  BitmapSize(bitmap, &width, &height);
  // Transparent: the whole bitmap is scaled into the client, and pixels of m_transparentKey are
  // left unpainted.
  TransparentImage(dc, 0, 0, client.right, client.bottom, bitmap, 0, 0, width, height, m_transparentKey);
}

void CKWButton::PaintImage(HDC dc) {
  // The back buffer is made on the first paint and kept; if it cannot be made, nothing is painted.
  if (!m_back.IsReady() && !m_back.CreateForClient(m_hWnd)) return;
  HDC back = m_back.GetDC();
  m_back.FillWithBackground(m_hWnd);
  if (IImage* image = m_images[PictureSlot()]) {
    ImageInfo info{};
    if (SUCCEEDED(image->GetImageInfo(&info))) {
      // The image is drawn at its own size from the top-left corner, not scaled to the client.
      RECT at{0, 0, static_cast<LONG>(info.Width), static_cast<LONG>(info.Height)};
      image->Draw(back, &at, nullptr);
    }
  }
  m_back.PaintTo(dc);
}

// ---- pen -----------------------------------------------------------------------------------------

void CKWButton::OnLButtonDown(UINT flags, CPoint point) {
  // When PenIgnored() holds, only the default handling runs.
  if (PenIgnored()) {
    Default();
    return;
  }
  // A disabled button takes no capture, so its pen-up cannot click.
  if (!m_bEnabled) return;
  m_bPenLeft = FALSE;
  SetCapture();
  SetState(kStatePressed);
  m_bLongPressFired = FALSE;
  m_dwPressTime = GetTickCount();
  SetTimer(kPressTimer, kPressTickMs);
  m_bTimerRunning = TRUE;
}

void CKWButton::OnMouseMove(UINT flags, CPoint point) {
  RECT client;
  GetClientRect(&client);
  // Leaving the client ends the pressed look and the long-press timer. Coming back clears
  // m_bPenLeft without pressing again, so a pen-up inside still clicks.
  if (!PtInRect(&client, point)) {
    m_bPenLeft = TRUE;
    StopTimer();
    SetState(ReleasedState());
  } else {
    m_bPenLeft = FALSE;
  }
  Default();
}

void CKWButton::OnLButtonUp(UINT flags, CPoint point) {
  if (PenIgnored()) {
    Default();
    return;
  }
  // Only a press that began on this button (which then took the capture) can end in a click.
  if (GetCapture() != this) {
    Default();
    return;
  }
  ReleaseCapture();
  // A pen-up after the pen left ends the press with no click and no default handling.
  if (m_bPenLeft) return;
  StopTimer();
  SetState(ReleasedState());
  // A press whose long press was reported is not also a click.
  const bool click = m_bEnabled && !m_bLongPressFired;
  Default();
  // The parent may destroy the button while it handles the click: nothing of it is touched after.
  if (click) GetParent()->SendMessage(WM_ZT_BUTTONCLICK, m_nId, kButtonClick);
}

void CKWButton::StopTimer() {
  if (m_bTimerRunning) KillTimer(kPressTimer);
  m_bTimerRunning = FALSE;
}

// ---- timer, keys, teardown -----------------------------------------------------------------------

void CKWButton::OnTimer(UINT_PTR id) {
  // Each tick compares the elapsed time, so the first two ticks do nothing.
  if (id == kPressTimer && GetTickCount() - m_dwPressTime >= kLongPressMs) {
    StopTimer();
    m_dwPressTime = GetTickCount();
    // With long press off, the press only returns to its released look here and can still click at
    // pen-up.
    const bool longPress = m_bEnabled && m_bLongPress;
    if (longPress) m_bLongPressFired = TRUE;
    SetState(ReleasedState());
    Default();
    if (longPress) GetParent()->SendMessage(WM_ZT_BUTTONCLICK, m_nId, kButtonLongPress);
    return;
  }
  Default();
}

void CKWButton::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  // Key releases go to the parent with the key code and an lParam of 0.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYUP, key, 0);
  Default();
}

void CKWButton::OnDestroy() {
  StopTimer();
  FreeBitmaps();
  FreeImages();
  m_back.Free();
  CWnd::OnDestroy();
}

void CKWButton::FreeBitmaps() { DeleteBitmapsOnce(m_bitmaps, kSlots); }

void CKWButton::FreeImages() {
  for (int i = 0; i < kSlots; ++i) {
    IImage* image = m_images[i];
    if (image == nullptr) continue;
    // Every slot holding the same pointer is nulled before a single Release, so an image shared by
    // several slots is released once and a later call finds nothing.
    for (IImage*& same : m_images) {
      if (same == image) same = nullptr;
    }
    image->Release();
  }
}
