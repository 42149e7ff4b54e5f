// A message-only window standing for the data manager's owner: it records every program message
// it receives, in order, with what its parameters pointed at when it was handled, and releases
// the message texts as the main window does.
#pragma once

#include <string>
#include <vector>

#include "ZorvMessages.h"
#include "pal/clock.h"
#include "pal/loop.h"
#include "pal/window.h"

struct OwnerEvent {
  UINT message;
  WPARAM code;        // WM_ZT_SHOWMESSAGE: the message code
  std::u16string text;  // WM_ZT_DATAREADY: the aid; WM_ZT_SHOWMESSAGE: the text (if any)
  bool hasText = false;
  bool operator==(const OwnerEvent&) const = default;
};

inline std::string Describe(const OwnerEvent& e) {
  std::string t(e.text.begin(), e.text.end());
  switch (e.message) {
    case WM_ZT_NETBEGIN: return "NETBEGIN";
    case WM_ZT_NETEND: return "NETEND";
    case WM_ZT_DATAREADY: return "DATAREADY(" + t + ")";
    case WM_ZT_SHOWMESSAGE:
      return "SHOWMESSAGE(" + std::to_string(e.code) + (e.hasText ? ",\"" + t + "\"" : "") + ")";
    default: return "message " + std::to_string(e.message);
  }
}

inline std::string Describe(const std::vector<OwnerEvent>& events) {
  std::string out;
  for (const OwnerEvent& e : events) out += (out.empty() ? "" : " ") + Describe(e);
  return out;
}

class OwnerWindow {
 public:
  OwnerWindow() {
    static bool registered = false;
    if (!registered) {
      WNDCLASS wc = {};
      wc.lpfnWndProc = &OwnerWindow::Proc;
      wc.lpszClassName = u"DataManagerTestOwner";
      RegisterClass(&wc);
      registered = true;
    }
    hwnd_ = CreateWindowEx(0, u"DataManagerTestOwner", u"owner", 0, 0, 0, 0, 0, HWND_MESSAGE,
                           nullptr, nullptr, nullptr);
    SetWindowLongPtr(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~OwnerWindow() {
    Pump();
    DestroyWindow(hwnd_);
  }
  HWND hwnd() const { return hwnd_; }

  // Handles everything queued for this thread without waiting.
  void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  }
  // Runs the loop until an outcome (WM_ZT_DATAREADY or WM_ZT_SHOWMESSAGE) beyond `already`
  // outcomes has arrived, or the wall-clock limit passes.
  bool WaitForOutcome(size_t already = 0, int limitMs = 30000) {
    // Under the real clock a short thread timer wakes the loop so the limit is looked at; under
    // a virtual clock the idle loop jumps to the library's own timers instead.
    UINT_PTR wake = PalIsVirtualClock() ? 0 : SetTimer(nullptr, 0, 50, nullptr);
    uint64_t start = RealMs();
    while (outcomes() <= already && RealMs() - start < static_cast<uint64_t>(limitMs)) {
      MSG msg;
      if (GetMessage(&msg, nullptr, 0, 0) <= 0) break;
      DispatchMessage(&msg);
    }
    if (wake) KillTimer(nullptr, wake);
    Pump();
    return outcomes() > already;
  }
  size_t outcomes() const {
    size_t n = 0;
    for (const OwnerEvent& e : events)
      if (e.message == WM_ZT_DATAREADY || e.message == WM_ZT_SHOWMESSAGE) ++n;
    return n;
  }
  int busy = 0;  // NETBEGIN minus NETEND
  std::vector<OwnerEvent> events;

 private:
  static uint64_t RealMs();

  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<OwnerWindow*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProc(hwnd, msg, wParam, lParam);
    switch (msg) {
      case WM_ZT_NETBEGIN:
        self->busy++;
        self->events.push_back({msg, 0, u""});
        return 0;
      case WM_ZT_NETEND:
        self->busy--;
        self->events.push_back({msg, 0, u""});
        return 0;
      case WM_ZT_DATAREADY:
        self->events.push_back({msg, 0, reinterpret_cast<const WCHAR*>(wParam)});
        return 0;
      case WM_ZT_SHOWMESSAGE: {
        OwnerEvent e{msg, wParam, u""};
        if (lParam) {
          e.text = reinterpret_cast<const WCHAR*>(lParam);
          e.hasText = true;
        }
        self->events.push_back(e);
        ZtFreeMessageText(lParam);
        return 0;
      }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  HWND hwnd_ = nullptr;
};

#include <time.h>

inline uint64_t OwnerWindow::RealMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
