// The screen is composed again only where something changed; after any change it must still show
// exactly what composing every window afresh would show.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "wm_fixture.h"

namespace {

constexpr int kWidth = 480, kHeight = 800;

std::string Named(std::string prefix, size_t n) { return prefix += std::to_string(n); }

class ComposeTest : public WmTest {
 protected:
  // What the screen should show: every visible window in z-order filled with its colour, each
  // clipped to its parent; black where no window is.
  std::vector<uint32_t> Expected() const {
    std::vector<uint32_t> px(size_t(kWidth) * kHeight, 0);
    std::vector<HWND> tops;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) tops.push_back(w);
    std::reverse(tops.begin(), tops.end());  // bottom first
    for (HWND t : tops) Fill(t, RECT{0, 0, kWidth, kHeight}, px);
    return px;
  }

  static void Fill(HWND h, const RECT& clip, std::vector<uint32_t>& px) {
    if (!(GetWindowLongPtr(h, GWL_STYLE) & WS_VISIBLE)) return;
    RECT r, vis;
    GetWindowRect(h, &r);
    if (!IntersectRect(&vis, &r, &clip)) return;
    const COLORREF c = COLORREF(GetWindowLongPtr(h, GWLP_USERDATA));
    const uint32_t rgb = (c & 0xFFu) << 16 | (c & 0xFF00u) | (c >> 16 & 0xFFu);
    for (LONG y = vis.top; y < vis.bottom; ++y)
      std::fill(px.begin() + y * kWidth + vis.left, px.begin() + y * kWidth + vis.right, rgb);
    std::vector<HWND> kids;
    for (HWND k = GetWindow(h, GW_CHILD); k; k = GetWindow(k, GW_HWNDNEXT)) kids.push_back(k);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) Fill(*it, vis, px);
  }

  // The first pixel where the presented screen differs from the expected one, or "".
  std::string Difference() const {
    const std::vector<uint32_t> want = Expected();
    for (int i = 0; i < kWidth * kHeight; ++i) {
      const uint32_t got = display->Screen()[i];
      if (got != (want[size_t(i)] | 0xFF000000u))
        return "at " + std::to_string(i % kWidth) + "," + std::to_string(i / kWidth) + ": shows " +
               std::to_string(got & 0xFFFFFFu) + ", expected " + std::to_string(want[size_t(i)]);
    }
    return "";
  }
};

