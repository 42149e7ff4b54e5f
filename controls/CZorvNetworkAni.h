// The spinner shown while a network request runs: a 97 x 97 child window in the middle of the main
// window that shows eight pictures in turn, one per 50 ms, and holds the pen capture while it
// exists, so that no other window of the screen takes a tap. The main window creates it when a
// request begins and destroys it when the answer or the failure arrives.
//
// The frames are opaque pictures (JPEG) drawn as a round panel: only the disc of kBusyPanelRadius
// about the frame's centre is laid over the page, with a smooth edge, and the page shows around
// it, so the spinner reads as an indicator over the screen rather than a square cut out of it.
#pragma once

#include <cstdint>

#include "CBackBuffer.h"
#include "CLoopTimer.h"
#include "pal/afxwin.h"

// The frames, apart from any window: the picture of a frame and the frame after it.
constexpr int kBusyFrames = 8;
constexpr UINT kBusyFrameMs = 50;
inline UINT BusyFramePicture(int frame) { return 60101 + static_cast<UINT>(frame); }
inline int NextBusyFrame(int frame) { return (frame + 1) % kBusyFrames; }
// The frames are 96 x 96; their panel is the disc of this radius about their centre (48, 48),
// and the frames draw their rim out to it.
constexpr int kBusyFrameSide = 96;
constexpr double kBusyPanelRadius = 46.0;
// How much of the frame's pixel (x, y) covers the page, 0..255: all of it inside the disc, none
// outside, in between on the rim's last pixel.
uint8_t BusyPanelCoverage(int x, int y);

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
  // Lays the frame's disc over the back buffer through the panel bitmap, made on first use.
  void LayOnPanel(HBITMAP frame);
  void FreePanel();

  CBackBuffer m_back;
  // The frame's pixels with the panel's coverage as alpha (premultiplied), blended over the page.
  HBITMAP m_hPanel = nullptr;
  HDC m_hPanelDC = nullptr;
  HGDIOBJ m_hOldPanel = nullptr;
  uint32_t* m_pPanelBits = nullptr;
  int m_nFrame = 0;
  CLoopTimer m_frames;
};
