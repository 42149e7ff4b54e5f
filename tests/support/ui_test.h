// What every test of a control or screen stands on: the harness on the headless display and the
// virtual clock, the picture library loaded as the program loads it, a parent window that writes
// down the notifications it hears, a GDI-object count that must come back to where it started,
// and reference screenshots.
//
//   class ButtonTest : public UiTest {
//    protected:
//     void SetUp() override {
//       StartUi([this] {
//         ASSERT_TRUE(parent_.Make(CRect(0, 52, 480, 800)));
//         ASSERT_TRUE(button_.Create(CRect(14, 44, 174, 104), &parent_, 7));
//       });
//     }
//     CKWButton button_;   // window objects first: the harness (in UiTest) goes before them
//   };
//
// Windows are made and touched on the UI thread only (StartUi's body, h().OnUi). TearDown
// destroys every window there, then checks the GDI-object count and unloads the picture library.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CImageLibrary.h"
#include "ControlMessages.h"
#include "DrawHelpers.h"
#include "ProcessState.h"
#include "ZorvMessages.h"
#include "pal/afxwin.h"
#include "pal/com.h"
#include "pal/testkit.h"
#include "pal/wstr.h"
#include "test_env.h"

using Log = std::vector<std::string>;

// A plain window that paints one colour and writes each control notification it receives as a
// line of text: "button 7 3", "navigate 4", "list 2", "icon 5", "combo 3 1001", "timeslot 12 201002",
// "flowtext 1 9"; and each request a screen posts to it: "request aid=A_ME_001".
class CNotifyLog : public CWnd {
 public:
  explicit CNotifyLog(COLORREF color = kNavyBackground) : m_color(color) {}
  Log log;

  // A top-level window at rect (screen coordinates), or a child of parent.
  BOOL Make(const RECT& rect, CWnd* parent = nullptr, LPCTSTR name = u"NotifyLog") {
    DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
    return Create(AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), name, style, rect, parent, 0);
  }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_ZT_REQUEST) {
      const WCHAR* query = reinterpret_cast<const WCHAR*>(wParam);
      log.push_back("request " + (query ? WStrToUtf8(query) : std::string("(null)")));
      return 0;
    }
    if (const char* name = NotificationName(message)) {
      // Appended piece by piece: GCC's release build misreads a prepend as an overlapping copy.
      std::string line = name;
      line += ' ';
      line += std::to_string(wParam);
      if (HasLParam(message)) {
        line += ' ';
        line += std::to_string(lParam);
      }
      log.push_back(line);
      return 0;
    }
    if (message == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(m_hWnd, &ps);
      RECT r;
      ::GetClientRect(m_hWnd, &r);
      FillSolid(dc, r, m_color);
      EndPaint(m_hWnd, &ps);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  static const char* NotificationName(UINT message) {
    switch (message) {
      case WM_ZT_BUTTONCLICK: return "button";
      case WM_ZT_NAVIGATE: return "navigate";
      case WM_ZT_LISTCLICK: return "list";
      case WM_ZT_ICONCLICK: return "icon";
      case WM_ZT_COMBOSELECT: return "combo";
      case WM_ZT_TIMESLOT: return "timeslot";
      case WM_ZT_FLOWTEXTCLICK: return "flowtext";
      default: return nullptr;
    }
  }
  static bool HasLParam(UINT message) { return message != WM_ZT_NAVIGATE && message != WM_ZT_LISTCLICK && message != WM_ZT_ICONCLICK; }

  COLORREF m_color;
};

class UiTest : public ::testing::Test {
 protected:
  // Starts the UI thread (480 x 800 unless options say otherwise), loads the picture library
  // there as the main dialog does, clears the busy flag, notes the GDI-object count and runs
  // build, then runs until idle.
  void StartUi(const std::function<void()>& build, const PalHarnessOptions& options = PalHarnessOptions()) {
    h_ = std::make_unique<PalHarness>(options);
    ASSERT_TRUE(h_->Start([this, build] {
      CoInitializeEx(nullptr, 0);
      g_pImageLibrary = new CImageLibrary();
      g_bBusy = 0;
      gdiAtStart_ = PalGdiObjectCount();
      build();
    }));
    ASSERT_NE(LibraryModule(), nullptr) << "the picture library did not load";
  }

  void TearDown() override {
    if (!h_) return;
    size_t gdiAtEnd = 0;
    h_->OnUi([&] {
      DestroyTopLevelWindows();
      gdiAtEnd = PalGdiObjectCount();
      delete g_pImageLibrary;
      g_pImageLibrary = nullptr;
      g_bBusy = 0;
      CoUninitialize();
    });
    EXPECT_EQ(gdiAtEnd, gdiAtStart_) << "GDI objects were left behind or freed twice";
  }

  PalHarness& h() { return *h_; }

  // The live GDI objects now (bitmaps, DCs, fonts, brushes, pens).
  size_t GdiCount() {
    size_t n = 0;
    h_->OnUi([&] { n = PalGdiObjectCount(); });
    return n;
  }

  // Compares the screen with tests/ui/references/<name>.png (ZORV_UPDATE_REFERENCES=1, or the
  // build's update_ui_references target, rewrites it instead).
  void ExpectScreen(const std::string& name) {
    std::string report;
    EXPECT_TRUE(h_->MatchesReference(SourcePath("tests/ui/references/" + name + ".png"), 8, 40, &report))
        << name << ": " << report;
  }

  // Destroys the top-level windows of the UI thread, and so all their children (call on it).
  static void DestroyTopLevelWindows() {
    for (;;) {
      HWND victim = nullptr;
      for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) {
          victim = w;
          break;
        }
      }
      if (victim == nullptr || !DestroyWindow(victim)) return;
    }
  }

 private:
  HMODULE LibraryModule() {
    HMODULE m = nullptr;
    h_->OnUi([&] { m = g_pImageLibrary ? g_pImageLibrary->GetModule() : nullptr; });
    return m;
  }

  std::unique_ptr<PalHarness> h_;
  size_t gdiAtStart_ = 0;
};
