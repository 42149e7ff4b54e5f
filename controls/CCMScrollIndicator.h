// The thin scroll indicator on the right edge of a scrolling control: a track and a thumb (and
// optional end caps) from the picture library. The sweep engine creates it as a child of its
// owner, shows it while the content moves and places the thumb; the pen can also move the thumb
// itself (caps, track, thumb drag), which tells the parent through WM_COMMAND with the
// indicator's identifier. No owner acts on that command, so that pen work moves only the thumb.
#pragma once

#include "CBackBuffer.h"
#include "pal/afxwin.h"

class CCMScrollIndicator : public CWnd {
 public:
  CCMScrollIndicator() = default;
  ~CCMScrollIndicator() override;

  // Pictures by library identifier (0: none): top cap, thumb, bottom cap, track. Fails when the
  // thumb or the track picture is missing. The instance argument is not used.
  BOOL Create(const RECT& rect, CWnd* parent, UINT id, HINSTANCE instance, UINT topCap, UINT thumb, UINT bottomCap,
              UINT track, int thumbLength);

  void SetRange(int range);
  void SetPos(int pos);
  void SetThumbLength(int length);
  void SetSteps(int lineStep, int pageStep);
  // Moves the position by delta (a cap or the track under the pen) and tells the parent.
  void ScrollBy(int delta);

  int GetRange() const { return m_nRange; }
  int GetPos() const { return m_nPos; }
  int GetThumbTop() const { return m_thumb.top; }
  int GetThumbLength() const { return m_nThumbLength; }
  int GetTopLimit() const { return m_nTopLimit; }
  int GetBottomLimit() const { return m_nBottomLimit; }

 protected:
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  enum Slot { kTopCap, kThumb, kBottomCap, kTrack, kSlots };
  struct Picture {
    HBITMAP bitmap = nullptr;
    int width = 0;
    int height = 0;
  };

  void PlaceThumb();  // thumb rectangle from the position
  void Redraw();
  void KillPressTimers();
  void ClearPress();
  void FreePictures();

  Picture m_pictures[kSlots];
  CBackBuffer m_back;
  UINT m_nId = 0;
  BOOL m_bUpPressed = FALSE;
  BOOL m_bDownPressed = FALSE;
  BOOL m_bThumbPressed = FALSE;
  BOOL m_bUpHover = FALSE;
  BOOL m_bDownHover = FALSE;
  HWND m_hPrevFocus = nullptr;
  RECT m_upCap{};
  RECT m_downCap{};
  RECT m_thumb{};
  int m_nRange = 0;
  int m_nPos = 0;
  int m_nTrackLength = 0;
  int m_nThumbLength = 1;
  int m_nTopLimit = 0;
  int m_nBottomLimit = 0;
  POINT m_thumbPress{};
  POINT m_trackPress{};
  int m_nLineStep = 5;
  int m_nPageStep = 5;
};
