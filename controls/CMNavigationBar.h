// The strip of five picture buttons at the bottom of the main window: 1 home, 2 back, 3 reload,
// 4 parent page, 5 history list. Each button is drawn disabled, enabled or pressed; the bar posts
// WM_ZT_NAVIGATE with the button number to its parent when the pen is lifted over the button it
// went down on. The owner sets the enabled flags and calls Render(0).
#pragma once

#include "CBackBuffer.h"
#include "pal/afxwin.h"

class CMNavigationBar : public CWnd {
  DECLARE_DYNAMIC(CMNavigationBar)

 public:
  static constexpr int kButtons = 5;

  CMNavigationBar() = default;
  ~CMNavigationBar() override = default;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);
  // Redraws with the given button (1 to 5) shown pressed, 0 for none. The bar as it stands already
  // shows the same buttons in the same states is left as it is.
  void Render(int pressed);

  // 1 when button i + 1 is enabled; written by the owner, who then calls Render(0).
  int32_t m_bEnabled[kButtons] = {};

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  DECLARE_MESSAGE_MAP()

 private:
  // Button i (1 to 5): a 72 x 72 square at x 20 + 92 (i - 1), y 13; index 0 stays empty.
  static RECT ButtonRect(int i);
  int HitButton(CPoint point) const;

  CBackBuffer m_back;
  int m_nPressed = 0;
  // What the back buffer shows: the enabled flags, the pressed button and the library drawn from.
  struct Drawn {
    int32_t enabled[kButtons];
    int pressed;
    const void* library;
    bool operator==(const Drawn&) const = default;
  };
  bool m_bDrawn = false;
  Drawn m_drawn{};
};
