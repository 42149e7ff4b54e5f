// One fling frame of a full list: the loop's timer tick moves the offset, the list paints from
// its back buffer, the screen is composed and presented on the headless display. Against it, a
// plain memory copy of one 480 x 800 screen. Prints "fling-frame ratio R" last (R = frame time /
// screen copy time, the median over back-to-back pairs; the target is at most 4).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CCMListCtrl.h"
#include "CImageLibrary.h"
#include "ProcessState.h"
#include "pal/afxwin.h"
#include "pal/backend.h"
#include "pal/com.h"
#include "pal/testkit.h"

namespace {

constexpr int kScreenWidth = 480, kScreenHeight = 800;
constexpr int kRows = 100;

// The screen a list screen shows: a full-screen page with a list of 100 rows under its heading.
struct Scene {
  Scene() : session(kScreenWidth, kScreenHeight, 1000000) {
    page.CreateEx(0, AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW), u"Page", WS_POPUP | WS_VISIBLE,
                  CRect(0, 52, kScreenWidth, kScreenHeight), nullptr, 0);
    list.Init();
    list.SetRowHeight(72);
    list.SetWidth(kScreenWidth);
    for (int r = 0; r < kRows; ++r) {
      const std::u16string name = u"Participant " + std::u16string(1, static_cast<char16_t>(u'A' + r % 26)) +
                                  u", giant slalom, second run";
      list.AddItem(4, r, 0, 10, nullptr, 0, nullptr, 0, 40000 + static_cast<UINT>(r % 20), 0);
      list.SetItemCell(0, r, 1, 80, name.c_str(), RGB(255, 255, 255), nullptr, 0, 0, 0);
    }
    list.Create(CRect(0, 95, kScreenWidth, 748), &page, 3);
    Pump();
    screenFrom.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0xFF06192Du);
    screenTo.assign(screenFrom.size(), 0);
  }
  ~Scene() { page.DestroyWindow(); }

  static void Pump() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }

  // One frame of a fling that is kept going: a new flick whenever the last one ended.
  void Frame() {
    CCMSweepCtrl& sweep = list.Sweep();
    if (!sweep.IsAnimating()) {
      sweep.SetOffset(sweep.Offset() > 3000 ? 500 : sweep.Offset());
      sweep.Flick(-700, 0);
      Sleep(1);
      Pump();
    }
    Sleep(50);  // the virtual clock: the next frame is due
    Pump();
  }

  void CopyScreen() {
    std::memcpy(screenTo.data(), screenFrom.data(), screenFrom.size() * sizeof(uint32_t));
    benchmark::ClobberMemory();
  }

  PalHeadlessSession session;
  CWnd page;
  CCMListCtrl list;
  std::vector<uint32_t> screenFrom, screenTo;
};

Scene* g_scene = nullptr;
double g_ratio = 0;

double ThreadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BM_FlingFrame(benchmark::State& state) {
  const uint64_t before = g_scene->session.display()->PresentCount();
  for (auto _ : state) g_scene->Frame();
  if (g_scene->session.display()->PresentCount() == before) state.SkipWithError("nothing was presented");
}

void BM_ScreenCopy(benchmark::State& state) {
  for (auto _ : state) g_scene->CopyScreen();
}

// Each iteration runs a frame and a screen copy back to back and keeps the ratio of their CPU
// times; the median over all pairs is the figure.
void BM_FrameOverCopy(benchmark::State& state) {
  std::vector<double> ratios;
  for (auto _ : state) {
    const double t0 = ThreadCpuMicros();
    g_scene->Frame();
    const double t1 = ThreadCpuMicros();
    g_scene->CopyScreen();
    const double t2 = ThreadCpuMicros();
    if (t2 > t1) ratios.push_back((t1 - t0) / (t2 - t1));
  }
  if (ratios.empty()) return;
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  g_ratio = ratios[ratios.size() / 2];
  state.counters["ratio"] = g_ratio;
}

BENCHMARK(BM_FlingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOverCopy)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  CoInitializeEx(nullptr, 0);
  g_pImageLibrary = new CImageLibrary();
  auto scene = std::make_unique<Scene>();
  g_scene = scene.get();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  scene.reset();
  delete g_pImageLibrary;
  g_pImageLibrary = nullptr;
  CoUninitialize();
  if (g_ratio <= 0) return 1;
  std::printf("fling-frame ratio %.2f\n", g_ratio);
  return 0;
}
