// A window tree on the headless display under the virtual clock, driven from the test's own
// thread, with every window's messages written to one log.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pal/backend.h"
#include "pal/clock.h"
#include "pal/testkit.h"
#include "pal/wm.h"
#include "pal/wstr.h"

// One log entry: the window's title when the message arrived, and the message with its parameters.
struct Logged {
  std::string window;  // the window's name
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Each test registers handlers keyed by window title and message, builds windows with Make, drives
// them with Pen, Key and Pump, and checks order through Trace and pixels through ScreenPixel.
class WmTest : public ::testing::Test {
 public:
  // Messages worth logging (the rest would drown the order under test).
  static bool Interesting(UINT msg) {
    // Keeps lifecycle, paint, timer, activation, focus, input, size and setting messages, plus
    // every message at or above WM_USER.
    switch (msg) {
      case WM_CREATE: case WM_DESTROY: case WM_NCDESTROY: case WM_PAINT: case WM_TIMER:
      case WM_ACTIVATE: case WM_SETFOCUS: case WM_KILLFOCUS: case WM_LBUTTONDOWN: case WM_LBUTTONUP:
      case WM_MOUSEMOVE: case WM_KEYDOWN: case WM_KEYUP: case WM_SETTINGCHANGE: case WM_CAPTURECHANGED:
      case WM_SIZE:
        return true;
      default:
        return msg >= WM_USER;
    }
  }

  // Windows are identified by title, read into a 64-character buffer; a null handle is named
  // "null".
  static std::string NameOf(HWND h) {
    if (!h) return "null";
    WCHAR buf[64];
    GetWindowText(h, buf, 64);
    return WStrToUtf8(buf);
  }

  // Shared procedure of every test window: logs the message, then offers it to a registered
  // handler; a handler returning true ends processing with the value it stored, otherwise WM_PAINT
  // gets the default fill and all else goes to DefWindowProc.
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    // A window procedure gets no test pointer, so the running test is reached through current;
    // with none, nothing is logged or handled.
    WmTest* t = current;
    if (t && Interesting(msg)) t->log.push_back({NameOf(h), msg, w, l});
    if (t) {
      // Lookup by title means windows sharing a title share handlers, such as each new "dlg".
      auto it = t->handlers.find({NameOf(h), msg});
      if (it != t->handlers.end()) {
        LRESULT r = 0;
        if (it->second(h, w, l, &r)) return r;
      }
    }
    // Default paint records the update rectangle, fills the whole client area with the colour kept
    // in GWLP_USERDATA, and validates through BeginPaint and EndPaint.
    if (msg == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      if (t) t->paintRects.push_back({NameOf(h), ps.rcPaint});
      RECT rc;
      GetClientRect(h, &rc);
      HBRUSH b = CreateSolidBrush(COLORREF(GetWindowLongPtr(h, GWLP_USERDATA)));
      FillRect(dc, &rc, b);
      DeleteObject(b);
      EndPaint(h, &ps);
      return 0;
    }
    return DefWindowProc(h, msg, w, l);
  }

 protected:
  void SetUp() override {
    // The window class is registered once per process; later tests reuse it.
    static bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &WmTest::Proc;
      wc.lpszClassName = u"WmTestWindow";
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    current = this;
    // A headless 480 x 800 display; ScreenPixel assumes that width.
    session = std::make_unique<PalHeadlessSession>(480, 800, 1000);
    ASSERT_TRUE(session->ok());
    display = session->display();
  }

  void TearDown() override {
    for (;;) {
      // Destroys top-level windows one at a time, each taking its children with it, until none
      // remain or one refuses, so the loop cannot spin forever.
      HWND top = GetWindow(GetDesktopWindow(), GW_CHILD);
      if (!top || !DestroyWindow(top)) break;
    }
    // Handlers are cleared only after the windows are gone, so WM_DESTROY handlers still run; the
    // queue is then emptied without dispatching.
    handlers.clear();
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    session.reset();
    current = nullptr;
  }

  // A window named `name` filled with `color` when painted. parent null: a top-level pop-up.
  HWND Make(const char* name, HWND parent, RECT r, COLORREF color, DWORD style = WS_VISIBLE) {
    // With a parent, the window is a child unless WS_POPUP is given, in which case the parent
    // becomes its owner; r is left, top, right, bottom and turned into position and size.
    DWORD s = style | (parent && !(style & WS_POPUP) ? WS_CHILD : 0);
    std::u16string wname = WStrFromUtf8(name);
    HWND h = CreateWindowEx(0, u"WmTestWindow", wname.c_str(), s, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(h, nullptr) << name;
    // The colour is kept for the default paint; the invalidation makes the first Pump paint the
    // window.
    SetWindowLongPtr(h, GWLP_USERDATA, LONG_PTR(color));
    InvalidateRect(h, nullptr, FALSE);
    return h;
  }

  // Dispatches everything due at the current virtual time.
  void Pump() {
    // Stops once nothing is due, so timers later than the current virtual time stay pending.
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }

  void Pen(PalInputKind kind, int x, int y) { session->Inject(kind, x, y); }
  void Key(PalInputKind kind, uint32_t vk) { session->Inject(kind, 0, 0, vk); }

  // The log restricted to some messages, as "window:message" strings.
  std::vector<std::string> Trace(std::initializer_list<UINT> only = {}) const {
    // Every message Interesting admits below WM_USER is named here; others print as offsets, e.g.
    // WM_USER + 3 as "user+3". An empty filter keeps every entry.
    static const std::map<UINT, const char*> names = {
        {WM_CREATE, "create"}, {WM_DESTROY, "destroy"}, {WM_NCDESTROY, "ncdestroy"}, {WM_PAINT, "paint"},
        {WM_TIMER, "timer"}, {WM_ACTIVATE, "activate"}, {WM_SETFOCUS, "setfocus"}, {WM_KILLFOCUS, "killfocus"},
        {WM_LBUTTONDOWN, "down"}, {WM_LBUTTONUP, "up"}, {WM_MOUSEMOVE, "move"}, {WM_KEYDOWN, "keydown"},
        {WM_KEYUP, "keyup"}, {WM_SETTINGCHANGE, "settingchange"}, {WM_CAPTURECHANGED, "capturechanged"},
        {WM_SIZE, "size"}};
    std::vector<std::string> out;
    for (auto& e : log) {
      if (only.size() && std::find(only.begin(), only.end(), e.msg) == only.end()) continue;
      auto it = names.find(e.msg);
      std::string m = it != names.end() ? it->second : "user+" + std::to_string(e.msg - WM_USER);
      out.push_back(e.window + ":" + m);
    }
    return out;
  }

  // Row stride 480 matches the session width, and the mask drops the top byte; e.g. (10, 62) reads
  // element 62 * 480 + 10 = 29770.
  uint32_t ScreenPixel(int x, int y) const { return display->Screen()[y * 480 + x] & 0xFFFFFFu; }

  using Handler = std::function<bool(HWND, WPARAM, LPARAM, LRESULT*)>;
  // Registering again for the same title and message replaces the earlier handler.
  void On(const char* window, UINT msg, Handler h) { handlers[{window, msg}] = std::move(h); }

  // Points at the running test between SetUp and TearDown, null otherwise.
  static inline WmTest* current = nullptr;
  std::unique_ptr<PalHeadlessSession> session;
  PalHeadlessBackend* display = nullptr;
  std::vector<Logged> log;
  std::vector<std::pair<std::string, RECT>> paintRects;
  std::map<std::pair<std::string, UINT>, Handler> handlers;
};
