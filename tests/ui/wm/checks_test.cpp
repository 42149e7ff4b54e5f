// The checks of builds with ZORV_CHECKS: each breach is provoked once and must be reported, and
// a well-behaved window reports nothing.
#include "pal/checks.h"
#include "wm_fixture.h"

namespace {

class ChecksTest : public WmTest {
 protected:
  void SetUp() override {
    // TearDown returns early in the same builds, because WmTest::SetUp never ran when the test was
    // skipped here.
    if (!PalChecksEnabled()) GTEST_SKIP() << "this build does not check";
    WmTest::SetUp();
    reports().clear();
    // The handler lambda captures nothing, so it can serve as a plain function pointer. That is
    // why the reports go to a function-local static, which is cleared each time so one test's
    // reports never reach another.
    previous = PalSetCheckHandler([](const char* message) { reports().push_back(message); });
  }
  void TearDown() override {
    if (!PalChecksEnabled()) return;
    WmTest::TearDown();
    // The previous handler comes back only after WmTest::TearDown, so reports raised during
    // teardown still land in reports() rather than elsewhere.
    PalSetCheckHandler(previous);
  }

  static std::vector<std::string>& reports() {
    static std::vector<std::string> seen;
    return seen;
  }
  // Whether exactly one breach was reported, and its message holds `text`.
  static ::testing::AssertionResult ReportedOnce(const std::string& text) {
    // Exactly one report, and it contains the text; otherwise the failure lists every report
    // received, or none.
    if (reports().size() == 1 && reports()[0].find(text) != std::string::npos)
      return ::testing::AssertionSuccess();
    std::string all;
    for (const std::string& r : reports()) all += "\n  " + r;
    return ::testing::AssertionFailure() << "expected one report with \"" << text << "\", got:" << all;
  }

  PalCheckHandler previous = nullptr;
};

TEST_F(ChecksTest, AWellBehavedWindowReportsNothing) {
  HWND w = Make("w", nullptr, {0, 0, 100, 100}, RGB(1, 2, 3));
  Pump();
  UpdateWindow(w);
  DestroyWindow(w);
  EXPECT_TRUE(reports().empty());
}

TEST_F(ChecksTest, APaintThatLeavesADeviceContextOpenIsReported) {
  HDC kept = nullptr;
  On("w", WM_PAINT, [&](HWND h, WPARAM, LPARAM, LRESULT*) {
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    kept = GetDC(h);  // never released
    EndPaint(h, &ps);
    return true;
  });
  HWND w = Make("w", nullptr, {0, 0, 100, 100}, 0);
  UpdateWindow(w);
  EXPECT_TRUE(ReportedOnce("device context(s) it took still open"));
  // Released only after the check, so the context is still open when the paint ends.
  ReleaseDC(w, kept);
}

TEST_F(ChecksTest, ADeviceContextGivenBackWithAnObjectStillSelectedIsReported) {
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  On("w", WM_PAINT, [&](HWND h, WPARAM, LPARAM, LRESULT*) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    SelectObject(dc, brush);  // the stock brush is not selected back
    EndPaint(h, &ps);
    return true;
  });
  HWND w = Make("w", nullptr, {0, 0, 100, 100}, 0);
  UpdateWindow(w);
  EXPECT_TRUE(ReportedOnce("brush still selected"));
  // Deleted only after the paint, while the check has already seen it selected.
  DeleteObject(brush);
}

TEST_F(ChecksTest, APaintBegunAgainInsideItselfIsReported) {
  int depth = 0;
  On("w", WM_PAINT, [&](HWND h, WPARAM, LPARAM, LRESULT*) {
    ++depth;
    PAINTSTRUCT ps;
    BeginPaint(h, &ps);
    EndPaint(h, &ps);
    // The depth guard makes the inner paint skip this branch, so there is exactly one nested
    // BeginPaint and one report.
    if (depth == 1) {
      InvalidateRect(h, nullptr, FALSE);
      UpdateWindow(h);  // paints the window again from inside its own paint
    }
    --depth;
    return true;
  });
  HWND w = Make("w", nullptr, {0, 0, 100, 100}, 0);
  UpdateWindow(w);
  EXPECT_TRUE(ReportedOnce("began again inside itself"));
}

TEST_F(ChecksTest, AWindowDestroyedWithObjectsItsCodeMadeIsReported) {
  HPEN pen = nullptr;
  On("w", WM_CREATE, [&](HWND, WPARAM, LPARAM, LRESULT*) {
    pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));  // outlives the window
    return false;
  });
  HWND w = Make("w", nullptr, {0, 0, 100, 100}, 0);
  Pump();
  DestroyWindow(w);
  EXPECT_TRUE(ReportedOnce("drawing objects its code made still there: pen"));
  // The pen still exists when the window is destroyed, which is the case being provoked.
  DeleteObject(pen);
}

}  // namespace
