// The push button of every screen: a child window that shows one of five pictures for its state,
// sends its parent WM_ZT_BUTTONCLICK (synchronously) when it is tapped, and can report a long
// press. Its pictures carry its label.
//
// Pictures come as library bitmaps (SetImageIds), bitmaps handed over (SetImageHandles), picture
// files (SetImageFiles) or decoded library images drawn through a back buffer (SetImages). The
// button owns them all; a picture shared by several states is freed once.
//
// A click is sent on pen-up over the button when the press began on it (lParam 3). With long press enabled, a press held
// past 1300 ms sends one long press (lParam 1) at the third tick of a 500 ms timer, and the pen-up
// then sends nothing. A pen that leaves the button cancels the press.
#pragma once

#include "CBackBuffer.h"
#include "pal/afxwin.h"
#include "pal/imaging.h"

class CKWButton : public CWnd {
 public:
  CKWButton();
  ~CKWButton() override;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

  // For selected, disabled and pressed-selected, 0 (or a null handle or path) means the normal
  // picture. The instance argument is not used: pictures come from the picture library.
  void SetImageIds(HINSTANCE instance, UINT normal, UINT pressed, UINT selected = 0, UINT disabled = 0,
                   UINT pressedSelected = 0);
  void SetImageHandles(HBITMAP normal, HBITMAP pressed, HBITMAP selected = nullptr, HBITMAP disabled = nullptr,
                       HBITMAP pressedSelected = nullptr);
  void SetImageFiles(LPCWSTR normal, LPCWSTR pressed, LPCWSTR selected = nullptr, LPCWSTR disabled = nullptr,
                     LPCWSTR pressedSelected = nullptr);
  void SetImages(UINT normal, UINT pressed, UINT selected = 0, UINT disabled = 0, UINT pressedSelected = 0);
  void SetSelectedImageFile(LPCWSTR path);
  void SetSelectedImageResource(HINSTANCE module, UINT id);
  void SetSelectedImageHandle(HBITMAP bitmap);

  void EnableButton(BOOL enable);
  void SetSelected(BOOL selected);
  void EnableLongPress(BOOL enable);
  // Draws the picture stretched to the button, leaving out the key colour (a key of 0 keeps the
  // one set before).
  void SetTransparent(BOOL transparent, COLORREF key);
  BOOL IsEnabled() const { return m_bEnabled; }
  BOOL IsSelected() const { return m_bSelected; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  enum Slot { kNormal, kPressed, kSelected, kDisabled, kPressedSelected, kSlots };
  enum State { kStateNormal = 1, kStatePressed = 2, kStateSelected = 3, kStateDisabled = 4 };

  State ReleasedState() const;  // the one rule every handler asks
  int PictureSlot() const;
  void SetState(State state);   // and redraw
  void StopTimer();
  void TakeBitmaps(HBITMAP (&bitmaps)[kSlots]);  // fills empty optional slots with the normal one
  void FreeBitmaps();
  void FreeImages();
  void Redraw();
  void PaintBitmap(HDC dc);
  void PaintImage(HDC dc);

  char m_mode = 'H';  // 'H' bitmaps, 'U' decoded images
  HBITMAP m_bitmaps[kSlots] = {};
  IImage* m_images[kSlots] = {};
  CBackBuffer m_back;  // mode 'U'
  BOOL m_bEnabled = TRUE;
  BOOL m_bSelected = FALSE;
  State m_state = kStateNormal;
  DWORD m_dwPressTime = 0;
  UINT m_nId = 0;
  BOOL m_bTimerRunning = FALSE;
  BOOL m_bLongPress = FALSE;
  BOOL m_bLongPressFired = FALSE;
  BOOL m_bPenLeft = FALSE;
  BOOL m_bTransparent = FALSE;
  COLORREF m_transparentKey = 0;
};
