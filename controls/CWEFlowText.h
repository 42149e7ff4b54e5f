// A one-line ticker: a child window that moves its text one pixel to the left per step and
// starts it again from the right edge once it has left the window. Screens use it for heading
// texts that do not fit; the list control lets the text of a pressed row flow in one.
//
// The steps run on the UI thread's loop at the period the speed sets (7 to 60 ms). A step
// renders the whole client area into the back buffer; the paint only copies it. The order of
// use: Create, SetStyle, SetText, SetBackgroundId or SetBackgroundColor, StartThread, SetSpeed,
// Resume; Pause before the window is destroyed. The text flows even when it fits.
//
// Pen input is passed on to the parent (moved into the parent's coordinates); a pen-up also
// posts WM_ZT_FLOWTEXTCLICK to it. The parent may destroy the ticker while it handles the pen:
// the ticker touches nothing of itself after passing it on.
#pragma once

#include <cstdint>

#include "CBackBuffer.h"
#include "CLoopTimer.h"
#include "pal/afxwin.h"

// The look handed to SetStyle: two fonts with their colours (the second one is for a highlighted
// text) and where the text starts.
struct FlowTextStyle {
  WCHAR szFace1[31];
  WCHAR szFace2[31];
  int32_t nHeight1;
  int32_t nHeight2;
  int32_t nWeight1;
  int32_t nWeight2;
  COLORREF crColor1;
  COLORREF crColor2;
  int32_t nStartPos;
};

// ---- the steps, apart from any window -------------------------------------------------------------

constexpr int kFlowTextChars = 2048;        // longer texts are cut
constexpr int kFlowAtStart = -9000;         // position meaning "the start position"
constexpr UINT kFlowDefaultPeriodMs = 27;   // speed 0

// Speed 1 (slowest) to 10 -> the step period; 0 -> 27 ms; other values count as 1 or 10.
UINT FlowStepPeriod(int speed);
// Where the text is drawn for a stored position.
inline int FlowDrawX(int position, int startPosition) {
  return position == kFlowAtStart ? startPosition : position;
}
// The position after a step drawn at x: one pixel to the left, or the right edge once the
// text's right end has passed the left edge.
inline int NextFlowPosition(int x, int textWidth, int clientWidth) {
  x -= 1;
  return x + textWidth < 0 ? clientWidth : x;
}

// ---- the control ----------------------------------------------------------------------------------

class CWEFlowText : public CWnd {
 public:
  CWEFlowText() = default;
  ~CWEFlowText() override;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

  // An entry with a height above 1, a weight of at least 100 and a face name replaces that font
  // and its colour; a start position above 0 is taken.
  void SetStyle(const FlowTextStyle& style);
  void SetText(LPCWSTR text);
  void SetSpeed(int speed);
  // A library picture drawn under the text (rendered at once).
  void SetBackgroundId(UINT id);
  // The colour under the text when there is no background picture.
  void SetBackgroundColor(COLORREF color);

  // Makes the ticker ready to run, paused (ends the steps of an earlier start).
  void StartThread();
  void Resume();
  // Stops the steps; with reset the text goes back to its start and is shown there.
  void Pause(BOOL reset);

  LPCWSTR GetText() const { return m_szText; }
  int GetTextLength() const { return static_cast<int>(m_nTextLength); }
  UINT GetStepPeriod() const { return m_nPeriodMs; }
  int GetPosition() const { return m_nPosition; }
  BOOL IsRunning() const { return m_bRunning; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  int RenderStep();  // draws the text at the current position; returns the next position
  // Draws the background and the text at x into the back buffer; returns the text's width.
  int DrawFrame(int x);
  void Step();
  void StopWorker();
  void FreeObjects();
  LPARAM ToParent(CPoint point) const;

  UINT m_nPeriodMs = kFlowDefaultPeriodMs;
  int m_nPosition = kFlowAtStart;
  CBackBuffer m_back;
  HBITMAP m_hBackground = nullptr;
  HFONT m_hFont[2] = {};
  COLORREF m_crColor[2] = {RGB(255, 255, 255), 0x7BFF};
  HBRUSH m_hBrush = nullptr;
  WCHAR m_szText[kFlowTextChars + 1] = {};
  uint32_t m_nTextLength = 0;
  BOOL m_bHighlight = FALSE;
  BOOL m_bWorker = FALSE;
  BOOL m_bRunning = FALSE;
  BOOL m_bFreshWorker = FALSE;
  int m_nStartPos = 0;
  int m_nDrawnX = 0;           // where the last frame put the text
  BOOL m_bPainted = FALSE;     // the window has been painted once
  UINT m_nId = 0;
  HWND m_hNotify = nullptr;
  BOOL m_bForwardPen = TRUE;
  RECT m_placement{};
  CLoopTimer m_steps;
};