// Overlapping pop-ups with children sticking out of their parents and off the screen go through a
// long fixed sequence of moves, resizes, hides, shows, reorders, repaints in a new colour, direct
// drawing, destruction and re-creation; the screen is checked whole after every loop turn.
TEST_F(ComposeTest, EveryChangeLeavesTheScreenAsAFreshCompositionWouldShowIt) {
  std::vector<HWND> tops, kids;
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  auto color = [&] { return RGB(next(255) + 1, next(256), next(256)); };
  auto place = [&]() -> RECT {
    const LONG x = LONG(next(560)) - 40, y = LONG(next(880)) - 40;
    return RECT{x, y, x + 20 + LONG(next(300)), y + 20 + LONG(next(400))};
  };
  auto makeTop = [&] {
    const std::string name = Named("t", tops.size());
    HWND t = Make(name.c_str(), nullptr, place(), color(), WS_VISIBLE | WS_POPUP);
    tops.push_back(t);
    for (int k = 0; k < 2; ++k) {
      const LONG x = LONG(next(200)) - 20, y = LONG(next(200)) - 20;
      const std::string kid = Named(name + "k", size_t(k));
      HWND c = Make(kid.c_str(), t, {x, y, x + 30 + LONG(next(150)), y + 30 + LONG(next(150))}, color());
      kids.push_back(c);
      const std::string grandchild = kid + "g";
      kids.push_back(Make(grandchild.c_str(), c, {5, 5, 60, 40}, color()));
    }
  };
  for (int i = 0; i < 4; ++i) makeTop();
  Pump();
  ASSERT_EQ(Difference(), "");

  for (int step = 0; step < 300; ++step) {
    std::vector<HWND> all = tops;
    all.insert(all.end(), kids.begin(), kids.end());
    all.erase(std::remove_if(all.begin(), all.end(), [](HWND h) { return !IsWindow(h); }), all.end());
    HWND w = all[next(uint32_t(all.size()))];
    RECT r;
    GetWindowRect(w, &r);
    POINT at{r.left, r.top};
    if (HWND p = GetParent(w); p && (GetWindowLongPtr(w, GWL_STYLE) & WS_CHILD)) ScreenToClient(p, &at);
    std::string what;
    switch (next(8)) {
      case 0:
        what = "move";
        SetWindowPos(w, nullptr, at.x + LONG(next(81)) - 40, at.y + LONG(next(81)) - 40, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      case 1:
        what = "resize";  // the wider or taller part is painted afresh
        SetWindowPos(w, nullptr, 0, 0, 10 + LONG(next(300)), 10 + LONG(next(300)),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      case 2:
        what = "hide or show";
        ShowWindow(w, (GetWindowLongPtr(w, GWL_STYLE) & WS_VISIBLE) ? SW_HIDE : SW_SHOWNA);
        break;
      case 3:
        what = "reorder";
        SetWindowPos(w, next(2) ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        break;
      case 4:
        what = "repaint in a new colour";
        SetWindowLongPtr(w, GWLP_USERDATA, LONG_PTR(color()));
        InvalidateRect(w, nullptr, FALSE);
        break;
      case 5: {
        what = "draw outside a paint";
        const COLORREF c = color();
        SetWindowLongPtr(w, GWLP_USERDATA, LONG_PTR(c));
        HDC dc = GetDC(w);
        RECT rc;
        GetClientRect(w, &rc);
        HBRUSH b = CreateSolidBrush(c);
        FillRect(dc, &rc, b);
        DeleteObject(b);
        ReleaseDC(w, dc);
        break;
      }
      case 6:
        what = "draw on the screen itself";  // the windows are shown over it again
        if (HDC dc = GetDC(nullptr)) {
          RECT rc{0, 0, kWidth, kHeight};
          HBRUSH b = CreateSolidBrush(RGB(255, 0, 255));
          FillRect(dc, &rc, b);
          DeleteObject(b);
          ReleaseDC(nullptr, dc);
        }
        break;
      default:
        what = "destroy and make another";
        DestroyWindow(w);
        if (std::count_if(tops.begin(), tops.end(), [](HWND h) { return IsWindow(h); }) < 3) makeTop();
        break;
    }
    // A parent moved at the same turn as its child repaints.
    if (next(4) == 0) {
      HWND k = all[next(uint32_t(all.size()))];
      if (IsWindow(k) && GetParent(k) && (GetWindowLongPtr(k, GWL_STYLE) & WS_CHILD)) {
        HWND p = GetParent(k);
        RECT pr;
        GetWindowRect(p, &pr);
        POINT pa{pr.left, pr.top};
        if (HWND pp = GetParent(p); pp && (GetWindowLongPtr(p, GWL_STYLE) & WS_CHILD)) ScreenToClient(pp, &pa);
        SetWindowPos(p, nullptr, pa.x + 13, pa.y - 7, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowLongPtr(k, GWLP_USERDATA, LONG_PTR(color()));
        InvalidateRect(k, nullptr, FALSE);
        what += ", then a parent moves and its child repaints";
      }
    }
    Pump();
    ASSERT_EQ(Difference(), "") << "step " << step << ": " << what;
  }
}

// A page cut into many small pieces by a grid of small windows, partly covered by a pop-up.
TEST_F(ComposeTest, AScreenCutIntoManySmallWindowsIsStillComposedWhole) {
  HWND page = Make("page", nullptr, {0, 0, kWidth, kHeight}, RGB(10, 20, 30), WS_VISIBLE | WS_POPUP);
  std::vector<HWND> cells;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 16; ++x)
      cells.push_back(Make(Named("c", size_t(y * 16 + x)).c_str(), page,
                           {x * 30 + 3, y * 33 + 3, x * 30 + 25, y * 33 + 28}, RGB(x * 15 + 1, y * 10, 200)));
  HWND pop = Make("pop", nullptr, {100, 100, 300, 500}, RGB(255, 255, 0), WS_VISIBLE | WS_POPUP);
  Pump();
  EXPECT_EQ(Difference(), "");
  ShowWindow(cells[40], SW_HIDE);
  SetWindowPos(pop, nullptr, 150, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(page, nullptr, FALSE);
  Pump();
  EXPECT_EQ(Difference(), "");
  ShowWindow(pop, SW_HIDE);
  Pump();
  EXPECT_EQ(Difference(), "");
}

// The screen is composed in the display's own memory; when the display shows other pixels in
// between, a small change afterwards still leaves the whole screen right.
TEST_F(ComposeTest, AfterTheDisplayShowedOtherPixelsTheScreenIsComposedWhole) {
  Make("page", nullptr, {0, 0, kWidth, kHeight}, RGB(10, 20, 30), WS_VISIBLE | WS_POPUP);
  HWND small = Make("small", nullptr, {40, 40, 80, 80}, RGB(200, 0, 0), WS_VISIBLE | WS_POPUP);
  Pump();
  ASSERT_EQ(Difference(), "");
  const std::vector<uint32_t> other(size_t(kWidth) * kHeight, 0xFF00FF00u);
  display->Present(other.data(), kWidth, kHeight, kWidth);
  SetWindowLongPtr(small, GWLP_USERDATA, LONG_PTR(RGB(0, 0, 200)));
  InvalidateRect(small, nullptr, FALSE);
  Pump();
  EXPECT_EQ(Difference(), "");
}

}  // namespace

namespace {

class TransparentWindowTest : public WmTest {};

// A transparent window is erased to what the windows beneath it show (its parent, the siblings
// under it), so everything it does not draw over lets them show, never black.
TEST_F(TransparentWindowTest, ShowsWhatLiesBeneathWhereItDrawsNothing) {
  HWND top = Make("top", nullptr, {0, 0, 200, 200}, RGB(255, 0, 0), WS_VISIBLE | WS_POPUP);
  Make("under", top, {20, 20, 120, 120}, RGB(0, 255, 0));
  // Paints one blue 10 x 10 square at its corner and nothing else.
  On("glass", WM_PAINT, [](HWND h, WPARAM, LPARAM, LRESULT* result) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT square{0, 0, 10, 10};
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    FillRect(dc, &square, blue);
    DeleteObject(blue);
    EndPaint(h, &ps);
    *result = 0;
    return true;
  });
  HWND glass = CreateWindowEx(WS_EX_TRANSPARENT, u"WmTestWindow", u"glass", WS_CHILD | WS_VISIBLE, 60, 60, 100, 100,
                              top, nullptr, nullptr, nullptr);
  ASSERT_NE(glass, nullptr);
  Make("above", top, {150, 150, 190, 190}, RGB(255, 255, 0));  // above the glass: drawn over it, not under
  InvalidateRect(glass, nullptr, TRUE);
  Pump();
  const struct {
    int x, y;
    uint32_t rgb;
  } expected[] = {
      {65, 65, 0x0000FF},    // the glass's own drawing
      {100, 100, 0x00FF00},  // the sibling beneath
      {140, 140, 0xFF0000},  // the parent
      {155, 155, 0xFFFF00},  // the sibling above
  };
  for (const auto& e : expected) EXPECT_EQ(ScreenPixel(e.x, e.y), e.rgb) << e.x << "," << e.y;
  // Erased into another DC (a back buffer), the same backdrop comes out.
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateCompatibleBitmap(nullptr, 100, 100);
  HGDIOBJ old = SelectObject(mem, bm);
  SendMessage(glass, WM_ERASEBKGND, reinterpret_cast<WPARAM>(mem), 0);
  EXPECT_EQ(GetPixel(mem, 40, 40), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(mem, 80, 80), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 95, 95), RGB(255, 0, 0)) << "what lies above is no part of the backdrop";
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
}

}  // namespace
