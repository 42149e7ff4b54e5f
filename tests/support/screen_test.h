// A screen of the program on a page of the fixture site, where the main window puts it: the page
// is stored in its record, the screen is made as a child of a stand-in main window that writes
// down the requests it receives ("request aid=..."), and when the test ends the screen goes and
// must write its teardown line exactly once.
//
//   class EventListTest : public ScreenTest<CZorvTesra_ScheduleEventListDlg> {
//    protected:
//     EventListTest() : ScreenTest("CZorvTesra_ScheduleEventListDlg") {}
//   };
//   TEST_F(EventListTest, ...) { Show("sc-004-day-events"); ... }
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pal/gdi.h"
#include "site_page.h"
#include "ui_test.h"

template <class Screen>
class ScreenTest : public UiTest {
 protected:
  explicit ScreenTest(std::string className) : className_(std::move(className)) {}

  // The page folder stored (on the UI thread, where the parser's COM lives), then the screen made
  // on it.
  // A second Show makes a new screen on the next page, with the options of the first.
  void Show(const std::string& page, const PalHarnessOptions& options = PalHarnessOptions()) {
    if (shown_) {
      Remake([page] { ASSERT_TRUE(StoreSitePage(page)); });
    } else {
      ShowStored(options, [page] { ASSERT_TRUE(StoreSitePage(page)); });
    }
  }
  // The screen made on what the records hold after fill() (run on the UI thread first).
  void ShowStored(const PalHarnessOptions& options = PalHarnessOptions(),
                  const std::function<void()>& fill = [] {}) {
    StartUi(
        [this, fill] {
          fill();
          ASSERT_TRUE(main_.Make(CRect(0, kTop, 480, 800)));
          MakeScreen();
        },
        options);
    shown_ = true;
  }

  void TearDown() override {
    if (shown_) {
      h().ClearTrace();
      h().OnUi([this] { screen_->DestroyWindow(); });
      const std::u16string line = u"[" + WStrFromUtf8(className_) + u"] OnDestroy()_Complete \r\n";
      int lines = 0;
      for (const std::u16string& traced : h().TraceLines()) lines += traced == line;
      EXPECT_EQ(lines, 1) << "the teardown line";
      // The records' items are freed before the records themselves go at the end of the process.
      h().OnUi([] {
        for (PageDeleteFunc empty : g_pfnDeletePageData) empty();
      });
    }
    UiTest::TearDown();
  }

  // A child window of the screen (any depth) by its window name, in screen coordinates relative to
  // the screen's top-left corner; an empty rectangle when there is none. Only visible ones when
  // visibleOnly.
  RECT ChildRect(const std::u16string& name, bool visibleOnly = true) {
    for (const PalWindowInfo& w : h().Windows()) {
      if (w.name != name || w.depth < 2 || (visibleOnly && !w.visible)) continue;
      return RECT{w.rect.left, w.rect.top - kTop, w.rect.right, w.rect.bottom - kTop};
    }
    return RECT{};
  }
  bool HasChild(const std::u16string& name, bool visibleOnly = true) {
    const RECT r = ChildRect(name, visibleOnly);
    return r.right > r.left;
  }
  // Taps at a point of the screen (screen-window coordinates).
  void TapScreen(int x, int y) { h().Tap(x, kTop + y); }

  // Destroys the screen, lets change() alter the records, and makes a new screen, as the main
  // window does for the next page.
  void Remake(const std::function<void()>& change) {
    h().OnUi([&] {
      screen_->DestroyWindow();
      change();
      MakeScreen();
    });
  }
  Screen& screen() { return *screen_; }

  // A text of letters exactly `width` pixels wide in the screens' 28-pixel font (measured on the
  // screen's DC); empty when none could be put together.
  std::u16string TextOfWidth(int width) {
    std::u16string found;
    h().OnUi([&] {
      HDC dc = GetDC(screen_->m_hWnd);
      CFont font;
      font.CreateFont(28, 0, 0, 0, FW_NORMAL, 0, 0, 0, 1, 3, 2, 1, 18, u"Tahoma");
      HGDIOBJ old = SelectObject(dc, font);
      auto measure = [&](const std::u16string& t) {
        SIZE s{};
        GetTextExtentPoint32(dc, t.c_str(), int(t.size()), &s);
        return int(s.cx);
      };
      const std::u16string letters = u"abcdefghijklmnopqrstuvwxyz";
      for (char16_t a : letters) {
        for (char16_t b : letters) {
          for (std::u16string t(1, a); found.empty() && measure(t) <= width; t += a) {
            std::u16string u = t;
            while (measure(u + b) <= width) u += b;
            if (measure(u) == width) found = u;
          }
          if (!found.empty()) break;
        }
        if (!found.empty()) break;
      }
      SelectObject(dc, old);
      font.DeleteObject();
      ReleaseDC(screen_->m_hWnd, dc);
    });
    return found;
  }

  static constexpr int kTop = 52;
  CNotifyLog main_;
  std::unique_ptr<Screen> screen_;

 private:
  void MakeScreen() {
    screen_ = std::make_unique<Screen>();
    ASSERT_TRUE(screen_->Create(CRect(0, 0, 480, 653), &main_, 0));
    screen_->ShowWindow(SW_SHOW);
  }

  std::string className_;
  bool shown_ = false;
};
