// The spinner shown while a network request runs: a 97 x 97 child window in the middle of the main
// window that shows eight pictures in turn, one per 50 ms, and holds the pen capture while it
// exists, so that no other window of the screen takes a tap. The main window creates it when a
// request begins and destroys it when the answer or the failure arrives.
#pragma once

#include "CBackBuffer.h"
#include "CLoopTimer.h"
#include "pal/afxwin.h"

// The frames, apart from any window: the picture of a frame and the frame after it.
constexpr int kBusyFrames = 8;
constexpr UINT kBusyFrameMs = 50;
inline UINT BusyFramePicture(int frame) { return 60101 + static_cast<UINT>(frame); }
inline int NextBusyFrame(int frame) { return (frame + 1) % kBusyFrames; }

class CZorvNetworkAni : public CWnd {
  DECLARE_DYNAMIC(CZorvNetworkAni)

 public:
  CZorvNetworkAni() = default;
  ~CZorvNetworkAni() override = default;

  BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg void OnSettingChange(UINT flags, LPCTSTR section);
  DECLARE_MESSAGE_MAP()

 private:
  void Step();  // draws the current frame, then moves to the next
  void HideShellWindows();

  CBackBuffer m_back;
  int m_nFrame = 0;
  CLoopTimer m_frames;
};
