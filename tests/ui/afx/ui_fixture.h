// Small windows for the class-library and harness tests: a panel that paints one colour and logs
// the pen with its time, and a dialog that can end itself in each of the usual ways.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "pal/afxwin.h"

// The tests' DoModal runs return the posted wParam, e.g. 7 for WM_TEST_END with 7.
constexpr UINT WM_TEST_END = WM_APP + 5;     // wParam: end code
constexpr UINT WM_TEST_RECORD = WM_APP + 7;  // logs "posted <wParam>"

class CPanel : public CWnd {
 public:
  explicit CPanel(COLORREF color, LPCTSTR label = nullptr) : color_(color), label_(label) {}
  std::vector<std::string> log;

  // Without a parent the panel is a popup, with one a child; it is visible either way.
  BOOL Make(CWnd* parent, LPCTSTR name, const RECT& rect, UINT id = 0) {
    DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
    return Create(AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), name, style, rect, parent, id);
  }
  void CaptureOnDown(bool on) { capture_ = on; }

 protected:
  // Entries longer than 159 characters are truncated by vsnprintf.
  void Log(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    char buf[160];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    log.emplace_back(buf);
  }
  // The whole client area takes the colour; a label, if given, is centred on one line in white
  // bold 28-pixel text.
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, color_);
    if (label_ != nullptr) {
      LOGFONT lf{};
      lf.lfHeight = 28;
      lf.lfWeight = FW_BOLD;
      CFont font;
      font.CreateFontIndirect(&lf);
      CFont* old = dc.SelectObject(&font);
      dc.SetTextColor(RGB(255, 255, 255));
      dc.SetBkMode(TRANSPARENT);
      dc.DrawText(label_, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      // The old font goes back before font is destroyed at the end of the block.
      dc.SelectObject(old);
    }
  }
  void OnLButtonDown(UINT, CPoint p) {
    Log("down %d %d @%u", p.x, p.y, GetTickCount());
    // With the capture, moves and the up keep arriving outside the panel, with negative client
    // coordinates.
    if (capture_) SetCapture();
  }
  void OnMouseMove(UINT, CPoint p) { Log("move %d %d @%u", p.x, p.y, GetTickCount()); }
  void OnLButtonUp(UINT, CPoint p) {
    Log("up %d %d @%u", p.x, p.y, GetTickCount());
    // Only the window that holds the capture releases it.
    if (GetCapture() == this) ReleaseCapture();
  }
  void OnTimer(UINT_PTR id) { Log("timer %u @%u", static_cast<unsigned>(id), GetTickCount()); }
  void OnKeyDown(UINT key, UINT, UINT) { Log("keydown %u", key); }
  LRESULT OnRecord(WPARAM w, LPARAM) {
    Log("posted %u", static_cast<unsigned>(w));
    return 0;
  }

  DECLARE_MESSAGE_MAP()

 private:
  COLORREF color_;
  LPCTSTR label_;
  bool capture_ = false;
};

class CTestDialog : public CDialog {
 public:
  explicit CTestDialog(CWnd* parent = nullptr) : CDialog(900u, parent) {}
  std::vector<std::string> log;
  UINT autoCloseMs = 0;  // like a message dialog that closes itself with 2

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // At (14,180), 452 by 318, so a pixel at (14,180) shows the dialog's fill colour.
    SetWindowPos(&wndTop, 14, 180, 452, 318, SWP_SHOWWINDOW);
    if (autoCloseMs) SetTimer(2000, autoCloseMs);
    log.push_back("init");
    return TRUE;
  }
  void OnTimer(UINT_PTR id) {
    // The timer is killed first so it ends the dialog only once, with code 2.
    if (id == 2000) {
      KillTimer(2000);
      EndDialog(2);
    }
    Default();
  }
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(250, 221, 191));
  }
  void OnCancel() override {
    // Logged before the base class ends the run with IDCANCEL.
    log.push_back("cancel");
    CDialog::OnCancel();
  }
  LRESULT OnEnd(WPARAM w, LPARAM) {
    EndDialog(static_cast<int>(w));
    return 0;
  }

  DECLARE_MESSAGE_MAP()
};
